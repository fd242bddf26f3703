/*
 * Defines the constant parameter records of the sound sources: the oscillators, their shared
 * settings and noise, the FM blocks in two variants, and the mixer. Each row ties a member to its
 * MIDI message, image byte, value and sent ranges, default, control, host index and notes. A table
 * wraps a row array with sections and pages, while a separate order list says in which sequence a
 * builder adds those rows, so row position alone does not set the build sequence. Three-column
 * tables hold one value per oscillator or FM block in a row; one-column tables spell out a full
 * path per row.
 */
#include "device/tables/OscillatorTables.h"

#include <iterator>

namespace qvr_tq::Vire
{
namespace
{

using namespace flag;

// clang-format off
constexpr Row<3> oscillator_rows[] = {
    // member           modes         MIDI (1 / 2 / 3)                                Offset (1 / 2 / 3)                 Range         Sent        Default        Control                                   Host (1 / 2 / 3)  Notes
    {"range",           Modes::both, {cc(3), cc(37), cc(65)},                         {at(46), at(67), at(88)},          {0, 3},       {63, 66},   {1, 1, 1},     menu(ListId::osc_ranges),                 {-1, -1, -1},     note},
    {"coarse",          Modes::both, {cc_pair(14), cc_pair(17), cc_pair(20)},         {at2(47), at2(68), at2(89)},       {-128, 127},  {0, 255},   {0, 0, 0},     rotary(),                                 {72, 81, 90},     note},
    {"fine",            Modes::both, {cc_pair(15), cc_pair(18), cc_pair(21)},         {at2(49), at2(70), at2(91)},       {-100, 100},  {28, 228},  {0, 0, 0},     rotary(),                                 {73, 82, 91},     note},
    // CC 38 (oscillator 2) is also the data-entry LSB of NRPN messages; no record here uses 14-bit NRPN data.
    {"mod2 > pitch",    Modes::both, {cc(9), cc(38), cc(43)},                         {at(51), at(72), at(93)},          {-63, 63},    {0, 127},   {0, 0, 0},     rotary(),                                 {78, 87, 96},     note.display("Mod2 > Pitch").label("M2>Pitch").on_page(9, true)},
    {"lfo2 > pitch",    Modes::both, {cc_pair(16), cc_pair(19), cc_pair(22)},         {at2(52), at2(73), at2(94)},       {-127, 127},  {0, 255},   {0, 0, 0},     rotary(),                                 {79, 88, 97},     note.display("LFO2 > Pitch").label("L2>Pitch").on_page(4, true)},
    // wave holds the merged value 0..73; in the image its byte holds 0-4 and the wavemore byte 4 and above,
    // split and merged by the SysEx codec. Both records keep the range 0..73.
    {"wave",            Modes::both, {nrpn(0, 14), nrpn(0, 23), nrpn(0, 32)},         {at(54), at(75), at(96)},          {0, 73},      same_sent,  {2, 2, 2},     grid(ListId::osc_waves, 4, 60),           {71, 80, 89},     note.with(no_dirty | extra_registration)},
    // Own host index none: the build copies the wave record's index (71 / 80 / 89) afterwards.
    {"wavemore",        Modes::both, {nrpn(0, 15), nrpn(0, 24), nrpn(0, 33)},         {at(55), at(76), at(97)},          {0, 73},      same_sent,  {4, 4, 4},     plain_slider(),                           {-1, -1, -1},     note.with(no_dirty | not_automatable | not_macro_mappable | not_mod_mappable | no_rand_morph_layout | preset_flags_cleared | host_of_wave)},
    {"shape_amount",    Modes::both, {cc(12), cc(39), cc(71)},                        {at(57), at(78), at(99)},          {-64, 63},    {0, 127},   {0, 0, 0},     rotary(),                                 {74, 83, 92},     note.display("Shape")},
    {"mod1 > shape",    Modes::both, {cc(119), cc(40), cc(72)},                       {at(58), at(79), at(100)},         {-64, 63},    {0, 127},   {0, 0, 0},     rotary(),                                 {75, 84, 93},     note.display("Mod1 > Shape").label("M1>Shp").on_page(8, true)},
    {"lfo1 > shape",    Modes::both, {cc(33), cc(41), cc(73)},                        {at(59), at(80), at(101)},         {-64, 63},    {0, 127},   {0, 0, 0},     rotary(),                                 {76, 85, 94},     note.display("LFO1 > Shape").label("L1>Shp").on_page(3, true)},
    {"vsync",           Modes::both, {cc(34), cc(42), cc(44)},                        {at(60), at(81), at(102)},         {0, 127},     same_sent,  {0, 0, 0},     rotary(),                                 {77, 86, 95},     note.display("VSync")},
    {"saw_density",     Modes::both, {nrpn(0, 17), nrpn(0, 26), nrpn(0, 35)},         {at(61), at(82), at(103)},         {0, 127},     same_sent,  {0, 0, 0},     rotary(),                                 {-1, -1, -1},     note.label("Saw Dens")},
    {"saw_detune",      Modes::both, {nrpn(0, 18), nrpn(0, 27), nrpn(0, 36)},         {at(62), at(83), at(104)},         {0, 127},     same_sent,  {64, 64, 64},  rotary(),                                 {-1, -1, -1},     note.label("Saw Det")},
    {"fixed_note",      Modes::both, {nrpn(0, 19), nrpn(0, 28), nrpn(0, 37)},         {at(63), at(84), at(105)},         {0, 88},      same_sent,  {0, 0, 0},     grid(ListId::fixed_notes, 7, 35),         {-1, -1, -1},     note.with(not_macro_mappable)},
    {"bend_range",      Modes::both, {nrpn(0, 20), nrpn(0, 29), nrpn(0, 38)},         {at(64), at(85), at(106)},         {-24, 24},    {40, 88},   {12, 12, 12},  rotary(),                                 {-1, -1, -1},     note.label("Bend")},
    // The two text records are built by the extra builder after every other record of the part: their
    // section is the one the delay records left (20), their page whatever the builder defaults hold.
    {"fixedwave",       Modes::both, {no_midi, no_midi, no_midi},                     {no_byte, no_byte, no_byte},       {0, 127},     same_sent,  {0, 0, 0},     text_slider(128),                                {-1, -1, -1},     note.in_section(20).page_inherited().with(not_in_image | no_dirty | not_automatable | not_listable | preset_flags_cleared)},
    {"fixedwaveid",     Modes::both, {no_midi, no_midi, no_midi},                     {no_byte, no_byte, no_byte},       {0, 127},     same_sent,  {0, 0, 0},     text_slider(128),                                {-1, -1, -1},     note.in_section(20).page_inherited().with(not_in_image | no_dirty | not_automatable | not_listable)},
};

// These bytes and NRPN numbers lead straight into the oscillator block: bytes 41 to 45 end just
// before oscillator 1's range at 46, and LSBs 9 to 13 just before its wave at 14. Tuning lies
// apart at byte 352 and NRPN (25, 6), so it cannot be derived from its neighbours. Drift and
// diverge take host indices 69 and 70, directly below oscillator 1's wave at 71; -1 marks a row
// without one. The noise low-pass starts at 127, the top of its range, and the other rows start at
// 0.
constexpr Row<1> osc_common_rows[] = {
    // path                 modes         MIDI              Offset     Range      Sent        Default  Control     Host   Notes
    {"/osc0/diverge",       Modes::both, {nrpn(0, 9)},     {at(41)},  {0, 127},  same_sent,  {0},     rotary(),   {70},  note.width(30)},
    {"/osc0/drift",         Modes::both, {nrpn(0, 10)},    {at(42)},  {0, 127},  same_sent,  {0},     rotary(),   {69},  note.width(30)},
    {"/osc0/noise_lpf",     Modes::both, {nrpn(0, 11)},    {at(43)},  {0, 127},  same_sent,  {127},   rotary(),   {-1},  note.display("Noise\nLPF").width(30)},
    {"/osc0/noise_hpf",     Modes::both, {nrpn(0, 12)},    {at(44)},  {0, 127},  same_sent,  {0},     rotary(),   {-1},  note.display("Noise\nHPF").width(30)},
    {"/osc0/key_sync",      Modes::both, {nrpn(0, 13)},    {at(45)},  {0, 1},    same_sent,  {0},     toggle(),   {-1},  note.width(30)},
    // Built by the extra builder, which sets no page for it.
    {"/osc0/tuning",        Modes::both, {nrpn(25, 6)},    {at(352)}, {0, 16},   same_sent,  {0},     linear(),   {-1},  note.page_inherited().with(range_explicit)},
};

// Byte and NRPN LSB advance by four per FM block although a block has only three rows, so the
// numbers are not contiguous. With j counted from 1 and the row k from 0, the byte is 359 + 4 (j -
// 1) + k and the LSB 13 + 4 (j - 1) + k: lfo_2 of block 3 gives byte 369 and LSB 23. Bytes 362 and
// 366 belong to no row here; closing the gaps would shift the later blocks. Amounts run from 0 to
// 127, unlike the signed ones of the Vire rows.
constexpr Row<3> zurezu_fm_rows[] = {
    // member         modes           MIDI (1 / 2 / 3)                              Offset (1 / 2 / 3)            Range     Sent       Default    Control    Host           Notes
    {"manual",        Modes::zurezu, {nrpn(25, 13), nrpn(25, 17), nrpn(25, 21)},   {at(359), at(363), at(367)},  {0, 127}, same_sent, {0, 0, 0}, rotary(),  {-1, -1, -1},  note},
    {"mod_env_2",     Modes::zurezu, {nrpn(25, 14), nrpn(25, 18), nrpn(25, 22)},   {at(360), at(364), at(368)},  {0, 127}, same_sent, {0, 0, 0}, rotary(),  {-1, -1, -1},  note},
    {"lfo_2",         Modes::zurezu, {nrpn(25, 15), nrpn(25, 19), nrpn(25, 23)},   {at(361), at(365), at(369)},  {0, 127}, same_sent, {0, 0, 0}, rotary(),  {-1, -1, -1},  note},
};

// The enable toggles keep the label width unset; their control-kind flag is on. The page of every FM
// record is the one the FX-modulation slots left (11).
constexpr Row<1> vire_fm_rows[] = {
    // path             modes         MIDI        Offset      Range       Sent       Default  Control    Host   Notes
    {"/fm1/manual",     Modes::vire, {no_midi},  {no_byte},  {-64, 63},  {0, 127},  {0},     rotary(),  {-1},  note.in_section(16).with(preset_flags_cleared)},
    {"/fm1/mod_env_2",  Modes::vire, {no_midi},  {no_byte},  {-64, 63},  {0, 127},  {0},     rotary(),  {-1},  note.in_section(16).with(preset_flags_cleared)},
    {"/fm1/lfo_2",      Modes::vire, {no_midi},  {no_byte},  {-64, 63},  {0, 127},  {0},     rotary(),  {-1},  note.in_section(16).with(preset_flags_cleared)},
    {"/fm1/enable",     Modes::vire, {no_midi},  {no_byte},  {0, 1},     same_sent, {0},     toggle(),  {-1},  note.in_section(16).display("Enable\nOsc3 > Osc1")},
    {"/fm2/manual",     Modes::vire, {no_midi},  {no_byte},  {-64, 63},  {0, 127},  {0},     rotary(),  {-1},  note.in_section(17).with(preset_flags_cleared)},
    {"/fm2/mod_env_2",  Modes::vire, {no_midi},  {no_byte},  {-64, 63},  {0, 127},  {0},     rotary(),  {-1},  note.in_section(17).with(preset_flags_cleared)},
    {"/fm2/lfo_2",      Modes::vire, {no_midi},  {no_byte},  {-64, 63},  {0, 127},  {0},     rotary(),  {-1},  note.in_section(17).with(preset_flags_cleared)},
    {"/fm2/enable",     Modes::vire, {no_midi},  {no_byte},  {0, 1},     same_sent, {0},     toggle(),  {-1},  note.in_section(17).display("Enable\nOsc1 > Osc2")},
    {"/fm3/manual",     Modes::vire, {no_midi},  {no_byte},  {-64, 63},  {0, 127},  {0},     rotary(),  {-1},  note.in_section(18).with(preset_flags_cleared)},
    {"/fm3/mod_env_2",  Modes::vire, {no_midi},  {no_byte},  {-64, 63},  {0, 127},  {0},     rotary(),  {-1},  note.in_section(18).with(preset_flags_cleared)},
    {"/fm3/lfo_2",      Modes::vire, {no_midi},  {no_byte},  {-64, 63},  {0, 127},  {0},     rotary(),  {-1},  note.in_section(18).with(preset_flags_cleared)},
    {"/fm3/enable",     Modes::vire, {no_midi},  {no_byte},  {0, 1},     same_sent, {0},     toggle(),  {-1},  note.in_section(18).display("Enable\nOsc2 > Osc3")},
};

// The five source levels run to 255, more than one 7-bit MIDI data byte can carry, so they use a
// controller pair and two image bytes each. Their offsets therefore step by two: noise at 117 also
// fills 118, and patch follows at 119 as the first single-byte level. By default only oscillator 1
// is up, at 255, with the other four sources at 0. Host indices 24 to 30 skip patch and gain, so
// they follow the rows but not one for one.
constexpr Row<1> mixer_rows[] = {
    // path             modes         MIDI            Offset      Range      Sent        Default  Control   Host   Notes
    {"/mixer/osc1",     Modes::both, {cc_pair(23)},  {at2(109)}, {0, 255},  same_sent,  {255},   fader(),  {24},  note.with(not_macro_mappable)},
    {"/mixer/osc2",     Modes::both, {cc_pair(24)},  {at2(111)}, {0, 255},  same_sent,  {0},     fader(),  {25},  note.with(not_macro_mappable)},
    {"/mixer/osc3",     Modes::both, {cc_pair(25)},  {at2(113)}, {0, 255},  same_sent,  {0},     fader(),  {26},  note.with(not_macro_mappable)},
    {"/mixer/ring",     Modes::both, {cc_pair(26)},  {at2(115)}, {0, 255},  same_sent,  {0},     fader(),  {27},  note.with(not_macro_mappable)},
    {"/mixer/noise",    Modes::both, {cc_pair(27)},  {at2(117)}, {0, 255},  same_sent,  {0},     fader(),  {28},  note.with(not_macro_mappable)},
    {"/mixer/patch",    Modes::both, {nrpn(0, 41)},  {at(119)},  {0, 127},  same_sent,  {64},    fader(),  {-1},  note.with(not_macro_mappable)},
    {"/mixer/gain",     Modes::both, {nrpn(0, 42)},  {at(120)},  {0, 127},  same_sent,  {127},   fader(),  {-1},  note.with(not_macro_mappable)},
    {"/mixer/fx_dry",   Modes::both, {nrpn(0, 43)},  {at(121)},  {0, 127},  same_sent,  {127},   fader(),  {29},  note.display("FX Dry").on_page(11, false)},
    {"/mixer/fx_wet",   Modes::both, {nrpn(0, 44)},  {at(122)},  {0, 127},  same_sent,  {127},   fader(),  {30},  note.display("FX Wet").on_page(11, false)},
};

// Differs from the row order: wave and wavemore come first, ahead of range. This list names 15 of
// the 17 oscillator rows and fixed_wave_order the other two, so each row is named exactly once
// between them; keep that when adding a row. The strings repeat the row names character for
// character, including the blanks around ">".
constexpr const char* oscillator_order[] = {
    "wave", "wavemore", "range", "coarse", "fine", "shape_amount", "mod1 > shape", "lfo1 > shape", "fixed_note",
    "bend_range", "saw_density", "saw_detune", "vsync", "mod2 > pitch", "lfo2 > pitch"};
// The extra builder adds the six text records oscillator by oscillator.
constexpr const char* fixed_wave_order[] = {"fixedwave", "fixedwaveid"};
// Diverge is the first row of the table but is added fourth here, after the noise filters. Tuning
// is left out on purpose, since it has its own list for the extra builder.
constexpr const char* osc_common_order[] = {
    "/osc0/drift", "/osc0/noise_lpf", "/osc0/noise_hpf", "/osc0/diverge", "/osc0/key_sync"};
// Holds a single entry, yet stays a list so that the extra builder gets the same kind of order
// object as the main one.
constexpr const char* osc_common_extra_order[] = {"/osc0/tuning"};
// No order is given for the FM and mixer records: they are added in table order.
constexpr const char* zurezu_fm_order[] = {"manual", "mod_env_2", "lfo_2"};
// Lists all three blocks in full, because the rows are separate paths rather than columns. Within
// a block the three amounts come before the enable toggle.
constexpr const char* vire_fm_order[] = {
    "/fm1/manual", "/fm1/mod_env_2", "/fm1/lfo_2", "/fm1/enable",
    "/fm2/manual", "/fm2/mod_env_2", "/fm2/lfo_2", "/fm2/enable",
    "/fm3/manual", "/fm3/mod_env_2", "/fm3/lfo_2", "/fm3/enable"};
// Names all nine rows in table order, so a row inserted into the table needs its entry at the same
// place here.
constexpr const char* mixer_order[] = {
    "/mixer/osc1", "/mixer/osc2", "/mixer/osc3", "/mixer/ring", "/mixer/noise", "/mixer/patch", "/mixer/gain",
    "/mixer/fx_dry", "/mixer/fx_wet"};
// clang-format on

} // namespace

// Column i of each row belongs to section i. Image bytes step by 21 from one oscillator to the
// next (range 46, 67, 88), while NRPN LSBs and host indices step by 9 (wave 14, 23, 32 and 71, 80,
// 89). Controller numbers follow no such step (range uses 3, 37, 65), so they have to be read from
// the row, not computed. Signed members pair with an unsigned sent range: coarse -128 matches 0
// and 127 matches 255.
const Table<3> oscillator_table{
    "oscs", "osc", 1, {0, 1, 2}, {0, 0, 0}, oscillator_rows, std::size(oscillator_rows)};
// The name fields are null because the rows already carry complete paths. Section 3 and page 0 are
// the table's values; the tuning row departs from them by inheriting its page.
const Table<1> osc_common_table{nullptr, nullptr, 0, {3}, {0}, osc_common_rows, std::size(osc_common_rows)};
// Covers the same sections and page as vire_fm_table; the mode on each row tells the two apart.
// Here every block has its own column, so one row yields three records with different sections.
const Table<3> zurezu_fm_table{
    "fms", "fm", 1, {16, 17, 18}, {11, 11, 11}, zurezu_fm_rows, std::size(zurezu_fm_rows)};
// With one column there is room for one section only, 16, although the records spread over 16 to
// 18. Each row therefore names its own section, and a new row for block 2 or 3 must do the same.
const Table<1> vire_fm_table{"fms", nullptr, 0, {16}, {11}, vire_fm_rows, std::size(vire_fm_rows)};
// Page 0 applies to seven of the nine rows; the FX dry and wet levels name page 11 themselves.
const Table<1> mixer_table{nullptr, nullptr, 0, {15}, {0}, mixer_rows, std::size(mixer_rows)};

// The order objects and tables are const at namespace scope and would be local to this unit
// without the extern declarations in the included header, so a new one needs its declaration there
// as well.
const MemberOrder oscillator_build_order = make_order(oscillator_order);
// Kept apart from the main oscillator order because both rows inherit their page from the
// builder's state at that moment; adding them earlier could give them a different page.
const MemberOrder fixed_wave_build_order = make_order(fixed_wave_order);
// Covers five of the six common rows.
const MemberOrder osc_common_build_order = make_order(osc_common_order);
// The tuning row inherits its page too, so the point at which this list is used decides the page
// it gets.
const MemberOrder osc_common_extra_build_order = make_order(osc_common_extra_order);
// Three members for each of three blocks, which makes nine records per part.
const MemberOrder zurezu_fm_build_order = make_order(zurezu_fm_order);
// One pass over these twelve entries covers all three blocks, with no loop over block numbers.
const MemberOrder vire_fm_build_order = make_order(vire_fm_order);
// One pass adds the whole mixer; no row is held back for the extra builder.
const MemberOrder mixer_build_order = make_order(mixer_order);

} // namespace qvr_tq::Vire
