#pragma once

#include "platform/Border.h"
#include "presets/BulkPresetLaunch.h"
#include "shell/App_Base.h"
#include "core/AppState.h"
#include "shell/DisplayMode.h"
#include "shell/FirstDeviceOpen.h"
#include "shell/RestoredParts.h"
#include "core/PropertyStore.h"
#include "shell/TempoClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <mutex>
#include <vector>

namespace qvr_midi
{
class PresetLoaderTask;
class Parameter;
} // namespace qvr_midi

namespace qvr_app
{
class UpdateChecker;
}

namespace qvr_audio_app
{
class AudioProcessor_Base;
class AutoSave;
class AppPresetSource;

/** The application object of one plug-in instance: it owns everything the instance has besides
    the processor. Every other subsystem reaches it through qvr_app::AudioApp_Interface. */
class AudioApp_Base : public qvr_app::App_Base,
                      public qvr_app::AudioApp_Interface,
                      public juce::HighResolutionTimer,
                      public qvr_app::Storage_Base,
                      public juce::AsyncUpdater
{
public:
    /** Takes ownership of `patch_store` and `state`. */
    AudioApp_Base(AudioProcessor_Base* processor, juce::String version, qvr_midi::Presets* patch_store,
                  qvr_app::AppState* state);
    ~AudioApp_Base() override;

    // Storage
    void load_xml(const juce::XmlElement& element) override;
    void save_xml(juce::XmlElement& element) override;

    // App_Base
    juce::String get_startup_property(const juce::String& key, const juce::String& def) override;
    void set_startup_property(const juce::String& key, const juce::String& text) override;
    void set_startup_property(const juce::String& key, int value) override;
    qvr_app::AppState* get_app_state() const override { return app_state.get(); }

    /** The edition creates its look-and-feel object. */
    virtual juce::LookAndFeel* new_look_and_feel() = 0;
    /** The look-and-feel, created on first use. */
    virtual juce::LookAndFeel* create_look_and_feel();

    /** The revision of the plug-in state document this version writes, the root's attribute
        "revision". A document without it is revision 1: "current_state", "per_instance",
        "favourites" and, from later versions of that revision, "host_values". Revision 2 is the
        same content with the attribute. Revision 3 leaves out what a reader can put back (the host
        encodes and stores every byte with each save): "favourites" and "host_values" carry
        compact="1" (read_favourites, host_values_of say what they leave out), and
        "current_state" and the favourites have no "Motion", "Seq" or "XY" child that is the same
        as an empty preset's (loading a patch without them gives it those). A document of a later revision is
        read for what this version knows, and the log says so. */
    static constexpr int state_revision = 3;

    /** Writes the plug-in state into `element` (the host's saved state, root "Tonquill-Vire",
        attribute "revision"): "current_state" (the edit-buffer patch, refreshed from the running
        parameters first, with "name", "current_preset" and "version"), "per_instance"
        ("plugin_instance": the instance id that names its edit-buffer auto-save, "midi_port_0",
        "midi_ch_0"), "favourites" (favourites bank 2) and
        "host_values" (running_host_values). False, writing nothing, without a patch store or a
        MIDI processor. Message thread. */
    virtual bool store_plugin_state(juce::XmlElement& element);
    /** A state document made by store_plugin_state, with the patch values the parameters hold
        now (host changes still queued for the message thread included) in place of the saved
        ones (the document itself when they are the same). Any thread: it reads the parameters'
        values and touches no store. */
    juce::String with_running_values(const juce::String& document);

    /** The patch values the parameters hold now, as with_running_values reads them: every
        record's value (a host change still queued for the message thread counts) and the texts of
        the name and text records. */
    struct RunningValues
    {
        std::vector<int> values;
        juce::StringArray texts;
        /** The parameter table's change count (Parameters::get_value_changes) read before the
            values; not compared. */
        juce::uint64 changes = 0;

        bool operator==(const RunningValues& other) const
        {
            return values == other.values && texts == other.texts;
        }
    };
    /** Reads the running values. Any thread. */
    RunningValues read_running_values() const;
    /** Whether the running values are `values` (read_running_values() == values, without making
        a copy of them; without reading them either while the table has counted no change since
        `values` were read). Any thread. */
    bool running_values_are(const RunningValues& values) const;
    /** Notes that the state document `document`, just built, holds the running values `values`:
        while the parameters still hold them, with_running_values answers that same document as it
        is, without reading it again. Any thread. */
    void keep_state_values(const juce::String& document, RunningValues values);
    /** The state document `document` becomes once restore_plugin_state has applied each of
        `restores` in turn (a restore's patch, and the values beside it, only with its
        `keeps_patch`). Any thread: it works on the documents alone, and reads `document` once. */
    juce::String with_restored_parts(const juce::String& document,
                                     const std::vector<RestoredParts>& restores) const;
    /** Whether a restore gives the parameters the patch of the "current_state" element `current`,
        with `load` the "Load at startup" setting: always when it is on; when it is off, when the
        element holds values and port 0's output is closed, so that a project opened without the
        synthesizer keeps its patch through saves and reloads. The synthesizer is sent the patch
        only with `load`. Any thread. */
    bool restore_applies_patch(const juce::XmlElement& current, bool load) const;
    /** The records whose values a state carries beside the edit-buffer patch: those with a host
        parameter that the patch does not hold (the FM amounts, the performance controls and the
        XY pads, the morph position). Any thread. */
    std::vector<qvr_midi::Parameter*> records_beside_patch() const;
    /** The "host_values" element of a state, compact="1": one "value" child (attributes "path"
        and "value") per record beside the patch whose value (the one the record holds now, a host
        change still queued counting) is not its default. Null without such records. Any thread. */
    std::unique_ptr<juce::XmlElement> running_host_values() const;
    /** The records beside the patch that a "host_values" element gives a value, each with its
        value: values outside a record's range and records not beside the patch are left out. In
        the compact form (compact="1") every record beside the patch that the element does not
        name takes its default. Call with the parameter table's lock held. Any thread. */
    std::vector<std::pair<qvr_midi::Parameter*, int>> host_values_of(const juce::XmlElement& host_values) const;
    /** Favourites bank 2 reads a state's "favourites" element; in the compact form (compact="1")
        each slot the element does not hold reads as an empty slot of a full document (named
        "<Empty>", no values of its own, the initial motion and sequence). Message thread. */
    void read_favourites(const juce::XmlElement& favourites);
    /** Leaves out of a state element what the compact form does not carry: the "Motion", "Seq"
        and "XY" children of "current_state" and of the favourites that an empty preset writes the
        same, and the slots of "favourites" that are then empty slots (named "<Empty>", with no
        children left); marks "favourites" compact="1". Any thread (it creates one scratch
        preset). */
    void compact_state(juce::XmlElement& root);
    /** Gives the host now the patch values that restoring the "current_state" element `current`
        applies later on the message thread (load_plugin_state): every host parameter of a patch
        parameter takes the value the restore gives its record, and the host is told on the
        calling thread; so do the records beside the patch that `host_values` (a state's
        "host_values" element, or null) gives. The records, the edit buffer and the synthesizer are
        left to the restore. Nothing happens while the restore would apply no patch (no edit buffer
        or patch format yet). Any thread; answers the number of host parameters changed. */
    int show_restored_patch(const juce::XmlElement& current, const juce::XmlElement* host_values = nullptr);
    /** Gives the host now the values of a state's "host_values" element for the records beside
        the patch, as show_restored_patch does, for a restore that applies no patch (the
        synthesizer keeps its own); the records are left to the restore. Any thread; answers the
        number of host parameters changed. */
    int show_restored_host_values(const juce::XmlElement& host_values);
    /** Restores the plug-in state from `element`. With `load`, the "current_state" child becomes
        the kept state and is applied at once (load_plugin_state); every restore that carries one
        is applied, not only the first. Without `load` the synthesizer is sent nothing, and the
        patch is applied to the parameters when restore_applies_patch says so. The "host_values"
        child gives the records beside the patch their values with the patch. "per_instance"
        gives port 0's device name and channel (a missing or invalid channel leaves the channel
        alone), "favourites" favourites bank 2. A document of a later revision than state_revision
        is read the same way (what this version does not know is left out) and the log file and
        the MIDI monitor say so. `unused` has no effect. Answers the state-loaded flag. Message
        thread. */
    virtual bool restore_plugin_state(const juce::XmlElement& element, bool load, bool unused);
    /** Applies the kept state: the edit-buffer patch reads it, the parameters take its values,
        the patch goes to the synthesizer's edit buffer when port 0's output is open, and every
        host parameter is told its value. Does nothing once the kept state has been sent, without
        a kept state, or before the SysEx processor has a patch format. Answers the state-loaded
        flag: true exactly when the patch reached the synthesizer. Message thread. */
    virtual bool load_plugin_state();
    /** The kept "current_state" element of the last restore (null before one). */
    const juce::XmlElement* get_kept_state() const noexcept { return kept_state.get(); }

    /** The edition creates one preset object. */
    virtual qvr_midi::Preset* create_preset(int index, const juce::String& name, bool flag) = 0;
    virtual qvr_midi::Preset* create_multi_preset(int index, const juce::String& name, bool flag);

    /** The edition creates the parameter table and MIDI processor and opens the ports. */
    virtual void setup(bool full) {}
    /** The edition builds (first) or completes the main window. */
    virtual void create_gui(bool first) = 0;
    /** The application name ("Tonquill-Vire"); names the ".startup" store (with true) and the
        ".properties" store (with false). */
    virtual juce::String get_app_name(bool from_state) const;
    /** Opens the synthesizer's MIDI ports by saved name, default name or scan, and the virtual
        ports; answers true when port 0's input and output both opened. `scan` asks for exact
        device-name matching (a reopening after a restored state); the other two are not read.
        Why it answered false is get_ports_result(). Message thread; it never waits: an output
        that refuses to open is tried again by a timer. */
    virtual bool open_midi_ports(bool scan, bool unused_a, bool unused_b);
    /** The device names the port opening scans for, in order: the application state's mode
        names unless the edition names the devices of its current mode. Message thread. */
    virtual juce::StringArray get_scan_names() const;

    /** What the last opening of the synthesizer's ports found. */
    enum class PortsResult
    {
        opened,      ///< port 0's input and output are open
        not_opened,  ///< no device, or a device that would not open
        unavailable, ///< the saved device is missing: nothing opened, the choice stays in force
        retrying     ///< the input is open; the output is being tried again
    };
    PortsResult get_ports_result() const noexcept { return ports_result; }
    /** Output opening attempts, and the time between two. */
    static constexpr int port_open_attempts = 5;
    static constexpr int port_retry_ms = 1000;
    /** How long after the engine starts the patch loader begins to read the store's files. The
        loader only reads ahead (a patch asked for sooner is read then): instances a host creates
        together are all made before their loaders compete with them for the machine. */
    static constexpr int loader_start_delay_ms = 500;
    /** Runs the next output attempt now (the retry timer's work). */
    void retry_port_output();
    /** Whether output attempts are pending. */
    bool is_retrying_ports() const { return port_retry.isTimerRunning(); }
    /** The virtual port names: "TQVP_" + family name + "_In" (the output other programs read) and
        + "_Out" (the input they write to). */
    juce::String get_virtual_output_name() const;
    juce::String get_virtual_input_name() const;

    // AudioApp_Interface
    void update_host_display() override;
    void add_host_parameter(juce::AudioProcessorParameter* parameter) override;
    const juce::Array<juce::AudioProcessorParameter*>& get_host_parameters() const override;
    int get_num_host_parameters() const override;
    void set_midi_processor(qvr_midi::MIDIProcessor* processor) override;

    /** Hands the fully built MIDI engine to the processor's block handling (the audio thread);
        the start-up routine calls it after set-up, and whoever installs another engine later. */
    void publish_midi_processor();
    void send_midi_to_host(const juce::MidiMessage& message) override;
    int get_instance_number() const override { return instance_number; }
    qvr_midi::MIDIProcessor* get_midi_processor() const override { return midi_processor.get(); }
    qvr_app::MainGUI_Interface* get_main_gui() const override { return main_gui.get(); }
    /** Forwards to the main window's refresh_from_edit_buffer when there is a window. */
    void refresh_after_preset_load(int part, bool all) override
    {
        if (main_gui != nullptr)
            main_gui->refresh_from_edit_buffer(part, all);
    }
    qvr_midi::Presets* get_presets() const override { return patch_store.get(); }
    qvr_midi::Presets* get_multis() const override { return multi_store.get(); }
    qvr_midi::Presets* get_current_presets() const override { return current_store; }
    void set_current_presets(qvr_midi::Presets* store) override;
    qvr_midi::Presets* get_favourites() const override { return favourites1.get(); }
    qvr_midi::Presets* get_favourites2() const override { return favourites2.get(); }
    qvr_midi::Parameters* get_parameters() const override { return parameters.get(); }
    qvr_app::Sequencer_Interface* get_clock_client() const override { return clock_client.get(); }
    qvr_app::PatternSequencer_Interface* get_pattern_sequencer() const override
    {
        return pattern_sequencer.get();
    }
    bool get_layout_flag() const override { return layout_flag; }
    bool save_auto_save(bool settings_only) override;
    bool auto_save_presets(int index, bool classic, bool keep_settings_flag, bool force) override;
    bool save_seq_auto_save(bool gated) override;
    /** Reads the auto-save back (data initialisation runs it once); whether anything was read. */
    bool restore_auto_save();
    /** Writes every preset of `store` into its folder in the user folder. */
    bool write_store_files(qvr_midi::Presets& store);
    /** The auto-save of this application. */
    AutoSave& get_auto_save() noexcept { return *auto_save; }
    juce::File get_user_folder() const override { return user_folder; }
    int get_current_program() const override;
    void set_current_program(int program) override;
    juce::AudioProcessorEditor* get_active_editor() const override;
    void set_main_gui(qvr_app::MainGUI_Interface* gui) override;
    bool check_for_update(bool force, bool installer_only) override;
    void check_for_update_then(bool force, bool installer_only, std::function<void()> on_finished) override;
    juce::String get_update_text() const override;
    int get_latest_version() const override;
    void trigger_processor_async_update() override;
    void forward_to_main_gui(int a, int b, int c) override;
    bool get_gui_flag() const override { return gui_shown; }
    bool is_external() const override { return external; }
    void init_data(bool force) override;
    qvr_app::SettingsRecord* get_settings_record() override { return &settings; }
    void load_midi_channel_sets() override;
    void data_init_completed() override;
    bool ensure_gui(juce::AudioProcessorEditor* editor, bool attach) override;
    /** What the instance needs from the start-up whether or not an editor ever opens, once:
        the MIDI engine's tuning-table store, the patch (part 0) as what the engine edits when
        the SysEx processor has a patch format, the port choices of the control surface and the
        routing ports (open_chosen_ports) and the learned controller map
        (restore_learned_controllers), the fetch of the
        synthesizer's current patch (skipped while a restored state waits to be sent, always
        made in the remote-control layout), the engine's start (from then on it takes
        controllers and routes), and the background preset loading. The processor runs it
        when the start-up's asynchronous update arrives; the main window's start-up calls it
        too, so that it has run before the window's own work. Answers whether it ran in this
        call. Message thread. */
    bool start_engine() override;
    /** Whether start_engine has run. */
    bool is_engine_started() const noexcept { return engine_started; }
    /** The port choices from the properties store: the control surface's device (port 2) and
        the routing ports (5 and 6) when MIDI routing is on. Message thread. */
    void open_chosen_ports();
    /** The control surface's learned controller map from the properties store; controls that
        exist are bound to it. Message thread. */
    void restore_learned_controllers();
    void init_data_once(bool force) override;
    qvr_audio_app::BrowserDB* get_browser_db() const override { return browser_db1.get(); }
    qvr_audio_app::BrowserDB* get_browser_db2() const override { return browser_db2.get(); }
    qvr_midi::Presets* get_browser_presets() const override { return current_store; }
    juce::StringArray get_section_names() const override { return {}; }
    juce::Array<int> get_section_parameters(const juce::String&, int) const override { return {}; }
    juce::String get_command_key_name() const override { return "CTRL"; }
    bool is_debug_enabled(bool check_setting) const override;
    bool take_pending_flag(bool clear) override;
    juce::String get_pending_text() const override { return pending_text; }
    bool has_restored_patch() const override { return restored_patch; }
    bool has_restored_edit() const override { return restored_edit; }
    bool send_restored_patch() override;
    void restored_knobs_into_fetch(qvr_midi::Preset* fetched) override;
    void live_patch_set_up() override;
    juce::String get_version_string() const override;
    void load_presets_in_bg(bool notify) override;
    /** What a loader calls when it has read its store: with `notify` the main window is told. */
    std::function<void()> loader_completion(bool notify);

    /** Starts a bulk task of the range form over `store` (null: the current store) with this
        application's MIDI processor, behind its progress window; `completion` is called once on
        the message thread and `owner` (may be null) is told after an initialise or a fetch. Answers false, starting nothing, without a MIDI processor or store.
        Message thread. */
    bool start_bulk_task(qvr_gui::BulkPresetJob::Cmd command, int count, const juce::String& title, int kind,
                         int source_bank, int target_bank, qvr_gui::BulkPresetJob::Completion completion,
                         qvr_midi::Presets* store = nullptr, std::shared_ptr<qvr_gui::Bulk_Owner> owner = nullptr);

    /** The processor that created the application (not owned). */
    AudioProcessor_Base* get_processor() const noexcept { return processor; }
    /** The version text ("2.1.0" until set-up replaces it). */
    const juce::String& get_version() const noexcept { return version; }

    /** Opens the ".startup" store (always named after the state's application name). */
    void open_startup_store();
    /** Opens the ".properties" store of the application name (by operation mode) and attaches
        it to the application state; a store that gave defaults is noted in the log. */
    void open_properties_store();
    /** Starts the log anew: a line holding only the time stamp, then the header line. */
    void restart_log();
    /** Replaces the display-mode record by a new one for the instance's state. */
    void replace_display_mode();

    /** The ".startup" and ".properties" stores. */
    qvr_app::PropertyStore& get_startup_store() noexcept { return startup_store; }
    qvr_app::PropertyStore& get_properties_store() noexcept { return properties_store; }
    /** The value of the ".startup" key "startup" read by the last full start. */
    const juce::String& get_startup_mode() const noexcept { return startup_mode; }
    /** The display-mode record of the last start (null before the first). */
    DisplayMode* get_display_mode() const noexcept { return display_mode.get(); }

    /** Whether the settings XML carries the ".properties" entries when written and when read.
        The configuration export and import set these before they write or read; they stand in
        for the MIDI processor's include-properties switches until the engine carries them. */
    void set_include_properties(bool for_writing, bool for_reading) noexcept
    {
        include_properties_write = for_writing;
        include_properties_read = for_reading;
    }

    // File commands, for the menus of the main window and the presets bar (message thread)

    /** "Save All": the whole state with its settings into a file the user picks. */
    void save_all_command();
    /** "Load All": the whole state with its settings from a file the user picks. */
    void load_all_command();
    /** "Restore Backup": a checked file of SysEx messages sent back to the synthesizer. */
    void restore_backup_command();
    /** Saves a whole store (null: the current one) as one SysEx bank file the user picks. */
    void save_sysex_store(qvr_midi::Presets* store);
    /** Saves slots [first, first + count) (-1, -1: all) of a store (null: the current one) as a
        folder or a bank file, as XML or as SysEx, through a chooser. */
    void save_bank_command(qvr_midi::Presets* store, bool as_folder, bool as_sysex, int first, int count);
    /** Loads a folder or a bank file, XML or SysEx, into a store (null: the current one), into
        `target_bank` when not -1; the current preset is applied afterwards. */
    void load_bank_command(qvr_midi::Presets* store, bool as_folder, bool as_sysex, int target_bank);

    /** The tempo clock (standalone builds only). */
    void hiResTimerCallback() override;
    void handleAsyncUpdate() override {}

protected:
    /** Stops the loaders and the making of the patch store's placeholders. Both call into the
        application (create_preset) while they run, so a derived application calls this first in
        its destructor; the base destructor calls it again. */
    void end_background_work();

    friend void startup(AudioApp_Base* app, bool full);
    friend class AutoSave;

    /** Sets the process-wide build flags from the wrapper type and the simulated-device
        settings; runs during construction. */
    void set_wrapper_flags();

    /** Prepares the parameter table during data initialisation, holding the process-wide
        parameter mutex. The parameter model fills in the rebuild (rebuild_table of the table);
        until then this only marks the table as built when `build` is set. */
    virtual void rebuild_parameter_table(bool build);

    /** Called with the new patch browser database before its file is read: the edition sets what
        the database keeps. */
    virtual void prepare_patch_browser_db(BrowserDB& db) {}

    /** The user folder: Documents/"Quorlane"/get_app_name(false). */
    void init_user_folder();

    /** Whether the parameter table has parameters of more than one part (a multi). */
    bool has_parts() const;

    /** Fills the process-wide skin list with the registered skin builder when it is empty. */
    void init_skins();

    juce::File user_folder;
    int instance_number = -1;
    bool layout_flag = false;
    std::unique_ptr<juce::LookAndFeel> look_and_feel;
    bool holds_skin_list = false; ///< this application counts among the skin list's users
    bool channel_sets_loaded = false, data_initialised = false, data_init_complete = false;
    std::recursive_mutex data_init_mutex;
    AudioProcessor_Base* processor;
    juce::String version;
    qvr_app::SettingsRecord settings;
    std::unique_ptr<qvr_app::MainGUI_Interface> main_gui;
    std::unique_ptr<qvr_app::Sequencer_Interface> clock_client;
    std::unique_ptr<qvr_app::PatternSequencer_Interface> pattern_sequencer;
    std::unique_ptr<qvr_midi::MIDIProcessor> midi_processor;
    std::unique_ptr<qvr_app::AppState> app_state;
    std::unique_ptr<qvr_midi::Parameters> parameters;
    std::unique_ptr<qvr_midi::Presets> patch_store;
    std::unique_ptr<qvr_midi::Presets> multi_store;
    std::unique_ptr<qvr_midi::Presets> favourites1, favourites2;
    qvr_midi::Presets* current_store = nullptr;
    std::unique_ptr<qvr_midi::PresetLoaderTask> loader1, loader2;
    std::unique_ptr<qvr_audio_app::BrowserDB> browser_db1, browser_db2;
    bool construction_complete = false;
    bool external = false;
    int external_number = -1;
    bool pending_flag = false;
    juce::String pending_text;
    bool restored_patch = false; ///< see has_restored_patch
    bool restored_edit = false;  ///< see has_restored_edit
    bool restored_unsent = false; ///< see send_restored_patch
    std::unique_ptr<juce::XmlElement> kept_state;
    /** The "host_values" element that came with the kept state (null when none did). */
    std::unique_ptr<juce::XmlElement> kept_host_values;
    /** The edit buffer and the parameters take the patch of a "current_state" element (the
        program, the values, the name) and the values of `host_values` (or null) that the edit
        buffer loads; the host is not told yet. Answers the patch image built from the parameters
        (empty when none could be built). Nothing is sent. Message thread. */
    std::vector<juce::uint8> apply_state_patch(const juce::XmlElement& current,
                                               const juce::XmlElement* host_values);
    /** The records beside the patch take the values of a "host_values" element, without telling
        their listeners (nothing reaches the synthesizer), and the host is told them. Message
        thread. */
    void apply_host_values(const juce::XmlElement& host_values);
    std::unique_ptr<qvr_app::UpdateChecker> update_checker;
    TempoClock tempo_clock{{[this] { return get_clock_client(); },
                            [this] { return get_midi_processor() != nullptr; },
                            [this](int period_ms) { startTimer(period_ms); }}};
    bool gui_shown = false;
    bool engine_started = false;
    /** While a hold lasts, update_host_display on the message thread only notes that the host is
        to be told; the end of the last hold tells it once (a window being made renames many of
        its host parameters, one at a time). Message thread. */
    struct Host_Display_Hold
    {
        explicit Host_Display_Hold(AudioApp_Base& owner) : app(owner) { ++app.host_display_holds; }
        ~Host_Display_Hold();
        Host_Display_Hold(const Host_Display_Hold&) = delete;
        Host_Display_Hold& operator=(const Host_Display_Hold&) = delete;
        AudioApp_Base& app;
    };
    int host_display_holds = 0;
    bool host_display_pending = false;
    qvr_app::PropertyStore startup_store;
    qvr_app::PropertyStore properties_store;
    juce::String startup_mode;
    std::unique_ptr<DisplayMode> display_mode;
    bool include_properties_write = false, include_properties_read = false;
    std::unique_ptr<AutoSave> auto_save;
    std::unique_ptr<AppPresetSource> preset_source;

private:
    /** Tries port 0's output again until it opens or the attempts are used up. */
    class PortRetry : public juce::Timer
    {
    public:
        explicit PortRetry(AudioApp_Base& app) : owner(app) {}
        void timerCallback() override
        {
            qvr_platform::at_border("port retry timer", [this] { owner.retry_port_output(); });
        }

    private:
        AudioApp_Base& owner;
    };

    /** Starts the patch loader once, some time after the engine started. */
    class LoaderStart : public juce::Timer
    {
    public:
        explicit LoaderStart(AudioApp_Base& app) : owner(app) {}
        void timerCallback() override
        {
            stopTimer();
            qvr_platform::at_border("patch loader start", [this] { owner.load_presets_in_bg(true); });
        }

    private:
        AudioApp_Base& owner;
    };

    /** Runs the last steps of the port opening and records the result. */
    void finish_port_opening(PortsResult result);
    /** Opens a virtual port (3 output, 4 input, 5 and 6 routing) by name; where no device of that
        name exists, one is created when the device layer can. */
    bool open_virtual_port(int port, const juce::String& name, bool is_input);
    /** Opens the virtual output (port 3) and input (port 4) by their names, writing the
        progress lines (the first one only with `logging`). */
    void open_virtual_ports(bool logging);
    /** Whether the port opening writes its progress lines ("log_port_scan"). */
    bool logging_ports() const;
    /** The edition's look-and-feel colours, set in column order. */
    static void set_colours(juce::LookAndFeel& look_and_feel);

    // The last state document built and the running values it holds (kept_values_mutex).
    std::mutex kept_values_mutex;
    juce::String kept_document;
    RunningValues kept_values;

    PortsResult ports_result = PortsResult::not_opened;
    PortRetry port_retry{*this};
    /** Makes the virtual ports when the synthesizer's port first opens a device (see
        open_midi_ports); detached before the MIDI processor goes. */
    FirstDeviceOpen first_device_open;
    LoaderStart loader_start{*this};
    juce::String retry_name;
    int retry_attempts = 0, retry_outputs = 0;
    bool retry_reopen = false;
};

/** The start-up routine the processor runs right after construction. */
void startup(AudioApp_Base* app, bool full);

} // namespace qvr_audio_app
