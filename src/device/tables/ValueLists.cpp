/*
 * Keeps the names of parameter values in constant arrays and hands them out by ListId.
 * value_names() turns an id into a NameList, a view that points into one of the arrays and owns
 * nothing, and value_name_strings() walks such a view to build owned strings. A name is found by
 * its position, so the order of the entries matters as much as their text. Several ids can draw on
 * one array: two show only its front part, and another puts a lead name before it.
 * shared_list_key() is a separate mapping from id to key text and reads none of the arrays.
 */
#include "device/tables/ValueLists.h"

#include <iterator>

namespace qvr_tq::Vire
{
namespace
{

// clang-format off
constexpr const char* osc_waves[] = {
    "Sin", "Tri", "Saw", "Sq", "BS Sine", "Random", "Zing", "Tubey", "Octaves", "Wobbler", "Chords", "Didgery",
    "Harsh", "Organ", "E.Piano", "VoxOooEe", "VoxYahEe", "Winds", "SoftClav", "String", "BassOrgn",
    // the 43 wavetables
    "Acid", "Buzzy", "Carousel", "Choral", "Climbing", "CoinFlip", "Deep", "Dub", "Eee", "Eris", "Flame",
    "Further", "GlassSaw", "Glassy", "Granular", "Grime", "Grow", "Heavy", "Hedge", "Hungry", "Ladders", "Lead",
    "Modeling", "Modem", "Monster", "Screech", "SeaBase", "Shmorgan", "Spirals", "Steel", "Sunrise", "Swell",
    "Thicker", "Thinner", "Tides", "Tokyo", "Tops", "V. Chord", "Variance", "Vocaloid", "Vowelled", "WeirdVox",
    "Yeah",
    // the user wavetables
    "User 1", "User 2", "User 3", "User 4", "User 5", "User 6", "User 7", "User 8", "User 9", "User 10"};

// Each step halves the footage and so sounds an octave higher: position 0 is the lowest range, 3
// the highest.
constexpr const char* osc_ranges[] = {"16'", "8'", "4'", "2'"};

// "Off" takes position 0, so each note sits one above its semitone distance from C -2. C -2 is 1,
// C 3 is 1 + 5 * 12 = 61, and the last entry, D# 5, is 88.
constexpr const char* fixed_notes[] = {
    "Off",
    "C -2", "C# -2", "D -2", "D# -2", "E -2", "F -2", "F# -2", "G -2", "G# -2", "A -2", "A# -2", "B -2",
    "C -1", "C# -1", "D -1", "D# -1", "E -1", "F -1", "F# -1", "G -1", "G# -1", "A -1", "A# -1", "B -1",
    "C 0",  "C# 0",  "D 0",  "D# 0",  "E 0",  "F 0",  "F# 0",  "G 0",  "G# 0",  "A 0",  "A# 0",  "B 0",
    "C 1",  "C# 1",  "D 1",  "D# 1",  "E 1",  "F 1",  "F# 1",  "G 1",  "G# 1",  "A 1",  "A# 1",  "B 1",
    "C 2",  "C# 2",  "D 2",  "D# 2",  "E 2",  "F 2",  "F# 2",  "G 2",  "G# 2",  "A 2",  "A# 2",  "B 2",
    "C 3",  "C# 3",  "D 3",  "D# 3",  "E 3",  "F 3",  "F# 3",  "G 3",  "G# 3",  "A 3",  "A# 3",  "B 3",
    "C 4",  "C# 4",  "D 4",  "D# 4",  "E 4",  "F 4",  "F# 4",  "G 4",  "G# 4",  "A 4",  "A# 4",  "B 4",
    "C 5",  "C# 5",  "D 5",  "D# 5"};

constexpr const char* lfo_waves[] = {"Tri", "Saw", "Sq", "S&H"};
constexpr const char* lfo_ranges[] = {"Low", "High", "Sync"};
constexpr const char* fade_types[] = {"Fade In", "Fade Out", "Gate In", "Gate Out"};

// Runs from the shortest time to the longest. sync_rates_c is the first sixteen entries of this
// array, so an insertion or a move among them changes both lists.
constexpr const char* sync_rates_a[] = {
    "32nd T", "32nd", "16th T", "16th", "8th T", "16th D", "8th", "4th T", "8th D", "4th", "1 + 1/3", "4th D",
    "2nd", "2 + 2/3", "3 beats", "4 beats", "5 + 1/3", "6 beats", "8 beats"};

// Runs from the longest time to the shortest, against the order of sync_rates_a. Its last 19
// entries are that list backwards: entry i there is entry 34 - i here, so "4th" is 9 there and 25
// here. An index must not be carried from one list to the other.
constexpr const char* sync_rates_b[] = {
    "64 beats", "48 beats", "42 beats", "36 beats", "32 beats", "30 beats", "28 beats", "24 beats", "21 + 1/3",
    "20 beats", "18 + 2/3", "18 beats", "16 beats", "13 + 1/3", "12 beats", "10 + 2/3", "8 beats", "6 beats",
    "5 + 1/3", "4 beats", "3 beats", "2 + 2/3", "2nd", "4th D", "1 + 1/3", "4th", "8th D", "4th T", "8th",
    "16th D", "8th T", "16th", "16th T", "32nd", "32nd T"};

constexpr const char* mod_sources[] = {
    "Direct", "Modwheel", "Aftertouch", "Pedal 1", "Pedal 2", "Velocity", "Keyboard", "LFO1+", "LFO1+/-",
    "LFO2+", "LFO2+/-", "Amp Env", "Mod Env1", "Mod Env2", "Animate 1", "Animate 2", "CV+/-", "LFO3+",
    "LFO3+/-", "LFO4+", "LFO4+/-", "Bend+", "Bend-", "Noise"};

// Agrees with mod_sources only in the first seven entries. LFO 1, LFO 2 and the envelopes are left
// out, so later positions are lower by seven: "Animate 1" is 14 there and 7 here.
constexpr const char* fx_mod_sources[] = {
    "Direct", "Modwheel", "Aftertouch", "Pedal 1", "Pedal 2", "Velocity", "Keyboard", "Animate 1", "Animate 2",
    "CV+/-", "LFO3+", "LFO 3+/-", "LFO4+", "LFO 4+/-", "Bendwheel+", "Bendwheel-", "Noise"};

constexpr const char* dual_filter_types[] = {
    "LP > HP", "LP > BP", "HP > BP", "LP + HP", "LP + BP", "HP + BP", "LP + LP", "BP + BP", "HP + HP"};

constexpr const char* arp_types[] = {
    "Up", "Down", "Up-Down1", "Up-Down2", "Played", "Random", "Chord 1", "Chord 2"};

constexpr const char* fx_routings[] = {
    "Parallel", "D->R->C", "D->C->R", "R->D->C", "R->C->D", "C->D->R", "C->R->D"};

constexpr const char* delay_ratios[] = {"1/1", "3/2", "2/1", "1/2", "3/1", "1/3", "4/1", "1/4"};

// lists written in the rows
constexpr const char* filter_slopes[] = {"12", "24"};
// "Dual" has to stay last, because filter_shapes uses the same array and stops after three
// entries.
constexpr const char* filter_shapes_with_dual[] = {"LP", "BP", "HP", "Dual"};
constexpr const char* voice_modes[] = {"Mono", "MonoLG", "Mono2", "Poly", "Poly2"};
// The position is not the voice count less one throughout: position 3 reads "4", but position 4
// reads "8".
constexpr const char* unison_voices[] = {"1", "2", "3", "4", "8"};
constexpr const char* spread_modes[] = {"Diverge", "Alternate", "Diverge2", "NoteVal"};
constexpr const char* audio_inputs[] = {"Off", "Pre-Filt", "Post-Filt"};
// The text is one above the position: position 0 reads "1".
constexpr const char* fx_types[] = {"1", "2", "3"};
constexpr const char* chorus_modes[] = {"Chorus", "Flanger", "Phlanger"};
constexpr const char* delay_time_modes[] = {"Normal", "Double", "Treble", "Quad", "Hex"};
constexpr const char* delay_types[] = {"Orig", "Cross", "Dual"};
constexpr const char* multi_modes[] = {"Layer", "Split", "Dual"};
constexpr const char* multi_active_parts[] = {"Part A", "Part B"};
constexpr const char* trigger_buttons[] = {"Legato", "Re-Trig"};
constexpr const char* arp_velocity_buttons[] = {"Rhythm", "Played"};
constexpr const char* delay_output_buttons[] = {"Pre", "Post"};
// clang-format on

static_assert(std::size(osc_waves) == 74);
// The size checks catch a lost comma at compile time. Two neighbouring literals without one would
// join into a single name, and the entries after it would move down by one.
static_assert(std::size(fixed_notes) == 89);
static_assert(std::size(sync_rates_a) == 19);
static_assert(std::size(sync_rates_b) == 35);
static_assert(std::size(mod_sources) == 24);
static_assert(std::size(fx_mod_sources) == 17);
static_assert(std::size(dual_filter_types) == 9);

// Takes the array by reference so that N is deduced from its type and the count cannot drift from
// the contents. The view stays valid for the whole run, as the arrays passed here have static
// storage.
template <std::size_t N> constexpr NameList all(const char* const (&names)[N])
{
    return {names, static_cast<int>(N), nullptr};
}

} // namespace

// Picks the array for an id without copying any names. The result may be kept, since it points
// only to static arrays and literals.
NameList value_names(ListId list)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new ListId that has no case here.
    switch (list)
    {
    case ListId::osc_waves:
        return all(osc_waves);
    case ListId::osc_ranges:
        return all(osc_ranges);
    case ListId::fixed_notes:
        return all(fixed_notes);
    case ListId::lfo_waves:
        return all(lfo_waves);
    case ListId::lfo_ranges:
        return all(lfo_ranges);
    case ListId::fade_types:
        return all(fade_types);
    case ListId::sync_rates_a:
        return all(sync_rates_a);
    case ListId::sync_rates_b:
        return all(sync_rates_b);
    case ListId::sync_rates_b_with_none:
        // The lead moves every rate up by one: "None" is 0, "64 beats" is 1 and "32nd T" is 35,
        // which makes 36 entries in all.
        return {sync_rates_b, static_cast<int>(std::size(sync_rates_b)), "None"};
    case ListId::sync_rates_c:
        // Sixteen entries end the list at "4 beats", leaving out "5 + 1/3", "6 beats" and "8
        // beats".
        return {sync_rates_a, 16, nullptr};
    case ListId::mod_sources:
        return all(mod_sources);
    case ListId::fx_mod_sources:
        return all(fx_mod_sources);
    case ListId::dual_filter_types:
        return all(dual_filter_types);
    case ListId::arp_types:
        return all(arp_types);
    case ListId::fx_routings:
        return all(fx_routings);
    case ListId::delay_ratios:
        return all(delay_ratios);
    case ListId::filter_slopes:
        return all(filter_slopes);
    case ListId::filter_shapes:
        // The count of 3 cuts "Dual" off, while LP, BP and HP keep the positions they have in the
        // longer list.
        return {filter_shapes_with_dual, 3, nullptr};
    case ListId::filter_shapes_with_dual:
        return all(filter_shapes_with_dual);
    case ListId::voice_modes:
        return all(voice_modes);
    case ListId::unison_voices:
        return all(unison_voices);
    case ListId::spread_modes:
        return all(spread_modes);
    case ListId::audio_inputs:
        return all(audio_inputs);
    case ListId::fx_types:
        return all(fx_types);
    case ListId::chorus_modes:
        return all(chorus_modes);
    case ListId::delay_time_modes:
        return all(delay_time_modes);
    case ListId::delay_types:
        return all(delay_types);
    case ListId::multi_modes:
        return all(multi_modes);
    case ListId::multi_active_parts:
        return all(multi_active_parts);
    case ListId::trigger_buttons:
        return all(trigger_buttons);
    case ListId::arp_velocity_buttons:
        return all(arp_velocity_buttons);
    case ListId::delay_output_buttons:
        return all(delay_output_buttons);
    case ListId::none:
    case ListId::mod_destinations:
    case ListId::fx_mod_destinations:
        break;
    }
    // Reached for the ids that break out above. The size is 0, so a loop bounded by size() never
    // touches the null pointer.
    return {nullptr, 0, nullptr};
}

