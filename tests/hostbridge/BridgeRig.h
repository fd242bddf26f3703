#pragma once
// A plug-in instance (VST3 wrapper) whose parameter table is built by the test, in an in-memory
// MIDI world with a synthesizer device pair that answers the identity request; helpers to read
// what reached the synthesizer and what the host was told.

#include "Printers.h"
#include "TestSupport.h"

#include "device/VireApp.h"
#include "device/VireAudioProcessor.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"
#include "doubles/InMemoryMidiDevices.h"
#include "shell/AudioApp_Base.h"
#include "params/HostParameters.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace tq_bridge
{

/** A parameter table whose build the test gives. */
class TestTable : public qvr_midi::Parameters
{
public:
    using Builder = std::function<void(TestTable&)>;

    explicit TestTable(Builder b = {}) : qvr_midi::Parameters("Test"), builder(std::move(b)) {}

    void build_table() override
    {
        if (builder)
            builder(*this);
    }

    /** Registers `record` (patch format, part 0, automatable unless the record says otherwise). */
    qvr_midi::Parameter& add(qvr_midi::Parameter record)
    {
        auto& d = get_defaults();
        if (d.sysex_kind == -1)
            d.set_device(1, 0);
        d.set_automatable();
        record.add_to(*this);
        return *get_parameter(size() - 1);
    }

    Builder builder;
};

/** Installs a table builder for the instances created while it lives; an empty builder leaves
    the edition's own table. */
class ScopedTable
{
public:
    explicit ScopedTable(TestTable::Builder builder)
    {
        if (builder)
            qvr_tq::Vire::App::set_table_factory([builder] { return std::make_unique<TestTable>(builder); });
        else
            qvr_tq::Vire::App::set_table_factory(nullptr);
    }
    ~ScopedTable() { qvr_tq::Vire::App::set_table_factory(nullptr); }
    ScopedTable(const ScopedTable&) = delete;
    ScopedTable& operator=(const ScopedTable&) = delete;
};

/** A small table: a CC dial, an NRPN dial, an on/off, two lists (one whose default is its first
    item) and a parameter the host does not see. */
inline void small_table(TestTable& t)
{
    t.add(qvr_midi::Parameter("/osc0/drift").set_cc(20).set_range(0, 127).set_default(64));
    t.add(qvr_midi::Parameter("/filter/cutoff").set_nrpn(1, 5).set_range(0, 127).set_default(100));
    t.add(qvr_midi::Parameter("/osc0/sync").set_cc(21).set_value_names({"off", "on"}).set_default(1));
    t.add(qvr_midi::Parameter("/osc0/wave")
              .set_cc(22)
              .set_value_names({"Saw", "Square", "Tri"})
              .set_default(0));
    t.add(qvr_midi::Parameter("/filter/mode").set_cc(23).set_value_names({"On", "Off"}).set_default(1));
    t.add(qvr_midi::Parameter("/patch/volume").set_cc(7).set_not_automatable());
}

/** Records what the processor tells its listeners (the host's view). */
struct HostRecorder : public juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        values.push_back({index, value});
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.parameterInfoChanged)
            ++info_changes;
    }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        begins.push_back(index);
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        ends.push_back(index);
    }

    void clear()
    {
        values.clear();
        begins.clear();
        ends.clear();
    }

    std::vector<std::pair<int, float>> values;
    std::vector<int> begins, ends;
    int info_changes = 0; ///< notices that parameter names or ranges changed
};

inline juce::String hex(const juce::MidiMessage& m)
{
    return juce::String::toHexString(m.getRawData(), m.getRawDataSize(), 1);
}

/** The Vire identity reply with device ID 0x10. */
inline juce::MidiMessage vire_reply()
{
    const juce::uint8 bytes[] = {0xF0, 0x7E, 0x10, 0x06, 0x02, 0x00, 0x20, 0x29, 0x7E,
                                 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0xF7};
    return juce::MidiMessage(bytes, (int)sizeof(bytes));
}

