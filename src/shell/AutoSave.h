#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace qvr_midi
{
class Preset;
class Presets;
} // namespace qvr_midi

namespace qvr_app
{
class Sequencer_Interface;
class PatternSequencer_Interface;
} // namespace qvr_app

namespace qvr_audio_app
{
class AudioApp_Base;

/** Keeps the user's working state between sessions without the host's help. All files lie in the
    application's user folder:
      - "auto_save.xml": the whole application state (settings XML with the patch store);
      - "seq_auto_save.xml": the sequencers' state, when the application has sequencers;
      - "preset_auto_save.xml": the edit buffer (the live parameter values as one preset); each
        application living beside it in the process (a second plug-in instance in a project) keeps
        its own, "preset_auto_save_2.xml" and so on, named by its instance id (see
        edit_buffer_file);
      - "<store folder>/<item name>_<index>.xml": one file per preset of a store (a first start
        makes the folder; the store's loader then writes the files, see start_store_files).
    Every file is replaced atomically (a temporary file renamed over the old one), so a crash or a
    failed write leaves the previous file whole; every write answers whether it succeeded, and a
    failed one is logged and told to the user ("Cannot open for writing" with the path; the edit
    buffer's timer tells it once until a write works again).

    A timer saves the edit buffer whenever it changed. Message thread only; one per application
    object, which it must not outlive. */
class AutoSave : private juce::Timer
{
public:
    /** The file names in the user folder. */
    static constexpr const char* state_file_name = "auto_save.xml";
    static constexpr const char* seq_file_name = "seq_auto_save.xml";
    static constexpr const char* edit_buffer_file_name = "preset_auto_save.xml";
    /** The multi's edit while it holds unstored edits (an edition with a multi store whose
        parameters the user edited), else the slot of the multi when it is not the first; numbered
        as the edit buffer's file. */
    static constexpr const char* multi_edit_file_name = "multi_auto_save.xml";
    /** How often the timer looks for changes of the edit buffer. */
    static constexpr int edit_buffer_interval_ms = 2000;

    explicit AutoSave(AudioApp_Base& app);
    ~AutoSave() override;

    AutoSave(const AutoSave&) = delete;
    AutoSave& operator=(const AutoSave&) = delete;

    /** With `settings_only` the MIDI processor's settings and the main window's state go into the
        ".properties" store, which is written when it changed; otherwise the whole application
        state goes into "auto_save.xml". False when the MIDI processor has not started, when the
        performance lock holds (whole state only) or when the write failed. */
    bool save_auto_save(bool settings_only);

    /** With the setting "new_auto_save" on and `classic` false: writes preset `index` (-1: every
        preset) of the patch store (the multi store when selected) into the store's folder in the
        user folder; a missing folder is created and then every preset written. Otherwise
        save_auto_save(classic). False when gated or when a file could not be written. */
    bool auto_save_presets(int index, bool classic, bool keep_settings_flag, bool force);

    /** Writes the sequencers into "seq_auto_save.xml". False when the MIDI processor has not
        started, when `gated` and construction has not completed, when there is no sequencer or
        when the write failed. */
    bool save_seq_auto_save(bool gated);

    /** Reads the auto-save back during data initialisation: the per-preset files of the patch
        store when "new_auto_save" is on and its folder exists, else "auto_save.xml", else the
        default data; then the edit buffer. Answers whether anything was restored. With the
        process-wide setting "startup_skip_load_auto_save" only the default data is set up. */
    bool restore_auto_save();

    /** Writes every preset of `store` into its folder in the user folder, creating the folder.
        Answers whether every file was written. */
    bool write_store_files(qvr_midi::Presets& store);

    /** A first start: makes `store`'s folder in the user folder and leaves its files to the
        store, whose loader writes them in the background and which writes one sooner when its
        preset is asked for first, so that the instance's creation waits for none of them. A
        failed write is told as write_store_files tells it. Answers whether the folder exists. */
    bool start_store_files(qvr_midi::Presets& store);

    /** Loads "seq_auto_save.xml" into the sequencers when one exists and the file does. */
    bool load_seq_auto_save();

    /** Writes the live parameter values as the edit buffer into "preset_auto_save.xml" when they
        differ from what was last written or read (always with `force`). False when nothing was
        written because nothing changed, it is gated as save_auto_save, or the write failed. */
    bool save_edit_buffer(bool force);

    /** What the application's destructor calls: save_edit_buffer(false), using nothing of the
        edition (whose part of the object is already gone). It writes only once the live patch
        was restored or keep_edit_buffer_at_close was called: before, the live values are no
        patch of the session (a plug-in instance whose editor never started holds its host's
        values, without a name). */
    bool save_edit_buffer_on_close();

