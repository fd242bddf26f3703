#pragma once

#include "shell/Storage.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qvr_midi
{
class MIDIProcessor;
class Parameters;
class Preset;
class Presets;
} // namespace qvr_midi

namespace qvr_audio_app
{
class BrowserDB;
}

namespace qvr_app
{
class AppState;

/** The abstract face of one patch. */
class Preset_Interface
{
public:
    /** Told when a preset it watches changes. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The preset's values were applied. */
        virtual void preset_applied(Preset_Interface*) {}
        /** The preset's name changed. */
        virtual void preset_renamed(Preset_Interface*) {}
    };

    virtual ~Preset_Interface() = default;

    /** The preset's name. */
    virtual juce::String get_name(bool decorated = false) const = 0;
};

/** The abstract face of a preset store. */
class Presets_Interface
{
public:
    virtual ~Presets_Interface() = default;

    /** Number of presets the store holds. */
    virtual int get_num_presets() const = 0;
};

/** The tempo clock's client (a sequencer). Nothing in this edition implements one. */
class Sequencer_Interface : public Storage_Interface
{
public:
    /** Sets the tempo in beats per minute. */
    virtual void set_tempo(int bpm) = 0;
    /** Whether the client wants ticks. */
    virtual bool is_running() const = 0;
    /** One clock tick (eight per beat): the tick number, whether it is the first tick after the
        client started, the tick period in microseconds, and two values that are always 0. */
    virtual void tick(unsigned tick_number, bool first, unsigned period_us, int, int) = 0;
};

/** The application's pattern sequencer. Nothing in this edition implements one. */
class PatternSequencer_Interface : public Storage_Interface
{
};

/** An empty marker interface of application objects. */
class App_Interface
{
public:
    virtual ~App_Interface() = default;
};

/** The main window's face to the application and the pages. */
class MainGUI_Interface : public Storage_Interface, public Preset_Interface::Listener
{
public:
    /** The window's own component. */
    virtual juce::Component* get_component() = 0;

    /** Completes the window's construction (its late-built pages), once, right after it was
        made. */
    virtual void create_ui() {}

    /** Writes the window's settings (zoom, XY and performance-control settings) into the
        property store. */
    virtual void save_state(juce::PropertiesFile* properties) {}

    /** Background preset loading finished. */
    virtual void presets_loaded() {}

    /** Port 0 left or entered its special mode. */
    virtual void port_mode_changed(bool normal) {}

    /** The window was (re)shown in an editor. */
    virtual void shown() {}

    /** Refreshes the visibility of its panels after being shown. */
    virtual void refresh_panels(bool shown) {}

    /** Stores the window's own per-preset data (XY assignments) into a preset. */
    virtual void store_gui_data(qvr_midi::Preset* preset) {}

    /** Switches the side panel of the phone and tablet layouts. */
    virtual void set_side_panel(bool open) {}

    /** Restores the window's settings from the property store. */
    virtual void restore_state(juce::PropertiesFile* properties) {}

    /** The three-value operation reached through the application's forward_to_main_gui. */
    virtual void forwarded(int a, int b, int c) {}

    /** Scales the window. */
    virtual void set_scale(float scale, bool update, bool no_apply, bool skip_if_busy) = 0;

    /** The window's current scale. */
    virtual float get_scale() const = 0;

    /** Recomputes the window's natural size. */
    virtual void update_size() {}

    /** The window's natural (unscaled) size. */
    virtual void get_natural_size(int& width, int& height) const = 0;

    /** A preset loader finished; posts the loader-completion command. */
    virtual void loader_completed() {}

    /** Called after a fetch completed. */
    virtual void do_post_fetch() {}

    /** Called before and after a fetched preset is applied. */
    virtual void before_fetch_applied() {}
    virtual void after_fetch_applied() {}

    /** The name of the section page registered for a parameter group; "Unknown" for a group
        without one. */
    virtual juce::String get_section_name(int group, bool flag = false) const { return "Unknown"; }
};

/** The settings record: per-edition values read by the tuning and sequencer pages. */
struct SettingsRecord
{
    bool tuning_on = false;
    int num_tuning_tables = 0;
    int tuning_base_value = -2;
    int lowest_fine_tuning = 0;
    int highest_fine_tuning = 0;

