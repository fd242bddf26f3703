#pragma once
// A plug-in instance with an in-memory MIDI world: a synthesizer device pair ("Vire MIDI In" /
// "Vire MIDI Out") whose far end answers the identity request, the fake parameter model behind
// the engine's seam, and helpers to read what the engine sent.

#include "FakeParameters.h"
#include "TestSupport.h"

#include "device/VireAudioProcessor.h"
#include "device/VireMIDIProcessor.h"
#include "midi/MIDIProcessor.h"
#include "doubles/InMemoryMidiDevices.h"
#include "shell/AudioApp_Base.h"

#include <gtest/gtest.h>

namespace tq_test
{

/** "b0 07 64": the bytes of a message in lower-case hex. */
inline juce::String hex(const juce::MidiMessage& message)
{
    return juce::String::toHexString(message.getRawData(), message.getRawDataSize(), 1);
}

/** The hex of every message, in order. */
inline juce::StringArray hex_all(const std::vector<juce::MidiMessage>& messages)
{
    juce::StringArray out;
    for (const auto& m : messages)
        out.add(hex(m));
    return out;
}

inline juce::MidiMessage sysex(std::initializer_list<int> bytes)
{
    std::vector<juce::uint8> data;
    for (int b : bytes)
        data.push_back((juce::uint8)b);
    return juce::MidiMessage(data.data(), (int)data.size());
}

inline juce::MidiMessage cc(int channel, int number, int value)
{
    return juce::MidiMessage::controllerEvent(channel, number, value);
}

/** The Vire identity reply with device ID 0x10. */
inline juce::MidiMessage vire_reply()
{
    return sysex({0xF0, 0x7E, 0x10, 0x06, 0x02, 0x00, 0x20, 0x29, 0x7E, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03,
                  0x04, 0xF7});
}

struct MidiRig
{
    using Delivery = qvr_platform::InMemoryMidiDevices::Delivery;

    /** With `monitor` the MIDI monitor collects entries. `answer` makes the synthesizer answer
        the identity request. */
    explicit MidiRig(Delivery delivery = Delivery::manual, bool monitor = true, bool answer = true)
        : devices(std::make_unique<qvr_platform::InMemoryMidiDevices>(delivery)), scoped(*devices),
          threaded(delivery == Delivery::threaded)
    {
        synth_in = &devices->add_device("Vire MIDI In", true, false);
        synth_out = &devices->add_device("Vire MIDI Out", false, true);
        if (answer)
            synth_out->set_on_receive(
                [this](const juce::MidiMessage& m)
                {
                    if (hex(m) == "f0 7e 7f 06 01 f7")
                        synth_in->send(vire_reply());
                });

        // The start-up opens the synthesizer's ports by scanning and creates the virtual ports:
        // it runs in a world without devices, and the engine's tests then start from fresh ports.
        qvr_platform::MidiDeviceService::install(&startup_devices);
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
        processor = std::make_unique<qvr_tq::Vire::AudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        app = processor->get_app();
        processor->post_create();
        // The engine's tests start the engine themselves (connect): the start-up's own start,
        // which the first message-loop turn would run, is held back.
        processor->cancelPendingUpdate();
        reset_ports();
        qvr_platform::MidiDeviceService::install(devices.get());
        app->get_app_state()->set_property("show_midi_monitor", monitor);
        midi().reload_monitor_setting();
        auto seam_owned = std::make_unique<FakeParameterSeam>();
        params = seam_owned.get();
        midi().set_parameter_seam(std::move(seam_owned));
        midi().get_monitor().take();
    }

    ~MidiRig()
    {
        processor.reset(); // closes the ports before the devices go
    }

    /** Closes every port and gives it back the switches and lists it was built with. */
    void reset_ports()
    {
        for (int n = 0; n < qvr_midi::MIDIProcessor::num_ports; ++n)
        {
            auto& p = port(n);
            p.close_input(false);
            p.close_output(false);
            p.set_filter_lists({}, {});
            p.filtered = n != 2;
            p.exact_match = true;
            p.pair_names = false;
            p.pair_direction = false;
            p.refresh_devices(true, false); // drops the closed virtual ports
            p.lists_scanned = false;
        }
    }

    qvr_midi::MIDIProcessor& midi() const { return *app->get_midi_processor(); }
    qvr_midi::MIDIPort& port(int n) const { return *midi().get_port(n); }

    /** Delivers what the synthesizer sent (manual delivery) or waits until it is delivered. */
    void deliver()
    {
        if (devices_threaded())
            devices->wait_until_idle();
        else
            devices->drain();
    }

    bool devices_threaded() const { return threaded; }

    /** Opens port 0 on the synthesizer, completes the handshake and starts the engine. */
    void connect()
    {
        midi().set_fetch_on_first_update(false); // these tests watch the wire: no patch request
        port(0).open_input_by_name("Vire MIDI", true);
        port(0).open_output_by_name("Vire MIDI", true);
        deliver();
        midi().start();
        sent(); // forget the enquiry and the All Notes Off
        midi().get_monitor().take();
    }

    /** What the synthesizer received since the last call, as hex. */
    juce::StringArray sent() { return hex_all(synth_out->take_received()); }

    /** The monitor's texts since the last call. */
    juce::StringArray monitor_texts()
    {
        juce::StringArray texts;
        for (const auto& e : midi().get_monitor().take())
            texts.add(e.text);
        return texts;
    }

    TempDataRoot data_root;
    qvr_platform::InMemoryMidiDevices startup_devices;
    std::unique_ptr<qvr_platform::InMemoryMidiDevices> devices;
    qvr_platform::ScopedMidiDeviceService scoped;
    const bool threaded;
    qvr_platform::InMemoryMidiDevices::Endpoint* synth_in = nullptr;
    qvr_platform::InMemoryMidiDevices::Endpoint* synth_out = nullptr;
    std::unique_ptr<qvr_tq::Vire::AudioProcessor> processor;
    qvr_audio_app::AudioApp_Base* app = nullptr;
    FakeParameterSeam* params = nullptr;
};

} // namespace tq_test
