#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace qvr_app
{
class AppState;
}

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
    Standard bulk dump. A stored table lives in the application's property store under "tuning_" n
    as its text form: the name, ";", then "i:target:offset;" for every note i that is not
    identity. Copies carry every member, the store included. */
class TuningTable
{
public:
    /** Notes in a table. */
    static constexpr int num_notes = 128;
    /** Characters of the name in a dump. */
    static constexpr int name_length = 16;
    /** Bytes of get_mts_data(): name, 128 entries of three bytes, checksum place-holder, F7. */
    static constexpr int mts_body_size = name_length + 3 * num_notes + 2;

    /** An identity table with an empty name, kept nowhere. */
    TuningTable() { reset(); }

    /** An identity table with an empty name, kept in `state` under "tuning_" `index` (not kept
        when `state` is null or `index` is negative). */
    TuningTable(qvr_app::AppState* state, int index) : store(state), index(index) { reset(); }

    /** Where the table is kept. */
    void set_store(qvr_app::AppState* state, int table_index) noexcept
    {
        store = state;
        index = table_index;
    }
    qvr_app::AppState* get_store() const noexcept { return store; }
    int get_index() const noexcept { return index; }

    /** The property key of table `index`: "tuning_" followed by the number. */
    static juce::String key_of(int index);

    /** Reads the table from its property key: identity entries overwritten by the stored text
        with its name. A missing key (or no store) leaves the table as it is. */
    void load();

    /** Writes the text form with the name under the table's key and saves the property file;
        nothing for a table that is not kept (working and temporary tables). */
    void save() const;

    /** The text form: with `with_name` the name (";" in it replaced by ",") and ";", then
        "i:target:offset;" for every position i whose target is not i or whose offset is above 0. */
    juce::String write_text(bool with_name) const;

    /** Reads the text form into the entries (and with `with_name` its first piece into the
        name). Pieces are split at ";", fields at ":" and read as leading decimal integers
        (missing ones as 0); a note outside 0 to 127 is skipped, targets are clamped to 0-127 and
        offsets to 0-255. Entries no piece names keep their values. */
    void read_text(const juce::String& text, bool with_name);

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
        above. The checksum is not checked here. The name ends at a zero byte and loses its
        trailing white space. Each 14-bit fraction is rounded to the nearest 1/256 semitone (an
        offset of 256 carries into the next target, clamped at 127 / 255); an entry 7F 7F 7F means
        "no change" in the standard and leaves the entry as it is. */
    bool set_from_mts(const juce::uint8* data, int length);

    /** Whether the table was edited, or arrived from the synthesizer unasked, since it was last
        applied, stored or its edits discarded. */
    bool is_modified() const noexcept { return modified; }
    void set_modified(bool is) noexcept { modified = is; }

    bool operator==(const TuningTable& other) const noexcept
    {
        return name == other.name && entries == other.entries;
    }

private:
    qvr_app::AppState* store = nullptr;
    int index = -1;
    bool modified = false;
    juce::String name;
    std::array<Entry, num_notes> entries;
};

/** A leading decimal integer as stored texts and files hold them: leading blanks skipped, an
    optional sign and the digits after it taken, the rest ignored; no digits give 0. Values beyond
    the range of int are clamped to it. */
int leading_int(juce::String::CharPointerType text) noexcept;
inline int leading_int(const juce::String& text) noexcept { return leading_int(text.getCharPointer()); }

} // namespace TuningData
} // namespace qvr_midi