    /** The live patch is set up (the editor's start-up ran): a close before the first timed save
        writes it, as the timer would. Makes the preset the text is built in while the edition can
        still make it. */
    void keep_edit_buffer_at_close() { make_scratch(); }

    /** Reads the edit buffer's file into the patch store's edit buffer (working preset 0) and the
        parameter table, without sending anything; the slot it was an edit of is the store's
        current one again and, when it was edited, that slot's stored entry the reference of the
        edited marks. Without a file of its own the first instance's is read, unless
        `own_file_only`. Answers whether it did. */
    bool restore_edit_buffer(bool own_file_only = false);

    /** Once after restore_edit_buffer, the synthesizer's patch fetched into the edit buffer
        `fetched` and not yet applied: the knobs of the window only take in it the values the
        restore gave them (the patch the synthesizer hands back holds none), so that the restart
        shows them as before it. Nothing after the first such fetch, or once
        drop_restored_window_knobs was called. */
    void restored_knobs_into_fetch(qvr_midi::Preset& fetched);
    /** No fetch at the start brings the synthesizer's patch over the restored one (it was sent
        the restored patch): a later fetch leaves the knobs of the window only as any fetch does. */
    void drop_restored_window_knobs() { restored_window_knobs.reset(); }

    /** The largest instance id a restored state may give. */
    static constexpr int max_instance_id = 4096;
    /** This application's instance id (see edit_buffer_file). */
    int get_instance_id() const noexcept { return instance_id.load(); }
    /** A restored state names `wanted` as the instance's id: the application takes it unless a
        state gave it to another living application already (the host copied an instance), and the
        application that took it when it was made gets this one's. When the edit buffer read at the
        start was another id's, this id's own file is read. Message thread. */
    void take_instance_id(int wanted);


    /** The edit buffer's file in the user folder, named by the instance id: id 1 (the only
        application of a standalone program, the first instance of a project) keeps
        "preset_auto_save.xml", id n "preset_auto_save_<n>.xml". An application takes the lowest
        id no other living application holds when it is made; a plug-in's state carries its id
        ("plugin_instance") and a restored state gives it back (take_instance_id), so that each
        instance of a project reads its own edit buffer in whatever order the host makes them. An
        id without a file of its own yet reads "preset_auto_save.xml" at the start. */
    juce::File edit_buffer_file() const;

    /** The multi edit's file in the user folder, numbered as edit_buffer_file. */
    juce::File multi_edit_file() const;

    /** Keeps the multi's unstored edits (its parameters that differ from the multi they are an
        edit of) in multi_edit_file, marked "edited"; without edits the file names only the multi
        store's current slot, unedited, and is removed when that is the first. False when nothing
        was written or removed. */
    bool save_multi_edit();

    /** Reads multi_edit_file back into the parameter table, without sending anything: the multi
        the edit was made of is the multi store's current one again and the reference of the
        edited marks. A file naming an unedited slot makes that slot current and reads nothing.
        Answers whether it read an edit. */
    bool restore_multi_edit();

    /** Without a kept edit of the multi: puts the multi store's current multi into the
        parameters of the multi, as values and as the reference of the edited marks, without
        sending anything, so that the multi shows what its slot holds when the synthesizer does
        not answer for it. Nothing when the table holds no parameter of the multi. */
    void show_stored_multi();

    /** Starts or stops the timer that saves the edit buffer. */
    void start_timer(int interval_ms = edit_buffer_interval_ms) { startTimer(interval_ms); }
    void stop_timer() { stopTimer(); }
    bool is_timer_running() const { return isTimerRunning(); }

    /** One tick of the timer (tests call it directly). */
    void timerCallback() override;

    /** The file of preset `index` of `store` in the user folder. */
    juce::File preset_file(const qvr_midi::Presets& store, int index) const;

    // The file layer's whole-state and sequencer documents.

    /** Writes the application state into `file` (root: the state's application name); the
        settings block only `with_settings`. Leaves the MIDI processor's current kind and part as
        they were. Answers whether the file was written. */
    static bool write_state_file(AudioApp_Base& app, const juce::File& file, bool with_settings);
    /** Reads a file written by write_state_file into the application; a file of another
        application name (the other operation mode) is refused. Answers whether it was read. */
    static bool read_state_file(AudioApp_Base& app, const juce::File& file, bool with_settings);
    /** Writes root "Sequencer" with "Seq" and "PatternSeq" for the sequencers that exist; nothing
        (false) when neither does. */
    static bool write_seq_file(const juce::File& file, qvr_app::Sequencer_Interface* sequencer,
                               qvr_app::PatternSequencer_Interface* pattern);
    /** Reads a sequencer file into the sequencers that exist. */
    static bool read_seq_file(const juce::File& file, qvr_app::Sequencer_Interface* sequencer,
                              qvr_app::PatternSequencer_Interface* pattern);

private:
    /** `store`'s folder in the user folder, made if missing; a folder that cannot be made is
        told and answers an empty file, as does an instance without a user folder. */
    juce::File make_store_folder(const qvr_midi::Presets& store);

