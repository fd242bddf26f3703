/*
 * Converts tuning files to and from cents of deviation from equal temperament, one value per MIDI
 * note. read_tuning_file chooses the path by extension: a Scala scale is parsed, joined with a
 * keyboard mapping and spread over the keys, while sysex and XML files become a table first and
 * then cents. cents_to_entry and apply_cents turn cents back into table entries, and scala_text
 * exports one octave. Failure travels in the error string, which read_tuning_file clears first and
 * tests after each text step, since an empty text alone is no failure.
 */
#include "tuning/TuningFiles.h"

#include "midi/mts/MtsDump.h"

#include <charconv>
#include <cmath>

namespace qvr_midi
{
namespace TuningFiles
{
namespace
{
constexpr int num_notes = TuningData::TuningTable::num_notes;

/** The file's lines, split at LF, CR LF or a lone CR and trimmed; false (with `error`) when a
    line is longer than max_line_length. */
bool split_lines(const juce::String& text, const juce::String& file_name, juce::StringArray& lines,
                 juce::String& error)
{
    auto p = text.getCharPointer();
    auto start = p;
    int length = 0;
    for (;;)
    {
        const auto c = *p;
        if (c == 0 || c == '\n' || c == '\r')
        {
            // The length is counted before trimming, so blanks at either end of a line count
            // towards the limit.
            if (length > max_line_length)
            {
                error = file_name + ": line " + juce::String(lines.size() + 1) + " is too long";
                return false;
            }
            // The text after the last break is a line too: "a\n" gives "a" and "", and an empty
            // text gives one empty line.
            lines.add(juce::String(start, p).trim());
            if (c == 0)
                return true;
            ++p;
            // CR LF must count as one break, or each such line would be followed by an empty one
            // and the line numbers in errors would be wrong. Looking ahead is fine because the
            // text ends in 0.
            if (c == '\r' && *p == '\n')
                ++p;
            start = p;
            length = 0;
            continue;
        }
        ++p;
        ++length;
    }
}

/** The text before the first space, and of that the text before the first tab. */
juce::String first_word(const juce::String& line)
{
    return line.upToFirstOccurrenceOf(" ", false, false).upToFirstOccurrenceOf("\t", false, false);
}

/** A decimal number at the start of `word`: sign, digits, one ".", optional exponent; reading
    stops at any other character and a word without a number gives 0. A number beyond the range
    of double gives infinity. */
double leading_double(const juce::String& word)
{
    const auto utf8 = word.toStdString();
    size_t i = 0;
    const size_t n = utf8.size();
    const size_t begin = i;
    if (i < n && (utf8[i] == '+' || utf8[i] == '-'))
        ++i;
    const bool negative = begin < n && utf8[begin] == '-';
    const size_t digits_start = i;
    size_t digits = 0;
    while (i < n && utf8[i] >= '0' && utf8[i] <= '9')
        ++i, ++digits;
    if (i < n && utf8[i] == '.')
    {
        ++i;
        while (i < n && utf8[i] >= '0' && utf8[i] <= '9')
            ++i, ++digits;
    }
    // A sign or a "." without digits is no number.
    if (digits == 0)
        return 0.0;
    size_t end = i;
    // The exponent counts only if a digit follows it: "2e3" reads as 2000, but "2e" and "2e+" read
    // as 2.
    if (i < n && (utf8[i] == 'e' || utf8[i] == 'E'))
    {
        size_t j = i + 1;
        if (j < n && (utf8[j] == '+' || utf8[j] == '-'))
            ++j;
        const size_t exp_digits = j;
        while (j < n && utf8[j] >= '0' && utf8[j] <= '9')
            ++j;
        if (j > exp_digits)
            end = j;
    }
    double value = 0.0;
    // from_chars ignores the locale, so "." is the decimal point on every system. It doesn't
    // accept a leading "+", which is why the sign is skipped here and applied at the end.
    const auto result = std::from_chars(utf8.data() + digits_start, utf8.data() + end, value);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too large gives infinity, too small (underflow) gives 0.
        const auto exp_pos = utf8.find_first_of("eE", digits_start);
        const bool tiny = exp_pos != std::string::npos && exp_pos < end && utf8.find('-', exp_pos) == exp_pos + 1;
        value = tiny ? 0.0 : HUGE_VAL;
    }
    else if (result.ec != std::errc())
        value = 0.0;
    return negative ? -value : value;
}

/** Whether a word holds a decimal integer (after an optional sign). */
bool is_integer_word(const juce::String& word)
{
    auto p = word.getCharPointer();
    if (*p == '+' || *p == '-')
        ++p;
    // Only the first character after the sign is tested, so "5x" passes and is read as 5.
    return p.isDigit();
}

// C++ division rounds towards zero, so an inexact negative quotient is lowered by one: -1 / 7
// gives 0, corrected to -1, which leaves remainder 6. With a positive `b` the remainder therefore
// stays in 0 to b - 1 and can serve as an index. `b` must not be 0.
juce::int64 floor_div(juce::int64 a, juce::int64 b) noexcept
{
    juce::int64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

/** The pitch of scale degree `degree` (any integer), periods included. */
double degree_pitch(const Scale& scale, juce::int64 degree)
{
    // The scale must not be empty, as its size is the divisor. Degree 0 is the implied 0 cents and
    // isn't stored; the last entry is the period. In a 12-note equal scale degree -1 gives p = -1
    // and r = 11, so -1200 + 1100 = -100 cents.
    const auto n = (juce::int64) scale.size();
    const auto p = floor_div(degree, n);
    const auto r = degree - p * n;
    return (double) p * scale.back() + (r == 0 ? 0.0 : scale[(size_t) (r - 1)]);
}

juce::String number_text(double value)
{
    char buffer[64];
    // The fixed format keeps the decimal point, which matters when the file is read back:
    // "700.00000" is 700 cents, while "700" would be taken as the ratio 700/1.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 5);
    return juce::String(buffer, (size_t) (result.ptr - buffer));
}

bool has_extension(const juce::File& file, const char* extension)
{
    return file.getFileExtension().equalsIgnoreCase(juce::String(".") + extension);
}
} // namespace

juce::String base_name(const juce::File& file)
{
    return file.getFileNameWithoutExtension();
}

juce::String read_text_file(const juce::File& file, juce::String& error)
{
    const auto name = file.getFileName();
    if (!file.existsAsFile())
    {
        error = name + " can't be read";
        return {};
    }
    // Checked before loading, so that a huge file is never read into memory.
    if (file.getSize() > max_file_bytes)
    {
        error = name + " is too large for a tuning file (over " + juce::String(max_file_bytes / 1024) + " KB)";
        return {};
    }
    juce::MemoryBlock block;
    // The size is tested again because the file may have grown since the first check.
    if (!file.loadFileAsData(block) || (juce::int64) block.getSize() > max_file_bytes)
    {
        error = name + " can't be read";
        return {};
    }
    return decode_text(block.getData(), block.getSize(), name, error);
}

juce::String decode_text(const void* data, size_t size, const juce::String& file_name, juce::String& error)
{
    const auto* bytes = static_cast<const char*>(data);
    // An empty file is no error here; the parsers report the missing count or values.
    if (bytes == nullptr || size == 0)
        return {};
    if ((juce::int64) size > max_file_bytes)
    {
        error = file_name + " is too large for a tuning file (over " + juce::String(max_file_bytes / 1024) + " KB)";
        return {};
    }
    // split_lines stops at the first 0, so a zero byte inside the data would silently cut off the
    // rest.
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] == 0)
        {
            error = file_name + " isn't a text file";
            return {};
        }
    size_t skip = 0;
    if (size >= 3 && (juce::uint8) bytes[0] == 0xEF && (juce::uint8) bytes[1] == 0xBB && (juce::uint8) bytes[2] == 0xBF)
        skip = 3; // byte-order mark
    // Text that isn't valid UTF-8 is read as Latin-1, where each byte is its own code point, so
    // this fallback can't fail: a lone 0xE9 becomes U+00E9.
    if (juce::CharPointer_UTF8::isValidString(bytes + skip, (int) (size - skip)))
        return juce::String::fromUTF8(bytes + skip, (int) (size - skip));
    juce::String latin1;
    // Twice the size covers the worst case, as a character above 0x7F takes two bytes in UTF-8.
    latin1.preallocateBytes(size * 2);
    for (size_t i = 0; i < size; ++i)
        latin1 += (juce::juce_wchar) (juce::uint8) bytes[i];
    return latin1;
}

