#pragma once

#include "midi/mts/TuningTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace qvr_midi
{

/** Reading and writing tuning files: Scala scales (".scl") with an optional Scala keyboard
    mapping (".kbm"), MIDI Tuning Standard bulk dumps (".syx") and, through a reader the caller
    supplies, the store's own XML tables. Every import ends in one form, 128 deviations in cents
    from equal temperament (A4 = 440 Hz), which one rounding rule turns into table entries.

    Files come from anywhere: every reader refuses files over a size limit, binary data, over-long
    lines, bad numbers and impossible counts with a message that starts with the file's name, and
    never allocates by a count read from the file. */
namespace TuningFiles
{

/** Files larger than this are refused unread. */
constexpr juce::int64 max_file_bytes = 1024 * 1024;
/** Lines longer than this (in characters) are refused. */
constexpr int max_line_length = 4096;
/** The largest keyboard-mapping size accepted. */
constexpr int max_map_size = 1024;
/** What a ".scl" file without a pitch count (empty, or comments and a description only) is told
    as, after its name. */
constexpr const char* no_scale_text = "no pitch count: the file holds no scale";

/** The fine-offset range of the table entries (the settings record's lowest and highest fine
    tuning: 0 and 255 on the desktop, so one step is 1/256 semitone). */
struct Offsets
{
    int min = 0;
    int max = 255;
    /** Steps per semitone (at least 1). */
    int steps() const noexcept { return juce::jmax(1, max - min + 1); }
};

/** The result of reading one file: a name and each MIDI note's deviation in cents. */
struct ImportedTuning
{
    juce::String name;
    std::array<double, TuningData::TuningTable::num_notes> cents{};
};

/** A Scala scale: the pitches in cents above the root in file order, the last one being the
    period; the root itself (0 cents) is not stored. */
using Scale = std::vector<double>;

/** A Scala keyboard mapping, with the values used when a scale comes without one. */
struct KeyboardMapping
{
    int map_size = 0;       ///< entries of the repeating map; 0 maps every key to the next degree
    int first_note = 0;     ///< lowest note retuned
    int last_note = 127;    ///< highest note retuned
    int middle_note = 60;   ///< the note of mapping entry 0 (scale degree 0)
    int reference_note = 60; ///< the note whose frequency is given
    double reference_frequency = 261.6255653005986; ///< 440 x 2^(-9/12)
    int octave_degree = -1; ///< degree of the formal octave; 0 or less: the scale's size
    std::vector<int> mapping; ///< degree of each key of the map; -1 for a key without a degree
};

/** The file's name without folder and extension. */
juce::String base_name(const juce::File& file);

/** Reads a whole text file for the parsers, refusing (with a message in `error`) a missing or
    unreadable file, one over max_file_bytes and one holding zero bytes; text that is not UTF-8
    is read as Latin-1. */
juce::String read_text_file(const juce::File& file, juce::String& error);

/** The text of a file's bytes as read_text_file gives it (the checks other than the file's
    existence included). */
juce::String decode_text(const void* data, size_t size, const juce::String& file_name, juce::String& error);

/** Parses the text of a ".scl" file named `file_name`: comment lines ("!") skipped, the first
    other line the description, then the count and one pitch per line (the first word; with a
    "." cents, otherwise a ratio). On failure `error` holds the message and the scale is empty. */
Scale parse_scala_scale(const juce::String& text, const juce::String& file_name, juce::String& error);

/** Parses the text of a ".kbm" file named `file_name`: seven header values, then map_size
    mapping entries ("x" or "X" for a key without a degree). */
KeyboardMapping parse_keyboard_mapping(const juce::String& text, const juce::String& file_name,
                                       juce::String& error);

/** The pitch of `key` in cents above the scale's root under `mapping`, or nothing for a key
    without a degree. Adjacent repetitions of the map lie the pitch of the formal-octave degree
    apart (the scale's period when the mapping names none). */
std::optional<double> key_to_cents(const Scale& scale, const KeyboardMapping& mapping, int key);

/** The 128 deviations of a scale under a mapping; keys outside the mapped range or without a
    degree keep their equal-tempered pitch (0). Empty with `error` set when the reference note
    has no degree. */
std::vector<double> map_scale_to_keys(const Scale& scale, const KeyboardMapping& mapping, juce::String& error);

/** The deviations of a table's entries. */
std::array<double, TuningData::TuningTable::num_notes> table_to_cents(const TuningData::TuningTable& table,
                                                                      const Offsets& offsets);

/** The entry of `note` for a deviation: steps rounded to the nearest (halves to even), clamped to
    target 0 / lowest offset below and target 127 / highest offset above. */
TuningData::Entry cents_to_entry(int note, double cents, const Offsets& offsets);

/** Gives every entry of `table` the deviation of its note. */
void apply_cents(TuningData::TuningTable& table, const ImportedTuning& tuning, const Offsets& offsets);

/** Reads the first bulk tuning dump of the bytes of a ".syx" file named `file_name` (any device
    ID) into `table`; false with `error` set when there is none. */
bool parse_sysex_dump(const void* data, size_t size, const juce::String& file_name,
                      TuningData::TuningTable& table, juce::String& error);

/** Reads an XML tuning-table file into a table; answers false when the file is no such table. */
using XmlReader = std::function<bool(const juce::File& file, TuningData::TuningTable& table)>;

/** Reads a ".scl" (with `mapping_file`, or a ".kbm" of the same name beside it), ".syx" or
    ".xml" file (through `read_xml`) into deviations. On failure `error` holds the message (which
    starts with the file's name) and the result is empty. */
ImportedTuning read_tuning_file(const juce::File& file, const juce::File& mapping_file, const Offsets& offsets,
                                juce::String& error, const XmlReader& read_xml = {});

/** The text of a ".scl" file named `file_name` (with extension) for the notes 60 to 72 of
    `table`: two comment lines, the description, " 12", "!", then the twelve pitches above
    note 60 with five decimals, each line ended by CR LF. */
juce::String scala_text(const TuningData::TuningTable& table, const juce::String& file_name,
                        const juce::String& description, const Offsets& offsets);

} // namespace TuningFiles
} // namespace qvr_midi
