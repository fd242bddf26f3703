// The keyboard's chord, scale, note, rate, pattern, reset and view tables.
#include "perform/KeyboardTables.h"

namespace qvr_gui
{
namespace KeyboardTables
{
namespace
{
// The row number is the chord type, so the rows must stay in step with both name arrays and with
// `num_chords`, the limit that `chord_intervals` checks before it indexes.
const std::vector<std::vector<int>>& chords()
{
    static const std::vector<std::vector<int>> table = {
        {0, 4, 7},      {0, 3, 7},     {0, 4, 8},     {0, 3, 6},     {0, 2, 7},     {0, 5, 7},     {0, 4, 7, 9},
        {0, 3, 7, 9},   {0, 4, 7, 11}, {0, 3, 7, 10}, {0, 2, 7, 11}, {0, 5, 7, 11}, {0, 3, 7, 11}, {0, 4, 8, 10},
        {0, 4, 8, 11},  {0, 3, 6, 9},  {0, 3, 6, 10}, {0, 4, 7, 10}, {0, 5, 7, 10}};
    return table;
}

const char* const desktop_chord_names[num_chords] = {
    "Major",      "Minor",      "Aug",       "Dim",       "Sus2",     "Sus4",       "Major 6",
    "Minor 6",    "Major 7",    "Minor 7",   "Maj 7 Sus2", "Maj 7 Sus4", "Min-Maj 7", "Aug 7",
    "Aug Maj 7",  "Dim 7",      "Half Dim 7", "Dom 7",     "Dom 7 Sus4"};

// The order is that of the desktop names; the texts differ just in their line breaks.
const char* const two_line_chord_names[num_chords] = {
    "Major",      "Minor",      "Aug",        "Dim",          "Sus2",           "Sus4",     "Major\n6",
    "Minor\n6",   "Major\n7",   "Minor\n7",   "Maj 7\nSus2",  "Maj 7\nSus4",    "Min-Maj\n7", "Aug 7",
    "Aug Maj 7",  "Dim 7",      "Half Dim 7", "Dom 7",        "Dom 7\nSus4"};

// One list shared by all callers. It starts with the desktop texts and is handed out as a
// changeable reference so that `fill_chord_names` can replace its contents.
juce::StringArray& chord_name_list()
{
    static juce::StringArray names(desktop_chord_names, num_chords);
    return names;
}

// The row number is the scale index and must match `scale_names`, the pentatonic indices 17 and
// 18, and `custom_scale`. Rows 1 to 18 end on the octave, which `degree_count` subtracts; the
// chromatic row has no octave and the custom row is empty.
const std::vector<std::vector<int>>& scales()
{
    static const std::vector<std::vector<int>> table = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
        {0, 2, 4, 5, 7, 9, 11, 12},  // Major
        {0, 2, 3, 5, 7, 8, 10, 12},  // Nat Minor
        {0, 2, 3, 5, 7, 8, 11, 12},  // Harm Minor
        {0, 2, 3, 5, 7, 9, 11, 12},  // Mel Minor
        {0, 2, 3, 5, 7, 9, 10, 12},  // Dorian
        {0, 1, 3, 5, 7, 8, 10, 12},  // Phrygian
        {0, 2, 4, 6, 7, 9, 11, 12},  // Lydian
        {0, 2, 4, 5, 7, 9, 10, 12},  // Mixolydian
        {0, 2, 3, 5, 7, 8, 10, 12},  // Aeolian
        {0, 1, 3, 5, 6, 8, 10, 12},  // Locrian
        {0, 1, 3, 5, 7, 9, 10, 12},  // Dorian b2
        {0, 2, 4, 6, 8, 9, 11, 12},  // Lydian #5
        {0, 2, 4, 6, 7, 9, 10, 12},  // Lydian b7: Lydian with the flat seventh
        {0, 2, 4, 5, 7, 8, 10, 12},  // Mixolydian b6
        {0, 2, 3, 5, 6, 8, 10, 12},  // Locrian #2
        {0, 1, 3, 4, 6, 8, 10, 12},  // Super Locrian
        {0, 2, 4, 7, 9, 12},         // Pent Major
        {0, 3, 5, 7, 10, 12},        // Pent Minor
        {}};                         // Custom
    return table;
}

// The lookups return references, so an index outside a table needs a lasting empty list to refer
// to.
const std::vector<int>& empty_list()
{
    static const std::vector<int> none;
    return none;
}
} // namespace

const std::vector<int>& chord_intervals(int type)
{
    return type >= 0 && type < num_chords ? chords()[(size_t)type] : empty_list();
}

juce::String chord_name(int type)
{
    // A juce::StringArray gives an empty string for an index outside it, so no range check is
    // needed.
    return chord_name_list()[type];
}

const juce::StringArray& chord_names()
{
    return chord_name_list();
}

void fill_chord_names(bool two_line)
{
    // Assigning into the shared list keeps references from `chord_names` valid, but their holders
    // see the new texts.
    chord_name_list() = juce::StringArray(two_line ? two_line_chord_names : desktop_chord_names, num_chords);
}

std::vector<int> voiced_intervals(int type, int inversion)
{
    // This is a copy, so raising entries leaves the table alone. The result is not sorted: Minor 7
    // {0, 3, 7, 10} in inversion 2 becomes {12, 15, 7, 10}.
    auto offsets = chord_intervals(type);
    if (inversion >= 0 && inversion <= (int)offsets.size())
        for (int i = 0; i < inversion; ++i)
            offsets[(size_t)i] += 12;
    return offsets;
}

juce::StringArray inversion_names(int type)
{
    juce::StringArray names{"None", "I", "II"};
    if (chord_intervals(type).size() == 4)
        names.add("III");
    return names;
}

const std::vector<int>& scale_intervals(int index)
{
    return index >= 0 && index < num_scales ? scales()[(size_t)index] : empty_list();
}

const juce::StringArray& scale_names()
{
    static const juce::StringArray names{"Chromatic",  "Major",         "Nat Minor",     "Harm Minor", "Mel Minor",
                                         "Dorian",     "Phrygian",      "Lydian",        "Mixolydian", "Aeolian",
                                         "Locrian",    "Dorian b2",     "Lydian #5",     "Lydian b7",  "Mixolydian b6",
                                         "Locrian #2", "Super Locrian", "Pent Major",    "Pent Minor", "Custom"};
    return names;
}

bool is_pentatonic(int index) noexcept
{
    return index == 17 || index == 18;
}

int degree_count(int index, const std::vector<int>& custom)
{
    // The custom list has no closing octave to subtract, so its whole size counts. For the
    // built-in scales Major has 8 entries and 7 degrees, a pentatonic scale 6 entries and 5
    // degrees.
    if (index == custom_scale)
        return (int)custom.size();
    if (index <= 0 || index >= num_scales)
        return 0;
    return (int)scale_intervals(index).size() - 1;
}

int shift_amount_count(int index) noexcept
{
    // One less than the degrees in an octave: 5 - 1, 12 - 1 and 7 - 1. The custom scale gets 6
    // whatever its size.
    if (is_pentatonic(index))
        return 4;
    return index == 0 ? 11 : 6;
}

std::vector<int> shift_intervals(const std::vector<int>& intervals)
{
    std::vector<int> degrees;
    // Keeps an entry only if it lies in 0 to 11 and above the last one kept, so the result rises
    // strictly. {0, -1, 4, 3, 7, 12} gives 0, 4, 7, and the octave added below makes it {0, 4, 7,
    // 12}.
    for (int i : intervals)
        if (i >= 0 && i < 12 && (degrees.empty() || i > degrees.back()))
            degrees.push_back(i);
    if (degrees.empty())
        return {};
    degrees.push_back(12);
    return degrees;
}

const juce::StringArray& note_names()
{
    static const juce::StringArray names{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return names;
}

juce::String note_label(int note)
{
    // A negative note, such as the -1 of a blank pad, has no text. Note 60 gives "C", a line break
    // and 60 / 12 - 2 = 3.
    if (note < 0)
        return {};
    return note_names()[note % 12] + "\n" + juce::String(note / 12 - 2);
}

const juce::StringArray& rate_names()
{
    // `default_rate` is a position in this list, so inserting a rate before "1/16" would change
    // the default.
    static const juce::StringArray names{"1",    "1/2",   "1/2T", "1/4",   "1/4T", "1/8", "1/8T",
                                         "1/16", "1/16T", "1/32", "1/32T", "1/64", "1/64T"};
    return names;
}

const juce::StringArray& pattern_names()
{
    // `boundary_pattern_mask` refers to these positions: Up/Down, Down/Up, Conv/Div, Pinky U/D and
    // Thumb U/D.
    static const juce::StringArray names{"Up",        "Down",       "Up/Down",    "Down/Up",    "Converge", "Diverge",
                                         "Conv/Div",  "Pinky Up",   "Pinky Down", "Pinky U/D",  "Thumb Up", "Thumb Down",
                                         "Thumb U/D", "Rand 1",     "Rand 2",     "Played"};
    return names;
}

bool pattern_has_boundary(int pattern) noexcept
{
    // The range check also keeps the shift valid. Pattern 2 gives 4684 >> 2 = 1171, which is odd,
    // so true; pattern 4 gives 292, so false.
    return pattern >= 0 && pattern < 13 && ((boundary_pattern_mask >> pattern) & 1) != 0;
}

const juce::StringArray& reset_names()
{
    static const juce::StringArray names{"None", "8", "16", "24", "32", "40", "48", "56", "64"};
    return names;
}

int reset_steps(const juce::String& item)
{
    return item == "None" ? 0 : item.getIntValue();
}

const juce::StringArray& view_names()
{
    static const juce::StringArray names{"Standard", "Iso", "Piano", "Root"};
    return names;
}

} // namespace KeyboardTables
} // namespace qvr_gui