// The lines are taken in a fixed order: description, count, pitches. Lines starting with "!" are
// skipped throughout, blank ones only after the description. The count must be positive and match
// the number of pitches read.
Scale parse_scala_scale(const juce::String& text, const juce::String& file_name, juce::String& error)
{
    error.clear();
    juce::StringArray lines;
    if (!split_lines(text, file_name, lines, error))
        return {};

    Scale scale;
    bool have_description = false;
    bool have_count = false;
    int count = -1;
    for (const auto& line : lines)
    {
        if (line.startsWithChar('!'))
            continue;
        if (!have_description)
        {
            have_description = true; // the description, even when empty
            continue;
        }
        if (line.isEmpty())
            continue;
        const auto word = first_word(line);
        if (!have_count)
        {
            have_count = true;
            count = TuningData::leading_int(word);
        }
        else
        {
            double pitch = 0.0;
            // The "." alone decides the kind: "701.955" is cents, while "3/2" is a ratio and gives
            // 1200 * log2(1.5), also about 701.955. A plain "2" means 2/1, or 1200 cents.
            if (word.containsChar('.'))
                pitch = leading_double(word);
            else
            {
                const double numerator = leading_double(word.upToFirstOccurrenceOf("/", false, false));
                const double denominator =
                    word.containsChar('/') ? leading_double(word.fromFirstOccurrenceOf("/", false, false)) : 1.0;
                // The logarithm needs positive finite numbers. A word without digits reads as 0
                // and is refused here too.
                if (!(numerator > 0.0) || !(denominator > 0.0) || !std::isfinite(numerator) ||
                    !std::isfinite(denominator))
                {
                    error = file_name + ": bad pitch '" + word + "'";
                    return {};
                }
                pitch = 1200.0 * std::log2(numerator / denominator);
            }
            // Catches cents beyond the range of double, such as "1.0e999", which reads as
            // infinity.
            if (!std::isfinite(pitch))
            {
                error = file_name + ": bad pitch '" + word + "'";
                return {};
            }
            scale.push_back(pitch);
        }
        // Whatever follows the announced number of pitches is ignored. A count of 0 stops here at
        // once and is refused below; a negative one never matches and is refused there as well.
        if (have_count && (int) scale.size() == count)
            break;
    }

    if (!have_count)
    {
        // Nothing but comments and a description: an empty scale file, not one of -1 pitches.
        error = file_name + ": " + no_scale_text;
        return {};
    }
    if (count <= 0 || count != (int) scale.size())
    {
        error = file_name + ": expected " + juce::String(count) + " pitches, found " + juce::String((int) scale.size());
        return {};
    }
    return scale;
}

