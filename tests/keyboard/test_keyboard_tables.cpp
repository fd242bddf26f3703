// The keyboard's chord, scale, note, rate, pattern and reset tables against the published tables.
#include "perform/KeyboardTables.h"
#include "midi/arp/ArpRepeat.h"

#include <gtest/gtest.h>

namespace KT = qvr_gui::KeyboardTables;
using V = std::vector<int>;

TEST(KeyboardTables, ChordTypesNamesAndVoicings)
{
    // Intervals are semitones above the root. The two names are the same chord's label on one line
    // and with a line break for narrow cells.
    struct Row
    {
        int type;
        V intervals;
        const char* desktop;
        const char* two_line;
    };
    const Row rows[] = {{0, {0, 4, 7}, "Major", "Major"},
                        {3, {0, 3, 6}, "Dim", "Dim"},
                        {6, {0, 4, 7, 9}, "Major 6", "Major\n6"},
                        {10, {0, 2, 7, 11}, "Maj 7 Sus2", "Maj 7\nSus2"},
                        {12, {0, 3, 7, 11}, "Min-Maj 7", "Min-Maj\n7"},
                        {16, {0, 3, 6, 10}, "Half Dim 7", "Half Dim 7"},
                        {17, {0, 4, 7, 10}, "Dom 7", "Dom 7"},
                        {18, {0, 5, 7, 10}, "Dom 7 Sus4", "Dom 7\nSus4"}};
    for (const auto& r : rows)
    {
        EXPECT_EQ(KT::chord_intervals(r.type), r.intervals) << r.type;
        // The call refills one shared list, and `chord_name` reads whichever style was filled
        // last. The fill must therefore come right before each lookup, and the one-line style is
        // put back after the loop.
        KT::fill_chord_names(false);
        EXPECT_EQ(KT::chord_name(r.type), r.desktop);
        KT::fill_chord_names(true);
        EXPECT_EQ(KT::chord_name(r.type), r.two_line);
    }
    KT::fill_chord_names(false);
    EXPECT_EQ(KT::chord_names().size(), 19);
    // Types run from 0 to 18, so 19 and -1 are the first values outside at either end. They give
    // an empty result instead of reading past the table.
    EXPECT_EQ(KT::chord_name(19), "");
    EXPECT_EQ(KT::chord_name(-1), "");
    EXPECT_TRUE(KT::chord_intervals(19).empty());

    // Inversion n raises the first n intervals by an octave and leaves them in place, unsorted:
    // {0, 4, 7} with n = 1 becomes {12, 4, 7}.
    EXPECT_EQ(KT::voiced_intervals(0, 1), (V{12, 4, 7}));
    EXPECT_EQ(KT::voiced_intervals(17, 3), (V{12, 16, 19, 10}));
    EXPECT_EQ(KT::voiced_intervals(0, 0), (V{0, 4, 7}));
    // There is one entry for each note of the chord, "None" included: three for a triad, four for
    // a seventh chord.
    EXPECT_EQ(KT::inversion_names(0), (juce::StringArray{"None", "I", "II"}));
    EXPECT_EQ(KT::inversion_names(17), (juce::StringArray{"None", "I", "II", "III"}));
}

