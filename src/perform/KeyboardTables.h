#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace qvr_gui
{

/** The on-screen keyboard's fixed vocabulary: chord types, scales, inversions, note names, the
    arpeggiator's rates, patterns and reset lengths, the shift amounts and the view modes. The
    tables are built once; only the chord names are refilled (desktop or two-line texts) by every
    keyboard page that is built. Message thread. */
namespace KeyboardTables
{
constexpr int num_chords = 19;
constexpr int num_chord_slots = 8;
constexpr int num_scales = 20;
/** The scale that takes its intervals from the custom-scale store. */
constexpr int custom_scale = 19;
constexpr int num_rates = 13;
/** "1/16", the rate a new page selects. */
constexpr int default_rate = 7;
constexpr int num_patterns = 16;
/** The patterns that turn at their ends (indices 2, 3, 6, 9, 12) show "Include Boundary Notes". */
constexpr int boundary_pattern_mask = 4684;

/** Semitone offsets of chord type `type` from its root; empty outside 0 to 18. */
const std::vector<int>& chord_intervals(int type);
/** The chord type's name in the current variant; empty outside the list. */
juce::String chord_name(int type);
/** The chord names in the current variant. */
const juce::StringArray& chord_names();
/** Refills the chord names: with `two_line` the phone and tablet texts ("Dom 7\nSus4"). */
void fill_chord_names(bool two_line);
/** The offsets a chord of `type` plays in inversion `inversion`: the first `inversion`
    entries raised by 12; an inversion outside 0 to the chord's size leaves them as they are. */
std::vector<int> voiced_intervals(int type, int inversion);
/** "None", "I", "II" and, for a four-note chord, "III". */
juce::StringArray inversion_names(int type);

/** The intervals of scale `index` (the modal and pentatonic scales end on the octave, 12);
    empty for "Custom" and outside 0 to 19. */
const std::vector<int>& scale_intervals(int index);
/** The 20 items of the "Scale" list. */
const juce::StringArray& scale_names();
/** Whether a scale is one of the two pentatonic scales. */
bool is_pentatonic(int index) noexcept;
/** Scale degrees per octave: the entries less the octave for the built-in scales, 0 for
    "Chromatic" (the chromatic rule), the size of `custom` for "Custom". */
int degree_count(int index, const std::vector<int>& custom = {});
/** How many shift amounts "ArpShift" offers: 4 pentatonic, 11 chromatic, else 6. */
int shift_amount_count(int index) noexcept;
/** A scale's intervals as a shift of held notes needs them: ascending degrees ending on the
    octave (12 is added when missing; degrees without a note are left out); empty when there
    is no degree at all. */
std::vector<int> shift_intervals(const std::vector<int>& intervals);

/** "C" to "B" for pitch classes 0 to 11 (the "Root" items). */
const juce::StringArray& note_names();
/** A pad's text for note n: the pitch-class name, a line break, the octave n / 12 - 2. */
juce::String note_label(int note);

/** "1" to "1/64T", item index = rate index. */
const juce::StringArray& rate_names();
/** The 16 pattern names, item index = pattern number. */
const juce::StringArray& pattern_names();
/** Whether "Include Boundary Notes" applies to a pattern. */
bool pattern_has_boundary(int pattern) noexcept;
/** "None", "8", ..., "64". */
const juce::StringArray& reset_names();
/** The step count an "ArpReset" item passes on: its number, 0 for "None". */
int reset_steps(const juce::String& item);
/** "Standard", "Iso", "Piano", "Root" (item index = stored view mode). */
const juce::StringArray& view_names();
} // namespace KeyboardTables

} // namespace qvr_gui