KeyboardMapping parse_keyboard_mapping(const juce::String& text, const juce::String& file_name,
                                       juce::String& error)
{
    error.clear();
    juce::StringArray lines;
    if (!split_lines(text, file_name, lines, error))
        return {};

    // Values are found by position alone: the first seven are the fixed fields, the map entries
    // follow. Blank and comment lines must therefore be dropped first.
    juce::StringArray values;
    for (const auto& line : lines)
        if (line.isNotEmpty() && !line.startsWithChar('!'))
            values.add(first_word(line));

    if (values.size() < 7)
    {
        error = file_name + ": expected at least 7 values, found " + juce::String(values.size());
        return {};
    }

    KeyboardMapping m;
    m.map_size = TuningData::leading_int(values[0]);
    m.first_note = TuningData::leading_int(values[1]);
    m.last_note = TuningData::leading_int(values[2]);
    m.middle_note = TuningData::leading_int(values[3]);
    m.reference_note = TuningData::leading_int(values[4]);
    m.reference_frequency = leading_double(values[5]);
    m.octave_degree = TuningData::leading_int(values[6]);

    // The size comes from the file and sets how many entries the loop adds, so it is limited
    // before the loop.
    if (m.map_size > max_map_size)
    {
        error = file_name + ": map size " + juce::String(m.map_size) + " is too large (at most " +
                juce::String(max_map_size) + ")";
        return {};
    }
    // A size of 0 or less leaves the map empty, which key_to_cents takes as one degree per key.
    for (int i = 0; i < m.map_size; ++i)
    {
        const int at = 7 + i;
        if (at >= values.size())
        {
            // Entries missing at the end of the file count as keys without a degree.
            m.mapping.push_back(-1);
            continue;
        }
        const auto& word = values.getReference(at);
        if (word.startsWithChar('x') || word.startsWithChar('X'))
            m.mapping.push_back(-1); // a key without a degree
        else if (is_integer_word(word))
            m.mapping.push_back(TuningData::leading_int(word));
        else
        {
            error = file_name + ": bad mapping entry '" + word + "'";
            return {};
        }
    }

    // map_scale_to_keys takes the logarithm of this frequency.
    if (!(m.reference_frequency > 0.0) || !std::isfinite(m.reference_frequency))
    {
        error = file_name + ": bad reference frequency";
        return {};
    }
    return m;
}

