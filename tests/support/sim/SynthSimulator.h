#pragma once

#include "doubles/InMemoryMidiDevices.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace tq_sim
{

/** The operation mode of the simulated instrument. */
enum class Mode
{
    vire,
    zurezu
};

/** A simulated Vire / Zurezu for tests. It attaches to the far end of an in-memory device and
    answers what the instrument answers: the identity reply, patch and multi requests (edit
    buffer and memory slots) with their 527- and 1039-byte dumps, wavetable header and block
    requests, tuning dump requests; it stores uploads in its memory, applies CC and NRPN to its
    edit buffer (echoing them when asked) and loads memory on program changes.

    Replies are queued to the plug-in's input, so `InMemoryMidiDevices::drain()` (or this
    simulator's drain(), which also releases delayed replies) delivers them on the test thread;
    with threaded delivery the service's thread delivers them.

    Misbehaviour for error tests: silence, late replies (after a number of drains or a time on
    qvr_platform::millis()), dropped or truncated replies, another instrument's identity. */
class Synth_Simulator
{
public:
    static constexpr int memory_slots = 512;     ///< four banks of 128
    static constexpr int patch_length = 510;     ///< patch image
    static constexpr int multi_length = 1022;    ///< multi image
    static constexpr int wavetables = 10;        ///< user wavetable slots
    static constexpr int wave_block_bytes = 514; ///< data bytes per wavetable block
    static constexpr int tuning_tables = 16;

    /** The identity the simulator answers with. */
    enum class Identity
    {
        own,         ///< the family of its mode
        vire,        ///< always the Vire family
        zurezu,      ///< always the Zurezu family
        other_maker, ///< an identity reply of another manufacturer
        none         ///< no identity reply
    };

    /** One user wavetable: seven name characters and five blocks of data. */
    struct Wavetable
    {
        juce::String name;
        std::vector<juce::uint8> data; ///< 5 x 514 bytes
    };

    /** One tuning table: a name and, per note, its target note and offset (1/256 semitone). */
    struct Tuning
    {
        juce::String name;
        std::array<int, 128> note{};
        std::array<int, 128> offset{};
    };

    /** Attaches to the device of that name (registering it when missing). */
    Synth_Simulator(qvr_platform::InMemoryMidiDevices& devices, const juce::String& device_name,
                    Mode mode = Mode::vire);
    ~Synth_Simulator();

    Synth_Simulator(const Synth_Simulator&) = delete;
    Synth_Simulator& operator=(const Synth_Simulator&) = delete;

    /** The header bytes of a mode (F0 included). */
    static std::vector<juce::uint8> header_of(Mode mode);

    // --- Memory ---------------------------------------------------------------------------

    std::vector<juce::uint8> patch(int index) const;
    void set_patch(int index, const std::vector<juce::uint8>& image);
    std::vector<juce::uint8> edit_patch() const;
    void set_edit_patch(const std::vector<juce::uint8>& image);
    std::vector<juce::uint8> multi(int index) const;
    void set_multi(int index, const std::vector<juce::uint8>& image);
    std::vector<juce::uint8> edit_multi() const;
    void set_edit_multi(const std::vector<juce::uint8>& image);
    Wavetable wavetable(int slot) const;
    void set_wavetable(int slot, const Wavetable& table);
    Tuning tuning(int index) const;
    void set_tuning(int index, const Tuning& table);

    /** A patch image with a name and pseudo-random 7-bit contents (deterministic by seed). */
    static std::vector<juce::uint8> make_patch(const juce::String& name, int seed);

    /** The 408-byte tuning dump of a table under program number `program` (table index + 1). */
    static std::vector<juce::uint8> make_tuning_dump(const Tuning& table, int program);

    // --- Behaviour ------------------------------------------------------------------------

    /** Answers nothing at all. */
    void set_silent(bool silent);
    /** Holds each reply back while this many drain() calls pass; the next one sends it. */
    void delay_replies_by_drains(int drains);
    /** Holds each reply back for this many milliseconds of qvr_platform::millis(). */
    void delay_replies_by_ms(int ms);
    /** Drops the next `n` replies. */
    void drop_next_replies(int n);
    /** Cuts the next `n` replies to their first `keep` bytes plus F7. */
    void truncate_next_replies(int n, int keep);
    /** Leaves unanswered the requests with this command byte (40-47) numbered `first` to
        `first` + `count` - 1, counting from 1 every such request received from now on (resends
        included). */
    void drop_replies_to(juce::uint8 command, int first, int count);
    /** Sends any bytes to the plug-in as the instrument's own message (unasked dumps, foreign or
        malformed messages). */
    void send_raw(const std::vector<juce::uint8>& bytes);
    /** The header message (23 bytes) and block k (531 bytes) the instrument sends for a
        wavetable. */
    std::vector<juce::uint8> wave_header_of(int slot) const { return wave_header_message(slot); }
    std::vector<juce::uint8> wave_block_of(int slot, int block) const
    {
        return wave_block_message(slot, block);
    }
    /** A dump message of the instrument: command, bank and slot bytes, image. */
    std::vector<juce::uint8> dump_of(juce::uint8 command, int bank_byte, int slot_byte,
                                     const std::vector<juce::uint8>& image) const
    {
        return dump(command, bank_byte, slot_byte, image);
    }

    /** Chooses the identity reply. */
    void set_identity(Identity identity);
    /** Echoes every received controller back. */
    void set_echo_controllers(bool echo);

    /** Sends delayed replies that are due; answers how many. */
    int release_due();
    /** Sends the delayed replies whose drains have passed (and counts one more for the others),
        then delivers everything queued (the service's drain) until nothing is left. Answers the
        messages delivered. */
    int drain();
    /** Releases due replies from a thread of its own every millisecond (threaded delivery). */
    void start_release_thread();

    // --- The instrument's own controls ----------------------------------------------------

    /** Turns a controller on the instrument: applied to the edit buffer and sent. */
    void turn_controller(int channel, int cc, int value);
    /** Selects memory `index` on the instrument: loaded into the edit buffer; CC 32 and the
        program change are sent. */
    void select_program(int index, int channel = 1);
    /** Sends memory patch `index` (-1: the edit buffer) unasked, as the instrument's own dump
        function does (cmd 01 with its bank and slot bytes, or cmd 00). */
    void send_patch_dump(int index);

    // --- Observation ----------------------------------------------------------------------

    /** Every SysEx message (F0 ... F7) the plug-in sent, in order. */
    std::vector<std::vector<juce::uint8>> received_sysex() const;
    /** Device requests and dumps with this command byte that the plug-in sent in the mode's header. */
    int count_received(juce::uint8 command) const;
    /** Every non-SysEx message the plug-in sent. */
    std::vector<juce::MidiMessage> received_midi() const;
    /** Replies the simulator sent (after delays, drops and cuts). */
    int replies_sent() const;
    /** Forgets what was received. */
    void clear_received();

private:
    // Held replies keep their bytes: erasing from a vector move-assigns its elements, and JUCE's
    // MidiMessage move assignment does not free the target's own SysEx data.
    struct Held
    {
        std::vector<juce::uint8> bytes;
        int drains_left = 0;
        bool by_time = false;
        juce::uint32 due = 0;
    };

    void on_message(const juce::MidiMessage& message);
    void on_sysex(const std::vector<juce::uint8>& bytes);
    void on_dialect(const std::vector<juce::uint8>& bytes);
    void on_controller(int channel, int cc, int value);
    void apply(int channel, int offset, juce::uint8 byte);
    void reply(std::vector<juce::uint8> bytes);
    std::vector<juce::uint8> dump(juce::uint8 command, int bank, int slot,
                                  const std::vector<juce::uint8>& image) const;
    std::vector<juce::uint8> wave_header_message(int slot) const;
    std::vector<juce::uint8> wave_block_message(int slot, int block) const;
    static bool valid_index(int index) { return index >= 0 && index < memory_slots; }

    qvr_platform::InMemoryMidiDevices& devices;
    qvr_platform::InMemoryMidiDevices::Endpoint* endpoint = nullptr;
    const Mode mode;

    mutable std::recursive_mutex mutex;
    std::vector<std::vector<juce::uint8>> patches, multis;
    std::vector<juce::uint8> edit, edit_multi_image;
    std::vector<Wavetable> waves;
    std::vector<Tuning> tunings;
    std::map<int, int> nrpn_msb, nrpn_lsb, bank;
    struct Drop_Window
    {
        int seen = 0, first = 0, count = 0;
    };
    std::map<int, Drop_Window> drop_windows;
    int upload_wave_slot = -1;

    bool silent = false, echo = false;
    int delay_drains = 0, delay_ms = 0, drop_count = 0, truncate_count = 0, truncate_keep = 0;
    Identity identity = Identity::own;
    std::vector<Held> held;
    int replies = 0;

    std::vector<std::vector<juce::uint8>> sysex_log;
    std::vector<juce::MidiMessage> midi_log;

    std::atomic<bool> quit{false};
    std::thread release_thread;
};

} // namespace tq_sim