/** A plug-in instance on in-memory MIDI devices. */
struct BridgeRig
{
    using Devices = qvr_platform::InMemoryMidiDevices;

    /** With `synth` the synthesizer's device pair exists before the instance starts. */
    explicit BridgeRig(TestTable::Builder builder = small_table, bool synth = true,
                       std::function<void(Devices&)> more_devices = {})
        : devices(std::make_unique<Devices>(Devices::Delivery::manual)), scoped(*devices),
          table_scope(builder)
    {
        if (synth)
            add_synth("Vire MIDI In", "Vire MIDI Out");
        if (more_devices)
            more_devices(*devices);
        processor = make_instance();
        app = processor->get_app();
    }

    ~BridgeRig()
    {
        if (processor != nullptr)
            processor->removeListener(&host);
        processor.reset(); // the ports close before the devices go
    }

    /** A device pair that answers the identity request. */
    void add_synth(const juce::String& in_name, const juce::String& out_name)
    {
        auto* in = &devices->add_device(in_name, true, false);
        auto* out = &devices->add_device(out_name, false, true);
        out->set_on_receive(
            [in](const juce::MidiMessage& m)
            {
                if (hex(m) == "f0 7e 7f 06 01 f7")
                    in->send(vire_reply());
            });
        if (synth_in == nullptr)
        {
            synth_in = in;
            synth_out = out;
        }
    }

    /** A started VST3 instance. */
    std::unique_ptr<qvr_tq::Vire::AudioProcessor> make_instance()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
        auto p = std::make_unique<qvr_tq::Vire::AudioProcessor>(editor_factory);
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        p->post_create();
        p->addListener(&host);
        // The host's message loop runs the start-up's update: the engine starts (no editor).
        auto* application = p->get_app();
        tq_test::pump_messages_until([application] { return application->is_engine_started(); });
        return p;
    }

    qvr_midi::MIDIProcessor& midi() const { return *app->get_midi_processor(); }
    qvr_midi::Parameters& table() const { return *app->get_parameters(); }
    qvr_midi::Parameter& param(const juce::String& path) const { return *table().find_parameter(path); }
    /** The host parameter of a synthesizer parameter. */
    juce::AudioProcessorParameter& host_of(const juce::String& path) const
    {
        return *param(path).host_parameter;
    }

    /** Delivers what the synthesizer sent and starts the engine (the handshake completes). */
    void connect()
    {
        midi().set_fetch_on_first_update(false); // these tests watch the wire: no patch request
        devices->drain();
        midi().start();
        sent();
    }

    /** What the synthesizer received since the last call, as hex. */
    juce::StringArray sent()
    {
        juce::StringArray out;
        if (synth_out != nullptr)
            for (const auto& m : synth_out->take_received())
                out.add(hex(m));
        return out;
    }

    /** The editor factory instances are made with (the GUI tests set the plug-in's). */
    static inline qvr_audio_app::AudioProcessor_Base::EditorFactory editor_factory = nullptr;

    tq_test::TempDataRoot data_root;
    std::unique_ptr<Devices> devices;
    qvr_platform::ScopedMidiDeviceService scoped;
    ScopedTable table_scope;
    Devices::Endpoint* synth_in = nullptr;
    Devices::Endpoint* synth_out = nullptr;
    HostRecorder host;
    std::unique_ptr<qvr_tq::Vire::AudioProcessor> processor;
    qvr_audio_app::AudioApp_Base* app = nullptr;
};

/** A bridge rig over the small table whose instance starts with `settings` in its user
    properties (and the devices `devices` adds). */
struct SettingsRig
{
    explicit SettingsRig(const juce::StringPairArray& settings, bool synth = true,
                         std::function<void(BridgeRig::Devices&)> devices = {})
        : rig(small_table, synth,
              [settings, devices](BridgeRig::Devices& d)
              {
                  tq_test::preset_user_properties(settings);
                  if (devices)
                      devices(d);
              })
    {
    }
    BridgeRig rig;
};

} // namespace tq_bridge
