// A V-Mod update burst: sixteen routes on four software LFOs at depth 64, the LFO clock ticked at
// 100 Hz for one second, against the simulated instrument. The counters compare the controller
// messages the instrument received with the updates the repeat check lets through (a route's
// number differing from the last one sent on its controller): the burst adds nothing beyond them.
#if TQ_BENCH_HAS_SIM

#include "BenchSupport.h"
#include "SynthSimulator.h"

#include "device/VireAudioProcessor.h"
#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "midi/ModulationSources.h"
#include "midi/VMod.h"
#include "midi/sysex/Sysex_Processor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "doubles/InMemoryMidiDevices.h"
#include "shell/AudioApp_Base.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
constexpr int routes = 16, ticks = 100, depth = 64;

/** Records every value of one LFO. */
struct Lfo_Recorder : qvr_midi::LFO::Listener
{
    void lfo_changed(int value) override { values.push_back(value); }
    std::vector<int> values;
};

struct VMod_Bench
{
    VMod_Bench()
        : devices(qvr_platform::InMemoryMidiDevices::Delivery::manual), scoped(devices),
          processor(tq_bench::make_vire_processor())
    {
        app = dynamic_cast<qvr_audio_app::AudioApp_Base*>(
            dynamic_cast<qvr_tq::Vire::AudioProcessor&>(*processor).get_app());
        sim = std::make_unique<tq_sim::Synth_Simulator>(devices, "Vire", tq_sim::Mode::vire);
        auto& midi = *app->get_midi_processor();
        midi.get_port(0)->refresh_devices(true, false);
        midi.get_port(0)->open_input_by_name("Vire", true);
        midi.get_port(0)->open_output_by_name("Vire", true);
        settle([&] { return midi.is_connected() && midi.get_sysex_processor()->outstanding_requests() == 0; });
        midi.start();

        auto& sources = midi.get_modulation();
        sources.get_clock().set_hand_driven(true);
        const int shapes[] = {3, 1, 2, 4}; // triangle, ramps, square
        for (int i = 0; i < qvr_midi::ModulationSources::num_lfos; ++i)
        {
            sources.set_lfo_shape(i, shapes[i]);
            sources.set_lfo_rate(i, 1.0f + (float)i);
            sources.get_lfo(i)->listeners.add(&recorders[(size_t)i]);
        }
        // The processor's eight routes and eight more of the same kind, each on its own controller.
        std::vector<qvr_midi::Parameter*> targets;
        for (auto* p : midi.get_parameters()->get_mod_candidates())
            if (p->cc >= 0 && !p->has_nrpn() && !p->cc_pair && p->min == 0 && p->max == 127 &&
                (int)targets.size() < routes)
                targets.push_back(p);
        for (int i = 0; i < routes; ++i)
        {
            auto* route = i < 8 ? midi.get_vmod(i) : extra.emplace_back(std::make_unique<qvr_midi::VMod>(&midi, &sources, i)).get();
            route->target = targets[(size_t)i % targets.size()];
            route->depth = depth;
            route->set_source(1 + i % 4, -1);
            all.push_back(route);
        }
        sources.update_clock();
    }

    ~VMod_Bench()
    {
        auto& sources = app->get_midi_processor()->get_modulation();
        for (int i = 0; i < qvr_midi::ModulationSources::num_lfos; ++i)
            sources.get_lfo(i)->listeners.remove(&recorders[(size_t)i]);
        extra.clear();
        processor.reset();
        sim.reset();
    }

    void settle(const std::function<bool()>& done)
    {
        const auto end = juce::Time::getMillisecondCounter() + 5000;
        while (!done() && juce::Time::getMillisecondCounter() < end)
        {
            sim->drain();
            if (!juce::dispatchNextMessageOnSystemQueue(true))
                juce::Thread::sleep(1);
        }
    }

    /** The messages the repeat check lets through for the values the LFOs produced: per route
        target, each number that differs from the one sent before (the first always goes). */
    int expected_messages() const
    {
        std::map<qvr_midi::Parameter*, int> last;
        int count = 0;
        // The routes listen in the order they attached; each LFO value reaches its routes in turn.
        for (int l = 0; l < 4; ++l)
            for (const int v : recorders[(size_t)l].values)
                for (int i = l; i < routes; i += 4)
                {
                    auto* t = all[(size_t)i]->target.load();
                    const int n = qvr_midi::VMod::modulated_number(*t, depth, v);
                    auto it = last.find(t);
                    if (it == last.end() || it->second != n)
                        ++count, last[t] = n;
                }
        return count;
    }

    qvr_platform::InMemoryMidiDevices devices;
    qvr_platform::ScopedMidiDeviceService scoped;
    std::unique_ptr<juce::AudioProcessor> processor;
    qvr_audio_app::AudioApp_Base* app = nullptr;
    std::unique_ptr<tq_sim::Synth_Simulator> sim;
    std::array<Lfo_Recorder, 4> recorders;
    std::vector<std::unique_ptr<qvr_midi::VMod>> extra;
    std::vector<qvr_midi::VMod*> all;
};

void BM_VModBurst16Routes100Hz(benchmark::State& state)
{
    VMod_Bench bench;
    auto& midi = *bench.app->get_midi_processor();
    auto& clock = midi.get_modulation().get_clock();
    juce::uint32 now = 1000;
    double sent = 0, expected = 0, updates = 0, bursts = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        midi.reset_sent_values(-1);
        clock.restart();
        bench.sim->clear_received();
        for (auto& r : bench.recorders)
            r.values.clear();
        state.ResumeTiming();
        for (int t = 0; t <= ticks; ++t) // one second at 100 Hz
            clock.tick(now + (juce::uint32)(t * 10));
        state.PauseTiming();
        now += 2000;
        bench.sim->drain();
        int received = 0;
        for (const auto& m : bench.sim->received_midi())
            received += m.isController() ? 1 : 0;
        const int wanted = bench.expected_messages();
        if (received != wanted)
            state.SkipWithError("the burst sent messages beyond the repeat check");
        sent += received;
        expected += wanted;
        for (auto& r : bench.recorders)
            updates += (double)r.values.size() * (routes / 4);
        ++bursts;
        state.ResumeTiming();
    }
    state.counters["messages_per_burst"] = sent / juce::jmax(1.0, bursts);
    state.counters["repeat_check_passes_per_burst"] = expected / juce::jmax(1.0, bursts);
    state.counters["route_updates_per_burst"] = updates / juce::jmax(1.0, bursts);
    state.counters["ticks_per_burst"] = ticks + 1;
}
BENCHMARK(BM_VModBurst16Routes100Hz)->Unit(benchmark::kMicrosecond)->Iterations(20);

} // namespace

#endif