    int seq_ints[5] = {0, 0, 127, 4, 4};
    bool seq_switches[5] = {false, false, false, false, true};
    int seq_int = 0;
    juce::uint32 seq_colours[3] = {0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u};
    bool seq_switch = true;
    juce::StringArray seq_list;
    int synth_sequence_setting = 0;
    int further_seq_ints[6] = {0, 0, 127, 0, 20, 240};
    float seq_factor = 1.0f;
    int last_seq_ints[2] = {50, 75};
    juce::StringArray second_list;
    juce::int64 seq_value = 0;
    juce::StringArray third_list;
    bool seq_flag = false;
};

/** The application object's face to every other subsystem. */
class AudioApp_Interface : public Storage_Interface
{
public:
    /** Tells the host that the processor's details changed. */
    virtual void update_host_display() = 0;
    /** Adds a host parameter to the processor; ownership passes. */
    virtual void add_host_parameter(juce::AudioProcessorParameter* parameter) = 0;
    /** The processor's host parameters. */
    virtual const juce::Array<juce::AudioProcessorParameter*>& get_host_parameters() const = 0;
    /** The number of host parameters. */
    virtual int get_num_host_parameters() const = 0;
    /** Stores the MIDI processor; its constructor calls this. */
    virtual void set_midi_processor(qvr_midi::MIDIProcessor* processor) = 0;
    /** Queues a copy of `message` for the host's MIDI output (any thread). */
    virtual void send_midi_to_host(const juce::MidiMessage& message) = 0;
    /** This instance's number in the process (1 for the first). */
    virtual int get_instance_number() const = 0;

    virtual qvr_midi::MIDIProcessor* get_midi_processor() const = 0;
    virtual MainGUI_Interface* get_main_gui() const = 0;
    virtual qvr_midi::Presets* get_presets() const = 0;
    virtual qvr_midi::Presets* get_multis() const = 0;
    virtual qvr_midi::Presets* get_current_presets() const = 0;
    virtual void set_current_presets(qvr_midi::Presets* store) = 0;
    virtual qvr_midi::Presets* get_favourites() const = 0;
    virtual qvr_midi::Presets* get_favourites2() const = 0;
    virtual qvr_midi::Parameters* get_parameters() const = 0;
    virtual Sequencer_Interface* get_clock_client() const = 0;
    virtual PatternSequencer_Interface* get_pattern_sequencer() const = 0;
    virtual bool get_layout_flag() const = 0;
    virtual AppState* get_app_state() const = 0;

    virtual bool save_auto_save(bool keep_settings) = 0;
    virtual bool auto_save_presets(int index, bool keep_settings, bool force, bool notify) = 0;
    virtual bool save_seq_auto_save(bool keep_settings) = 0;

    virtual juce::File get_user_folder() const = 0;
    virtual int get_current_program() const = 0;
    virtual void set_current_program(int program) = 0;
    virtual juce::AudioProcessorEditor* get_active_editor() const = 0;
    virtual void set_main_gui(MainGUI_Interface* gui) = 0;
    virtual bool check_for_update(bool force, bool installer_only) = 0;

    virtual juce::String get_startup_property(const juce::String& key, const juce::String& def) = 0;
    virtual void set_startup_property(const juce::String& key, int value) = 0;
    virtual void set_startup_property(const juce::String& key, const juce::String& text) = 0;

    virtual void trigger_processor_async_update() = 0;
    virtual void forward_to_main_gui(int a, int b, int c) = 0;
    virtual bool get_gui_flag() const = 0;
    virtual bool is_external() const = 0;
    virtual void init_data(bool force) = 0;
    virtual SettingsRecord* get_settings_record() = 0;
    virtual void load_midi_channel_sets() = 0;
    virtual void data_init_completed() = 0;
    virtual bool ensure_gui(juce::AudioProcessorEditor* editor, bool attach) = 0;
    virtual void init_data_once(bool force) = 0;

    virtual qvr_audio_app::BrowserDB* get_browser_db() const = 0;
    virtual qvr_audio_app::BrowserDB* get_browser_db2() const = 0;
    virtual qvr_midi::Presets* get_browser_presets() const = 0;
    virtual juce::StringArray get_section_names() const = 0;
    virtual juce::Array<int> get_section_parameters(const juce::String& section, int index) const = 0;
    virtual juce::String get_command_key_name() const = 0;
    virtual bool is_debug_enabled(bool check_setting) const = 0;
    virtual bool take_pending_flag(bool clear) = 0;
    virtual juce::String get_pending_text() const = 0;
    virtual juce::String get_version_string() const = 0;
    virtual void load_presets_in_bg(bool notify) = 0;
    virtual bool load_sysex_file(const juce::File& file, qvr_midi::Presets* store) = 0;
};

} // namespace qvr_app
