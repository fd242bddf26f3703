/*
 * Converts a tuning table between its entries in memory, the text kept in the property store and
 * the bytes of a MIDI bulk dump. The text holds just the notes that differ from identity, which is
 * why loading resets the entries before reading it. Offsets of 1/256 semitone are widened to
 * 14-bit fractions for a dump and rounded back on reception. Text goes through set_entry, which
 * clamps it, while dump reception writes the entries directly and does its own clamping.
 */
#include "midi/mts/TuningTable.h"

#include "midi/mts/MtsDump.h"

#include "core/AppState.h"

#include <climits>

namespace qvr_midi
{
namespace TuningData
{

int leading_int(juce::String::CharPointerType text) noexcept
{
    while (text.isWhitespace())
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+')
    {
        negative = *text == '-';
        ++text;
    }
    juce::int64 value = 0;
    while (text.isDigit())
    {
        value = value * 10 + (juce::int64) (*text - '0');
        // The cap is one above INT_MAX so that a minus sign can still give INT_MIN; a positive
        // value is cut to INT_MAX at the end.
        if (value > (juce::int64) INT_MAX + 1)
            value = (juce::int64) INT_MAX + 1; // saturate: the digits may go on for ever
        ++text;
    }
    if (negative)
        value = -value;
    return (int) juce::jlimit<juce::int64>(INT_MIN, INT_MAX, value);
}

juce::String TuningTable::key_of(int table_index)
{
    return "tuning_" + juce::String(table_index);
}

juce::String TuningTable::write_text(bool with_name) const
{
    juce::String text;
    if (with_name)
        text << name.replaceCharacter(';', ',') << ";"; // a ";" would end the name early on reading
    for (int i = 0; i < num_notes; ++i)
    {
        const auto& e = entries[(size_t) i];
        // Note 60 raised by half a semitone is written as "60:60:128;", an untouched note not at
        // all.
        if (e.target != i || e.offset > 0)
            text << i << ":" << e.target << ":" << e.offset << ";";
    }
    return text;
}

void TuningTable::read_text(const juce::String& text, bool with_name)
{
    juce::StringArray pieces;
    pieces.addTokens(text, ";", {});
    // Empty text yields no pieces, so the name is left alone too.
    if (text.isEmpty())
        pieces.clear();
    int first = 0;
    if (with_name && !pieces.isEmpty())
    {
        name = pieces[0];
        first = 1;
    }
    for (int p = first; p < pieces.size(); ++p)
    {
        const auto& piece = pieces.getReference(p);
        // An empty piece would read as 0 in all fields and so overwrite note 0.
        if (piece.isEmpty())
            continue;
        juce::StringArray fields;
        fields.addTokens(piece, ":", {});
        const int note = leading_int(fields[0]);
        set_entry(note, fields.size() > 1 ? leading_int(fields[1]) : 0,
                  fields.size() > 2 ? leading_int(fields[2]) : 0);
    }
}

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
        // The offset fills the upper eight bits of a 14-bit fraction, so it is sent as offset x
        // 64. Offset 129 becomes the bytes 64 and 64, and 64 x 128 + 64 = 8256 = 129 x 64.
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
    // Besides refusing other messages, this guarantees the 406 bytes that the fixed offsets below
    // rely on.
    if (!is_mts_bulk_dump(data, length))
        return false;

    const auto* name_bytes = data + mts::name_offset - 1;
    size_t name_bytes_used = 0;
    while (name_bytes_used < (size_t) name_length && name_bytes[name_bytes_used] != 0)
        ++name_bytes_used;
    name = juce::String(reinterpret_cast<const char*>(name_bytes), name_bytes_used).trimEnd();

    const auto* entry_bytes = data + mts::entries_offset - 1;
    for (int n = 0; n < num_notes; ++n)
    {
        const auto* e = entry_bytes + 3 * n;
        // Has to come before the decoding, which would turn these bytes into target 127 with
        // offset 255.
        if (e[0] == 0x7F && e[1] == 0x7F && e[2] == 0x7F)
            continue; // "no change" for this note
        const int fraction = (e[1] << 7) | e[2];
        int target = e[0];
        int offset = (fraction + 32) >> 6; // nearest 1/256 semitone
        // Rounding can reach 256: fraction 16352 on target 60 gives (16352 + 32) >> 6 = 256,
        // stored as target 61 with offset 0.
        if (offset > 255)
        {
            offset -= 256;
            ++target;
        }
        // A carry out of note 127 has no next note, so the highest pitch an entry can hold is
        // used.
        if (target > 127)
        {
            target = 127;
            offset = 255;
        }
        entries[(size_t) n] = {target, offset};
    }
    return true;
}

// --- Its place in the application's property store ------------------------------------------

void TuningTable::load()
{
    if (store == nullptr || index < 0 || !store->has_property(key_of(index)))
        return;
    reset();
    read_text(store->get_property(key_of(index)).toString(), true);
}

void TuningTable::save() const
{
    if (store == nullptr || index < 0)
        return;
    // A copy of a stored table keeps its store and index, so saving the copy overwrites the same
    // key.
    store->set_property(key_of(index), write_text(true));
    store->save(true);
}

} // namespace TuningData
} // namespace qvr_midi
