#pragma once

#include <functional>
// Shared pieces of the integration tests: a built parameter table without an application, and a
// plug-in instance (the real engine, table and SysEx processor) connected to the simulated
// instrument over in-memory MIDI devices.

#include "SynthSimulator.h"
#include "TestSupport.h"

#include "device/VireAudioProcessor.h"
#include "device/VireMIDIProcessor.h"
#include "device/VireParameters.h"
#include "device/VireSysexProcessor.h"
#include "midi/MIDIProcessor.h"
#include "doubles/InMemoryMidiDevices.h"
#include "shell/AudioApp_Base.h"

#include <gtest/gtest.h>

#include <map>

namespace tq_test
{

/** The Vire table of a mode built with a neutral engine (the table files its SysEx maps only
    while an engine is linked) and the application's formats registered. */
struct Built_Table
{
    Built_Table(qvr_tq::Vire::Mode mode, bool os21)
    {
        table.set_engine(&engine);
        table.set_mode(mode, os21);
        qvr_tq::Vire::Sysex_Processor::register_formats(
            table.get_sysex_formats(), mode == qvr_tq::Vire::Mode::zurezu,
            qvr_tq::Vire::Sysex_Processor::Registrar::application);
        table.rebuild_table(true);
    }

    qvr_midi::ParameterEngine engine;
    qvr_tq::Vire::Parameters table;
};

/** A preset's values for the codec: values and texts by path, a name. */
class Map_Values : public qvr_midi::Sysex_Value_Store
{
public:
    int get_value(const qvr_midi::Parameter& p) const override;
    bool set_value(const qvr_midi::Parameter& p, int value) override;
    juce::String get_text(const qvr_midi::Parameter& p) const override;
    bool set_text(const qvr_midi::Parameter& p, const juce::String& text) override;
    juce::String get_name(const qvr_midi::Parameter& name_record) const override;
    void set_name(const qvr_midi::Parameter& name_record, const juce::String& name) override;
    std::vector<qvr_midi::RawRange>* preserved_ranges() override { return &preserved; }

    std::map<juce::String, int> values;
    std::map<juce::String, juce::String> texts;
    std::map<juce::String, juce::String> names;
    std::vector<qvr_midi::RawRange> preserved;
};

/** A plug-in instance whose port 0 is connected to a simulated instrument. */
struct Sim_Instance
{
    using Delivery = qvr_platform::InMemoryMidiDevices::Delivery;

    /** An instance started in `mode` (the ".startup" value written before it starts), the
        simulator of `sim_mode` on the device "Vire", plugged in after the start-up's update ran.
        With `plugged_first` the instrument is there before the instance starts (the start-up
        opens it) and the start-up's update waits for the test's first message-loop turn;
        `prepare` then readies the instrument before the instance starts. */
    explicit Sim_Instance(qvr_tq::Vire::Mode mode, tq_sim::Mode sim_mode,
                          Delivery delivery = Delivery::manual, bool plugged_first = false,
                          const std::function<void(tq_sim::Synth_Simulator&)>& prepare = {});
    explicit Sim_Instance(qvr_tq::Vire::Mode mode, Delivery delivery = Delivery::manual)
        : Sim_Instance(mode, mode == qvr_tq::Vire::Mode::zurezu ? tq_sim::Mode::zurezu : tq_sim::Mode::vire,
                       delivery)
    {
    }
    ~Sim_Instance();

    qvr_tq::Vire::MIDIProcessor& midi() const;
    qvr_tq::Vire::Sysex_Processor& sysex() const;
    qvr_tq::Vire::Parameters& table() const;
    qvr_midi::Parameter& param(const juce::String& path) const;

    /** Opens port 0 on the instrument (the handshake goes out). */
    void open_port();
    /** Delivers everything the instrument sent (manual delivery) or waits until it is delivered. */
    void deliver();
    /** Delivers and runs the posted messages until a delivery leaves no message waiting (a
        failure of the running test when that never happens). Answers whether it came to rest. */
    bool settle();
    /** Delivers and runs the message loop until `done` or the time-out. */
    bool settle_until(const std::function<bool()>& done, int timeout_ms = 3000);
    /** Opens the port, completes the handshake, takes the first fetch and starts the engine. */
    void connect();

    /** The monitor's texts since the last call. */
    juce::StringArray monitor_texts();

    TempDataRoot data_root;
    std::unique_ptr<qvr_platform::InMemoryMidiDevices> devices;
    std::unique_ptr<qvr_platform::ScopedMidiDeviceService> scoped;
    std::unique_ptr<tq_sim::Synth_Simulator> sim;
    std::unique_ptr<qvr_tq::Vire::AudioProcessor> processor;
    qvr_audio_app::AudioApp_Base* app = nullptr;
    const bool threaded;
};

/** The MIDI messages the simulated instrument received since the last call, delivered first, one
    upper-case hex text each ("B0 4F 3F"); forgets them. */
juce::StringArray received_messages(Sim_Instance& s);

/** received_messages joined by ", ". */
juce::String received_hex(Sim_Instance& s);

} // namespace tq_test