TEST(KeyboardTables, ScalesDegreesAndShiftCounts)
{
    ASSERT_EQ(KT::scale_names().size(), 20);
    // "Chromatic" is listed without the closing octave, while the other fixed scales checked here
    // end on 12.
    EXPECT_EQ(KT::scale_intervals(0), (V{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(KT::scale_intervals(1), (V{0, 2, 4, 5, 7, 9, 11, 12}));
    EXPECT_EQ(KT::scale_intervals(3), (V{0, 2, 3, 5, 7, 8, 11, 12}));
    EXPECT_EQ(KT::scale_intervals(7), (V{0, 2, 4, 6, 7, 9, 11, 12}));
    // "Lydian b7" has its flat seventh; it is not a second "Lydian".
    EXPECT_EQ(KT::scale_names()[13], "Lydian b7");
    EXPECT_EQ(KT::scale_intervals(13), (V{0, 2, 4, 6, 7, 9, 10, 12}));
    EXPECT_EQ(KT::scale_intervals(9), KT::scale_intervals(2)); // "Aeolian" is the natural minor
    EXPECT_EQ(KT::scale_intervals(16), (V{0, 1, 3, 4, 6, 8, 10, 12}));
    EXPECT_EQ(KT::scale_intervals(17), (V{0, 2, 4, 7, 9, 12}));
    EXPECT_EQ(KT::scale_intervals(18), (V{0, 3, 5, 7, 10, 12}));
    // The custom scale has no fixed intervals; its degrees are handed in by the caller, as in the
    // `degree_count` call below.
    EXPECT_TRUE(KT::scale_intervals(19).empty());
    EXPECT_EQ(KT::scale_names()[19], "Custom");

    // The closing octave is not counted as a degree: eight listed values give seven.
    for (int s = 1; s <= 16; ++s)
        EXPECT_EQ(KT::degree_count(s), 7) << s;
    EXPECT_EQ(KT::degree_count(17), 5);
    EXPECT_EQ(KT::degree_count(18), 5);
    // "Chromatic" reports 0 degrees although it lists twelve notes, so callers can't use the count
    // as its size.
    EXPECT_EQ(KT::degree_count(0), 0);
    EXPECT_EQ(KT::degree_count(19, {0, 2, 4}), 3);
    // The amounts are one fewer than the notes of the scale: 4 for five, 6 for seven, 11 for
    // twelve. The custom scale, given no degrees, has 6.
    EXPECT_EQ(KT::shift_amount_count(17), 4);
    EXPECT_EQ(KT::shift_amount_count(0), 11);
    EXPECT_EQ(KT::shift_amount_count(5), 6);
    EXPECT_EQ(KT::shift_amount_count(19), 6);
    EXPECT_TRUE(KT::is_pentatonic(17) && KT::is_pentatonic(18) && !KT::is_pentatonic(1));

    // A shift needs ascending degrees ending on the octave: "Chromatic" reaches B, a custom scale
    // drops its degrees without a note, an empty one has nothing to shift by.
    EXPECT_EQ(KT::shift_intervals(KT::scale_intervals(0)), (V{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // A scale that already ends on 12 comes back unchanged, without a second octave.
    EXPECT_EQ(KT::shift_intervals(KT::scale_intervals(1)), KT::scale_intervals(1));
    // The -1 marks a degree without a note and is dropped, then 12 is appended.
    EXPECT_EQ(KT::shift_intervals({0, 2, -1, 5}), (V{0, 2, 5, 12}));
    EXPECT_TRUE(KT::shift_intervals({}).empty());
}

TEST(KeyboardTables, NoteLabelsRatesPatternsResetsAndViews)
{
    // The octave is the note divided by 12, less 2: 60 gives 5 - 2 = 3, and 127 gives 10 - 2 = 8
    // with remainder 7, a G.
    EXPECT_EQ(KT::note_label(60), "C\n3");
    EXPECT_EQ(KT::note_label(0), "C\n-2");
    EXPECT_EQ(KT::note_label(127), "G\n8");
    EXPECT_EQ(KT::note_label(61), "C#\n3");
    EXPECT_EQ(KT::note_names().size(), 12);

    // A beat is a quarter note, so "1" takes four beats and has 0.25 steps in each. "T" marks
    // triplets, with one and a half times the steps: "1/16" has 4 and "1/16T" has 6.
    const double steps[] = {0.25, 0.5, 0.75, 1, 1.5, 2, 3, 4, 6, 8, 12, 16, 24};
    const char* names[] = {"1", "1/2", "1/2T", "1/4", "1/4T", "1/8", "1/8T", "1/16", "1/16T", "1/32", "1/32T",
                           "1/64", "1/64T"};
    ASSERT_EQ(KT::rate_names().size(), 13);
    for (int i = 0; i < 13; ++i)
    {
        // Names and step counts come from two separate tables that share an index, so a rate
        // inserted in one alone would shift the other.
        EXPECT_EQ(KT::rate_names()[i], names[i]);
        EXPECT_DOUBLE_EQ(qvr_midi::ArpRepeat::steps_per_beat(i), steps[i]);
    }
    EXPECT_EQ(KT::rate_names().indexOf("1/16"), 7);
    EXPECT_EQ(KT::rate_names().indexOf("1/64T"), 12);

    ASSERT_EQ(KT::pattern_names().size(), 16);
    EXPECT_EQ(KT::pattern_names()[2], "Up/Down");
    EXPECT_EQ(KT::pattern_names()[15], "Played");
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ(KT::pattern_has_boundary(p), p == 2 || p == 3 || p == 6 || p == 9 || p == 12) << p;

    EXPECT_EQ(KT::reset_names().size(), 9);
    // "None" gives 0 steps; the numbered names give their own number.
    EXPECT_EQ(KT::reset_steps("None"), 0);
    EXPECT_EQ(KT::reset_steps("64"), 64);
    EXPECT_EQ(KT::reset_steps("24"), 24);
    // The order matters because views are chosen by index, with 1 meaning "Iso".
    EXPECT_EQ(KT::view_names(), (juce::StringArray{"Standard", "Iso", "Piano", "Root"}));
}
