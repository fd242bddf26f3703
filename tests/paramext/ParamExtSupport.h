#pragma once
// A parameter table wired to a real MIDI engine on in-memory devices: the table reaches the engine
// through a recording parameter-engine link, the engine reaches the table's records through its
// real seam, so a
// value set or modulated in the table arrives at the simulated synthesizer as bytes. Also small
// fakes of presets, controls and the main window.

#include "../midi/MidiRig.h"

#include "midi/TableParameterSeam.h"
#include "params/Parameters.h"
#include "params/PresetValues.h"
#include "core/AppState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

namespace tq_test
{

/** An application state whose feature flags a test chooses. */
class FlagState : public qvr_app::AppState
{
public:
    FlagState() : qvr_app::AppState("Tonquill-Vire", "Vire", "Vire") {}
    using qvr_app::AppState::set_flag;
};

/** The table's side: the parameter-engine operations forwarded to the rig's MIDI processor,
    with the calls recorded. */
class EngineLink : public qvr_midi::ParameterEngine
{
public:
    explicit EngineLink(MidiRig& r) : rig(r) {}

    qvr_app::AudioApp_Interface* get_app() const override { return rig.app; }
    qvr_app::AppState* get_app_state() const override
    {
        return state != nullptr ? state.get() : rig.app->get_app_state();
    }
    int get_current_device() const override { return 1; }
    int get_current_part() const override { return 0; }
    void set_controller_applied(bool applied) override
    {
        ++controller_applied;
        rig.midi().set_controller_applied(applied);
    }
    void set_external_change() override
    {
        ++external_changes;
        rig.midi().set_external_change();
    }
    bool set_param_and_send(int index, int value, int port, int channel) override
    {
        sends.push_back({index, value, port, channel});
        return rig.midi().set_param_and_send(port, channel, index, value, true, true);
    }
    int get_part_channel(int port, int part) const override
    {
        auto* p = rig.midi().get_port(port);
        const int channel = p != nullptr ? p->get_part_channel(part) : -1;
        return channel > 0 ? channel - 1 : -1;
    }
    int get_remote_mode() const override { return rig.midi().remote_mode.load(); }
    bool has_sysex_processor() const override { return true; }
    int encode_parameters(juce::uint8*, int, int, int) override
    {
        ++encodes;
        return 0;
    }
    void send_current_patch() override { ++patches_sent; }

    struct Send
    {
        int index, value, port, channel;
    };

    MidiRig& rig;
    /** Replaces the application's state when set. */
    std::unique_ptr<FlagState> state;
    std::vector<Send> sends;
    int controller_applied = 0, external_changes = 0, encodes = 0, patches_sent = 0;
};

/** A table that records what it writes to the host. */
class RecordingTable : public qvr_midi::Parameters
{
public:
    using qvr_midi::Parameters::Parameters;
    void update_host_with_echo(qvr_midi::Parameter& p, int value, bool, int, bool with_gesture) override
    {
        host_writes.push_back({p.index, value});
        gestures += with_gesture ? 1 : 0;
    }
    std::vector<std::pair<int, int>> host_writes;
    int gestures = 0; ///< writes made inside a change gesture
};

/** A table linked to a connected rig. Parameters registered through add() belong to the patch
    format (device 1, part 0). */
struct Bench
{
    Bench() : engine(rig)
    {
        table.set_engine(&engine);
        table.set_part_prefix("/t");
        rig.midi().set_parameter_seam(std::make_unique<qvr_midi::TableParameterSeam>(table, rig.midi()));
        table.get_defaults().set_device(1, 0);
        rig.connect();
        rig.port(0).channel = 1;
    }
    ~Bench()
    {
        rig.midi().get_modulation().clear_parameter_references();
        rig.midi().set_parameter_seam(nullptr);
        table.set_engine(nullptr);
    }

    /** Registers `record` and answers the registered copy. */
    qvr_midi::Parameter& add(qvr_midi::Parameter record)
    {
        record.add_to(table);
        return *table.get_parameter(table.size() - 1);
    }

    /** A plain 0..max parameter on a CC, in the patch image at `offset`, in `section`. */
    qvr_midi::Parameter& add_cc(const juce::String& path, int cc, int offset, int section = 1, int max = 127)
    {
        table.get_defaults().set_section(section);
        qvr_midi::Parameter p(path);
        p.set_cc(cc).set_max(max).set_sysex_offset(offset);
        return add(p);
    }

    RecordingTable table{"Test"};
    MidiRig rig;
    EngineLink engine;
};

/** A preset: values by path, a device and an optional SysEx image. */
class FakePreset : public qvr_midi::PresetValues
{
public:
    int get_value(const juce::String& path, int, const juce::String&) const override
    {
        const auto it = values.find(path);
        return it != values.end() ? it->second : qvr_midi::unset_value;
    }
    int get_device() const override { return device; }
    void encode_image() override { ++encodes; }
    const juce::uint8* get_sysex_data(int& size) const override
    {
        size = (int)image.size();
        return image.empty() ? nullptr : image.data();
    }

    std::map<juce::String, int> values;
    std::vector<juce::uint8> image;
    int device = 1;
    int encodes = 0;
};

/** A current store of presets and a browser database for randomise. */
class FakeSource : public qvr_midi::PresetSource
{
public:
    qvr_midi::PresetValues* get_preset(int position) override
    {
        asked.push_back(position);
        return position >= 0 && position < (int)presets.size() ? presets[(size_t)position] : nullptr;
    }
    int get_browser_count() override { return browser_count; }
    qvr_midi::PresetValues* load_random_preset() override
    {
        ++random_loads;
        return browser_preset;
    }

    std::vector<qvr_midi::PresetValues*> presets;
    std::vector<int> asked;
    int browser_count = 0, random_loads = 0;
    qvr_midi::PresetValues* browser_preset = nullptr;
};

/** A control that shows mapping and exclusion marks and records what it is told. */
class MarkControl : public juce::Component, public qvr_midi::Parameter::Control_Interface
{
public:
    void set_value(int, bool) override {}
    bool is_mappable() override { return mappable; }
    void refresh() override { ++refreshes; }
    void set_mapping(juce::int64 target, int mode, bool state) override
    {
        mark_colour = target;
        mark_kind = mode;
        mark_state = state;
    }
    void update_mapping_status() override { ++flashes; }

    bool mappable = true;
    int refreshes = 0, flashes = 0, mark_kind = 0;
    juce::int64 mark_colour = -1;
    bool mark_state = false;
};

/** A main window that names the section page of each group it knows. */
class SectionGui : public qvr_app::MainGUI_Interface
{
public:
    juce::Component* get_component() override { return nullptr; }
    void set_scale(float, bool, bool, bool) override {}
    float get_scale() const override { return 1.0f; }
    void get_natural_size(int& width, int& height) const override { width = height = 0; }
    void load_xml(const juce::XmlElement&) override {}
    void save_xml(juce::XmlElement&) override {}
    juce::String get_section_name(int group, bool) const override
    {
        const auto it = sections.find(group);
        return it != sections.end() ? it->second : juce::String("Unknown");
    }

    std::map<int, juce::String> sections;
};

} // namespace tq_test