    /** Whether the MIDI processor has started (the instance's start-up started it). */
    bool is_started() const;
    /** "tablet_perform" of the process-wide state with the flag "has_performance_mode". */
    bool performance_locked() const;
    /** The store the per-preset auto-save writes. */
    qvr_midi::Presets* auto_save_store() const;
    /** Writes presets [first, end) of `store` to their files; answers whether all were written. */
    bool write_presets(qvr_midi::Presets& store, int first, int end);
    /** Reads the per-preset files of the patch store's folder (or lets the store read them
        lazily). */
    void read_preset_files(qvr_midi::Presets& store, const juce::File& folder);
    /** The document text of the live edit buffer, or empty without a table or store. The
        preset it is built in is made on first use (by the edition); without `may_create` an
        empty text is answered until then. */
    juce::String edit_buffer_text(bool may_create = true);
    /** The attribute of an edit buffer file's patch that says whether it was edited. */
    static constexpr const char* edited_attribute = "edited";
    /** The attribute of an edit buffer file's patch, set when it was written with no synthesizer
        answering: the synthesizer may never have got the patch (absent otherwise). */
    static constexpr const char* unsent_attribute = "unsent";
    /** What an edit buffer file says of its patch: the store slot it is an edit of (-1: none
        named), whether it differed from that slot's entry and whether the synthesizer may never
        have got it. */
    struct Saved_Edit
    {
        int slot = -1;
        bool edited = false;
        bool unsent = false;
        /** The knobs of the window only the file names (path, value), as window_knobs_element
            holds them: no patch holds these, so the file keeps them beside the patch. */
        std::vector<std::pair<juce::String, int>> window_knobs;
        /** The file says outright that its patch was not edited (a multi's file written before
            it said so holds an edit). */
        bool unedited = false;
    };
    /** The element of an edit buffer file's patch that holds the knobs of the window only away
        from their defaults, one "Knob" child (attributes "path" and "value") each. */
    static constexpr const char* window_knobs_element = "WindowKnobs";
    static Saved_Edit saved_state(const juce::MemoryBlock& bytes);
    /** Makes the scratch preset the edit buffer's text is written from, when it is missing or
        belongs to another MIDI processor; false when none can be made. */
    bool make_scratch();

    AudioApp_Base& app;
    /** The knobs of the window only as restore_edit_buffer set them (path, value), until the
        first fetch of the synthesizer's patch takes them (see restored_knobs_into_fetch). */
    std::optional<std::vector<std::pair<juce::String, int>>> restored_window_knobs;
    /** The store's current slot once restore_edit_buffer set it. */
    int restored_window_knobs_slot = -1;
    /** The preset the live values are gathered in. */
    std::unique_ptr<qvr_midi::Preset> scratch;
    /** The multi the live multi values are gathered in, made on first use. */
    std::unique_ptr<qvr_midi::Preset> multi_scratch;
    /** What the multi edit's file holds as far as this instance knows. */
    juce::String last_multi_text;
    /** Set once the application is being destroyed: nothing of the edition may be called. */
    bool closing = false;
    /** What the edit buffer's file holds as far as this instance knows. */
    juce::String last_edit_buffer_text;
    /** What the edit buffer's text is made of (the live values, the patch's name, slot and edited
        state, the D-Ozara names) when the file last held it; null when not known. */
    struct Edit_Inputs;
    std::shared_ptr<Edit_Inputs> file_inputs;
    /** The inputs of the edit buffer's text now (the live values only `with_values`), for
        edit_buffer_file; null when the text cannot be built or holds the main window's page data
        (which only the text shows). */
    std::shared_ptr<Edit_Inputs> edit_inputs(bool with_values) const;
    /** Notes that the edit buffer's file holds the text of the inputs now. */
    void note_file_inputs();
    /** Whether the inputs are still those the file holds the text of. */
    bool file_holds_inputs() const;
    /** Logs a failed write of `what` to `target` and tells the user. */
    void tell_write_failure(const juce::File& target, const juce::String& what);
    /** The user was told that the edit buffer cannot be written; cleared by a write that works. */
    bool edit_buffer_failure_told = false;
    /** Guards the list of living auto-saves. */
    static std::mutex& living_lock();
    /** The instance id this application holds (see edit_buffer_file); another application's
        restore may move it (take_instance_id). */
    std::atomic<int> instance_id{0};
    /** The instance id whose file the edit buffer was last read for; 0 before the first read. */
    int edit_buffer_read_as = 0;
};

} // namespace qvr_audio_app
