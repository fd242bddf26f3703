#pragma once

#include "params/SysexBuffer.h"
#include "params/SysexCodec.h"
#include "midi/sysex/SysexLink.h"
#include "midi/sysex/SysexTemplates.h"
#include "midi/sysex/SysexValueStore.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace qvr_midi
{
class MIDIProcessor;
class Parameter;
class Preset;

/** What the dispatcher of a received SysEx message reports back to the scan. */
struct Scan_Result
{
    int lines = -1;         ///< lines the monitor export gives the message; -1 = as many as needed
    juce::String text;      ///< the monitor label
    bool log = false;       ///< show the message in the MIDI monitor
    bool complete = false;  ///< the transfer is finished
    bool processed = false; ///< the message was understood
    bool refused = false;   ///< a reply that could not be taken; `text` says why
};

/** The SysEx engine of one synthesizer: formats, requests, the scan of every received SysEx
    message and the listeners told of received dumps. The device layer derives from it and adds
    the header, the command set and the dispatcher of received dumps.

    Threads: requests are built and sent on the calling thread (message thread or a transfer
    task); `scan` and the dispatcher run on the MIDI input thread; listeners and request
    callbacks are called on the message thread. Nothing here sleeps or waits. */
class Sysex_Processor
{
public:
    /** Told when dumps arrive; called on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A dump (or a name read from one) has been applied. */
        virtual void sysex_received(const juce::String& name) {}
        /** A second notification that nothing sends. */
        virtual void sysex_notified() {}
        /** A tuning dump for table `index` has been stored. */
        virtual void tuning_received(int index) {}
    };

    /** How a tracked request ended. */
    enum class Request_Outcome
    {
        replied,     ///< the awaited reply arrived and was taken
        timed_out,   ///< no reply after every attempt
        send_failed, ///< the request could not be sent
        not_stored,  ///< the reply arrived but could not be stored
        cancelled    ///< dropped by reply_received or by the processor's destruction
    };

    /** Told once, on the message thread, how a request ended. */
    using Request_Callback = std::function<void(Request_Outcome)>;

    /** A waitable event shared between a waiting thread and the processor: the processor keeps
        its own reference while it may signal it, so a waiter that gives up can let go safely. */
    using Event_Ptr = std::shared_ptr<juce::WaitableEvent>;

    /** How long a request waits for its reply, and how often it is sent again. */
    struct Request_Options
    {
        int timeout_ms = 1000; ///< per attempt
        int retries = 2;       ///< further attempts after the first
    };

    /** A dump message built for a file or an export: status 0 and the bytes, or status -1. */
    struct Dump_Message
    {
        int status = -1;
        int length = -1;
        std::vector<juce::uint8> bytes;
    };

    /** The services of other subsystems (presets, parameters, tuning tables, main window) that
        the engine reaches before those subsystems are wired in. Each may be empty. */
    struct Hooks
    {
        /** Stores a received patch or multi image: index -1 for the edit buffer, else the memory
            index. MIDI input thread. Answers false when it could not be stored. Without this hook
            the image goes into the format's own data. */
        std::function<bool(int kind, int index, const juce::uint8* image, int length)> store_dump;

        /** Finishes a fetched edit-buffer dump: decodes the preset's image, applies it to the
            parameters and pages (posting GUI work). MIDI input thread. */
        std::function<void(Preset* preset, int kind, const juce::String& name)> fetch_complete;

        /** Stores a received tuning dump (406 data bytes, F0 and F7 excluded) into table `index`;
            `save` asks to save it to the property store. Answers false when there is no such
            table. MIDI input thread. */
        std::function<bool(int index, const juce::uint8* data, int length, bool save)> store_tuning_dump;

        /** Encodes the live parameter values of a kind into `image` (length bytes). */
        std::function<bool(int kind, juce::uint8* image, int length)> store_live_image;

        /** The image of stored preset `index` of a kind's store (-1: the store's current preset),
            rebuilt from its values. */
        std::function<bool(int kind, int index, std::vector<juce::uint8>& image)> preset_image;
    };

    explicit Sysex_Processor(MIDIProcessor* midi);
    virtual ~Sysex_Processor();

    Sysex_Processor(const Sysex_Processor&) = delete;
    Sysex_Processor& operator=(const Sysex_Processor&) = delete;

    // --- Links to the rest of the system ----------------------------------------------------

    /** The MIDI engine's send and monitor. Null: sends are refused and monitor lines go to the
        owning MIDI processor's monitor queue. */
    void set_link(Sysex_Link* link) noexcept { this->link.store(link); }
    Sysex_Link* get_link() const noexcept { return link.load(); }

    /** Installs the services of other subsystems (before any traffic). */
    void set_hooks(Hooks new_hooks) { hooks = std::move(new_hooks); }
    /** The installed services (to extend them before traffic starts). */
    const Hooks& get_hooks() const noexcept { return hooks; }

    /** The owning MIDI processor. */
    MIDIProcessor* get_midi() const noexcept { return midi; }
    void set_midi(MIDIProcessor* m) noexcept { midi = m; }

    // --- Formats -------------------------------------------------------------------------

    /** Registers a format of `kind` (sub-kind 0) in this processor's registry. */
    bool add_sysex_format(int kind, const juce::String& name, int header_length, int length, int name_offset,
                          int name_length, const std::vector<juce::uint8>& match_header,
                          Sysex_Decoder decoder, const juce::String& default_name,
                          const std::vector<juce::uint8>& init_data);

    /** Replaces the registry with a copy of the parameter table's, and its parameter map. */
    void set_formats(const SysexFormats& table_formats, std::vector<Parameter*> by_index);

    /** Holds the registry and its formats' data against the MIDI input thread. */
    std::unique_lock<std::recursive_mutex> lock_formats() const
    {
        return std::unique_lock<std::recursive_mutex>(format_mutex);
    }

    /** The registry (hold lock_formats while another thread may scan). */
    SysexFormats& get_formats() noexcept { return formats; }

    /** Whether the patch format (key 0) is registered. */
    bool has_patch_format() const;

    /** The format of key kind x 16 - 16 + part, kind -1 and part -1 meaning the kind and part
        being edited; null (with a monitor line "invalid map<K, T> key") when none is
        registered. */
    Sysex_Buffer* find_format(int kind, int part);
    /** Replaces a kind or part of −1 by the engine's current one (kind 1, part 0 without an
        engine). */
    void resolve_current(int& kind, int& part) const;

    /** Ranges of bytes that apply to every format (change them under lock_formats). */
    std::vector<RawRange> raw_ranges;

    /** Marks in the patch format's data which bytes the parameters and raw ranges cover. */
    virtual void check_format(const std::vector<Coverage_Entry>& parameters);
    /** check_format with the parameter table's parameters (the map set_formats copied). */
    void check_format();

    /** The device's additions to the registered formats (its fixed ranges). */
    virtual void format_setup_hook() {}

    // --- Messages ------------------------------------------------------------------------

    /** The device header (eight bytes with F0, seven without); empty in the base. */
    virtual std::vector<juce::uint8> make_header(bool with_f0) const { return {}; }

    /** The header, the body and, with `terminate`, an F7 unless the body already ends in one. */
    std::vector<juce::uint8> build_message(const std::vector<juce::uint8>& body, bool with_f0,
                                           bool terminate) const;
    std::vector<juce::uint8> build_message(const Sysex_Template& body, bool with_f0, bool terminate) const
    {
        return build_message(body.copy(), with_f0, terminate);
    }

    /** Why one complete message taken from a file (a backup) may not be sent to the synthesizer,
        "" when it may: F0, data bytes below 0x80 and F7, starting with the device header. A
        device adds the commands it accepts with their lengths. */
    virtual juce::String check_raw_message(const juce::uint8* bytes, int length) const;

    /** Sends one complete SysEx message unchanged on port 0 (no resend interval); refuses bytes
        that are not F0, data bytes below 0x80 and F7. */
    virtual bool send_message(const juce::uint8* bytes, int length);

    /** Whether SysEx can be exchanged. */
    virtual bool sysex_ready() { return true; }

    /** Requests a dump from the synthesizer; `event` is signalled and `callback` told when the
        reply has been stored. */
    virtual bool fetch(int kind, int value, bool from_memory, int index, Event_Ptr event = {},
                       Request_Callback callback = {}) = 0;

    /** Sends an image to the synthesizer's edit buffer (null: the format's own data). */
    virtual bool send_current(int kind, int part, const juce::uint8* image) = 0;

    /** Writes an image to memory location `target` of the synthesizer; signals `done` after a
        successful send. */
    virtual bool upload(int kind, int part, const juce::uint8* image, int target, Event_Ptr done = {}) = 0;

    /** Called by the bulk transfer task before it requests item `index`. */
    virtual void request_dump_hook(int index, Event_Ptr event) {}

    /** Called by the bulk transfer task at its end. */
    virtual void transfer_finished(bool success) {}

    /** The dump message of memory index `index` for file export; none in the base. */
    virtual Dump_Message dump_message_for_index(int index) { return {}; }

    /** The complete dump message of an image of `kind` (null: the live values) for memory index
        `index`, or for the edit buffer when `index` is -1; none in the base (status -1), so a
        processor without a dump builder cannot save single SysEx files. */
    virtual Dump_Message build_dump(const juce::uint8* image, int index, int kind = 1) { return {}; }

    /** Called with every received message the dispatcher hands on unchanged. */
    virtual void raw_dump_hook(const juce::uint8* bytes, int length) {}

    /** Ends every outstanding patch, multi and tuning request (kind 1 to 3); answers kind - 1. */
    virtual int reply_received(int kind);

    /** Maps a received number that lies outside a parameter's range; `def` in the base. */
    virtual int convert_received_value(const Parameter* parameter, int value, int def) { return def; }

    // --- Receiving -----------------------------------------------------------------------

    /** The device's dispatcher of received messages (everything but tuning dumps). */
    virtual void process_sysex(Scan_Result& result, int port, const juce::uint8* data, int length,
                               bool flag) = 0;

    /** The entry point for every received SysEx message: `data` is the byte after F0 and
        `length` counts the bytes between F0 and F7. Answers (processed, complete). A message
        with a byte of 0x80 or above inside is malformed and ignored. */
    std::pair<bool, bool> scan(Scan_Result& result, int port, const juce::uint8* data, int length, bool flag);

    /** A requested edit-buffer dump has been stored in `preset` (null: the working preset): the
        fetch_complete hook completes it (and tells the listeners once); while a trace runs, the
        trace takes its step afterwards. */
    void fetch_complete(Preset* preset, const juce::String& name, int kind = 1);

    /** Tells every listener, on the message thread, that a dump named `name` was applied. */
    void notify_sysex_received(const juce::String& name);

    /** The data part of the last received message long enough to hold a dump header. */
    std::vector<juce::uint8> get_fetch_bytes() const;

    // --- Requests and replies ------------------------------------------------------------

    /** Asks for tuning table `index`; with an event, the arriving dump is saved and the event
        signalled, otherwise the listeners are told. */
    bool request_tuning_dump(int index, Event_Ptr event = {}, Request_Callback callback = {});

    /** Points `reply_event` at an event of a waiting thread (null clears it and
        `awaiting_reply`). */
    void set_reply_event(Event_Ptr event);

    /** Signals `reply_event` when one is set; answers whether it was. Any thread. */
    bool signal_reply_event();

    /** Sends again or gives up every request whose reply is overdue. Called by the processor's
        own timer on the message thread; callable directly. */
    void check_timeouts();

    /** Takes back the oldest outstanding request of (kind, index, block) without waiting for its
        reply (its callback is told `cancelled`), so that a later reply is not taken as its
        answer. Answers whether one was waiting. */
    bool withdraw_request(int kind, int index, int block = -1);

    /** Requests waiting for a reply (kind 0: all). */
    int outstanding_requests(int kind = 0) const;

    /** Replaces the time-out and retry count of later requests. */
    void set_request_options(Request_Options options);
    Request_Options get_request_options() const;

    void add_listener(Listener* l) { listeners.add(l); }
    void remove_listener(Listener* l) { listeners.remove(l); }

    /** True while a requester waits for a requested transfer. */
    std::atomic<bool> awaiting_reply{false};
    /** Patch or multi requests sent and not yet answered. */
    std::atomic<int> pending_requests{0};
    /** The pad byte of names written into outgoing dumps. */
    int name_pad = 32;

    // --- Value codec ---------------------------------------------------------------------

    /** Writes `value` at `offset` of `buffer` (the format's own data when null) in the byte form
        of `type`; false when the format is missing, the offset is -1, the bytes would pass the
        format's length or the value has no byte form. Nothing is written on failure. */
    virtual bool write_value(int kind, int part, int offset, int type, int value, const juce::String& name,
                             juce::uint8* buffer, int low_bit, int high_bit);

    /** Reads a value (see the value codec) and maps it through the parameter's tables and range;
        unset when it cannot be read or lies out of range. */
    virtual int get_sysex_buf(int kind, int part, int offset, int type, const juce::String& name,
                              const juce::uint8* buffer, int low_bit, int high_bit,
                              const std::vector<int>& values, const std::vector<int>& sysex_values,
                              int minimum, int maximum, bool raw, bool keep_byte);

    /** get_sysex_buf with a parameter's fields; part -1 means the parameter's own part. */
    int read_param_value(const Sysex_Field& field, const juce::uint8* buffer, int part = -1, bool raw = false,
                         bool keep_byte = false);

    /** write_value with a parameter's fields. */
    bool write_param_value(const Sysex_Field& field, int value, juce::uint8* buffer);

    /** Reads a field's value including its second offset; unset when unreadable. */
    int read_field(const Sysex_Field& field, const juce::uint8* buffer);

    /** Reads every field of `kind` (part 0) from a dump buffer into `values` (one per field,
        unset when unreadable); answers the number read. With `with_header` the buffer is a whole
        message and offsets move by the format's header length. */
    int decode_values(const std::vector<Sysex_Field>& fields, const juce::uint8* buffer, bool with_header,
                      int kind, std::vector<int>& values);

    /** Zeroes the data and writes every field of `kind` (part 0) with its value, then the raw
        ranges; answers the number of values written, -1 without a format. */
    int encode_values(const std::vector<Sysex_Field>& fields, const std::vector<int>& values,
                      juce::uint8* buffer, bool with_header, int kind);

    /** Writes the fixed ranges (of the processor, then of the format) and a preset's preserved
        ranges into the data that starts at `data`. */
    void apply_raw_ranges(juce::uint8* data, const Sysex_Buffer& format,
                          const std::vector<RawRange>* preserved);

    // --- The value codec over parameters ---------------------------------------------------

    /** The SysEx fields of a parameter record. */
    static Sysex_Field field_of(const Parameter& parameter);

    /** read_param_value with a parameter's own fields. */
    int read_param_value(const Parameter& parameter, const juce::uint8* buffer, int part = -1,
                         bool raw = false, bool keep_byte = false);

    /** write_param_value with a parameter's own fields. */
    bool write_param_value(const Parameter& parameter, int value, juce::uint8* buffer);

    /** Reads one parameter from a preset's image (data bytes, no header) into the preset's
        values: the name, a text, or a value (with its second offset). Answers whether the
        preset's value changed; the name counts as no change. */
    virtual bool load_param_from_sysex(const Parameter& parameter, Sysex_Value_Store& preset,
                                       const juce::uint8* image);

    /** Applies a dump to the live parameters of the format being edited (the link's current kind
        and part; none set: the patch): every parameter of the format, names and texts included.
        A null buffer means the format's own data; with `with_header` offsets move by the header
        length. With `only_changed` only dirty parameters are taken. A parameter whose value
        changed (or every one, with `force`) has its listeners told (on the message thread) and is
        marked for the next control refresh. The dump's data become the format's own data.
        Answers the number of parameters taken. */
    virtual int load_params_from_sysex(const juce::uint8* buffer, bool with_header, bool only_changed,
                                       bool force);

    /** load_params_from_sysex for an explicit format kind and part. */
    virtual int load_params_of(int kind, int part, const juce::uint8* buffer, bool with_header,
                               bool only_changed, bool force);

    /** Encodes a preset's values into a dump buffer of `kind` (length bytes of data behind the
        header with `with_header`): the data are zeroed, every parameter of the format (part 0
        unless the store takes all parts) is written, then the fixed and preserved ranges. A value
        outside its parameter's range is written clamped into it; a parameter the preset holds no
        value for is written at its default, as a preset applied to the pages shows it. Answers the
        number of fields written; 0 for kind -1, -1 when the format has no parameters. */
    virtual int build_outgoing_sysex(Sysex_Value_Store& preset, juce::uint8* buffer, int kind,
                                     bool with_header);

    /** Encodes a preset's values into the data of a dump of `kind` that the preset's image
        holds, changing only what differs from it: a value the data already hold keeps its bytes
        exactly as they are, and so does every byte no parameter covers; a parameter the preset
        holds no value for is written at its default, as build_outgoing_sysex writes it; then the
        fixed and preserved ranges. Answers the number of fields written; 0 for kind -1, -1 when the format
        has no parameters. */
    int update_outgoing_sysex(Sysex_Value_Store& preset, juce::uint8* data, int kind);

    /** Encodes the live parameter values of a format (kind and part; -1: the ones being edited)
        into a dump buffer (null: the format's own data, zeroed first; a given buffer keeps the
        bytes no record covers): every parameter written in its transmitted form, then the fixed
        ranges. Answers the number of values written, -1 without a format. The live form of
        build_outgoing_sysex. */
    virtual int store_live_values(juce::uint8* buffer, int kind, int part, bool with_header);
    /** Names the live patch of a format (kind and part; -1: the one being edited) `name`: its
        name record takes the name, without a send or an edited mark, so that every image of the
        live values encoded later carries it. Message thread. */
    void name_live_patch(int kind, int part, const juce::String& name);

    /** Maps a value before it is written into an outgoing dump; `def` in the base. */
    virtual int convert_sent_value(const Sysex_Value_Store* preset, const Parameter* parameter, int value,
                                   int def)
    {
        return def;
    }

    /** The parameters of a format, in key order, with their SysEx fields. A device gives some
        of them a role of its own (device_role): the image codec then leaves their bytes to the
        device's field hooks. */
    struct Coded_Parameter
    {
        Parameter* parameter = nullptr;
        Sysex_Field field;
        int role = 0;            ///< 0: the byte layout of the field's type; else the device's
        int partner_offset = -1; ///< a second place the device's role writes (-1: none)

        /** How decoding reads the record, planned once when the list is built: `general` goes
            through read_field_in and midi_to_val; `byte` and `pair` read the number straight
            from the data and fall back to the general way for any number outside the planned
            range. */
        enum class Read : juce::uint8
        {
            general,
            byte,
            pair
        };
        Read read = Read::general;
        juce::uint8 mask = 0xFF, shift = 0; ///< a byte's number: (byte & mask) >> shift
        int number_min = 0, number_max = 127; ///< the numbers the general read accepts as they are
        /** The record maps a number n to the value n + value_add (no transmitted range and no
            list); the value still has to lie in the record's range. */
        bool linear = false;
        int value_add = 0;
    };
    /** The coded parameters of format `key` (built from its parameter keys on first use). Hold
        lock_formats while using the result. */
    const std::vector<Coded_Parameter>& coded_parameters(int key);

    // --- The image codec: one encoder and one decoder -----------------------------------------

    /** Which records of a format an image pass takes, and how. */
    struct Image_Pass
    {
        int kind = 1;              ///< the records' format kind
        int part = 0;              ///< the records' part
        bool all_parts = false;    ///< every part of the kind (a preset that keeps all parts)
        bool only_changed = false; ///< live values only: dirty (or, encoding, sent) records alone
        bool keep_held = false;    ///< encoding: a value the data already hold keeps its bytes
        bool unset_as_default = false; ///< encoding: a record without a value takes its default
    };

    /** The one encoder: writes every record of the pass from `source` into `data` (the format's
        data length; bytes of records without a value are left as they are): the name, texts
        (zero-padded), values clamped into their range and sent in their transmitted form, the
        device's fields through its hook, then the fixed ranges and the source's preserved
        ranges. With the pass's `keep_held` a record whose value (name, text) the data already
        hold is not written. Answers the number of fields written. Hold lock_formats. */
    int encode_image(Sysex_Value_Store& source, juce::uint8* data, Sysex_Buffer& format, const Image_Pass& pass);

    /** The one decoder: reads every record of the pass from `data` into `sink` (the name, texts,
        values in value units, the device's fields through its hook) and hands the preserved
        ranges to the sink. Answers the number of values that changed. Hold lock_formats. */
    int decode_image(Sysex_Value_Store& sink, const juce::uint8* data, Sysex_Buffer& format, const Image_Pass& pass);

    /** One record's value in value units read from `data`: its decoder or byte layout, the
        second offset combined in (the combined number is the value, unmapped), otherwise the
        received number mapped by midi_to_val; then convert_received_value. Unset when unreadable. */
    int decode_field(const Sysex_Buffer& format, const Coded_Parameter& coded, const juce::uint8* data);

    /** Writes one record's value (value units) into `data`: clamped into its range, in its
        transmitted form, through its encoder, the device's hook or its byte layout. */
    bool encode_field(Sysex_Buffer& format, const Coded_Parameter& coded, const Sysex_Value_Store* source,
                      int value, juce::uint8* data);

    /** The device's role for a record of its images (0: none) and the offset of the record's
        partner byte. Asked once per record when the coded parameters are built. */
    virtual int device_role(const Sysex_Buffer& format, const Parameter& parameter, int& partner_offset)
    {
        return 0;
    }
    /** Writes a record with a device role (value units, already in range); answers whether the
        record counts as written. */
    virtual bool encode_device_field(const Coded_Parameter& coded, int value, juce::uint8* data) { return false; }
    /** Reads a record with a device role: its value units, or unset. */
    virtual int decode_device_field(const Coded_Parameter& coded, const juce::uint8* data) { return unset_value; }

    // --- Diagnostics ----------------------------------------------------------------------

    /** Writes the data bytes of every processed, complete dump to the fetch file (the MIDI
        monitor's "Save Sysex"; the file is written on the message thread). */
    std::atomic<bool> write_fetch_file{false};
    /** Subtracted from byte indices in the dump diff. */
    int diff_offset = 0;
    /** The fetch file in the user's Documents folder ("patch_fetch.syx"). */
    static juce::File default_fetch_file();

    /** Reads a fetch file (empty path: the default) into the format's own data of its kind (by its
        size; none matching: the kind being edited) and finishes it as a fetched dump with an
        empty name. With Ctrl held the bytes go to raw_dump_hook instead. */
    virtual void load_fetch_file(const juce::String& path);
    /** Feeds a fetch file (empty path: the default) to the scan as a message received on port 0:
        a complete message as it stands, the data-only form the scan writes wrapped into the edit
        buffer dump of its kind first. Files that are neither are ignored. */
    virtual void replay_fetch_file(const juce::String& path);
    /** Sends a fetch file's image (empty path: the default) to the edit buffer through upload. */
    virtual void upload_fetch_file(const juce::String& path);
    /** The edit-buffer dump message of an image (for the replay); none in the base. */
    virtual std::vector<juce::uint8> dump_for_image(const std::vector<juce::uint8>& image) { return {}; }

    /** Starts (a path) or advances (empty) the parameter sweep trace. */
    void dump_to_text(const juce::String& path);
    /** The path of the traced parameter (empty when idle) and its step (-1 when idle). */
    juce::String get_trace_path() const;
    int get_trace_step() const noexcept { return trace_step.load(); }
    /** The trace file of a parameter path in Documents: the path made a plain file name, ".txt". */
    static juce::File trace_file_for(const juce::String& path);
    /** The pause between a trace step's controller and its fetch (250 ms). */
    std::atomic<int> trace_fetch_delay_ms{250};
    /** Keeps a copy of a sent image as the reference of the next dump comparison. */
    void keep_sent_image(const juce::uint8* image, int length);
    /** The bytes of the last comparison: (new, old, index) triples. */
    std::vector<int> get_diff_entries() const;

    // --- Whole dumps and presets ---------------------------------------------------------

    /** Decodes a whole dump of `kind` (part 0) into a preset's values (a preset's own through
        Preset_Values): its verbatim ranges (then commit_ranges), its name, its texts and values.
        With `with_header` the buffer is a whole message. Answers the number of values that
        changed, 0 for kind -1, -1 when the kind has no format or no parameters. */
    virtual int set_preset_from_sysex(Sysex_Value_Store& preset, const juce::uint8* buffer, int kind,
                                      bool with_header);

    /** Writes the live parameter values of the kind and part being edited into a dump buffer
        (null: the format's own data, zeroed first), then the fixed ranges; with `only_changed`
        only parameters that are dirty or marked sent. Answers the number of fields written. */
    virtual int store_sysex(juce::uint8* buffer, bool with_header, bool only_changed);

    /** The parameters of `kind` and format part `part` that have a place in its dumps: those the
        format lists by SysEx key, else those of the MIDI processor's table. */
    std::vector<Parameter*> format_parameters(const Sysex_Buffer& format, int kind, int part);

protected:
    /** A text line for the MIDI monitor. */
    void log_text(const juce::String& text, bool force = false);

    /** Marks a received message as a reply that is refused for `reason`: the scan reports it
        once with what arrived, and a request that times out afterwards says its reply was
        refused instead of that none came. */
    void refuse_reply(Scan_Result& result, const juce::String& reason);
    /** The one monitor line of a refused reply: why, its length and its first bytes. */
    void report_refusal(const juce::uint8* data, int length, const juce::String& label);

    /** Shows an outgoing message in the monitor with its label and sends it on port 0. */
    bool send_labelled(const std::vector<juce::uint8>& message, const juce::String& label);

    /** Sends a request and tracks it until its reply (complete_request), a time-out after every
        retry, or cancellation; `done` is reset before sending and signalled by the reply. Answers false,
        and tracks nothing, when the send is refused. Kind 1 and 2 requests count in
        `pending_requests`. `index` is -1 for the edit buffer; `block` -1 unless a wavetable
        block is asked for. */
    bool send_request(int kind, int index, int block, std::vector<juce::uint8> message,
                      const juce::String& label, Event_Ptr done, Request_Callback callback);

    /** An outstanding request taken by its reply, finished once the reply has been stored. */
    struct Claimed_Request
    {
        bool valid = false;
        Event_Ptr done;
        Request_Callback callback;
    };

    /** Takes the oldest outstanding request that a reply of (kind, index, block) answers; invalid
        when no request waits for that reply. */
    Claimed_Request claim_request(int kind, int index, int block);

    /** Signals the request's event (when the reply was stored) and tells its callback. */
    static void finish_request(Claimed_Request& claim, bool stored);

    /** claim_request and finish_request in one; false when no request waits for the reply. */
    bool complete_request(int kind, int index, int block);

    /** Writes the live values of (kind, part) into `data` (the format's data length) with the
        one encoder; with `only_changed` only records that are dirty or marked sent. */
    int store_live_image(juce::uint8* data, Sysex_Buffer& format, int kind, int part, bool only_changed);

    /** Reads a value of `type` at `offset` of a format's data (see get_sysex_buf). */
    int read_in_format(const Sysex_Buffer& format, int offset, int type, const juce::String& name,
                       const juce::uint8* buffer, int low_bit, int high_bit, const std::vector<int>& values,
                       const std::vector<int>& sysex_values, int minimum, int maximum, bool raw, bool keep_byte);

    /** Writes a value of `type` at `offset` of a format's data (see write_value). */
    static bool write_in_format(const Sysex_Buffer& format, int offset, int type, int value, juce::uint8* buffer,
                                int low_bit, int high_bit);

    /** A field's number (with its second offset combined in) read from a format's data. */
    int read_field_in(const Sysex_Buffer& format, const Sysex_Field& field, const juce::uint8* buffer);

    /** Runs `fn` on the message thread unless this processor has been destroyed by then. */
    void post(std::function<void()> fn);

    /** Tells a request's callback on the message thread. */
    static void tell(const Request_Callback& callback, Request_Outcome outcome);

    MIDIProcessor* midi;
    juce::ListenerList<Listener> listeners;
    Hooks hooks;
    SysexFormats formats;
    /** The table's parameters at the positions of their running indices (null where none). */
    std::vector<Parameter*> params_by_index;
    /** The parameter of a running index, or null. */
    Parameter* param_at(int index) const
    {
        return index >= 0 && (size_t)index < params_by_index.size() ? params_by_index[(size_t)index] : nullptr;
    }

private:
    struct Pending_Request
    {
        int kind = 0, index = -1, block = -1;
        std::vector<juce::uint8> message;
        juce::String label;
        juce::uint32 sent_at = 0;
        int attempts = 1;
        Request_Options options;
        Event_Ptr done;
        Request_Callback callback;
        juce::String refusal; // why a reply that arrived meanwhile was refused
    };

    class Timeout_Timer;

    bool scan_tuning_dump(Scan_Result& result, const juce::uint8* data, int length);
    /** Replaces the fetch file with `bytes` (message thread; nothing for no bytes). */
    static void write_fetch_bytes(const std::vector<juce::uint8>& bytes);
    void run_dump_diff();
    void trace_step_after_fetch();
    void start_trace_step();
    Parameter* find_parameter_by_path(const juce::String& path);
    static std::vector<juce::uint8> read_file(const juce::String& path);
    bool send_on_port0(const std::vector<juce::uint8>& message);
    void start_timeout_timer();

    std::atomic<Sysex_Link*> link{nullptr};
    mutable std::recursive_mutex format_mutex;

    mutable std::mutex request_mutex;
    std::deque<Pending_Request> requests;
    Request_Options request_options;

    mutable std::mutex reply_mutex;
    Event_Ptr reply_event;

    mutable std::mutex fetch_mutex;
    std::vector<juce::uint8> fetch_bytes;
    std::vector<juce::uint8> previous_fetch;
    std::vector<int> diff_entries;

    /** A format's coded parameters, and the same parameters in path order (for sources that
        give many values at once). */
    struct Coded_Format
    {
        std::vector<Coded_Parameter> list;
        std::vector<const Parameter*> by_path;
        std::vector<size_t> path_order; ///< position in `list` of each entry of `by_path`
    };
    const Coded_Format& coded_format(int key);
    std::map<int, Coded_Format> coded_cache;

    mutable std::mutex trace_mutex;
    juce::String trace_path;
    std::atomic<int> trace_step{-1};

    std::unique_ptr<Timeout_Timer> timer;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

} // namespace qvr_midi