std::vector<std::string> value_name_strings(ListId list)
{
    const NameList names = value_names(list);
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(names.size()));
    // Goes through size() and at() rather than the raw array, so that a lead name comes first. An
    // empty view skips the loop and gives an empty vector.
    for (int i = 0; i < names.size(); ++i)
        out.emplace_back(names.at(i));
    return out;
}

// The keys are fixed text with their own capitals, such as "LFO_waves" for lfo_waves, so they
// can't be derived from the enumerator names.
const char* shared_list_key(ListId list)
{
    switch (list)
    {
    case ListId::osc_waves:
        return "osc_waves";
    case ListId::osc_ranges:
        return "osc_ranges";
    case ListId::fixed_notes:
        return "fixed_notes";
    case ListId::lfo_waves:
        return "LFO_waves";
    case ListId::lfo_ranges:
        return "LFO_ranges";
    case ListId::fade_types:
        return "fade_types";
    case ListId::sync_rates_a:
        return "sync_rates_A";
    // Both ids give the same key, so the key alone does not tell whether the list starts with
    // "None".
    case ListId::sync_rates_b:
    case ListId::sync_rates_b_with_none:
        return "sync_rates_B";
    case ListId::sync_rates_c:
        return "sync_rates_C";
    case ListId::mod_sources:
        return "mod_sources";
    case ListId::fx_mod_sources:
        return "FX_mod_sources";
    case ListId::dual_filter_types:
        return "dual_filter_types";
    case ListId::arp_types:
        return "arp_types";
    case ListId::fx_routings:
        return "FX_routings";
    case ListId::delay_ratios:
        return "delay_ratios";
    // The destination lists have keys although value_names() returns them empty.
    case ListId::mod_destinations:
        return "mod_destinations";
    case ListId::fx_mod_destinations:
        return "FX_mod_destinations";
    // Covers `none` and the lists written in the rows. A new shared list needs its own case above,
    // or it ends up here with the empty key.
    default:
        break;
    }
    return "";
}

} // namespace qvr_tq::Vire