// Gives the pitch of a key relative to the middle note's degree 0, or nothing when the key has no
// degree.
std::optional<double> key_to_cents(const Scale& scale, const KeyboardMapping& mapping, int key)
{
    if (scale.empty())
        return std::nullopt;
    // Widened before subtracting, since a middle note from the file can be large enough to
    // overflow int.
    juce::int64 d = (juce::int64) key - mapping.middle_note;
    const auto map_size = (juce::int64) mapping.mapping.size();
    if (mapping.map_size > 0 && map_size > 0)
    {
        // The map repeats above and below the middle note. With middle note 60 and seven entries,
        // key 59 gives d = -1 and b = -1, so it uses entry -1 + 7 = 6 and is lowered by one
        // octave.
        const auto b = floor_div(d, map_size);
        const int degree = mapping.mapping[(size_t) (d - b * map_size)];
        if (degree < 0)
            return std::nullopt;
        // Without a positive octave degree the map repeats at the scale's own period.
        const juce::int64 octave =
            mapping.octave_degree > 0 ? (juce::int64) mapping.octave_degree : (juce::int64) scale.size();
        return degree_pitch(scale, degree) + (double) b * degree_pitch(scale, octave);
    }
    // Without a map, each key is one degree further from the middle note.
    return degree_pitch(scale, d);
}

std::vector<double> map_scale_to_keys(const Scale& scale, const KeyboardMapping& mapping, juce::String& error)
{
    error.clear();
    // The reference note ties the scale to a frequency, so without a degree there is nothing to
    // measure the other keys from.
    const auto ref = key_to_cents(scale, mapping, mapping.reference_note);
    if (!ref)
    {
        error = "the reference note " + juce::String(mapping.reference_note) + " isn't mapped to a scale degree";
        return {};
    }
    // How far the reference frequency lies from the equal-tempered pitch of its note, at A = 440
    // Hz. Note 69 at 440 Hz gives 0 and at 432 Hz about -31.77; note 60 at 261.6256 Hz gives -900
    // + 900 = 0.
    const double base = 1200.0 * std::log2(mapping.reference_frequency / 440.0) -
                        ((double) mapping.reference_note - 69.0) * 100.0;
    std::vector<double> cents((size_t) num_notes, 0.0);
    for (int k = 0; k < num_notes; ++k)
    {
        // Keys outside the range, like unmapped ones below, keep 0 cents and so stay
        // equal-tempered.
        if (k < mapping.first_note || k > mapping.last_note)
            continue;
        const auto pitch = key_to_cents(scale, mapping, k);
        if (!pitch)
            continue;
        // The distance from the reference key in the scale, less the same distance in equal
        // temperament. A key 7 above the reference and 701.955 cents higher gives 701.955 - 700 =
        // 1.955, plus the base.
        cents[(size_t) k] = *pitch + base - *ref - ((double) k - (double) mapping.reference_note) * 100.0;
    }
    return cents;
}

