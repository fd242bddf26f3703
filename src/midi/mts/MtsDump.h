#pragma once

#include "midi/sysex/SysexTemplates.h"
#include "midi/mts/TuningTable.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace qvr_midi
{

/** MIDI Tuning Standard messages (universal non-real-time, device ID 00, sub-ID 08), built from
    the shared SysEx templates of the same names; FF marks the place-holder of the tuning program
    number. */
namespace mts
{
/** Bulk tuning dump request: F0 7E 00 08 00 <program> F7. */
inline constexpr const auto& dump_request = template_bytes::mts_dump_request;
/** What every received bulk tuning dump starts with. */
inline constexpr const auto& dump_prefix = template_bytes::mts_dump_prefix;
/** The first six bytes of an outgoing bulk tuning dump. */
inline constexpr const auto& dump_header = template_bytes::mts_dump_header;

/** Bytes of a whole bulk dump, F0 to F7. */
constexpr int dump_size = 408;
/** Bytes of a request, F0 to F7. */
constexpr int request_size = 7;
/** Offsets within a whole message (from F0). */
constexpr int program_offset = 5;
constexpr int name_offset = 6;
constexpr int entries_offset = 22;
constexpr int checksum_offset = 406;
/** Highest tuning program number a message can carry. */
constexpr int max_program_number = 127;
} // namespace mts

/** The 408-byte bulk dump of `table` with tuning program number `program` + 1, checksum being the
    XOR of bytes 1 to 405 AND 7F. Empty when program + 1 is outside 1 to 127. */
std::vector<juce::uint8> make_tuning_dump(const TuningData::TuningTable& table, int program);

/** The 7-byte request for tuning table `index` (program number index + 1); empty when the number
    is outside 1 to 127. */
std::vector<juce::uint8> make_tuning_dump_request(int index);

/** Whether a received SysEx message is a complete bulk tuning dump: `data` starts after F0 and
    `length` counts the bytes between F0 and F7, which must be exactly 406, start with 7E 00 08 01
    and hold only 7-bit bytes. */
bool is_mts_bulk_dump(const juce::uint8* data, int length) noexcept;

/** Whether a received bulk dump (data after F0, `length` bytes up to the F7) carries the right
    checksum: the exclusive OR of every byte before it, AND 7F. */
bool mts_checksum_ok(const juce::uint8* data, int length) noexcept;

/** The table index a received bulk dump is for (its program number minus 1), or -1 when the
    message is no complete bulk dump or the index is not below `num_tables`. */
int mts_dump_table_index(const juce::uint8* data, int length, int num_tables) noexcept;

/** Sends tuning tables to the synthesizer and asks it for them, through seams that the MIDI
    engine points at its tuning store, its live table, its SysEx output and its SysEx processor's
    reply event. Runs on the calling thread; every call builds its own message. */
class TuningDumps
{
public:
    /** What the sender needs from the engine. */
    struct Seams
    {
        /** Copies stored table `index` of the tuning store (with its name) into `out`; false when
            there is none. */
        std::function<bool(int index, TuningData::TuningTable& out)> stored_table;
        /** Copies the live table whose entries a working send uses into `out`; false when none. */
        std::function<bool(TuningData::TuningTable& out)> working_table;
        /** Sends one complete SysEx message on the synthesizer's port, no retry; answers whether it
            went out. */
        std::function<bool(const std::vector<juce::uint8>& message)> send_sysex;
    };

    explicit TuningDumps(Seams seams) : seams(std::move(seams)) {}

    TuningDumps(const TuningDumps&) = delete;
    TuningDumps& operator=(const TuningDumps&) = delete;

    /** Sends stored table `index` as a bulk dump with program number (program, or index when
        program is -1) + 1. With `use_working` the entries are those of the live table under the
        stored table's name. Answers false when there is no such table, the number is out of
        range or the send was refused. */
    bool send_tuning_table(int index, int program, bool use_working);

private:
    Seams seams;
};

} // namespace qvr_midi
