// The MIDI engine's hot paths: a controller from the synthesizer decoded into its parameter, and
// an NRPN parameter sent into an (in-memory) output device. Items are messages.
#include "../tests/support/FakeParameters.h"

#include "device/VireAudioProcessor.h"
#include "midi/MIDIProcessor.h"
#include "platform/Folders.h"
#include "doubles/InMemoryMidiDevices.h"
#include "shell/AudioApp_Base.h"
#include "shell/HostMidiQueue.h"

#include <benchmark/benchmark.h>

namespace
{

/** A connected plug-in instance on an in-memory synthesizer, monitor off. */
struct Instance
{
    // The responder is installed before the ports open, so a request sent on opening can be
    // answered. Both benchmarks still check is_connected() before they time anything.
    Instance()
    {
        // A static initialiser runs once per process, so later instances share the folder. It must
        // come before the processor is created, which would otherwise start with another data
        // root.
        static juce::File root = []
        {
            auto dir =
                juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("tq_bench_midi");
            dir.createDirectory();
            qvr_platform::Folders::set_data_root(dir);
            return dir;
        }();
        auto& synth = devices.add_device("Vire");
        synth.set_on_receive(
            [&synth](const juce::MidiMessage& m)
            {
                // JUCE leaves F0 and F7 out of this size, so it matches a SysEx message of six
                // bytes in all. The content is not checked.
                if (m.isSysEx() && m.getSysExDataSize() == 4)
                {
                    const juce::uint8 reply[] = {0xF0, 0x7E, 0x10, 0x06, 0x02, 0x00, 0x20, 0x29, 0x7E,
                                                 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0xF7};
                    synth.send(juce::MidiMessage(reply, (int)sizeof(reply)));
                }
            });
        // The AudioProcessor constructor takes its wrapper type from this setting. It goes back to
        // undefined right after, so that processors made later do not pass for VST3.
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
        processor = std::make_unique<qvr_tq::Vire::AudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        processor->post_create();
        auto owned = std::make_unique<tq_test::FakeParameterSeam>();
        // The raw pointer is taken before the move, which leaves `owned` empty. It does not own
        // the seam.
        params = owned.get();
        midi().set_parameter_seam(std::move(owned));
        midi().get_port(0)->open_input_by_name("Vire", true);
        midi().get_port(0)->open_output_by_name("Vire", true);
        devices.drain();
        midi().start();
        endpoint = &synth;
    }

    ~Instance() { processor.reset(); }

    qvr_midi::MIDIProcessor& midi() { return *processor->get_app()->get_midi_processor(); }

    // Members are destroyed in reverse order, so the processor must stay declared after the
    // devices and the scoped service it runs on.
    qvr_platform::InMemoryMidiDevices devices;
    qvr_platform::ScopedMidiDeviceService scoped{devices};
    std::unique_ptr<qvr_tq::Vire::AudioProcessor> processor;
    tq_test::FakeParameterSeam* params = nullptr;
    qvr_platform::InMemoryMidiDevices::Endpoint* endpoint = nullptr;
};

void BM_IncomingCC_ToTarget(benchmark::State& state)
{
    Instance instance;
    auto& midi = instance.midi();
    // The controller number here must match the one in the messages below, or they would not reach
    // this parameter.
    auto& p = instance.params->add(tq_test::cc_param(74));
    int token = 0;
    midi.map_param_to_cc(0, p.info.index, tq_test::fake_control(token), 1, false);
    auto* device = midi.get_input_device(0);
    if (device == nullptr || !midi.is_connected())
    {
        state.SkipWithError("not connected");
        return;
    }
    // Built ahead, so that the loop does not time the making of messages.
    juce::MidiMessage messages[128];
    for (int v = 0; v < 128; ++v)
        messages[v] = juce::MidiMessage::controllerEvent(1, 74, v);
    int v = 0;
    for (auto _ : state)
    {
        midi.midi_received(*device, messages[v]);
        // Wraps from 127 to 0, so each message carries a different value from the one before it.
        v = (v + 1) & 127;
    }
    benchmark::DoNotOptimize(p.value.load());
    state.SetItemsProcessed(state.iterations());
}

void BM_NrpnSend_InMemoryDevice(benchmark::State& state)
{
    Instance instance;
    auto& midi = instance.midi();
    auto& p = instance.params->add(tq_test::nrpn_param(3, 17, true));
    if (!midi.is_connected())
    {
        state.SkipWithError("not connected");
        return;
    }
    int value = 0;
    int64_t sent = 0;
    for (auto _ : state)
    {
        // Only calls that report success are counted. The value runs through the 14-bit range,
        // 16383 being followed by 0.
        sent += midi.output_nrpn(0, 1, p.info.index, value, true) ? 1 : 0;
        value = (value + 1) & 16383;
        if ((sent & 4095) == 0)
            instance.endpoint->take_received(); // keep the far end's record small
    }
    benchmark::DoNotOptimize(sent);
    state.SetItemsProcessed(state.iterations());
}

/** One append to the host MIDI queue while `range(0)` messages already wait, each going before
    all of them (the worst order). Items are appends: the cost must not grow with the number
    waiting. The drain (JUCE's MidiBuffer inserts each event by a scan) is not timed. */
void BM_HostMidiQueue_Append(benchmark::State& state)
{
    const auto waiting = (size_t)state.range(0);
    constexpr size_t batch = 1024;
    // Room for the waiting messages plus one batch: 16 + 1024 = 1040 for the smaller argument.
    qvr_audio_app::HostMidiQueue queue(waiting + batch);
    auto message = juce::MidiMessage::controllerEvent(1, 7, 64);
    // Counts down and is not reset by a refill, so each message is stamped earlier than all those
    // before it.
    double time = 1.0e9;
    // Empties the queue into a buffer that is thrown away, then puts back exactly `waiting`
    // messages.
    auto refill = [&]
    {
        juce::MidiBuffer buffer;
        queue.drain_into(buffer);
        for (size_t i = 0; i < waiting; ++i)
        {
            message.setTimeStamp(time--);
            queue.append(message);
        }
    };
    refill();
    for (auto _ : state)
    {
        message.setTimeStamp(time--);
        if (!queue.append(message))
        {
            // A failed append means the queue is full. The refused message is not tried again,
            // though its iteration still counts as an item.
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// The same fixed number of iterations for both sizes, so their times per append can be compared
// directly.
BENCHMARK(BM_HostMidiQueue_Append)->Arg(16)->Arg(4096)->Iterations(50000);
BENCHMARK(BM_IncomingCC_ToTarget);
BENCHMARK(BM_NrpnSend_InMemoryDevice);
