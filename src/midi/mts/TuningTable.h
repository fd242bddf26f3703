#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace qvr_midi
{
namespace TuningData
{

/** Where one note of a tuning table sounds: a target note plus an upward offset. */
struct Entry
{
    /** The note that sounds, 0 to 127. */
    int target = 0;
    /** Upward offset in 1/256 of a semitone, 0 to 255. */
    int offset = 0;

    bool operator==(const Entry& other) const noexcept
    {
        return target == other.target && offset == other.offset;
    }
};

/** Told when the user retunes one note of a table. */
class Listener
{
public:
    virtual ~Listener() = default;
    /** `note` now sounds as `target` raised by `offset` / 256 semitone. */
    virtual void tuning_changed(int note, int target, int offset) = 0;
};

/** A tuning table of 128 notes with a name, in the form the synthesizer takes as a MIDI Tuning
    Standard bulk dump. */
class TuningTable
{
public:
    /** Notes in a table. */
    static constexpr int num_notes = 128;
    /** Characters of the name in a dump. */
    static constexpr int name_length = 16;
    /** Bytes of get_mts_data(): name, 128 entries of three bytes, checksum place-holder, F7. */
    static constexpr int mts_body_size = name_length + 3 * num_notes + 2;

    /** An identity table with an empty name. */
    TuningTable() { reset(); }

    /** Makes 128 identity entries (note n to target n, offset 0); the name stays. */
    void reset();

    /** The table's name. */
    const juce::String& get_name() const noexcept { return name; }
    void set_name(const juce::String& new_name) { name = new_name; }

    /** Entry `note` (0 to 127); an identity entry for notes outside the table. */
    Entry get_entry(int note) const noexcept;

    /** Sets entry `note`, clamping the target to 0-127 and the offset to 0-255; notes outside
        0 to 127 are ignored. */
    void set_entry(int note, int target, int offset) noexcept;

    /** Replaces every entry by those of `other`; the name stays. */
    void copy_entries_from(const TuningTable& other) noexcept { entries = other.entries; }

    /** The dump body: the name as 16 bytes padded with spaces (characters outside printable
        ASCII become '?'), 128 x (target, offset >> 1, (offset << 6) & 7F), a 0 in place of the
        checksum, F7. Built anew on every call. */
    std::vector<juce::uint8> get_mts_data() const;

    /** Fills the table from a received bulk tuning dump. `data` starts after F0 and `length`
        counts the bytes between F0 and F7 (406). Refuses (answers false, changes nothing) a
        message that is not a complete bulk dump: wrong length or prefix, or a byte of 80 or
        above. The checksum is not checked. The name loses its trailing white space. */
    bool set_from_mts(const juce::uint8* data, int length);

    /** Whether the table changed since it was last sent or saved. */
    bool is_changed() const noexcept { return changed; }
    void set_changed(bool is) noexcept { changed = is; }

    bool operator==(const TuningTable& other) const noexcept
    {
        return name == other.name && entries == other.entries;
    }

private:
    juce::String name;
    std::array<Entry, num_notes> entries;
    bool changed = false;
};

} // namespace TuningData
} // namespace qvr_midi
