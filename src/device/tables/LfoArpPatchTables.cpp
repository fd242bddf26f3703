/*
 * Supplies the parameter data for LFOs 1 to 4, for the arpeggiator with its animate controls, and
 * for the name and category at the start of a patch, each with its build orders. The LFOs are
 * split into two pairs whose members and ranges differ: rate runs to 255 in the first pair and to
 * 127 in the second, and only the first pair has range, repeats or trigger. LFO rows hold one
 * value per LFO in each brace, while arpeggiator and patch rows describe one record under its full
 * path. A name may own two rows, told apart by mode or, for the patch name, by part.
 */
#include "device/tables/LfoArpPatchTables.h"

#include <iterator>

namespace qvr_tq::Vire
{
namespace
{

using namespace flag;

// clang-format off
constexpr Row<2> lfo12_rows[] = {
    // member       modes         MIDI (1 / 2)                  Offset (1 / 2)          Range      Sent        Default     Control                              Host (1 / 2)  Notes
    {"range",       Modes::both, {nrpn(0, 68), cc(83)},        {at(169), at(183)},     {0, 2},    same_sent,  {0, 0},     menu(ListId::lfo_ranges),            {-1, -1},     note.with(literal_path)},
    {"rate",        Modes::both, {cc_pair(30), cc_pair(31)},   {at2(170), at2(184)},   {0, 255},  same_sent,  {128, 128}, rotary(),                            {115, 121},   note},
    {"sync_rate",   Modes::both, {cc(81), cc(84)},             {at(172), at(186)},     {0, 34},   same_sent,  {16, 16},   grid(ListId::sync_rates_b, 4, 55),   {114, 120},   note.with(layout_flag)},
    {"wave",        Modes::both, {nrpn(0, 69), nrpn(0, 78)},   {at(173), at(187)},     {0, 3},    same_sent,  {0, 0},     menu(ListId::lfo_waves),             {113, 119},   note},
    {"phase",       Modes::both, {nrpn(0, 70), nrpn(0, 79)},   {at(174), at(188)},     {0, 127},  same_sent,  {0, 0},     rotary(),                            {117, 123},   note},
    {"slew",        Modes::both, {nrpn(0, 71), nrpn(0, 80)},   {at(175), at(189)},     {0, 127},  same_sent,  {0, 0},     rotary(),                            {118, 124},   note},
    {"fade_time",   Modes::both, {cc(82), cc(85)},             {at(176), at(190)},     {0, 127},  same_sent,  {0, 0},     rotary(),                            {-1, -1},     note.display("Time")},
    {"fade_type",   Modes::both, {nrpn(0, 72), nrpn(0, 81)},   {at(177), at(191)},     {0, 3},    same_sent,  {0, 0},     combo(ListId::fade_types),           {-1, -1},     note},
    {"fade",        Modes::both, {nrpn(0, 73), nrpn(0, 82)},   {at(178), at(192)},     {0, 1},    same_sent,  {1, 1},     toggle(),                            {-1, -1},     note},
    {"trigger",     Modes::both, {nrpn(0, 74), nrpn(0, 83)},   {at(179), at(193)},     {0, 1},    same_sent,  {0, 0},     toggle(),                            {-1, -1},     note},
    {"repeats",     Modes::both, {nrpn(0, 75), nrpn(0, 84)},   {at(180), at(194)},     {0, 127},  same_sent,  {0, 0},     rotary(),                            {116, 122},   note},
    {"common",      Modes::both, {nrpn(0, 76), nrpn(0, 85)},   {at(181), at(195)},     {0, 1},    same_sent,  {0, 0},     toggle(),                            {-1, -1},     note},
};

// The sync_rate rows read the same bytes through different lists. "None" takes entry 0 in the Vire
// list, so "8 beats" is 17 there and 16 in Zurezu mode; a stored value cannot move between the
// modes unchanged. Zurezu instead has a separate sync toggle. The bytes lie in three runs, 346 to
// 351, 371 to 372 and 384 to 389, and LFO 4 follows LFO 3 by 3 bytes in the outer runs but by 1 in
// the middle one, so no single step gives its offsets.
constexpr Row<2> lfo34_rows[] = {
    // member       modes           MIDI (3 / 4)                   Offset (3 / 4)       Range      Sent        Default     Control                                       Host (3 / 4)  Notes
    {"wave",        Modes::both,   {nrpn(25, 0), nrpn(25, 3)},    {at(346), at(349)},  {0, 3},    same_sent,  {0, 0},     menu(ListId::lfo_waves),                      {-1, -1},     note},
    // Defaults 64 and 17, although the Vire init patch holds 0 at the rate and sync-rate bytes 347, 348,
    // 350 and 351, and the Zurezu init patch 16 ("8 beats") at the sync-rate bytes.
    {"rate",        Modes::both,   {nrpn(25, 1), nrpn(25, 4)},    {at(347), at(350)},  {0, 127},  same_sent,  {64, 64},   rotary(),                                     {-1, -1},     note},
    // Default 17 names "8 beats" in Vire mode ("None" is entry 0) and "6 beats" in Zurezu mode.
    {"sync_rate",   Modes::vire,   {nrpn(25, 2), nrpn(25, 5)},    {at(348), at(351)},  {0, 35},   same_sent,  {17, 17},   grid(ListId::sync_rates_b_with_none, 4, 55),  {-1, -1},     note},
    {"sync_rate",   Modes::zurezu, {nrpn(25, 2), nrpn(25, 5)},    {at(348), at(351)},  {0, 34},   same_sent,  {17, 17},   grid(ListId::sync_rates_b, 4, 55),            {-1, -1},     note},
    {"sync",        Modes::zurezu, {nrpn(25, 25), nrpn(25, 26)},  {at(371), at(372)},  {0, 1},    same_sent,  {0, 0},     toggle(),                                     {-1, -1},     note},
    {"phase",       Modes::both,   {nrpn(25, 38), nrpn(25, 41)},  {at(384), at(387)},  {0, 127},  same_sent,  {0, 0},     rotary(),                                     {-1, -1},     note},
    {"slew",        Modes::both,   {nrpn(25, 39), nrpn(25, 42)},  {at(385), at(388)},  {0, 127},  same_sent,  {0, 0},     rotary(),                                     {-1, -1},     note},
    {"fade_time",   Modes::both,   {nrpn(25, 40), nrpn(25, 43)},  {at(386), at(389)},  {0, 127},  same_sent,  {0, 0},     rotary(),                                     {-1, -1},     note},
};

// Ranges that start above 0 are mostly sent from 0: rhythm 1 to 33 goes out as 0 to 32, so its
// default 1 is sent as 0. chance is an exception and goes out as its own value. clock reaches 200
// in its sent form, more than one 7-bit byte holds, so at2(235) takes bytes 235 and 236 and
// sync_rate starts at 237. The octave rows share byte 240 and one NRPN and differ in their upper
// limit, 6 or 7 by mode. animate_1 and animate_2 have a controller number but no byte, so a patch
// image cannot carry their state.
constexpr Row<1> arp_rows[] = {
    // path                  modes           MIDI             Offset      Range       Sent        Default  Control                              Host   Notes
    {"/arp/clock",           Modes::both,   {no_midi},       {at2(235)}, {40, 240},  {0, 200},   {160},   plain_slider(),                      {-1},  note.with(type10 | not_listable)},
    {"/arp/sync_rate",       Modes::both,   {nrpn(0, 116)},  {at(237)},  {0, 18},    same_sent,  {3},     grid(ListId::sync_rates_a, 4, 50),   {52},  note},
    {"/arp/type",            Modes::both,   {nrpn(0, 117)},  {at(238)},  {0, 7},     same_sent,  {0},     grid(ListId::arp_types, 2),          {50},  note},
    {"/arp/rhythm",          Modes::both,   {nrpn(0, 118)},  {at(239)},  {1, 33},    {0, 32},    {1},     rotary(),                            {51},  note},
    {"/arp/octave",          Modes::vire,   {nrpn(0, 119)},  {at(240)},  {1, 6},     {0, 5},     {1},     rotary(),                            {-1},  note},
    {"/arp/octave",          Modes::zurezu, {nrpn(0, 119)},  {at(240)},  {1, 7},     {0, 6},     {1},     rotary(),                            {-1},  note},
    {"/arp/gate",            Modes::both,   {cc(116)},       {at(241)},  {0, 127},   same_sent,  {64},    rotary(),                            {54},  note},
    // Its transmitted range is the value range: the transmit offset of 1 is kept as given.
    {"/arp/swing",           Modes::both,   {nrpn(0, 120)},  {at(242)},  {20, 80},   {20, 80},   {50},    rotary(),                            {55},  note.with(offset_one)},
    {"/arp/on",              Modes::both,   {nrpn(0, 121)},  {at(243)},  {0, 1},     same_sent,  {0},     toggle(),                            {53},  note.with(not_macro_mappable | not_mod_mappable)},
    {"/arp/key_latch",       Modes::both,   {nrpn(0, 122)},  {at(244)},  {0, 1},     same_sent,  {0},     toggle(),                            {-1},  note.display("Key\nLatch")},
    {"/arp/key_sync",        Modes::both,   {nrpn(0, 123)},  {at(245)},  {0, 1},     same_sent,  {0},     toggle(),                            {-1},  note.display("Key\nSync")},
    {"/arp/velocity",        Modes::zurezu, {nrpn(0, 124)},  {at(246)},  {0, 1},     same_sent,  {0},     buttons(ListId::arp_velocity_buttons), {-1}, note.with(not_macro_mappable | not_mod_mappable)},
    // Both init patches hold 0 at byte 379, outside the range: read with clamp-to-maximum it gives 100.
    {"/arp/chance",          Modes::both,   {nrpn(25, 33)},  {at(379)},  {10, 100},  {10, 100},  {100},   rotary(),                            {-1},  note.with(clamp_to_max)},
    {"/animate/animate_1",   Modes::both,   {cc(114)},       {no_byte},  {0, 127},   same_sent,  {0},     button_toggle(),                     {-1},  note.with(not_in_image | not_macro_mappable | not_mod_mappable)},
    {"/animate/animate_2",   Modes::both,   {cc(115)},       {no_byte},  {0, 127},   same_sent,  {0},     button_toggle(),                     {-1},  note.with(not_in_image | not_macro_mappable | not_mod_mappable)},
    {"/animate/attack1",     Modes::both,   {nrpn(25, 34)},  {at(380)},  {0, 127},   same_sent,  {0},     fader(),                             {-1},  note.in_section(45).display("Attack")},
    {"/animate/release1",    Modes::both,   {nrpn(25, 35)},  {at(381)},  {0, 127},   same_sent,  {0},     fader(),                             {-1},  note.in_section(45).display("Release")},
    {"/animate/attack2",     Modes::both,   {nrpn(25, 36)},  {at(382)},  {0, 127},   same_sent,  {0},     fader(),                             {-1},  note.in_section(45).display("Attack")},
    {"/animate/release2",    Modes::both,   {nrpn(25, 37)},  {at(383)},  {0, 127},   same_sent,  {0},     fader(),                             {-1},  note.in_section(45).display("Release")},
};

// The patch records take whatever section the builder defaults hold when they are added.
constexpr Row<1> patch_rows[] = {
    // path                 modes           MIDI           Offset        Range      Sent        Default  Control          Host   Notes
    {"/patch/name",         Modes::both,   {no_midi},     {name_at(0)}, {0, 127},  same_sent,  {0},     name_field(16),  {-1},  note.in_section(inherited).with(only_part0 | not_automatable | no_dirty | not_listable)},
    // Parts 1 and 2: only the name record of part 0 is marked not automatable.
    {"/patch/name",         Modes::zurezu, {no_midi},     {name_at(0)}, {0, 127},  same_sent,  {0},     text(16),        {-1},  note.in_section(inherited).text_default(part_name_default_text).with(only_parts12 | no_dirty | not_listable)},
    {"/patch/category",     Modes::both,   {nrpn(0, 0)},  {at(16)},     {0, 14},   same_sent,  {0},     rotary(),        {-1},  note.in_section(inherited).with(not_automatable | not_listable)},
    {"/patch/unknown1",     Modes::both,   {nrpn(0, 1)},  {at(17)},     {0, 127},  same_sent,  {0},     rotary(),        {-1},  note.in_section(inherited).with(no_dirty | not_automatable | not_listable)},
};

// All twelve members in one list, for both LFOs and both modes, so this pair has no extra order.
// The table starts with range and rate, but records are added from wave and sync_rate on.
constexpr const char* lfo12_order[] = {
    "wave", "sync_rate", "range", "rate", "repeats", "fade_type", "fade_time", "phase", "slew", "common",
    "trigger", "fade"};
// sync has a row for Zurezu only, so Vire mode uses three of these four names. sync_rate is listed
// once; the mode picks its row and with it the list and the upper limit.
constexpr const char* lfo34_order[] = {"wave", "sync", "sync_rate", "rate"};
// These three apply in both modes, and lfo34_order leaves them out. A name put in both arrays
// would be listed twice for the same LFO.
constexpr const char* lfo34_extra_order[] = {"phase", "slew", "fade_time"};
// No order is given for the arpeggiator: table order, the animate buttons last.
constexpr const char* arp_order[] = {
    "/arp/clock", "/arp/sync_rate", "/arp/type", "/arp/rhythm", "/arp/octave", "/arp/gate", "/arp/swing",
    "/arp/on", "/arp/key_latch", "/arp/key_sync", "/arp/velocity", "/animate/animate_1", "/animate/animate_2"};
// The four animate rows here set section 45 in place of the table's 14. Both attacks are displayed
// as "Attack" and both releases as "Release", so code that has to tell them apart must use the
// path and not the display text.
constexpr const char* arp_extra_order[] = {
    "/arp/chance", "/animate/attack1", "/animate/release1", "/animate/attack2", "/animate/release2"};
// "/patch/name" stands for two rows. In Zurezu mode both fit the mode, so the part has to decide:
// only_part0 leaves the name_field row to part 0, and only_parts12 leaves the text row to parts 1
// and 2. In Vire mode just the first row fits. A lookup by path and mode alone would be ambiguous.
constexpr const char* patch_order[] = {"/patch/name", "/patch/category", "/patch/unknown1"};
// clang-format on

} // namespace

// LFO 2's bytes lie 14 above LFO 1's in every row, from range at 169 and 183 to common at 181 and
// 195. The MIDI addresses follow no such rule: range is an NRPN for LFO 1 and a controller for LFO
// 2. Each brace therefore has to keep the order LFO 1, LFO 2.
const Table<2> lfo12_table{"lfos", "lfo", 1, {7, 8}, {3, 4}, lfo12_rows, std::size(lfo12_rows)};
// The group and member names equal those of lfo12_table, and only the first number, 3, keeps the
// two apart: the first entry of each brace belongs to LFO 3. With 1 here, the records would take
// the numbers of LFOs 1 and 2.
const Table<2> lfo34_table{"lfos", "lfo", 3, {9, 10}, {5, 6}, lfo34_rows, std::size(lfo34_rows)};
// Section 14 holds for the rows that name none, which includes animate_1 and animate_2 but not the
// animate attack and release rows.
const Table<1> arp_table{nullptr, nullptr, 0, {14}, {0}, arp_rows, std::size(arp_rows)};
// As the section is inherited, it depends on when these rows are added; moving that step among the
// other builders can change it. The rows own the first 18 image bytes: the name 0 to 15, category
// 16 and unknown1 17.
const Table<1> patch_table{nullptr, nullptr, 0, {inherited}, {0}, patch_rows, std::size(patch_rows)};

const MemberOrder lfo12_build_order = make_order(lfo12_order);
// Together with the extra order this names each of the seven members of LFOs 3 and 4 once,
// although the table has eight rows.
const MemberOrder lfo34_build_order = make_order(lfo34_order);
const MemberOrder lfo34_extra_build_order = make_order(lfo34_extra_order);
// Gives thirteen records in Zurezu mode and twelve in Vire mode, where velocity has no row; octave
// finds one row in either mode.
const MemberOrder arp_build_order = make_order(arp_order);
const MemberOrder arp_extra_build_order = make_order(arp_extra_order);
const MemberOrder patch_build_order = make_order(patch_order);

} // namespace qvr_tq::Vire
