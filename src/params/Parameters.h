#pragma once

#include "params/CurrentPatch.h"
#include "params/Parameter.h"
#include "params/ParameterDefaults.h"
#include "params/ParameterEngine.h"
#include "params/PickerMenu.h"
#include "params/PresetValues.h"
#include "params/Parameters_Interface.h"
#include "params/UIListener.h"
#include "params/SysexBuffer.h"
#include "core/Storage.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qvr_app
{
class AppState;
class MainGUI_Interface;
} // namespace qvr_app

namespace qvr_midi
{
class MIDIProcessor;
class HostMap;
class Host_Gestures;
class Preset;

/** The parameter table of one synthesizer: it owns every parameter record, numbers and names
    them, and is the one object through which pages, the MIDI engine, the host bridge and the
    remote link reach a parameter. The device layer subclasses it and builds its records in
    build_table.

    Threads. Construction, building, registration, destruction, the control operations, the XML
    and every bulk edit run on the message thread. After building, the lookup maps are read from
    any thread without locks and never change while other threads run. Value changes made on
    other threads reach pages through the pending control updates (deliver_control_update) and
    the asynchronous update. */
class Parameters : public qvr_app::Parameters_Interface,
                   public qvr_app::Mapping_Interface,
                   public qvr_app::Storage_Base,
                   public juce::AsyncUpdater
{
public:
    /** Told of value changes (message thread) and of dirty-state changes. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A parameter was set with notification. */
        virtual void value_changed(Parameter* parameter, int value) {}
        /** The table's dirty state was recomputed. */
        virtual void dirty_state_changed(bool dirty, qvr_app::Parameter_Interface* changed) {}
    };

    /** What a bulk visitor answers for one parameter. */
    struct VisitResult
    {
        /** Go on with the next parameter. */
        bool keep_going = true;
        /** The value to apply (controls, sending). */
        int value = -1;
        /** The parameter counts as applied. */
        bool apply = false;
    };
    using Visitor = std::function<VisitResult(Parameter&)>;
    /** Sections selected for randomise and morph, by section number. */
    using SectionMask = std::vector<bool>;

    /** The registration maps of one SysEx format: the maps its buffers look records up in. */
    using FormatRegistration = Sysex_Buffer::ParamMaps;

    /** A table named `name` ("Default" when empty). Builds no parameters. */
    explicit Parameters(const juce::String& name = {});
    ~Parameters() override;

    Parameters(const Parameters&) = delete;
    Parameters& operator=(const Parameters&) = delete;

    /** The process-wide trace name: a parameter with this name writes trace lines. Empty. */
    static juce::String trace_name;

    //==============================================================================================
    // The MIDI engine and the application

    /** Links the MIDI engine (null to unlink). The engine calls this when it adopts the table. */
    void set_engine(ParameterEngine* new_engine) noexcept { engine = new_engine; }
    /** The linked engine, or null. */
    ParameterEngine* get_engine() const noexcept { return engine; }
    /** The application's state reached through the engine, or null. */
    qvr_app::AppState* get_app_state() const;
    /** A boolean setting of the application state (false when absent or without state). */
    bool get_bool_setting(const juce::String& key) const;
    /** The MIDI channel (1 to 16) the parameter's part sends on, from the engine's channel entry
        of the part on the parameter's port; -1 (the port's own channel) when the part has none. */
    int get_send_channel(const Parameter& parameter) const;

    //==============================================================================================
    // Host processor listener (the host bridge handles host automation)

    /** Host automation: host parameter `index` was set to `value` (0..1). On the message thread,
        and on the thread that is writing that parameter to the host, the change is applied at
        once; from any other thread (the host's audio thread) it is queued without allocation or
        locks and applied on the message thread within 20 ms. */
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    //==============================================================================================
    // Host automation bridge (ParametersHost.cpp)

    /** Most host slots. */
    static constexpr int max_host_slots = 2048;
    /** How long a value written to the host is recognised in the host's echo. */
    static constexpr int host_echo_window_ms = 1000;

    /** Builds the host parameters of the automatable parameters (plug-in builds only; -1
        otherwise): `reserved` slots at the start are kept for fixed host indices (-1: 32), their
        unused top part filled with "Reserved" placeholders; every slot up to the last one used
        gets a host parameter, a placeholder where no parameter can fill it, so later indices
        never shift. Host parameter identifiers are the parameter paths (unique and stable). The
        host parameters go to the application's processor; a later call binds the existing ones
        again. Answers the number of host slots. Message thread. */
    int create_host_map(int reserved);
    /** Writes a value (unset_value: the current one) of a parameter to its host parameter; with
        `with_gesture` inside a change gesture (the editor's edits). Answers whether it was written
        (or is being written). Any thread; gestures only on the message thread. */
    bool update_host(Parameter* parameter, int value, bool force = false, int unused = 0,
                     bool with_gesture = false);
    /** update_host that records the write, so that the host's echo of it is recognised. */
    bool update_host_with_echo(Parameter* parameter, int value, bool force = false, int unused = 0,
                               bool with_gesture = false);
    /** A value received from the synthesizer for a parameter with a host index: written to the
        host with its echo recorded and without a change gesture (it is not the user's edit); when
        the host does not take it, the parameter is set directly. Message thread. */
    void apply_synth_value(Parameter& parameter, int value, bool force);
    /** Reads the host parameters' values back into their parameters without notification and
        marks each for the next refresh of the controls. With `as_reference` (a new table starting
        from the host parameters, their defaults when they are new) each value also becomes the
        reference the edited marks compare with, so the start shows nothing edited. */
    void fetch_host_state(bool as_reference = false);
    /** Writes every host-indexed value to the host (no gestures); answers the number written, -1
        in a standalone build. `device` -1 takes every parameter, else only that SysEx format. */
    virtual int send_all_to_host(bool force, int device);
    /** While one exists on a thread, update_host on that thread writes nothing whenever
        `replaced` answers true: a restore the message thread applies after the host has been
        given the values of a newer one leaves the host those newer values. */
    class ReplacedHostWrites
    {
    public:
        explicit ReplacedHostWrites(std::function<bool()> replaced);
        ~ReplacedHostWrites();
        ReplacedHostWrites(const ReplacedHostWrites&) = delete;
        ReplacedHostWrites& operator=(const ReplacedHostWrites&) = delete;

