#pragma once

#include "core/Storage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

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

/** The abstract face of one patch: its name, its values by parameter path, its SysEx image and
    the attributes its store keeps by name. Implemented by qvr_midi::Preset. */
class Preset_Interface
{
public:
    /** Told when a preset it watches changes; called on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A preset was applied to the editor: its kind, its index (-1 for a working copy), its
            name and two flags that are false when a preset is loaded. */
        virtual void preset_changed(int kind, int index, const juce::String& name, bool, bool) {}
        /** The preset's values were applied. */
        virtual void preset_applied(Preset_Interface*) {}
        /** The preset's name changed. */
        virtual void preset_renamed(Preset_Interface*) {}
    };

    virtual ~Preset_Interface() = default;

    /** The name; with `with_number` the number text of the index, ": " and the name. */
    virtual juce::String get_name(bool with_number = false, bool flag = true) const = 0;
    /** Renames the preset; with `to_sysex` the name is also written into the image. */
    virtual void set_name(const juce::String& text, bool to_sysex = false) = 0;
    /** Decodes the SysEx image into the values (kind -1: the store's kind); answers the count. */
    virtual int read_sysex(bool take_name, bool b, int kind) = 0;
    /** Rebuilds the SysEx image from the values; -1 without a MIDI processor. */
    virtual int write_sysex(bool a, bool b) = 0;
    /** Takes the live parameter values of a part into the preset; answers the number changed. */
    virtual int store_from_parameters(int part, bool only_dirty, bool update_dirty) = 0;
    /** Copies the name and values of another preset (with `with_file_name` its file name too). */
    virtual void copy_from(const Preset_Interface& src, bool with_file_name) = 0;
    /** Exchanges the whole patch (values, name and the patch's other data) with another preset;
        each keeps its index. */
    virtual void swap_with(Preset_Interface& other) = 0;
    /** The integer under the path (part -1) or under "/" + prefix + (part + 1) + path; the
        unset value 0x80000001 when missing. */
    virtual int get_value(const juce::String& path, int part = -1,
                          const juce::String& prefix = "t") const = 0;
    /** As get_value, 0 when missing. */
    virtual int get_value_or_zero(const juce::String& path, int part = -1,
                                  const juce::String& prefix = "t") const = 0;
    /** The integer under the path, or `def` when missing. */
    virtual int get_int_value(const juce::String& path, int def) const = 0;
    /** Sets the category: by name in every preset of the store, into the parameters, or into the
        store's attributes database. */
    virtual void set_category(int value, bool to_parameters, bool by_name, bool save) = 0;
    /** As set_category, for the genre. */
    virtual void set_genre(int value, bool to_parameters, bool by_name, bool save) = 0;
    /** Sets the rating (-1 none, 0 to 4) by name or in the attributes database. */
    virtual void set_rating(int value, bool by_name, bool save) = 0;
    /** Walks the values (a debugging aid without effect). */
    virtual void dump_values() const = 0;
    /** The category from the values (-1 when absent) or from the attributes database (0). */
    virtual int get_category(bool from_parameters) const = 0;
    /** The genre, as get_category. */
    virtual int get_genre(bool from_parameters) const = 0;
    /** The rating the attributes database keeps for the name, -1 when none. */
    virtual int get_rating() const = 0;
    /** An extra attribute the attributes database keeps for the name, else `def`. */
    virtual juce::String get_attribute(const juce::String& key, const juce::String& def) const = 0;
    /** Whether the attributes database keeps the extra attribute for the name. */
    virtual bool has_attribute(const juce::String& key) const = 0;
};

/** The abstract face of a preset store: presets by index, working slots, size and banks, names
    and bank labels. Implemented by qvr_midi::Presets. */
class Presets_Interface
{
public:
    virtual ~Presets_Interface() = default;

    /** Number of presets the store holds. */
    virtual int size() const = 0;
    /** Working preset 0 or 1 (the edit buffers), or null. */
    virtual qvr_midi::Preset* get_work_preset(int slot) const = 0;
    /** Working preset 2, or null. */
    virtual qvr_midi::Preset* get_extra_work_preset() const = 0;
    /** The preset at `index`; with `lock` its cache file is read first. An index outside the
        store answers a blank stand-in that belongs to no slot. */
    virtual const qvr_midi::Preset& get(int index, bool lock) const = 0;
    /** The preset at `index`; with `select` it becomes the current one, with `lock` its cache
        file is read first (reporting with `alert`). An index outside the store answers a blank
        stand-in that belongs to no slot (and selects nothing). */
    virtual qvr_midi::Preset& get(int index, bool select, bool lock, bool alert) = 0;
    /** The preset at the current index. */
    virtual qvr_midi::Preset& get_current(bool select) = 0;
    /** Sets the capacity, the banks and the user banks (-1: as many as banks). */
    virtual void set_size(int capacity, int banks, int user_banks) = 0;
    virtual int get_capacity() const = 0;
    virtual int get_num_banks() const = 0;
    virtual int get_num_user_banks() const = 0;
    /** The SysEx kind of the items: 1 patch, 2 multi, 4 wavetable. */
    virtual int get_kind() const = 0;
    virtual void set_kind(int kind) = 0;
    /** Marks the name cache stale; with `refresh_now` rebuilds it at once. */
    virtual void names_changed(bool refresh_now) = 0;
    /** "Bank A, 5"-style text of a slot, or the edition's slot label with `edition_label`. */
    virtual juce::String get_bank_slot_text(int bank, int slot, bool edition_label) = 0;
    /** "A" to "D" by bank, or the bank prefix and the 1-based number. */
    virtual juce::String get_bank_name(int bank) const = 0;
    virtual const juce::String& get_item_name() const = 0;
    virtual const juce::String& get_list_name() const = 0;
    /** The names of a bank (-1: every slot), labelled with their slots when asked. */
    virtual juce::StringArray get_names(int bank, bool labelled) = 0;
    virtual int get_current_index() const = 0;