std::array<double, num_notes> table_to_cents(const TuningData::TuningTable& table, const Offsets& offsets)
{
    std::array<double, num_notes> cents{};
    const double s = offsets.steps();
    for (int k = 0; k < num_notes; ++k)
    {
        const auto e = table.get_entry(k);
        // One semitone is `s` offset steps counted from offsets.min. With s = 100 and min = 0,
        // note 60 with target 61 and offset 25 gives 25 + 100 = 125 cents.
        cents[(size_t) k] = (double) (e.offset - offsets.min) * 100.0 / s + (double) (e.target - k) * 100.0;
    }
    return cents;
}

// The reverse of table_to_cents, rounded to the nearest step and limited to targets 0 to 127.
TuningData::Entry cents_to_entry(int note, double cents, const Offsets& offsets)
{
    const int s = offsets.steps();
    // Infinity and NaN fall back to no deviation, as they couldn't be converted to int.
    if (!std::isfinite(cents))
        cents = 0.0;
    // Anything beyond 128 semitones either way ends clamped; keep the arithmetic exact.
    const double steps = std::nearbyint(juce::jlimit(-1.0e6, 1.0e6, (double) s * cents / 100.0));
    // Rounding down keeps the offset at or above offsets.min, so a flat note becomes the next
    // lower target raised by the remainder. Note 60 at -25 cents with s = 100 gives f = -1, target
    // 59 and offset min + 75. Because whole steps are split here, 99.999 cents has already become
    // 100 steps and moves to the next target.
    const double f = std::floor(steps / s);
    const double target = note + f;
    // Notes that leave the range at either end get the outermost entry on that side.
    if (target < 0)
        return {0, offsets.min};
    if (target > 127)
        return {127, offsets.max};
    return {(int) target, offsets.min + (int) (steps - f * s)};
}

void apply_cents(TuningData::TuningTable& table, const ImportedTuning& tuning, const Offsets& offsets)
{
    for (int k = 0; k < num_notes; ++k)
    {
        const auto e = cents_to_entry(k, tuning.cents[(size_t) k], offsets);
        table.set_entry(k, e.target, e.offset);
    }
}

bool parse_sysex_dump(const void* data, size_t size, const juce::String& file_name, TuningData::TuningTable& table,
                      juce::String& error)
{
    const auto* bytes = static_cast<const juce::uint8*>(data);
    // Set in advance and cleared only on success, so each failing return carries it.
    error = file_name + " doesn't contain a MIDI Tuning Standard bulk dump";
    if (bytes == nullptr || size < (size_t) mts::dump_size)
        return false;
    // The dump may follow other data in the file, so each position is tried. The bound keeps a
    // whole dump inside the data, which covers every index used below.
    for (size_t i = 0; i + (size_t) mts::dump_size <= size; ++i)
    {
        if (bytes[i] != 0xF0 || bytes[i + 1] != 0x7E || bytes[i + 3] != 0x08 || bytes[i + 4] != 0x01)
            continue;
        // Any device ID in a file; the table reads the message as the synthesizer's own.
        std::vector<juce::uint8> message(bytes + i + 1, bytes + i + mts::dump_size - 1);
        // The copy leaves out the first and last byte of the dump, so index 1 is the byte at i +
        // 2, which the header test passes over.
        message[1] = 0x00;
        // If the table refuses a candidate, the search goes on at the next byte.
        if (table.set_from_mts(message.data(), (int) message.size()))
        {
            error.clear();
            return true;
        }
    }
    return false;
}