        /** Whether the innermost one on this thread answers true now. */
        static bool replaced_now();

    private:
        std::function<bool()> replaced;
        ReplacedHostWrites* previous;
    };
    /** A host parameter and the normalised value it took, which the host is still to be told. */
    struct HostValue
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        float value = 0.0f;
    };
    /** The host's side of a restore that gives the records `values` later (on the message
        thread): each record's host parameter takes its new value now, as send_all_to_host would
        write it afterwards, without the table being told (the restore sets the records itself) and
        with its echo recorded, so that a host repeating the value sends nothing to the
        synthesizer. Records send_all_to_host does not write are left alone. Answers the host
        parameters that changed; the caller tells the host with tell_host once it holds no lock.
        With `remote_only_too` the remote-only records (the performance controls and the XY pads,
        whose host values a restore gives back) take theirs as well. Nothing is taken for a
        restore a newer one has replaced (ReplacedHostWrites). Any thread, under the
        process-wide parameter lock. */
    std::vector<HostValue> take_host_values(const std::vector<std::pair<Parameter*, int>>& values,
                                            bool remote_only_too = false);
    /** Tells the host about each value (the host parameter's change message, as a write to the
        host sends it), on the calling thread; stops once a newer restore has replaced the one
        under way (ReplacedHostWrites). */
    static void tell_host(const std::vector<HostValue>& values);
    /** Applies the host changes other threads queued (the bridge's timer calls it): for each
        slot, take_queued_host_change then apply_queued_host_change. Message thread. */
    void apply_queued_host_changes();
    /** A host change another thread queued, as the message thread takes it from its slot. */
    struct QueuedHostChange
    {
        int slot = -1;           ///< host parameter index
        float normalised = 0.0f; ///< the value, as the host gave it
        juce::uint32 time = 0;   ///< when the host gave it (ms)
        juce::uint32 mark = 0;   ///< the slot's count of queued changes when taken
    };
    /** Reads slot `slot`'s pending host change into `change`; it stays pending (a save reads its
        value) until apply_queued_host_change. False when there is none. Message thread. */
    bool take_queued_host_change(int slot, QueuedHostChange& change);
    /** Applies a change take_queued_host_change gave to its parameter and ends the slot's
        pending state, unless a newer change (a host move, a restored value) came since: that one
        stays pending for the next apply. Message thread. */
    void apply_queued_host_change(const QueuedHostChange& change);
    /** The host set host parameter `index` to a value between two of its steps, which the
        parameter took as the nearest step: the host is told that step on the message thread
        within 20 ms. Any thread (lock-free). */
    void host_value_between_steps(int index) noexcept;
    /** Tells the host the step each host parameter marked by host_value_between_steps took; while
        the host plays (its automation plays or records) the marks are dropped and nothing is told
        (the bridge's timer calls it). Message thread. */
    void tell_host_taken_steps();
    /** The value a host change that another thread queued will give `parameter` once the
        message thread applies it: false when none is queued for it. Any thread. */
    bool get_queued_host_value(const Parameter& parameter, int& value) const;
    /** A count that grows with every change of what the records hold now: a value or a text, a
        host change queued or done with, a record added. The same count read twice means nothing
        changed between. Any thread (lock-free). */
    juce::uint64 get_value_changes() const noexcept { return value_changes.load(std::memory_order_acquire); }
    /** Counts a change of what the records hold, after it is made. Any thread (lock-free). */
    void note_value_change() noexcept { value_changes.fetch_add(1, std::memory_order_acq_rel); }
    /** The host list: the record of each host slot, placeholders included. Message thread. */
    const std::vector<Parameter*>& get_host_list() const;
    /** Whether create_host_map has built the map. */
    bool is_host_map_built() const;
    /** The change gestures of the editor's writes. */
    Host_Gestures& get_host_gestures();
    /** Number of create_host_map calls in the process. */
    static int get_host_map_calls() noexcept;

    //==============================================================================================
    // Operation table

    /** On the message thread: walks the current device's parameters up to the first dirty one,
        updates the controls' dirty marks when "param_show_dirty" is on, tells the listeners when
        asked and answers the state. On other threads: asks the message thread to do so and
        answers the last state. */
    bool update_dirty_state(bool notify, qvr_app::Parameter_Interface* changed) override;
    /** Something the edit buffer holds beside the parameter values (the data of the motion and
        step-sequencer pages): it answers whether it differs from what the patch held when it was
        last applied or stored. Asked on the message thread only. */
    using Edit_Probe = std::function<bool()>;
    /** Counts `probe` in the edited mark for as long as its owner keeps it (the table keeps only a
        weak reference, so an owner that goes needs no call). */
    void add_edit_probe(const std::shared_ptr<Edit_Probe>& probe);
    void show_dirty() override;
    bool is_edited() const override { return current_patch.is_edited(); }
    /** The patch being edited: its name and edited state, which the views follow. The table
        writes the edited state whenever it recomputes it. */
    Current_Patch& get_current_patch() noexcept { return current_patch; }
    const Current_Patch& get_current_patch() const noexcept { return current_patch; }
    void set_edit_target(int target) override { edit_target = target; }
    /** The device layer's hook before a slider or combo is updated; answers the notify flag. */
    virtual bool update_ui_hook(Parameter* parameter, int value) { return false; }
    /** Carries a value to the parameter's bound control (message thread). */
    virtual bool update_ui(Parameter* parameter, int value);
    void refresh_controls(bool updated_only) override;
    /** Sets the selected parameters to their defaults (and makes them clean); answers the count
        changed. */
    virtual int set_defaults(bool send, bool update_controls, juce::NotificationType notification, int group,
                             const juce::String& filter);
    /** Gives every record of a table just built its default as its current, previous and stored
        value, without notification: a new table holds the default patch, clean, before any preset
        or host value reaches it. */
    void start_at_defaults();
    /** Whether the table's XML keeps the parameter. */
    virtual bool is_state_saved(Parameter* parameter) { return true; }
    /** The engine of every bulk operation: visits the selected parameters in list order (see the
        implementation), updates controls and sends as asked; answers the number applied. */
    virtual int for_each_parameter(const juce::String& label, const Visitor& visitor, int unused_a, bool send,
                                   bool update_controls, int unused_b, int group, const juce::String& filter);
    /** Whether a randomised value may be taken. */
    virtual bool accept_random_value(Parameter* parameter, int value) { return true; }
    /** Whether the synthesizer holds `value` of the parameter (the device layer answers, for
        example, that a wave slot holding no wave is not held). A randomised value must be one it
        holds: randomise leaves the parameter as it is otherwise. */
    virtual bool holds_value(const Parameter& parameter, int value) const { return true; }
    /** The value of `parameter` that `preset`'s SysEx image holds, in value units, or unset_value
        when the image does not reach its bytes: the raw number at the parameter's SysEx offset
        (two bytes for the types that take two), converted with midi_to_val. The device layer
        answers for parameters whose value the synthesizer keeps in more than one place. Morph
        and randomise read a preset that holds no value for a parameter this way. */
    virtual int read_image_value(const PresetValues& preset, const Parameter& parameter) const;
    /** Decodes a SysEx image into all parameters through the engine. */
    virtual int apply_sysex(const juce::uint8* buffer, int option);
    /** Encodes all parameters into a SysEx image through the engine. */
    virtual int build_sysex(juce::uint8* buffer, int option);
    /** With `clear`: clears the dirty mark of every parameter of the current device and part. */
    virtual int clear_dirty_flags(bool clear);
    virtual int get_sysex_state() { return 0; }
    /** Decodes with further options; then sends the remote values when the engine has started. */
    virtual int apply_sysex_full(const juce::uint8* buffer, int option_a, int option_b, int option_c);
    /** Encodes with further options; 0 without a SysEx processor. */
    virtual int build_sysex_full(juce::uint8* buffer, int option_a, int option_b);
    virtual bool should_send_remote(Parameter* parameter) { return true; }
    /** "Mod " + (slot + 1). */
    virtual juce::String get_mod_name(int slot) const;
    /** "Macro " + (macro + 1) + "-Dest: " + (slot + 1). */
    virtual juce::String get_macro_name(int macro, int slot) const;
    /** "/mod" + (slot + 1) + "/" + member. */
    virtual juce::String get_mod_path(int slot, const juce::String& member) const;
    /** "/m" + (macro + 1) [+ "d" + (slot + 1)] + "/" + member. */
    virtual juce::String get_macro_path(int macro, int slot, const juce::String& member) const;
    /** Registers a completed record (add_to calls it): numbers it, derives its names, stores a
        copy and files it in the lookup maps. Answers true. */
    virtual bool register_parameter(Parameter& record, bool flag = false);
    /** The device layer builds its parameters here. */
    virtual void build_table() {}
    /** A new, empty table of this table's kind and settings, in which the process builds the
        template that rebuild_table copies; null (the default) builds every table record by
        record. */
    virtual std::unique_ptr<Parameters> make_template_table() const { return nullptr; }
    /** What this kind's build reads besides what every build reads (naming settings, feature
        flags, the engine's SysEx form): tables with equal inputs build equal records. */
    virtual juce::String get_build_inputs() const { return {}; }
    /** Takes over what this kind's build leaves besides the records, their maps and lists. */
    virtual void copy_build_state(const Parameters& source) { juce::ignoreUnused(source); }
    /** Whether a parameter is selected by a section mask, a group and a path filter. */
    virtual bool matches_filter(const Parameter& parameter, const SectionMask& sections, int group,
                                const juce::String& filter, bool unused = false) const;
    /** Runs the naming rules on a display name (see the implementation); title and xml are also
        inputs. Answers the registered path. */
    virtual juce::String get_short_name(juce::String& path, const juce::String& display, juce::String& words,
                                        juce::String& joined, juce::String& short_joined, juce::String& title,
                                        juce::String& xml);
    /** With `rebuild` encodes the live values first; then has the engine send the current patch. */
    virtual void send_patch_image(bool rebuild);
    /** Gives the "dest" parameters of macro and modulation slots (of a part, -1 for none) their
        destination lists. */
    virtual void set_dest_names(int part);
    /** Sends the normalised value of every remote-enabled parameter to the remote application
        as one OSC bundle (all false: only those should_send_remote accepts), then pushes the
        host-indexed values to the host and triggers the asynchronous update with `notify` as
        its flag. Answers the number of values put into the bundle; 0 without an enabled link. */
    virtual int send_remote_values(bool notify, bool all);

    //==============================================================================================
    // Rebuilding and the MIDI processor

    /** Empties the table and, with `build`, builds it again (build_table), telling the engine
        (table_built); then loads the saved randomise and morph exclusions and section masks
        (load_section_exclusions) and fills the route-candidate lists. Answers the controls that
        were bound, by path, for the caller to bind again to the new records. Message thread; the
        caller holds the process-wide parameter mutex. */
    std::map<juce::String, juce::Component*> rebuild_table(bool build);
    /** The route candidates, in parameter-list order: the listable records that are neither
        remote-only nor underscore-named, with option_a (modulation destinations) or option_b
        (macro destinations). Filled by rebuild_table. */
    const std::vector<Parameter*>& get_mod_candidates() const noexcept { return mod_candidates; }
    const std::vector<Parameter*>& get_macro_candidates() const noexcept { return macro_candidates; }
    /** The MIDI processor that adopted the table (set by MIDIProcessor::set_parameters). */
    MIDIProcessor* get_midi_processor() const noexcept { return midi_processor; }
    void set_midi_processor(MIDIProcessor* processor) noexcept { midi_processor = processor; }

    //==============================================================================================
    // SysEx formats

    /** The table's registry of SysEx formats; the device layer registers its formats here and the
        SysEx processor holds a copy (MIDIProcessor::copy_sysex_formats). */
    SysexFormats& get_sysex_formats() noexcept { return sysex_formats; }
    const SysexFormats& get_sysex_formats() const noexcept { return sysex_formats; }
    /** Gives every registered format the parameter maps of its records (keys, positions, names),
        as registration filed them. */
    void fill_sysex_format_maps();
    /** Every registered parameter at the position of its running index (null where none). */
    std::vector<Parameter*> get_params_by_index() const;
    /** The registered format of a parameter's image: the entry of the format registry under the
        parameter's SysEx kind and part (key kind * 16 - 16 + part). Throws std::out_of_range
        ("invalid map<K, T> key") when none is registered. */
    Sysex_Buffer& get_parameter_format(const Parameter& parameter);

    //==============================================================================================
    // Editing operations (ParametersEditing.cpp; set_defaults above)

    /** Clipboard of copy and paste: clipboard key -> value. */
    using Clipboard = std::map<juce::String, int>;
    /** Sets the selected parameters to the current preset's values (the default where the preset
        has none), forgetting the last value sent for each; with `send` the differing ones are left
        to the send. Answers the number changed (with send: found different). */
    virtual int reset(bool send, bool update_controls, juce::NotificationType notification, int group,
                      const juce::String& filter);
    /** Copies the selected values into a clipboard (null: the table's own); answers the number of
        entries whose value changed. */
    virtual int copy(int group, const juce::String& filter, Clipboard* clipboard = nullptr);
    /** Sets the selected parameters from a clipboard (null: the table's own); answers the number
        changed (with send: found different) and recomputes the dirty state when any changed. */
    virtual int paste(bool send, bool update_controls, juce::NotificationType notification, int group,
                      const juce::String& filter, Clipboard* clipboard = nullptr);
    /** Counts the selected parameters whose value differs from the current preset's, marking each
        parameter's dirty flag (and its control with "param_show_dirty"). */
    int get_num_dirty(int group, const juce::String& filter, bool unused = false);
    /** Sends every parameter with a CC, NRPN or second MIDI number, in list order. */
    void send_all();
    /** Sends the parameters of one group; `flag` forces the sends. */
    void send_group(int group, bool flag);
    /** With `send`, the preset encodes its image and the patch image is sent; then the remote
        values go out. The table's values are not changed here. */
    virtual void load_from_preset(PresetValues* preset, int part, int flag, bool send);
    /** Copies every value of the current device and part into the preset (whatever the dirty
        display says, so that edits made on the synthesizer are stored too), makes those values the
        stored ones and clears the dirty flag. */
    virtual void store_to_preset(PresetValues* preset);
    /** The clipboard key of a parameter: its path; unless the clipboard is by path, a part path
        ("/t1/...") becomes "/synth/..." so that a copy from one part pastes into the other. */
    juce::String get_clipboard_key(const Parameter& parameter) const;
    /** The current preset: the current one of the application's current store (through the
        preset source); null when none. */
    virtual PresetValues* get_current_preset() const;
    /** The current preset's value of a parameter, unset_value when it has none. */
    virtual int get_preset_value(const Parameter& parameter) const;
    /** The table's own clipboard. */
    Clipboard& get_clipboard() noexcept { return clipboard; }
    /** While set, clipboard keys are the plain paths. */
    bool clipboard_by_path = false;

    // Mapping_Interface
    bool set_mappable(juce::Component* control, int kind, int state) override;

    // Storage ("Parameters" element)
    void load_xml(const juce::XmlElement& parent) override;
    void save_xml(juce::XmlElement& parent) override;

    //==============================================================================================
    // Remote parameters (custom performance controls, XY pads, morph)

    /** The value listener of a custom control's parameter: hands every value to the parameter
        the control is mapped to (forward_custom_value). */
    struct CustomForwarder
    {
        Parameters* table = nullptr; ///< the table of both parameters
        int control = 0;             ///< the custom control, 0 to 15
        /** Forwards `value`; answers whether it was handed to the MIDI engine. */
        bool operator()(int value) const;
    };

    /** Builds the remote parameters: "perf/custom/1" to "16" (host indices 0 to 15), the X and Y
        axes of the four XY pads (16 to 23) and "/morph" (125), each with a forwarder where it
        applies. The section defaults are the same afterwards as before. Message thread, while
        the device layer builds the table. The arguments change nothing. */
    void create_remote_parameters(bool unused_a = false, int unused_b = 0);
    /** Sets and sends the parameter mapped to custom control `control` (0 to 15) to `value` on
        the channel of its part; false when the control is not mapped or no channel applies. */
    bool forward_custom_value(int control, int value);
    /** The flag send_remote_values stores for the next asynchronous update. */
    bool get_async_notify() const noexcept { return async_notify.load(); }

    //==============================================================================================
    // Registration and lookup

    /** The table's name. */
    const juce::String& get_table_name() const noexcept { return table_name; }
    /** Number of registered parameters. */
    int size() const noexcept { return (int)parameter_list.size(); }
    /** The parameter at a running index; null out of range. */
    Parameter* get_parameter(int index) const noexcept;
    /** Every registered parameter in registration order (the running index is the position). */
    const std::vector<Parameter*>& get_parameter_list() const noexcept { return parameter_view; }

    /** Looks a name up: in the XML-name map with `xml`, else in the alternative-name map with
        `alternative`, else in the path map. Null when absent. */
    Parameter* find_parameter(const juce::String& name, bool alternative = false, bool xml = false) const;
    /** Same as find_parameter. */
    Parameter* find(const juce::String& name, bool alternative = false, bool xml = false) const
    {
        return find_parameter(name, alternative, xml);
    }
    /** The path of `path` in a part: the part prefix, part + 1 and the path (part -1: unchanged). */
    juce::String get_part_path(const juce::String& path, int part) const;
    /** find of get_part_path(path, part). */
    Parameter* find_part_parameter(const juce::String& path, int part) const;
    /** The first record whose bound control is `component` or its parent; null when none. */
    Parameter* find_parameter_for_control(juce::Component* component) const;
    /** The record registered under a SysEx key; null when none. */
    Parameter* find_by_key(juce::int64 sysex_key) const;
    /** The registration maps of a SysEx format; null when no record belongs to it. */
    const FormatRegistration* get_format_registration(int kind, int part) const;

    /** Groups the registered records by section path (the path up to its last "/"). */
    void build_section_map();
    /** Section path -> its records, in registration order. */
    const std::map<juce::String, std::vector<Parameter*>>& get_section_map() const noexcept
    {
        return section_map;
    }
    /** The section groups in order of first appearance. */
    const std::vector<std::vector<Parameter*>>& get_section_groups() const noexcept { return section_groups; }

    /** Deletes every record and empties the maps (before a rebuild). Message thread. */
    void clear_parameters();

    /** The naming engine on plain text: fills words, joined and short_joined and may replace
        xml; answers "/" + the abbreviated name. */
    juce::String get_short_name_table(const juce::String& display, juce::String& words, juce::String& joined,
                                      juce::String& short_joined, juce::String& xml) const;

    /** The second abbreviation pass (on by default). */
    bool second_pass = true;

    /** The settings the naming engine reads besides its text, as bits: 1 the second pass, 2
        "capitalise_acronymns", 4 a session synthesizer's word rules. */
    int get_naming_flags() const;

    //==============================================================================================
    // Listeners and control updates

    /** Adds a listener once; null is ignored. */
    void add_listener(Listener* listener);
    /** Removes a listener. */
    void remove_listener(Listener* listener);
    /** Calls value_changed on every listener (message thread). */
    void call_value_changed(Parameter* parameter, int value);

    /** Hands a value change to a page: at once on the message thread, otherwise queued for the
        asynchronous update. Deliveries for a page whose token expired are dropped. */
    void deliver_control_update(UIListener* listener, const std::weak_ptr<int>& token, Parameter* parameter,
                                int value, int id);
    /** Queues a value change for a page (any thread) and triggers the asynchronous update. */
    void queue_control_update(UIListener* listener, Parameter* parameter, int value, int id);
    /** Number of queued control updates. */
    int get_num_pending_updates() const;
    /** Delivers the queued control updates in order, then recomputes a dirty state that other
        threads asked for. */
    void handleAsyncUpdate() override;

    /** Sets each control's reference marker by the engine's display mode. */
    void show_reference_values();
    /** Stores the value display options and updates every dial's value box. */
    void set_display_options(bool show_values, bool show_value_popup, bool show_values_above);
    /** Gives a parameter's slider its value box and pop-up; false for other controls. */
    bool update_value_box(Parameter* parameter);
    /** Moves `parameter` to `value` as the user's move of its control does, without the control
        taking part: a value outside the range is taken as its end; a value the parameter already
        has (once it was set or sent) changes nothing; the control callback sees the move first
        and may take it; the engine stores and sends it on the parameter's channel (the host is
        told, inside a change gesture where the engine routes it there); the value is set with the
        dirty state recomputed and the listeners told; the bound control shows it and the page
        showing the parameter follows (set_move_follower). Answers whether it was sent. Message
        thread only; elsewhere nothing happens. */
    bool user_move(Parameter& parameter, int value);
    /** Moves the parameter's bound slider or combo to `value` as a user's move would, its
        listeners told (a remote application's moves); false for other controls. */
    static bool move_control(Parameter& parameter, double value);
    /** Gives the parameter's bound text button the text of `value` from its button layout (the
        first text for 0, else the second); false without a text button or texts. */
    static bool show_button_text(Parameter& parameter, int value);

    //==============================================================================================
    // Table state

    /** The section defaults the device layer's builder updates. */
    ParameterDefaults& get_defaults() noexcept { return defaults; }
    /** The awaiting time-out in ms (100 at start). */
    int get_awaiting_timeout() const noexcept { return awaiting_timeout.load(); }
    void set_awaiting_timeout(int ms) noexcept { awaiting_timeout = ms; }
    int get_edit_target() const noexcept { return edit_target; }
    /** Whether a preset is being applied to the table (Preset::load_gui): a page that keeps
        state derived from values (the D-Ozaras) takes the values as they come and moves no other
        parameter, since the preset holds every value itself. */
    bool is_applying_preset() const noexcept { return applying_preset.load() > 0; }
    /** Marks the table as having a preset applied for the scope's life. */
    class Applying_Preset
    {
    public:
        explicit Applying_Preset(Parameters& t) : table(t) { ++table.applying_preset; }
        ~Applying_Preset() { --table.applying_preset; }
        Applying_Preset(const Applying_Preset&) = delete;
        Applying_Preset& operator=(const Applying_Preset&) = delete;

    private:
        Parameters& table;
    };
    /** While set, update_dirty_state answers the dirty state unchanged. */
    void set_suppress_dirty(bool suppress) noexcept { suppress_dirty = suppress; }
    /** Whether the suppress-dirty flag is set. */
    bool is_dirty_suppressed() const noexcept { return suppress_dirty.load(); }
    /** The path prefix of parts ("/t"). */
    const juce::String& get_part_prefix() const noexcept { return part_prefix; }
    void set_part_prefix(const juce::String& prefix) { part_prefix = prefix; }
    /** The prefix of the part being edited ("/t1/") or empty. */
    const juce::String& get_current_part_path() const noexcept { return current_part_path; }
    void set_current_part_path(const juce::String& prefix) { current_part_path = prefix; }
    /** Part 0 clears the current-part prefix; part n sets it to the part prefix and n ("/t1"). */
    void set_current_part_prefix(int part)
    {
        if (part == 0)
            clear_current_part_prefix();
        else
            current_part_path = part_prefix + juce::String(part);
    }
    /** No part is being edited: the current-part prefix becomes "". */
    void clear_current_part_prefix() { current_part_path.clear(); }
    /** The value checksum computed by load_xml. */
    int get_value_checksum() const noexcept { return value_checksum; }
    /** Host slots kept for fixed host indices. */
    int reserved_host_slots = 0;

    /** The three display options (value boxes, value pop-ups, boxes above). */
    bool get_show_vals() const noexcept { return show_vals; }
    bool get_show_val() const noexcept { return show_val; }
    bool get_show_vals_above() const noexcept { return show_vals_above; }

    /** The list of macro destinations. */
    ValueList macro_dest_list;
    /** Destination lists by kind (0: modulation destinations). */
    std::map<int, ValueList> dest_lists;
    /** Slot counts by kind (0: modulation slots). */
    std::map<int, int> slot_counts;
    /** Number of macros and slots per macro (set by the device layer). */
    int macro_count = 0;
    int slots_per_macro = 0;
    /** Whether a destination list of entry 0 exists and is not empty. */
    bool has_mapping_entries() const;

    /** Prints every parameter (or only the one named) and the members of every section group. */
    void dump_parameters(const juce::String& name = {}) const;

    //==============================================================================================
    // Macro and modulation routes (ParametersRoutes.cpp)

    /** The slots of one route kind as seen from one parameter (see get_mod_routes). */
    struct Routes
    {
        /** Per listed slot: the slot points at the parameter asked about. */
        std::vector<bool> is_target;
        /** The "dest" parameter of every slot whose dest parameter exists. */
        std::vector<Parameter*> dest_parameters;
        /** Per listed slot: the parameter its destination stands for, or null. */
        std::vector<Parameter*> targets;
        /** Per listed slot: destination text + " (" + depth + ")". */
        juce::StringArray labels;
        /** The name of every slot counted. */
        juce::StringArray names;
    };

    /** Colour n (ARGB) of the application state's colour list; opaque white when the list is
        empty or n lies outside it. */
    virtual juce::uint32 get_colour(int n) const;
    /** The name of modulation slot n of a route kind; the table's version ignores the kind. */
    virtual juce::String get_mod_name(int kind, int n) const;
    /** The path of a member of modulation slot n of a route kind; the table's version ignores
        the kind. */
    virtual juce::String get_mod_path(int kind, int n, const juce::String& member) const;
    /** Points modulation slot n of the target's route kind at the target (in the target's part),
        or with `unmap` clears the slot's dest and depth. */
    void set_mod_route(int n, Parameter* target, bool unmap);
    /** The same for macro slot n, counted over all macros. */
    void set_macro_route(int n, Parameter* target, bool unmap);
    /** The modulation slots of the parameter's route kind, seen from the parameter. */
    Routes get_mod_routes(const Parameter& parameter) const;
    /** The macro slots, seen from the parameter. */
    Routes get_macro_routes(const Parameter& parameter) const;
    /** Whether any modulation slot is a route to the parameter. */
    bool count_mod_routes(const Parameter& parameter) const;
    /** Whether any macro slot is a route to the parameter. */
    bool count_macro_routes(const Parameter& parameter) const;
    /** For a slot's depth parameter: flashes the controls of the slot's targets. */
    void show_macro_mod_map(const Parameter& depth_parameter);
    /** For a slot's dest parameter: flashes the controls of its previous and current target. */
    void flash_mod_targets(const Parameter& dest_parameter);
    /** While set, a macro (modulation) slot is a route only while its depth is not 0. */
    bool macro_routes_need_depth = true;
    bool mod_routes_need_depth = true;

    //==============================================================================================
    // D-Ozara parameters (ParametersVMacro.cpp)

    /** Registers the parameters of the eight D-Ozaras when the feature flag "has_vmacro" is set. */
    void create_vmacro_parameters();
    /** Registers the parameters of the V-Mod page (software LFOs "/vlfo1".."/vlfo4", envelopes
        "/venv1".."/venv4", routes "/vmoda".."/vmodh") when the feature flag "has_vmod" is set. */
    void create_vmod_parameters();

    //==============================================================================================
    // Snapshots: the undo of randomise (ParametersSnapshots.cpp)

    /** Most snapshots kept; pushing another drops the oldest. */
    static constexpr int max_snapshots = 32;
    /** Pushes the current values of `params` (all parameters of the SysEx key map when empty);
        the stack keeps at most max_snapshots. Answers the new depth. */
    int push_snapshot(const std::vector<Parameter*>& params);
    /** Restores and pops the top snapshot, refreshes the controls and sends the patch image;
        answers the remaining depth. */
    int restore_snapshot();
    /** Number of snapshots on the stack. */
    int get_snapshot_depth() const noexcept { return (int)snapshots.size(); }
    /** Empties the stack (another preset replaced the values the snapshots were taken from). */
    void clear_snapshots() noexcept { snapshots.clear(); }

    //==============================================================================================
    // Morph and randomise (ParametersMorph.cpp, ParametersRandomise.cpp, ParametersExclusions.cpp)

    /** One parameter of the morph list with its values in the two presets. */
    struct MorphEntry
    {
        Parameter* parameter;
        int value1, value2;
    };

    /** Sets every morphable parameter to `position` (0..127) of the way from p1 to p2. */
    void morph(PresetValues* p1, PresetValues* p2, float position, int noise, int dials_only, bool send,
               int unused = 0);
    /** Rebuilds the morph list for a preset pair. */
    void build_morph_list(PresetValues* p1, PresetValues* p2);
    /** The morph list (tests and diagnostics). */
    const std::vector<MorphEntry>& get_morph_list() const noexcept { return morph_list; }
    /** Draws new values: type 0 "Abs", 1 "Rel", 2 "Preset", 3 "Combi", -1 the last call's type
        and amounts (see the implementation for b, c, value and d). */
    void randomise(int type, int b, int c, int value, int d, bool dials_only, int group,
                   const juce::String& filter, bool send, bool set_values, bool push);
    /** Writes the randomise (or morph) exclusions and both section masks into the application
        state. */
    void save_section_exclusions(bool randomise);
    /** Reads the exclusions and section masks back from the application state. */
    void load_section_exclusions();
    /** The overlay colour (ARGB) of the controls while an exclusion mode is on. */
    static constexpr juce::int64 exclusion_colour = 0xFFFF8000;
    /** Shows (or hides) the exclusion marks of kind 1 randomise or 2 morph on every control. */
    void set_exclude_mode(juce::int64 colour, bool on, int kind);
    /** A random parameter of the picker list (empty `names`) or of the named parameters; null
        when there is none. */
    Parameter* pick_random_parameter(const juce::StringArray& names, bool reseed);
    /** Where "Preset" and "Combi" find presets (null: the application's stores). Not owned. */
    void set_preset_source(PresetSource* source) noexcept { preset_source = source; }
    /** The table's random generator (seeded at construction). */
    juce::Random& get_random() noexcept { return random; }
    /** Writes a value to the parameter's host parameter, recording the expected echo, inside a
        change gesture when `with_gesture` is set (morph and randomise use it; tests override it). */
    virtual void update_host_with_echo(Parameter& parameter, int value, bool force, int unused, bool with_gesture)
    {
        update_host_with_echo(&parameter, value, force, unused, with_gesture);
    }
    /** Sections taking part in randomise and morph (bit i = section i; empty: all). */
    SectionMask randomise_sections, morph_sections;

    //==============================================================================================
    // Parameter pickers (ParametersPickers.cpp)

    /** Rebuilds the picker lists from the parameters that may be offered. */
    void build_name_list();
    /** The chooser list of `candidates`: "None" (id 1) and the candidates without a section,
        then one submenu per section. */
    PickerMenu get_parameter_menu(const juce::Array<Parameter*>& candidates) const;
    /** One submenu per section for the listed running indices (ids 1000 + index, or 10000 +
        index with `second_range`), restricted to paths that begin with `prefix`, in menu order. */
    std::vector<PickerEntry> get_parameter_sections(const std::vector<int>& indices, bool second_range,
                                                    const juce::String& prefix) const;
    /** Orders entries by text in natural order (entries of equal text keep their order). */
    static void sort_entries(std::vector<PickerEntry>& entries);
    /** The position (from 1) of the candidate a menu id stands for: 0 for "None", -1 for none. */
    static int find_picked(const juce::Array<Parameter*>& candidates, int id);
    /** The parameters whose group is listed and whose running index is in the second index list. */
    std::vector<Parameter*> get_group_parameters(const std::vector<int>& groups) const;
    /** Running indices and long display names of the parameters pickers offer. */
    std::vector<int> picker_indices;
    juce::StringArray picker_names;
    /** A second index list (filled by the pages) that restricts get_group_parameters. */
    std::vector<int> second_indices;
    juce::StringArray second_names;
    /** Grouping tables set by the device layer: "old:new", "group:a,b", "prefix[:excluded]" and
        "parent:child". */
    juce::StringArray rename_table, list_group_table, prefix_group_table, nesting_table;
    /** While false, get_parameter_sections lists nothing. */
    bool menus_enabled = true;