    /** Same as size(). */
    int get_num_presets() const { return size(); }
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

    /** The application's look-and-feel for the window and everything in it (null: the default
        again). */
    virtual void take_look_and_feel(juce::LookAndFeel* look) {}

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

    /** Re-reads the edit buffer into the pages after a preset was loaded into it: `part` the
        part loaded (0 the patch), `all` every part. */
    virtual void refresh_from_edit_buffer(int part, bool all) {}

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

    /** The application is about to delete `store`: the window lets go of it. */
    virtual void store_going(qvr_midi::Presets* store) {}

    /** Called after a fetch completed. */
    virtual void do_post_fetch() {}

    /** A program change made on the synthesizer: the presets bar selects preset `index` of its
        store on a later turn of the message loop and applies it without sending it back. */
    virtual void select_in_presets_bar(int index) {}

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
    /** After a preset was loaded into the edit buffer outside the editor's own paths (a SysEx
        file): the main window re-reads it (refresh_from_edit_buffer); nothing without one. */
    virtual void refresh_after_preset_load(int part, bool all) {}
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

    /** Saves the settings (`settings_only`) or the whole state; false when nothing was saved. */
    virtual bool save_auto_save(bool settings_only) = 0;
    /** Saves preset `index` (-1: all) of the current store as its own file, or, with `classic`
        or without per-preset files, falls back to save_auto_save(classic). */
    virtual bool auto_save_presets(int index, bool classic, bool keep_settings_flag, bool force) = 0;
    /** Saves the sequencers' state; false when nothing was saved. */
    virtual bool save_seq_auto_save(bool gated) = 0;

    virtual juce::File get_user_folder() const = 0;
    virtual int get_current_program() const = 0;
    virtual void set_current_program(int program) = 0;
    virtual juce::AudioProcessorEditor* get_active_editor() const = 0;
    virtual void set_main_gui(MainGUI_Interface* gui) = 0;
    virtual bool check_for_update(bool force, bool installer_only) = 0;
    /** check_for_update, then `on_finished` on the message thread once its outcome is known (at
        once when no request was started). */
    virtual void check_for_update_then(bool force, bool installer_only, std::function<void()> on_finished)
    {
        check_for_update(force, installer_only);
        if (on_finished)
            on_finished();
    }
    /** The version text of an available update from the last check; empty when there is none. */
    virtual juce::String get_update_text() const { return {}; }
    /** The latest version number the last check reported (0 before one). */
    virtual int get_latest_version() const { return 0; }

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
    /** The engine's share of the start-up, once per application, window or no window; answers
        whether it ran in this call. */
    virtual bool start_engine() { return false; }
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
    /** Whether this instance's live patch was restored (the auto-saved edit buffer, or a host's
        state applied to the parameters): the editor's start-up keeps it instead of applying the
        store's first patch. */
    virtual bool has_restored_patch() const { return false; }
    /** Whether the patch restored from the last session was an edit of its slot's stored entry:
        the entry is the reference of its edited marks, the page data's included. */
    virtual bool has_restored_edit() const { return false; }
    /** Once, when the synthesizer first answers: when the patch restored from the last session
        holds unstored edits the synthesizer never got (that session kept them with no
        synthesizer answering), sends it to the synthesizer's edit buffer and answers true; the
        synthesizer's own patch is then not read back over it. False otherwise. */
    virtual bool send_restored_patch() { return false; }
    /** Once, as the synthesizer's patch fetched at the start into the edit buffer `fetched` is
        about to be applied after the patch of the last session was restored: the knobs of the
        window only (no patch and no byte of the synthesizer's image holds them) take the values
        the restore gave them, so that the patch the synthesizer hands back leaves them where
        they stood. Nothing for another preset, and for any later fetch. */
    virtual void restored_knobs_into_fetch(qvr_midi::Preset* fetched) { juce::ignoreUnused(fetched); }
    /** The editor's start-up has set up the live patch (restored, applied from the store or asked
        of the synthesizer): from now on a close keeps it as the auto-save would. */
    virtual void live_patch_set_up() {}
    virtual juce::String get_version_string() const = 0;
    virtual void load_presets_in_bg(bool notify) = 0;
    virtual bool load_sysex_file(const juce::File& file, qvr_midi::Presets* store) = 0;
};

} // namespace qvr_app