ImportedTuning read_tuning_file(const juce::File& file, const juce::File& mapping_file, const Offsets& offsets,
                                juce::String& error, const XmlReader& read_xml)
{
    error.clear();
    const auto file_name = file.getFileName();
    ImportedTuning result;
    result.name = base_name(file);

    if (has_extension(file, "scl"))
    {
        // A mapping passed in comes first; otherwise "x.scl" picks up an "x.kbm" lying next to it.
        auto kbm = mapping_file;
        if (kbm == juce::File())
        {
            const auto beside = file.withFileExtension(".kbm");
            if (beside.existsAsFile())
                kbm = beside;
        }
        const auto text = read_text_file(file, error);
        if (error.isNotEmpty())
            return {};
        const auto scale = parse_scala_scale(text, file_name, error);
        if (error.isNotEmpty())
            return {};
        // Without a .kbm file the default values of KeyboardMapping apply.
        KeyboardMapping mapping;
        if (kbm != juce::File())
        {
            const auto kbm_text = read_text_file(kbm, error);
            if (error.isNotEmpty())
                return {};
            mapping = parse_keyboard_mapping(kbm_text, kbm.getFileName(), error);
            if (error.isNotEmpty())
                return {};
        }
        const auto cents = map_scale_to_keys(scale, mapping, error);
        if (error.isNotEmpty())
            return {};
        // When there is no error the vector holds exactly num_notes values, so it fits the array.
        std::copy(cents.begin(), cents.end(), result.cents.begin());
        return result;
    }

    // A mapping file has no effect on this format or on XML.
    if (has_extension(file, "syx"))
    {
        juce::MemoryBlock block;
        if (!file.existsAsFile() || file.getSize() > max_file_bytes)
        {
            error = file.existsAsFile() ? file_name + " is too large for a tuning file (over " +
                                              juce::String(max_file_bytes / 1024) + " KB)"
                                        : file_name + " can't be read";
            return {};
        }
        if (!file.loadFileAsData(block))
        {
            error = file_name + " can't be read";
            return {};
        }
        TuningData::TuningTable table;
        if (!parse_sysex_dump(block.getData(), block.getSize(), file_name, table, error))
            return {};
        result.cents = table_to_cents(table, offsets);
        // A name stored in the dump goes before the file's base name.
        if (table.get_name().isNotEmpty())
            result.name = table.get_name();
        return result;
    }

    if (has_extension(file, "xml"))
    {
        TuningData::TuningTable table;
        // The order matters: an empty reader can't be called, and the size is checked before the
        // file is parsed. XML may be 16 times larger than the other formats.
        if (!read_xml || !file.existsAsFile() || file.getSize() > 16 * max_file_bytes || !read_xml(file, table))
        {
            error = file_name + " isn't a Tonquill tuning table";
            return {};
        }
        result.cents = table_to_cents(table, offsets);
        if (table.get_name().isNotEmpty())
            result.name = table.get_name();
        return result;
    }

    error = file_name + " isn't a tuning table file (.xml, .scl or .syx)";
    return {};
}

juce::String scala_text(const TuningData::TuningTable& table, const juce::String& file_name,
                        const juce::String& description, const Offsets& offsets)
{
    // A description starting with "!" would read as a comment, and a line break would end it.
    auto text_of_description = description.replaceCharacters("\r\n", "  ").trimStart();
    // Repeated because removing one "!" can bring up another, as in "! !Name".
    while (text_of_description.startsWithChar('!'))
        text_of_description = text_of_description.substring(1).trimStart();

    const auto cents = table_to_cents(table, offsets);
    const juce::String eol = "\r\n";
    juce::String text;
    // The description line is written even when empty; without it parse_scala_scale would take "
    // 12" as the description and the first pitch as the count.
    text << "! " << file_name << eol << "!" << eol << text_of_description << eol << " 12" << eol << "!" << eol;
    // Pitches are relative to note 60. If note 67 is 2 cents sharp and note 60 is 1 cent flat, j =
    // 7 gives 700 + 2 + 1 = 703. The last line, j = 12, is the period.
    for (int j = 1; j <= 12; ++j)
        text << " " << number_text(j * 100.0 + cents[(size_t) (60 + j)] - cents[60]) << eol;
    return text;
}

} // namespace TuningFiles
} // namespace qvr_midi
