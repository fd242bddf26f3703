#include "midi/mts/TuningTable.h"

#include "midi/mts/MtsDump.h"

namespace qvr_midi
{
namespace TuningData
{

void TuningTable::reset()
{
    for (int n = 0; n < num_notes; ++n)
        entries[(size_t) n] = {n, 0};
}

Entry TuningTable::get_entry(int note) const noexcept
{
    if (note < 0 || note >= num_notes)
        return {juce::jlimit(0, 127, note), 0};
    return entries[(size_t) note];
}

void TuningTable::set_entry(int note, int target, int offset) noexcept
{
    if (note < 0 || note >= num_notes)
        return;
    entries[(size_t) note] = {juce::jlimit(0, 127, target), juce::jlimit(0, 255, offset)};
}

std::vector<juce::uint8> TuningTable::get_mts_data() const
{
    std::vector<juce::uint8> body;
    body.reserve(mts_body_size);

    // A byte of 80 or above inside SysEx would end or corrupt the message on the wire.
    const auto chars = name.toUTF32();
    for (int i = 0; i < name_length; ++i)
    {
        const auto c = i < name.length() ? static_cast<juce::uint32>(chars[i]) : 0x20u;
        body.push_back(c >= 0x20 && c < 0x7F ? static_cast<juce::uint8>(c) : static_cast<juce::uint8>('?'));
    }

    for (const auto& e : entries)
    {
        body.push_back(static_cast<juce::uint8>(e.target & 0x7F));
        body.push_back(static_cast<juce::uint8>((e.offset >> 1) & 0x7F));
        body.push_back(static_cast<juce::uint8>((e.offset << 6) & 0x7F));
    }

    body.push_back(0x00); // checksum, filled in by make_tuning_dump
    body.push_back(0xF7);
    return body;
}

bool TuningTable::set_from_mts(const juce::uint8* data, int length)
{
    if (!is_mts_bulk_dump(data, length))
        return false;

    const auto* name_bytes = data + mts::name_offset - 1;
    name = juce::String(reinterpret_cast<const char*>(name_bytes), (size_t) name_length).trimEnd();

    const auto* entry_bytes = data + mts::entries_offset - 1;
    for (int n = 0; n < num_notes; ++n)
    {
        const auto* e = entry_bytes + 3 * n;
        entries[(size_t) n] = {e[0], ((e[1] << 7) | e[2]) >> 6};
    }
    return true;
}

} // namespace TuningData
} // namespace qvr_midi