private:
    struct PendingUpdate
    {
        UIListener* listener;
        std::weak_ptr<int> token;
        Parameter* parameter;
        int value;
        int id;
    };

    void call_listeners(const std::function<void(Listener&)>& fn);
    bool is_current_device(const Parameter& parameter) const;
    bool visits(const Parameter& parameter) const;
    /** Whether `parameter` counts in the patch's edited state (update_dirty_state visits it). */
    bool takes_part_in_dirty_state(const Parameter& parameter) const;
    bool is_part_path(const juce::String& path) const;
    void file_in_format_maps(Parameter& record);
    /** Builds the table as a copy of the process's template for its inputs (built first when
        there is none yet); false when this kind has no template. */
    bool build_from_template();
    /** The key of the process's template for this table's inputs. */
    juce::String template_key() const;
    /** Copies the records, lookup maps and lists another table's build left. */
    void copy_built_table(const Parameters& source);
    /** Has the custom controls' records forward their values to the controls' targets. */
    void attach_custom_forwarders();
    void fill_route_candidates();
    /** Gives each D-Ozara slot's destination record the range of the destination list and has its
        start and end records take the range of the destination it names whenever it changes, so
        that a patch loaded before any page exists keeps its slots' values. */
    void link_vmacro_slots();

    juce::String table_name;
    bool show_vals = false, show_val = false, show_vals_above = false;

    std::vector<std::unique_ptr<Parameter>> parameter_list;
    std::vector<Parameter*> parameter_view;
    std::atomic<juce::uint64> value_changes{0};
    std::vector<std::vector<Parameter*>> section_groups;
    std::vector<Parameter*> mod_candidates, macro_candidates;
    std::map<juce::String, std::vector<Parameter*>> section_map;

    mutable juce::CriticalSection pending_lock;
    std::vector<PendingUpdate> pending_updates;
    std::atomic<bool> dirty_recompute_pending{false};
    std::atomic<bool> dirty_notify_pending{false};
    std::atomic<qvr_app::Parameter_Interface*> dirty_notify_changed{nullptr};

    ParameterDefaults defaults;
    std::atomic<int> awaiting_timeout{100};
    int edit_target = 0;
    int next_index = 0;
    // The naming settings while a build runs (read once for all its records); -1 otherwise.
    int build_naming_flags = -1;
    int value_checksum = 0;
    /** The patch being edited (its edited state is the table's dirty state). */
    Current_Patch current_patch;
    std::atomic<bool> suppress_dirty{false};
    /** Presets being applied (is_applying_preset). */
    std::atomic<int> applying_preset{0};
    /** The edit buffer's data beside the values (add_edit_probe); message thread only. */
    std::vector<std::weak_ptr<Edit_Probe>> edit_probes;
    /** Whether a probe whose owner is still there reports edits (message thread). */
    bool probes_report_edits();
    std::atomic<bool> async_notify{false};
    ParameterEngine* engine = nullptr;
    MIDIProcessor* midi_processor = nullptr;
    SysexFormats sysex_formats;
    Clipboard clipboard;

    std::unordered_map<juce::int64, Parameter*> key_map;
    // Registered names -> running index, by path (builder paths too), by words and by XML name.
    // A table copied from the template shares the template's; a later registration copies them
    // first (the template's never change).
    using NameIndex = std::unordered_map<juce::String, int, StringHash>;
    struct NameMaps
    {
        NameIndex path, alternative, xml;
    };
    std::shared_ptr<NameMaps> name_maps;
    // Each format's maps, filled in as records register. The format buffers share them once the
    // table is built; a later registration fills in a fresh copy, so shared maps never change.
    std::map<juce::int64, std::shared_ptr<FormatRegistration>> formats;

    juce::ListenerList<Listener> listeners;
    juce::String current_part_path;
    juce::String part_prefix;

    // Snapshots, morph and randomise
    qvr_app::MainGUI_Interface* get_main_gui() const;
    std::vector<std::pair<juce::int64, Parameter*>> get_key_map_in_order() const;
    int draw(int n);
    void write_values_to_host();
    std::vector<std::map<juce::String, int>> snapshots;
    std::vector<MorphEntry> morph_list;
    PresetValues* morph_pair[2] = {nullptr, nullptr};
    juce::uint32 last_morph_ms = 0;
    bool morph_list_built = false;
    juce::Random random;
    PresetSource* preset_source = nullptr;

    void handle_host_change(int index, float normalised, juce::uint32 time);
    std::unique_ptr<HostMap> host_map;
};

} // namespace qvr_midi
