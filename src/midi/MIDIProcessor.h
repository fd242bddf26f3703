#pragma once

#include "midi/ControllerKeys.h"
#include "midi/DecodedController.h"
#include "midi/HostControllerHandover.h"
#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor_Links.h"
#include "midi/MIDIProcessor_Interface.h"
#include "midi/ModulationSources.h"
#include "midi/MonitorQueue.h"
#include "midi/ParameterSeam.h"
#include "midi/PresetSeam.h"
#include "midi/SynthControllerRing.h"
#include "midi/sysex/SysexPattern.h"
#include "platform/midi/MidiDevices.h"
#include "core/Interfaces.h"
#include "midi/mts/MtsDump.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qvr_midi
{
class ArpRepeat;
class OSCLink;
class Parameters;
class Preset;
class Presets;
class Sysex_Processor;

/** The MIDI engine of one plug-in instance: seven logical ports, sending (CC, 8-bit pairs, NRPN,
    notes, program and bank changes, SysEx) with repeat suppression and the handshake gate, the
    receiving path (routing, the identity reply, SysEx to the SysEx processor, controller
    decoding into parameters), the identity handshake, the MIDI monitor and the engine's settings.

    Threads: construction, settings, timers, port operations and the asynchronous update run on
    the message thread. Every open input device calls in on its own thread; those calls are
    serialised by the input mutex. Host controllers (with host MIDI in use) come from the audio
    thread, which never waits for that mutex: when it is busy they are handed over and decoded
    by the next holder. Sends run on the caller's thread; each output device serialises its own
    sends. Notifications for listeners are delivered on the message thread. */
class MIDIProcessor : public qvr_app::MIDIProcessor_Interface,
                      public qvr_platform::MidiInputReceiver,
                      public juce::MultiTimer,
                      public qvr_app::Storage_Base,
                      public juce::AsyncUpdater,
                      public MIDIProcessor_Links,
                      public TuningData::Listener
{
public:
    static constexpr int num_ports = 7;
    /** Multi-timer ids: 0 the SysEx resend, 1 for the device layer, 2 the delayed fetch of the
        current patch, 3 the handshake time-out. */
    static constexpr int resend_timer = 0;
    static constexpr int delayed_fetch_timer = 2;
    static constexpr int handshake_timer = 3;
    /** How long an identity request waits for its reply before the handshake counts as failed. */
    static constexpr uint32_t handshake_timeout_ms = 2000;

    /** Observers of the engine (main window, settings panel); called on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Settings were loaded or the listener was just added. */
        virtual void settings_changed(MIDIProcessor* processor) {}
        /** A control change of a host-routed parameter went to the host. */
        virtual void host_value_taken() {}
        /** Three notifications the engine never sends. */
        virtual void reserved_a() {}
        virtual void reserved_b() {}
        virtual void reserved_c() {}
        /** After a per-parameter SysEx send: false sent, true waiting for a manual send. */
        virtual void sysex_send_pending(bool pending) {}
        /** A preset chosen by program change is to be loaded (and, with send, sent). */
        virtual void select_preset(Preset* preset, int value, bool send) {}
        /** A program change arrived from the synthesizer (channel 1 to 16). */
        virtual void program_change_received(int channel, int program) {}
    };

    /** The engine of `app`; takes ownership of `sysex` (may be null). The parameter table may be
        null until the parameter model exists. The engine keeps no reference to `sequencer`. */
    MIDIProcessor(qvr_app::AudioApp_Interface* app, qvr_app::Sequencer_Interface* sequencer,
                  Parameters* parameters, Sysex_Processor* sysex = nullptr);
    ~MIDIProcessor() override;

    /** Stops everything that calls into the engine from other threads: the LFO clock, the
        arpeggiator clock and every input device. A derived engine calls it first in its own
        destructor, so that no input callback reaches a half-destroyed object; safe to repeat. */
    void stop_callbacks();

    MIDIProcessor(const MIDIProcessor&) = delete;
    MIDIProcessor& operator=(const MIDIProcessor&) = delete;

    // MIDIProcessor_Interface ----------------------------------------------------------------
    bool is_started() const override { return started.load(); }
    void set_forward_unmapped(bool on) override { forward_unmapped = on; }
    bool send_sysex(int port, const juce::uint8* data, int length, int retry_ms, int retries) override;
    void set_controller_applied(bool applied) override { controller_applied = applied; }
    /** Whether received or automated values changed parameters since the flag was cleared. */
    bool get_controller_applied() const noexcept { return controller_applied.load(); }
    /** set_controller_applied under the name the device layer uses. */
    void request_control_refresh(bool refresh) { set_controller_applied(refresh); }
    void all_notes_off(bool skip = false) override;
    Parameters* get_parameters() const override { return parameters; }
    void start() override;
    void fetch_current(bool skip) override {}
    void set_connected(bool on) override { connected = on; }
    bool get_show_val() const override { return show_val.load(); }
    bool get_show_vals() const override { return show_vals.load(); }
    bool get_show_vals_above() const override { return show_vals_above.load(); }

    // Ports ----------------------------------------------------------------------------------
    /** The port of an index, or null outside 0 to 6. */
    MIDIPort* get_port(int port) const noexcept;
    void open_input_by_name(int port, const juce::String& name, bool notify);
    bool open_input_by_index(int port, int device_index);
    void open_output_by_name(int port, const juce::String& name, bool notify);
    bool open_output_by_index(int port, int device_index);
    bool close_input(int port, bool notify);
    bool close_output(int port, bool notify);
    bool reopen_input(int port);
    bool reopen_output(int port);
    /** Rescans a port's devices. */
    void refresh_port(int port);
    /** Told by every port scan of the system's devices: the first one of this processor that
        finds none writes "MIDI devices: none found" to the monitor and the log. */
    void first_scan_done(int inputs, int outputs);
    /** The logical port of the control surface, where controllers are learned. */
    static constexpr int learn_port = 2;
    /** Restores learned control-surface bindings ("key:path" items) on port 2. */
    void restore_learned_map(const juce::StringArray& items);
    /** Closes and reopens a port by name after a rescan. */
    bool reconnect_port(int port, const juce::String& name);
    /** Device names the system's MIDI service offers. */
    void get_input_devices(juce::StringArray& out) const;
    void get_output_devices(juce::StringArray& out) const;
    /** The port's output device name ("[None]" without an entry, "Unknown input:n:7" outside);
        for an entry with an input alone (the control surface), its name while that is open. */
    juce::String get_port_device_name(int port) const;
    /** Sets a port's status code (start-up's port opening); ignored outside 0 to 6. */
    void set_port_status(int port, int status);
    /** Whether a port holds both an open input and an open output. */
    virtual bool port_fully_open(int port) const;
    /** Sets the channel (1 to 16, -1 none) of a part on a port. */
    bool set_midi_channel(int port, int part, int channel, bool notify);
    void add_port_listener(MIDIPort::Listener* listener);
    void remove_port_listener(MIDIPort::Listener* listener);
    /** The device through which a port receives (tests and benchmarks). */
    qvr_platform::MidiInputDevice* get_input_device(int port) const;
    /** Records a port's open input (ports call this); taken under the input lock. */
    void set_input_device(int port, qvr_platform::MidiInputDevice* device);

    // Controller keys ------------------------------------------------------------------------
    const KeyLayout& get_key_layout() const noexcept { return key_layout; }
    int controller_key(int channel, int number, int nrpn_msb, int data_msb) const noexcept
    {
        return qvr_midi::controller_key(key_layout, channel, number, nrpn_msb, data_msb);
    }
    juce::String describe_controller_key(int key, int channel) const
    {
        return qvr_midi::describe_controller_key(key_layout, key, channel);
    }
    /** Binds the keys of parameter `index` on a port to a control. */
    bool map_param_to_cc(int port, int index, juce::Component* control, int channel, bool with_pair);
    /** Stores every parameter sent on the synthesizer's port under its own keys of that port
        (its CC and, for an 8-bit pair, the second CC; its NRPN; or its value-selected key), on
        the channel of its part (parts count from channel 1; a parameter of the current part
        takes part 0) or channel-less for a parameter without a part or free of channels. The
        synthesizer's controllers then reach their parameters whether or not a window has bound
        a control to them. A key that already holds a parameter keeps it, and bound controls are
        left alone. Answers the number of keys stored. Message thread, after each rebuild of the
        table. */
    int map_parameter_keys();

    // Output (any thread) ----------------------------------------------------------------------
    bool set_param_and_send(int port, int channel, int index, int value, bool store_value, bool mark_awaiting,
                            void* reserved = nullptr, bool send_only = false, bool no_store = false);
    bool send_param(Parameter* parameter, bool mark_awaiting, bool allow_sysex, bool force);
    bool output_param_cc(Parameter* parameter, int value, int part, bool force);
    bool output_cc(int port, int channel, int index, int value, bool force, bool update);
    virtual bool output_nrpn(int port, int channel, int index, int value, bool force);
    virtual bool send_nrpn(int port, int channel, int nrpn_lsb, int nrpn_msb, int value, bool two_bytes,
                           bool check_repeat);
    virtual bool send_midi(int port, const juce::MidiMessage& message, bool check_repeat, bool quiet,
                           const juce::String& text);
    virtual bool forward(int port, const juce::MidiMessage& message);
    /** With `never_wait` (the audio thread) a note that meets another send in progress is handed
        to the device, which writes it right after that send. */
    virtual bool send_note(MIDIPort* port, const juce::MidiMessage& note, bool never_wait = false);
    virtual bool send_note_on_port(int port, const juce::MidiMessage& note, bool never_wait = false);
    virtual void send_bank_and_program(int port, int channel, int bank, int program);
    bool send_program_change(int bank, int program, int channel, bool no_state_send);
    /** A program change from the host. */
    virtual bool on_pc(int channel, int program, bool skip_echo, bool echo);
    /** Whether the synthesizer sent this program change less than 500 ms ago. */
    bool pc_just_received(int channel, int program) const;
    virtual bool auto_send(int port, int index, int value, bool& handled);
    bool send_sysex_data(int port, const std::vector<juce::uint8>& data);
    /** Mirrors a parameter over the OSC link; false without a link, a parameter or a send. */
    bool send_remote_value(int index);
    virtual bool intercept_cc(int port, int channel, int index, int value) { return false; }
    virtual bool intercept_nrpn(int port, int channel, int index, int value) { return false; }

    // Last values ------------------------------------------------------------------------------
    int get_sent_value(int port, int channel, int number, int nrpn_msb, int data_msb) const;
    bool set_sent_value(int port, int key, int value);
    bool set_sent_cc_value(int port, int channel, int cc, int value);
    bool set_sent_nrpn_value(int port, int channel, int lsb, int msb, int value);
    int remember_param_value(Parameter* parameter, int value);
    void reset_sent_value(Parameter* parameter);
    void reset_sent_values(int port);
    /** The parameter at a running index, or null outside the table. */
    Parameter* parameter_at(int index) const;

    // Input ------------------------------------------------------------------------------------
    /** An input device's message (its own thread). */
    void midi_received(qvr_platform::MidiInputDevice& source, const juce::MidiMessage& message) override;
    /** Every received message; a null source is the host (port 0). */
    virtual void handleIncomingMidiMessage(qvr_platform::MidiInputDevice* source,
                                           const juce::MidiMessage& message);
    /** Audio thread, once per block: decodes host controllers handed over earlier when the input
        path is free. Never waits. */
    void service_host_controllers();
    virtual DecodedController decode_cc(MIDIPort& port, const juce::MidiMessage& message, bool skip_lookup);
    void process_incoming_cc(int port, DecodedController& decoded, const juce::MidiMessage* message);
    virtual bool accept_controller(const juce::MidiMessage& message, Parameter* parameter, int& value)
    {
        return true;
    }
    void handleAsyncUpdate() override;
    /** The last program change from the synthesizer (program | channel << 8), -1 none. */
    int get_last_program_change() const noexcept { return last_program_change.load(); }

    // Handshake --------------------------------------------------------------------------------
    bool send_handshake(int port);
    virtual bool check_identity(int port, const std::vector<juce::uint8>& reply);
    virtual void handshake_succeeded(int port);
    virtual void handshake_failed(int port);
    virtual bool start_after_handshake() { return false; }
    virtual void after_handshake() {}
    virtual bool sysex_ready() { return true; }
    bool is_connected() const noexcept { return connected.load(); }
    /** Whether the first asynchronous update after the handshake fetches the synthesizer's
        current patch (on by default). */
    void set_fetch_on_first_update(bool fetch) noexcept { fetch_on_first_update = fetch; }
    /** The editor's start-up asks for the synthesizer's current patch: only from an identified
        synthesizer, and only when the fetch after the handshake has not run yet (it then runs
        here, once, with `skip` as fetch_current's). Message thread. */
    void fetch_after_start(bool skip);
    /** Whether logical port 0 has its synthesizer's input and output open. */
    bool is_device_ready() const { return port_fully_open(0); }
    bool is_enquiry_pending() const noexcept { return enquiry_pending.load(); }
    bool is_identity_confirmed() const noexcept { return identity_confirmed.load(); }
    /** The device ID byte of the last accepted identity reply, -1 before one. */
    int get_device_id() const noexcept { return device_id.load(); }

    // Device-layer operations ------------------------------------------------------------------
    virtual bool fetch(int kind, int bank, int number) { return false; }
    virtual bool send_current(Preset* preset, int kind, int part) { return false; }
    virtual bool upload(Preset* preset, int kind, int bank, int number) { return false; }
    /** Sends a preset as the current patch (kind -1) or through the SysEx processor. */
    virtual void send_preset(Preset* preset, int kind, int part);
    /** The program-change hook (the device layer tracks program changes). */
    virtual void on_program_change(const juce::MidiMessage& message, bool track) {}
    /** With `send`, the patch store sends its preset names over the OSC link. */
    virtual void send_osc_names(bool send);
    /** Calls a stored function once and clears it; an empty one does nothing. */
    void run_once(std::function<void()>& function);
    void timerCallback(int id) override;

    // Settings ---------------------------------------------------------------------------------
    /** Writes the engine's settings into the application state's properties. */
    virtual void save_settings(qvr_app::AppState& store);
    /** Reads them back; absent keys keep the current values. */
    virtual void load_settings(qvr_app::AppState& store);
    /** The skin the interface draws with, as the settings choose it: the stored "skin" once the
        user has chosen one ("default_skin_set"), the image skin (4) before. Part of
        load_settings; a first start, which has no settings to load, runs it alone. */
    void apply_skin_setting(qvr_app::AppState& store);
    void load_xml(const juce::XmlElement&) override {}
    void save_xml(juce::XmlElement&) override {}

    // Monitor ----------------------------------------------------------------------------------
    /** Forgets the cached "show_midi_monitor" setting so the next monitor_enabled() reads it
        again (after the settings page changed it). */
    void reload_monitor_setting() noexcept { monitor_setting = -1; }

    /** Whether entries that are not forced enter the monitor queue: in a pre-release build always,
        otherwise while the setting "show_midi_monitor" (read once) is on. */
    bool monitor_enabled();
    void queue_monitor_entry(const MonitorEntry& entry, bool force);
    void log_text(const juce::String& text, bool force = false, bool to_log_file = false);
    /** log_text under the name the device layer uses. */
    void monitor_text(const juce::String& text, bool force, bool also_log)
    {
        log_text(text, force, also_log);
    }
    void log_midi(bool incoming, const std::vector<juce::uint8>& bytes, const juce::String& controller_text,
                  const juce::String& text, bool force = false);
    /** `data` without the leading F0; incoming entries get F0 put in front. */
    void log_sysex(bool incoming, const std::vector<juce::uint8>& data, const juce::String& text, int lines,
                   bool force);
    /** Writes "midi_mon.txt" into the user's Documents folder and tells the user; answers the
        file, or an empty File when it could not be written. */
    juce::File export_monitor();
    /** Replaces how the user is told of an export (tests record it; the default shows a
        non-modal box when a display exists). */
    void
    set_export_notice(std::function<void(const juce::String& title, const juce::String& message)> notice);
    MonitorQueue& get_monitor() noexcept { return monitor; }
    /** A copy of the monitor queue's entries. */
    std::vector<MonitorEntry> get_monitor_entries() const { return monitor.copy(); }

    // Listeners ----------------------------------------------------------------------------------
    /** Adds a listener once and tells it settings_changed at once; null is ignored. */
    void add_listener(Listener* listener);
    void remove_listener(Listener* listener);
    /** Tells every listener settings_changed on the message thread (the port settings changed). */
    void notify_settings_changed();

    // Parameter model seam -------------------------------------------------------------------------
    /** Installs the parameter model's seam (owned); null disables every parameter operation. */
    void set_parameter_seam(std::unique_ptr<ParameterSeam> seam);
    ParameterSeam* get_parameter_seam() const noexcept { return seam.get(); }

    // The parameter table ----------------------------------------------------------------------
    /** Adopts a parameter table (null releases it): the table gets this engine (set_engine, so
        that its build can reach it), the engine's seam becomes the table's real seam, and the
        SysEx processor takes a copy of the table's format registry. Message thread. */
    void set_parameters(Parameters* table);
    /** Replaces the SysEx processor's registry and parameter map by copies of the table's
        (after the table registered formats or was built). */
    void copy_sysex_formats();
    /** Runs a rebuild of the parameter table with the input path held: nothing that refers to
        the old records is left (controller bindings, queued host values, the SysEx processor's
        parameter map); afterwards the SysEx processor takes the new table's map. Message
        thread. */
    void rebuild_parameters(const std::function<void()>& rebuild);

    // ParameterEngine (the parameter model's view of the engine) -------------------------------
    qvr_app::AppState* get_app_state() const override;
    int get_current_device() const override;
    int get_current_part() const override;
    bool is_nrpn_pair_mode() const override { return nrpn_pair_mode.load(); }
    int get_part_channel(int port, int part) const override;
    int get_inter_message_delay() const override { return inter_message_delay.load(); }
    int get_display_mode() const override { return dc_mode.load(); }
    bool has_sysex_processor() const override { return sysex_processor != nullptr; }
    int decode_parameters(const juce::uint8* buffer, int selector, int option_a, int option_b,
                          int option_c) override;
    int encode_parameters(juce::uint8* buffer, int selector, int option_a, int option_b) override;
    /** Sends the current patch image and forgets the values last sent on port 0 (the patch
        replaced them in the synthesizer). */
    void send_current_patch() override;
    /** Takes the rebuilt table's format registry and parameter map. */
    void table_built() override { copy_sysex_formats(); }
    int get_remote_mode() const override { return remote_mode.load(); }
    bool is_host_playing() const override { return host_playing.load(std::memory_order_relaxed); }
    /** Sends the parameter's value (send_param); `force` also sends a value the synthesizer has. */
    bool send_parameter(Parameter& parameter, bool force) override;
    /** The last value sent to or received from the synthesizer on the parameter's controller. */
    int get_last_sent_value(const Parameter& parameter) const override;
    /** Forgets that value (reset_sent_value). */
    void forget_sent_value(Parameter& parameter) override;
    /** Marks that the host changed parameter values. */
    void set_external_change() override { external_change = true; }
    /** Reads and clears the external-change flag. */
    bool take_external_change() noexcept { return external_change.exchange(false); }

    // Sysex_Link (the SysEx engine's view of the engine) ---------------------------------------
    /** A monitor text line (always when forced, else while the monitor records). */
    void monitor_text(const juce::String& text, bool force) override { log_text(text, force); }
    /** A whole SysEx message (F0 ... F7) for the monitor with its label. */
    void monitor_sysex(bool incoming, const juce::uint8* bytes, int length, const juce::String& label,
                       int lines) override;
    void monitor_sysex_always(bool incoming, const juce::uint8* bytes, int length, const juce::String& label,
                              int lines) override;

    // Tuning -----------------------------------------------------------------------------------
    /** Builds the tuning-table store once ("TuningTables", "Tuning", "Tunings", `count` tables,
        one bank) with its working table "Temp Tuning" and the tables "Init Table 1" ..., and the
        identity tables behind them; answers the store. The processor owns it. Message thread. */
    Presets* init_tuning_tables(int count);
    /** The tuning-table store, or null before init_tuning_tables. */
    Presets* get_tuning_tables() const noexcept { return tuning_tables.get(); }
    /** Number of tables in the tuning store. */
    int get_num_tuning_tables() const;
    /** A copy of stored tuning table `index`; an identity table when there is none. */
    TuningData::TuningTable get_tuning_table(int index) const;
    /** Replaces stored table `index` (ignored outside the store). */
    void set_tuning_table(int index, const TuningData::TuningTable& table);
    /** Fills stored table `index` from a received bulk dump (data after F0, 406 bytes); false
        when there is no such table or the dump is malformed or fails its checksum. With `save`
        (a dump that a fetch waits for) the table is written to the property store; otherwise it
        is only marked modified. The table's preset takes the dump's name on the message thread,
        without storing it. Any thread. */
    bool store_tuning_dump(int index, const juce::uint8* data, int length, bool save = false);
    /** Gives stored table `index` a new name and stores it, when the name differs. */
    void rename_tuning_table(int index, const juce::String& name);
    /** Stored table `index` takes the live table's entries (its name stays) and is stored; with
        `clear_modified` the live table's modified flag is cleared. */
    void store_live_tuning(int index, bool clear_modified);
    /** Writes stored table `index` to the property store. */
    void save_tuning_table(int index);
    /** A copy of the live table that working sends use. */
    TuningData::TuningTable get_live_tuning() const;
    /** Replaces the live table as a whole (a table applied from the store or a file). */
    void set_live_tuning(const TuningData::TuningTable& table);
    /** One note of the live table changed (the tuning page retunes it). */
    void tuning_changed(int note, int target, int offset) override;
    /** Keeps the live table in the property store while it holds unstored edits, as the patch's
        edit buffer is kept: under kept_tuning_key its text form with the name, under
        kept_tuning_slot_key `slot`, the stored table it is an edit of (the tuning store's current
        one); both keys go once the live table is clean. Answers whether the store changed. */
    bool keep_live_tuning(int slot);
    /** The live table an earlier session kept (keep_live_tuning) as an edit of stored table
        `slot`; false when none was kept or its slot is not one of this store's tables. */
    bool kept_live_tuning(TuningData::TuningTable& table, int& slot) const;
    /** The property keys of keep_live_tuning. */
    static constexpr const char* kept_tuning_key = "tuning_edit";
    static constexpr const char* kept_tuning_slot_key = "tuning_edit_slot";
    /** The tuning senders, their seams pointed at this engine's store, live table, SysEx output and
        SysEx processor. */
    TuningDumps& get_tuning_dumps() noexcept { return tuning_dumps; }

    // Fetches -----------------------------------------------------------------------------------
    /** Completes a fetched dump of `kind` stored in `preset` (null: the working preset of the
        kind's store): the preset decodes its image and takes back the attributes its store keeps
        for its name, the store's editor data when it keeps them, and `name` when one is given;
        then, on the message thread, the main window's update hooks bracket the preset's load_gui
        for the current part, the SysEx listeners are told once, the host takes the values, the
        controls are refreshed and the main window gets command -101 and do_post_fetch. */
    void complete_fetch(Preset* preset, int kind, const juce::String& name);
    /** The store a dump of `kind` belongs to: the multis for kind 2, else the current store when
        it holds the kind, else the patches. */
    Presets* store_of_kind(int kind) const;

    // D-Ozaras, V-Mods, software LFOs and envelope sources ------------------------------------
    /** The processor's modulation sources (created with it). */
    ModulationSources& get_modulation() const noexcept { return *modulation; }
    /** D-Ozara n (0 to 7), or null. */
    VMacro_Data* get_vmacro(int n) const noexcept { return modulation ? modulation->get_vmacro(n) : nullptr; }
    /** V-Mod n (0 to 7), or null. */
    VMod* get_vmod(int n) const noexcept { return modulation ? modulation->get_vmod(n) : nullptr; }
    /** Software LFO n (0 to 3), or null. */
    LFO* get_lfo(int n) const noexcept { return modulation ? modulation->get_lfo(n) : nullptr; }
    /** Envelope source n (0 to 3), or null. */
    Env* get_env(int n) const noexcept { return modulation ? modulation->get_env(n) : nullptr; }

    // OSC link, arpeggiator, SysEx capture and tap ---------------------------------------------
    /** Installs the link to the remote application (owned; null removes it). */
    void set_osc_link(std::unique_ptr<OSCLink> link);
    /** The OSC link, or null while there is none. */
    OSCLink* get_osc_link() const noexcept { return osc_link.get(); }
    /** The OSC link as the parameter table sees it. */
    RemoteLink_Interface* get_remote_link() const override;
    /** The keyboard arpeggiator and pad repeat clock. */
    ArpRepeat& get_arp() const noexcept { return *arp; }
    /** Whether received SysEx goes to the capture buffer (the SysEx test task). */
    bool is_sysex_capture() const noexcept { return sysex_capture.load(); }
    /** Takes received SysEx of one port ahead of the handshake and the SysEx processor (the
        bootloader): `data` is the message without F0 and F7; true takes the message. */
    using SysexTap = std::function<bool(int port, const juce::uint8* data, int length)>;
    /** Installs the tap (any thread; an empty one removes it). */
    void set_sysex_tap(SysexTap tap);

    // Control All ------------------------------------------------------------------------------
    /** The parts "Control All" drives (0-based, ascending, each once); empty until the touch
        layouts' settings page chooses some. Message thread only. */
    const std::vector<int>& get_control_all_parts() const noexcept { return control_all_parts; }
    /** Replaces the parts "Control All" drives; negative entries and repeats are dropped. */
    void set_control_all_parts(std::vector<int> parts);

    // Misc -------------------------------------------------------------------------------------
    qvr_app::AudioApp_Interface* get_app() const noexcept override { return app; }
    Sysex_Processor* get_sysex_processor() const noexcept { return sysex_processor.get(); }
    Presets* get_presets() const;
    Presets* get_multis() const;
    /** Reads a setting of the application state as a boolean (false when absent). */
    bool get_setting_flag(const char* key) const;
    /** Bytes the SysEx test task captured. */
    std::vector<juce::uint8> get_capture_buffer() const;
    void set_sysex_capture(bool on) noexcept { sysex_capture = on; }

    // Flags and settings (atomic: read by the input and audio threads) -------------------------
    std::atomic<bool> midi_thru{true};
    std::atomic<bool> midi_in{true};
    std::atomic<bool> use_host_midi{false};
    /** Whether the host's transport played at the last audio block (set by the plug-in's block). */
    std::atomic<bool> host_playing{false};
    std::atomic<int> midi_ch{-1};
    std::atomic<bool> midi_sets_dirty{false}, send_state_on_pc{false}, send_pc_on_load{false},
        local_off{false}, pattern_play{false}, vst_note_out{false}, vst_cc_out{false}, show_vals{false},
        show_vals_above{false}, show_val{false}, track_pc{false};
    std::atomic<bool> ignore_session_patch{true}, bootloader_agreed{false};
    std::atomic<int> session_preset{-1}, remote_mode{1}, dc_mode{1}, skin{0};
    std::atomic<bool> refresh_enabled{true};
    /** What a following SysEx load or preset store targets (kind 1 patch, 2 multi) and its part. */
    std::atomic<int> current_kind{-1}, current_part{-1};
    /** Pause in ms after each single send of the table's bulk operations; nothing sets it. */
    std::atomic<int> inter_message_delay{0};
    /** While set, the 8-bit pair flag also counts for NRPN parameters; nothing sets it. */
    std::atomic<bool> nrpn_pair_mode{false};
    /** Set for their duration by the whole-state file operations. */
    std::atomic<bool> save_with_settings{false}, load_with_settings{false};
    /** From the setting "route_midi_clock_out" at data initialisation. */
    std::atomic<bool> clock_output_routing{false};
    /** The last CC 0 and CC 32 values the host sent; read by the next host program change. */
    std::atomic<int> host_bank_msb{0};
    std::atomic<int> host_bank{0};
    /** The MIDI monitor's "Diff Sysex" switch: every processed dump is compared with the one
        before it. */
    std::atomic<bool> sysex_diff{false};
    /** Controllers the synthesizer sent recently (host echo suppression). */
    SynthControllerRing recent_synth_controllers;

protected:
    /** Calls every listener on the message thread. */
    void call_listeners(std::function<void(Listener&)> call);

    // MIDIProcessor_Links hooks
    bool link_midi_sets_dirty() const override { return midi_sets_dirty.load(); }
    void link_log_text(const juce::String& text) override { log_text(text); }
    bool link_set_param_and_send(int index, int value, int port, int channel) override;
    int link_current_kind() const override;
    int link_current_part() const override;

    qvr_app::AudioApp_Interface* app;
    Parameters* parameters;
    std::unique_ptr<Sysex_Processor> sysex_processor;
    Owned_Presets tuning_tables{nullptr, nullptr};

private:
    /** Calls `bind` with each key of a parameter (see map_param_to_cc) on `channel` (-1:
        channel-less); false when the first key could not be bound. */
    bool for_each_parameter_key(const ParamMidi& info, int channel, bool with_pair,
                                const std::function<bool(int)>& bind) const;
    /** Stores `parameter` under `key` of port `p` (channel-less or on a channel), with `control`
        bound to it when one is given; false when the key is out of range or already taken (by a
        control when one is given, else by a parameter). */
    static bool store_key(MIDIPort& p, int key, bool channel_less, Parameter* parameter, juce::Component* control);

    struct NrpnState
    {
        int msb = -1, lsb = -1, data_msb = -1;
        bool pending_14bit = false;
    };
    struct HostValue
    {
        Parameter* parameter = nullptr;
        int value = 0;
        bool force = false;
    };

    bool gates_pass(int port, bool need_connection) const;
    bool deliver(MIDIPort& port, const juce::MidiMessage& message, bool never_wait = false);
    void handle_locked(int n, qvr_platform::MidiInputDevice* source, const juce::MidiMessage& message);
    void drain_host_handover();
    void handle_sysex(int n, MIDIPort* port, const juce::MidiMessage& message);
    /** True while an enquiry sent on port n waits for its reply. */
    bool awaits_identity_reply(int n) const;
    void handle_program_change(int n, const juce::MidiMessage& message);
    void handle_other(int n, const juce::MidiMessage& message);
    void apply_value(int n, DecodedController& decoded, int value);
    int channel_of_part(int port, int part) const;
    void post(std::function<void()> call);
    void show_export_notice(const juce::String& title, const juce::String& message);
    TuningDumps::Seams make_tuning_seams();

    KeyLayout key_layout;
    std::vector<std::unique_ptr<MIDIPort>> ports;
    std::array<qvr_platform::MidiInputDevice*, num_ports> input_devices{};
    /** Whether a port's scan was reported (first_scan_done). */
    std::atomic<bool> device_scan_reported{false};
    juce::ListenerList<Listener> listeners;
    std::shared_ptr<int> alive;
    std::unique_ptr<ParameterSeam> seam;
    int format_copies = 0; ///< counts copy_sysex_formats (message thread)

    // Receiving side (guarded by the input mutex)
    mutable std::recursive_mutex input_mutex;
    std::array<std::array<NrpnState, 16>, num_ports> nrpn_states{};
    std::array<std::vector<juce::uint8>, num_ports> input_bytes;
    std::array<bool, num_ports> input_bytes_consumed{};
    std::vector<juce::uint8> capture_buffer;
    HostControllerHandover host_handover;
    std::mutex host_values_mutex;
    std::deque<HostValue> host_values;

    std::atomic<int> last_program_change{-1};
    std::atomic<uint32_t> last_program_change_time{0};
    std::atomic<int> pending_selection{-1};
    std::atomic<bool> send_all_pending{false};
    std::atomic<bool> fetch_on_first_update{true};
    std::atomic<bool> external_change{false};

    // Handshake
    std::atomic<bool> connected{false}, enquiry_pending{false}, enquiry_answered{false},
        identity_confirmed{false};
    std::atomic<uint32_t> enquiry_time{0};
    std::atomic<int> enquiry_port{0};
    std::atomic<int> device_id{-1};

    // SysEx resend (timer 0)
    std::mutex resend_mutex;
    juce::MidiMessage kept_sysex;
    std::atomic<int> resend_count{0};

    std::atomic<bool> started{false}, controller_applied{false}, forward_unmapped{false},
        sysex_capture{false};

    // Tuning: the store of tables and the live table (guarded by tuning_mutex)
    mutable std::mutex tuning_mutex;
    std::vector<TuningData::TuningTable> tuning_store;
    TuningData::TuningTable live_tuning;
    /** A table was applied to the live table in this session (set_live_tuning). */
    bool live_tuning_applied = false;
    TuningDumps tuning_dumps;

    MonitorQueue monitor;
    std::atomic<int> monitor_setting{-1};
    std::unique_ptr<ModulationSources> modulation{std::make_unique<ModulationSources>(this)};

    std::unique_ptr<OSCLink> osc_link;
    std::unique_ptr<ArpRepeat> arp;
    std::mutex tap_mutex;
    std::shared_ptr<const SysexTap> sysex_tap;
    std::mutex notice_mutex;
    std::function<void(const juce::String&, const juce::String&)> export_notice;
    std::vector<int> control_all_parts;
};

} // namespace qvr_midi
