#pragma once

#include "midi/sysex/Sysex_Processor.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace qvr_tq::Vire
{
class Wavetables;

/** The SysEx dialect of the Vire and the Zurezu: the header of each operation mode, the requests
    for patches, multis and wavetables, the dumps that send and store them, the formats of each
    mode with their init patches and decoders, and the dispatcher of received dumps.

    Message layout (byte 0 is F0): header bytes 0-7, command byte 8. Requests are 15 bytes
    (header, command, five argument bytes, F7). Patch dumps are 527 bytes and multi dumps 1039:
    header, command, 00 00 00, bank byte, slot byte, 00 00, the image from byte 16, F7. Memory
    positions are one index over banks of 128 slots: bank byte index / 128 + 1, slot byte
    index % 128. */
class Sysex_Processor : public qvr_midi::Sysex_Processor
{
public:
    /** Which object registers the formats: the two differ in the header pattern and in the
        length of the wavetable's name field. */
    enum class Registrar
    {
        application,
        midi_processor
    };

    /** Image and message sizes. */
    static constexpr int header_length = 16;       ///< header, command and arguments before an image
    static constexpr int patch_length = 510;       ///< patch image
    static constexpr int multi_length = 1022;      ///< multi image
    static constexpr int wavetable_length = 2669;  ///< wavetable image
    static constexpr int request_length = 15;      ///< every request
    static constexpr int patch_dump_length = 527;  ///< header + patch image + F7
    static constexpr int multi_dump_length = 1039; ///< header + multi image + F7
    static constexpr int wave_header_length = 23;  ///< wavetable header message
    static constexpr int wave_block_length = 531;  ///< wavetable block message
    static constexpr int memory_slots = 512;       ///< four banks of 128

    explicit Sysex_Processor(qvr_midi::MIDIProcessor* midi);
    ~Sysex_Processor() override;

    // --- Operation mode and formats --------------------------------------------------------

    /** Whether the Zurezu header and formats are in force (set by set_vire / set_zurezu). */
    bool is_zurezu_mode() const noexcept { return zurezu_mode.load(); }

    /** Switches the header only (the application state's mode flag mirrors into this). */
    void set_zurezu_mode(bool on) noexcept { zurezu_mode = on; }

    /** Vire mode: registers the patch and wavetable formats in this processor's registry. */
    void set_vire(Registrar who = Registrar::midi_processor);

    /** Zurezu mode: registers the patch, multi and wavetable formats. */
    void set_zurezu(Registrar who = Registrar::midi_processor);

    /** Registers a mode's formats in any registry (the parameter table's included). */
    static void register_formats(qvr_midi::SysexFormats& formats, bool zurezu, Registrar who);

    /** The 510-byte init patch of a mode. */
    static std::vector<juce::uint8> init_patch(bool zurezu);

    /** The 1022-byte init multi: both parts the Zurezu init patch under the part names' default
        text, the multi's own records at their defaults. */
    static std::vector<juce::uint8> init_multi();

    /** The decoder of a dump format: the image and name of one complete dump of `kind` (1 patch,
        2 multi), bank = bank byte - 1 and slot = slot byte. A message shorter than a whole
        dump, or not framed by F0 and F7, decodes to nothing. */
    static qvr_midi::Sysex_Decoder make_decoder(int kind);

    /** The header of the current mode: eight bytes with F0, seven without. */
    std::vector<juce::uint8> make_header(bool with_f0) const override;

    /** The eight header bytes (F0 included) of a mode. */
    static std::vector<juce::uint8> header_of_mode(bool zurezu);

    /** Whether an identity reply (data bytes without F0 and F7) comes from the instrument of the
        current mode: 15 bytes matching its identity pattern. */
    bool identity_accepted(const std::vector<juce::uint8>& reply) const;

    /** In Zurezu mode adds the fixed bytes 7F at 412 and 3C at 414 to the patch format. */
    void format_setup_hook() override;
    void add_fixed_bytes();

    /** The base's coverage check; in Zurezu mode also the multi format. */
    void check_format(const std::vector<qvr_midi::Coverage_Entry>& parameters) override;
    using qvr_midi::Sysex_Processor::check_format;

    // --- Messages to the synthesizer -------------------------------------------------------

    /** The request of `kind` (1 patch, 2 multi, 4 wavetable): the edit buffer, or memory index
        `index` with `from_memory`; for wavetables the header of wavetable `index`, or block
        `value` of it once its header has arrived. Empty when an argument is out of range. */
    std::vector<juce::uint8> make_request(int kind, int value, bool from_memory, int index) const;

    /** A dump of `kind` (1 patch, 2 multi): for memory index `index`, or for the edit buffer when
        `index` is -1. Empty when the index or an image byte is out of range. */
    std::vector<juce::uint8> make_dump(int kind, int index, const juce::uint8* image) const;

    /** Requests a dump; kind 0 only arms `event`. Answers false when nothing was sent. */
    bool fetch(int kind, int value, bool from_memory, int index, Event_Ptr event = {},
               Request_Callback callback = {}) override;

    /** Sends an image (null: the format's own data) to the edit buffer. */
    bool send_current(int kind, int part, const juce::uint8* image) override;

    /** Stores an image (null: the format's own data) in memory slot `target`. */
    bool upload(int kind, int part, const juce::uint8* image, int target, Event_Ptr done = {}) override;

    /** Stores a preset of a store in memory slot `target` (-1: its own index `source`). */
    bool upload_patch(int kind, int part, bool from_store, int source, int target, int extra,
                      bool use_format_image, Event_Ptr done = {});

    /** The dump message of an image (null: the live values) for memory index `index`, or for the
        edit buffer when `index` is -1; a patch dump of the image's first 510 bytes for kind 1. */
    Dump_Message build_dump(const juce::uint8* image, int index, int kind = 1);
    /** A backup message must also be a patch, multi or wavetable message of the current
        operation mode with its exact length. */
    juce::String check_raw_message(const juce::uint8* bytes, int length) const override;

    /** The dump message of stored patch `index` (-1: the current one). */
    Dump_Message dump_message_for_index(int index) override;

    /** Writes sent dumps to "patch_send.syx" / "multi_send.syx" in Documents. */
    std::atomic<bool> save_sysex_files{false};

    // --- Oscillator waves --------------------------------------------------------------------

    /** One model value per oscillator from its wave and wavemore bytes (Wave_Coupling::merge). */
    static int merge_osc_wave(int wave, int wavemore) noexcept;

    /** The wave byte (capped at 4) and the wavemore byte (at least 4) of a model value
        (Wave_Coupling::split). */
    static std::pair<int, int> split_osc_wave(int value) noexcept;

    /** The model wave values of an image: 3 for a patch, 6 for a multi (part A first). */
    static std::vector<int> read_osc_waves(int kind, const juce::uint8* image);

    /** Writes the wave and wavemore bytes of each value into an image; values outside 0-127 are
        left out. Answers the number written. */
    static int write_osc_waves(int kind, juce::uint8* image, const std::vector<int>& values);

    // --- The image codec's device fields -------------------------------------------------------

    /** Each oscillator's "/wave" record holds the model value and writes both bytes; its
        "/wavemore" record is written by the wave record. */
    int device_role(const qvr_midi::Sysex_Buffer& format, const qvr_midi::Parameter& parameter,
                    int& partner_offset) override;
    /** The wave record's model value split into the wave and the wavemore byte. */
    bool encode_device_field(const Coded_Parameter& coded, int value, juce::uint8* data) override;
    /** The wave record's model value merged from the wave and the wavemore byte. */
    int decode_device_field(const Coded_Parameter& coded, const juce::uint8* data) override;
    /** The edit-buffer dump of a patch or multi image (by its length). */
    std::vector<juce::uint8> dump_for_image(const std::vector<juce::uint8>& image) override;
    /** The wave records of a format: oscillators 1 to 3 (kind 1), or part A's then part B's (kind
        2); null where a record is missing. Hold lock_formats while using them. */
    std::vector<qvr_midi::Parameter*> wave_parameters(int kind);

    // --- Receiving --------------------------------------------------------------------------

    /** Classifies a received message of port 0 or 5 by the current mode's header and command,
        checks its exact length, and takes patch and multi dumps that answer an outstanding
        request (by command: 00/02 the edit buffer, 01/03 the memory slot they name). A replayed
        fetch file (`flag`) is taken without a request. */
    void process_sysex(qvr_midi::Scan_Result& result, int port, const juce::uint8* data, int length,
                       bool flag) override;

    /** Wavetable transfer state, used by the read-back. */
    std::atomic<bool> wave_fetch_active{false};
    std::atomic<bool> wave_header_received{false};

    // --- Wavetables -------------------------------------------------------------------------

    /** The store the read-back fills (null: the wavetables are read and dropped). Set before
        any traffic; the store must outlive the traffic. */
    void set_wavetables(Wavetables* store) noexcept { wavetables = store; }
    Wavetables* get_wavetables() const noexcept { return wavetables.load(); }

    /** Told once when a read-back ends: `complete` after wavetable 9 (on the MIDI input
        thread), false when it was abandoned (on the message thread). Set before any traffic. */
    std::function<void(bool complete)> on_wave_readback_end;

    /** Starts reading the ten user wavetables back: requests the header of wavetable 0. Each
        answer requests the next message; a request left unanswered after its retries abandons
        the read-back with a monitor line. Answers false when nothing could be sent (the
        read-back then counts as abandoned). */
    bool start_wave_readback();

    /** The reassembled messages of the wavetable being read (a copy). */
    std::vector<juce::uint8> get_wave_buffer() const;

    /** Sends a wavetable file to user slot `slot` (0-9): the header message, then the five
        blocks, each with byte 14 set to the slot and the current mode's header; monitor labels
        "Send wave: s: name: n" and "Send wave: s: part k". Refuses (false) a slot outside 0-9
        and anything that is not a well-formed 2678-byte wavetable file. */
    bool send_wave(int slot, const juce::MemoryBlock& file);

private:
    bool take_dump(qvr_midi::Scan_Result& result, int kind, bool memory, const juce::uint8* data, int length,
                   bool replay);
    void take_wave_header(qvr_midi::Scan_Result& result, const juce::uint8* data, int length);
    void take_wave_block(qvr_midi::Scan_Result& result, const juce::uint8* data, int length);
    void finish_wavetable(int slot, const std::vector<juce::uint8>& file);
    bool request_wave(int slot, int block);
    void wave_request_failed(juce::uint32 generation, int slot, int block, Request_Outcome outcome);
    void end_wave_readback(bool complete);
    void refuse(qvr_midi::Scan_Result& result, const juce::String& reason);
    void write_sent_file(int kind, const std::vector<juce::uint8>& message);

    std::atomic<bool> zurezu_mode{false};
    std::atomic<Wavetables*> wavetables{nullptr};

    /** The read-back in progress (guarded by wave_mutex): its generation, the wavetable whose
        messages arrive, the next block expected, and the messages so far. */
    mutable std::mutex wave_mutex;
    juce::uint32 wave_generation = 0;
    int wave_slot = -1;
    int wave_next_block = 0;
    std::vector<juce::uint8> wave_buffer;
    /** Expires with the processor: a request's callback told later does nothing. */
    std::shared_ptr<int> wave_token = std::make_shared<int>(0);
};

} // namespace qvr_tq::Vire
