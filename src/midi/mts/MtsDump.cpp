/*
 * Builds outgoing tuning dumps and requests, and recognises incoming dumps. Outgoing messages run
 * from F0 to F7, whereas received data lacks both, so each offset counted from F0 is one lower
 * there. The sender fetches a table through the seams, builds the dump and passes it on; an empty
 * dump stands for a program number out of range and is not sent.
 */
#include "midi/mts/MtsDump.h"

#include <iterator>

namespace qvr_midi
{

std::vector<juce::uint8> make_tuning_dump(const TuningData::TuningTable& table, int program)
{
    const int number = program + 1;
    if (number < 1 || number > mts::max_program_number)
        return {};

    std::vector<juce::uint8> dump(std::begin(mts::dump_header), std::end(mts::dump_header));
    dump[mts::program_offset] = static_cast<juce::uint8>(number);

    // The body adds 16 name bytes, 384 entry bytes, the checksum place and F7, 402 in all, to the
    // six header bytes.
    const auto body = table.get_mts_data();
    dump.insert(dump.end(), body.begin(), body.end());
    jassert((int) dump.size() == mts::dump_size);

    juce::uint8 checksum = 0;
    // Starts at 1 to leave out F0, and runs after the program number is set because that byte
    // counts too.
    for (int i = 1; i < mts::checksum_offset; ++i)
        checksum ^= dump[(size_t) i];
    dump[mts::checksum_offset] = checksum & 0x7F;
    return dump;
}

std::vector<juce::uint8> make_tuning_dump_request(int index)
{
    const int number = index + 1;
    if (number < 1 || number > mts::max_program_number)
        return {};

    std::vector<juce::uint8> request(std::begin(mts::dump_request), std::end(mts::dump_request));
    request[mts::program_offset] = static_cast<juce::uint8>(number);
    return request;
}

bool is_mts_bulk_dump(const juce::uint8* data, int length) noexcept
{
    if (data == nullptr || length != mts::dump_size - 2)
        return false;
    // The prefix begins with F0, which the data lacks, hence the shift by one.
    for (int i = 1; i < (int) std::size(mts::dump_prefix); ++i)
        if (data[i - 1] != mts::dump_prefix[i])
            return false;
    for (int i = 0; i < length; ++i)
        if (data[i] >= 0x80)
            return false;
    return true;
}

bool mts_checksum_ok(const juce::uint8* data, int length) noexcept
{
    if (data == nullptr || length < 2)
        return false;
    juce::uint8 checksum = 0;
    for (int i = 0; i < length - 1; ++i)
        checksum ^= data[i];
    return (checksum & 0x7F) == data[length - 1];
}

int mts_dump_table_index(const juce::uint8* data, int length, int num_tables) noexcept
{
    if (!is_mts_bulk_dump(data, length))
        return -1;
    // Program number 0 becomes -1 here and is refused below.
    const int index = data[mts::program_offset - 1] - 1;
    return index >= 0 && index < num_tables ? index : -1;
}

bool TuningDumps::send_tuning_table(int index, int program, bool use_working)
{
    // The stored table's name, with the live entries when a working send asks for them.
    TuningData::TuningTable table;
    if (!seams.stored_table || !seams.send_sysex || !seams.stored_table(index, table))
        return false;
    // If the live table cannot be had, the stored entries go out instead and the send still counts
    // as good.
    if (TuningData::TuningTable working; use_working && seams.working_table && seams.working_table(working))
        table.copy_entries_from(working);

    const auto dump = make_tuning_dump(table, program == -1 ? index : program);
    return !dump.empty() && seams.send_sysex(dump);
}

} // namespace qvr_midi
