/*
 * Holds the parameter data for the three envelopes, the filter and the voice settings, with the
 * orders in which builders add them. An envelope row gives a bare member name and one value per
 * envelope in its braces, so it stands for three records; a filter or voice row describes one
 * record under its full path. Two rows may share a name when each is marked for a different mode.
 * The orders list names only and leave that choice to the mode: "repeats" and "/filter/shape"
 * stand once in an order but twice in their tables.
 */
#include "device/tables/EnvelopeFilterVoiceTables.h"

#include <iterator>

namespace qvr_tq::Vire
{
namespace
{

using namespace flag;

// clang-format off
constexpr Row<3> envelope_rows[] = {
    // member      modes           MIDI (1 / 2 / 3)                             Offset (1 / 2 / 3)             Range       Sent        Default          Control                               Host (1 / 2 / 3)   Notes
    {"delay",      Modes::both,   {nrpn(25, 30), nrpn(25, 31), nrpn(25, 32)},  {at(376), at(377), at(378)},   {0, 127},   same_sent,  {0, 0, 0},       fader_flag_off(),                     {-1, -1, -1},      note},
    {"attack",     Modes::both,   {cc(86), cc(90), cc(94)},                    {at(144), at(153), at(161)},   {0, 127},   same_sent,  {2, 2, 2},       fader(),                              {98, 103, 108},    note},
    {"decay",      Modes::both,   {cc(87), cc(91), cc(95)},                    {at(145), at(154), at(162)},   {0, 127},   same_sent,  {90, 75, 75},    fader(),                              {99, 104, 109},    note},
    {"sustain",    Modes::both,   {cc(88), cc(92), cc(117)},                   {at(146), at(155), at(163)},   {0, 127},   same_sent,  {127, 35, 35},   fader(),                              {100, 105, 110},   note},
    {"release",    Modes::both,   {cc(89), cc(93), cc(103)},                   {at(147), at(156), at(164)},   {0, 127},   same_sent,  {40, 45, 45},    fader(),                              {101, 106, 111},   note},
    {"velocity",   Modes::both,   {nrpn(0, 55), nrpn(0, 60), nrpn(0, 64)},     {at(148), at(157), at(165)},   {-64, 63},  {0, 127},   {0, 0, 0},       rotary(),                             {102, 107, 112},   note},
    {"trigger",    Modes::both,   {nrpn(0, 56), nrpn(0, 61), nrpn(0, 65)},     {at(149), at(158), at(166)},   {0, 1},     same_sent,  {0, 1, 1},       buttons(ListId::trigger_buttons, 15), {-1, -1, -1},      note.with(part0_offset_only | range_explicit)},
    {"hold",       Modes::both,   {nrpn(0, 57), nrpn(0, 62), nrpn(0, 66)},     {at(150), at(159), at(167)},   {0, 127},   same_sent,  {0, 0, 0},       fader(),                              {-1, -1, -1},      note.with(part0_offset_only)},
    // Zurezu default 127, although both init patches hold 0 at bytes 151, 160 and 168.
    {"repeats",    Modes::zurezu, {nrpn(0, 58), nrpn(0, 63), nrpn(0, 67)},     {at(151), at(160), at(168)},   {0, 127},   same_sent,  {127, 127, 127}, linear(),                             {-1, -1, -1},      note.with(part0_offset_only)},
    {"repeats",    Modes::vire,   {nrpn(0, 58), nrpn(0, 63), nrpn(0, 67)},     {at(151), at(160), at(168)},   {0, 127},   same_sent,  {0, 0, 0},       linear(),                             {-1, -1, -1},      note.with(part0_offset_only)},
    {"loop",       Modes::zurezu, {nrpn(25, 27), nrpn(25, 28), nrpn(25, 29)},  {at(373), at(374), at(375)},   {0, 1},     same_sent,  {0, 0, 0},       button(15),                           {-1, -1, -1},      note.with(range_explicit)},
};

// Fifteen rows for fourteen names, as shape has one row per mode: 0 to 2 in Vire, 0 to 3 in
// Zurezu. Their modes must not overlap, or byte 126 would have two owners. frequency and lfo1 >
// filt exceed 127, the most a MIDI data byte holds, hence cc_pair and at2: at2(129) takes bytes
// 129 and 130, and the next row starts at 131. lfo1 > filt is sent 128 higher, so 0 goes out as
// 128; the other signed rows are sent 64 higher. Pages 3, 7 and 8 repeat those of LFO 1 and
// envelopes 1 and 2.
constexpr Row<1> filter_rows[] = {
    // path                   modes           MIDI            Offset      Range        Sent        Default  Control                                      Host   Notes
    {"/filter/overdrive",     Modes::both,   {cc(80)},       {at(123)},  {0, 127},    same_sent,  {0},     rotary(),                                    {62},  note},
    {"/filter/postdrive",     Modes::both,   {cc(36)},       {at(124)},  {0, 127},    same_sent,  {0},     rotary(),                                    {63},  note},
    {"/filter/slope",         Modes::both,   {nrpn(0, 45)},  {at(125)},  {0, 1},      same_sent,  {1},     menu(ListId::filter_slopes),                 {-1},  note},
    {"/filter/shape",         Modes::vire,   {nrpn(0, 46)},  {at(126)},  {0, 2},      same_sent,  {0},     menu(ListId::filter_shapes),                 {-1},  note},
    {"/filter/shape",         Modes::zurezu, {nrpn(0, 46)},  {at(126)},  {0, 3},      same_sent,  {0},     menu_with_offset(ListId::filter_shapes_with_dual), {-1}, note},
    {"/filter/key_track",     Modes::both,   {cc(75)},       {at(127)},  {0, 127},    same_sent,  {127},   rotary(),                                    {-1},  note},
    {"/filter/res",           Modes::both,   {cc(79)},       {at(128)},  {0, 127},    same_sent,  {0},     rotary(),                                    {61},  note},
    {"/filter/frequency",     Modes::both,   {cc_pair(29)},  {at2(129)}, {0, 255},    same_sent,  {255},   rotary(),                                    {60},  note},
    {"/filter/lfo1 > filt",   Modes::both,   {cc_pair(28)},  {at2(131)}, {-128, 127}, {0, 255},   {0},     rotary(),                                    {-1},  note.display("LFO1 > Filt").on_page(3, true)},
    {"/filter/osc3 > filt",   Modes::both,   {cc(76)},       {at(133)},  {0, 127},    same_sent,  {0},     rotary(),                                    {-1},  note.display("Osc3 > Filt")},
    {"/filter/amp > filt",    Modes::both,   {cc(77)},       {at(135)},  {-64, 63},   {0, 127},   {0},     rotary(),                                    {-1},  note.display("Amp > Filt").on_page(7, true)},
    {"/filter/mod1 > filt",   Modes::both,   {cc(78)},       {at(136)},  {-64, 63},   {0, 127},   {0},     rotary(),                                    {-1},  note.display("Mod1 > Filt").on_page(8, true)},
    {"/filter/diverge",       Modes::both,   {nrpn(0, 48)},  {at(137)},  {0, 127},    same_sent,  {0},     rotary(),                                    {-1},  note},
    {"/filter/dual",          Modes::zurezu, {nrpn(25, 9)},  {at(355)},  {0, 8},      same_sent,  {0},     combo(ListId::dual_filter_types),            {-1},  note},
    {"/filter/dual_sep",      Modes::zurezu, {nrpn(25, 10)}, {at(356)},  {-64, 63},   {0, 127},   {0},     rotary(),                                    {-1},  note},
};

// The voice records of the extra builder take the page the builder defaults hold.
constexpr Row<1> voice_rows[] = {
    // path                   modes           MIDI            Offset      Range      Sent        Default  Control                           Host   Notes
    {"/voice/mode",           Modes::both,   {nrpn(0, 2)},   {at(32)},   {0, 4},    same_sent,  {3},     combo(ListId::voice_modes),       {-1},  note.with(not_macro_mappable | not_mod_mappable)},
    {"/voice/unison",         Modes::both,   {nrpn(0, 3)},   {at(33)},   {0, 4},    same_sent,  {0},     combo(ListId::unison_voices),     {64},  note},
    {"/voice/detune",         Modes::both,   {nrpn(0, 4)},   {at(34)},   {0, 127},  same_sent,  {25},    rotary(),                         {65},  note},
    {"/voice/spread",         Modes::both,   {nrpn(0, 5)},   {at(35)},   {0, 127},  same_sent,  {0},     rotary(),                         {66},  note},
    {"/voice/octave",         Modes::both,   {nrpn(0, 6)},   {at(36)},   {-3, 3},   {61, 67},   {0},     rotary(),                         {-1},  note.with(not_macro_mappable | not_mod_mappable)},
    {"/voice/glide",          Modes::both,   {cc(5)},        {at(37)},   {0, 127},  same_sent,  {60},    rotary(),                         {68},  note},
    {"/voice/pre_glide",      Modes::both,   {nrpn(0, 7)},   {at(38)},   {-12, 12}, {52, 76},   {0},     rotary(),                         {67},  note},
    {"/voice/glide_on",       Modes::both,   {cc(35)},       {at(39)},   {0, 1},    same_sent,  {0},     toggle(),                         {-1},  note},
    {"/voice/pan",            Modes::both,   {nrpn(0, 51)},  {at(140)},  {-64, 63}, {0, 127},   {0},     rotary(),                         {-1},  note.page_inherited()},
    {"/voice/spread_mode",    Modes::both,   {nrpn(0, 52)},  {at(141)},  {0, 3},    same_sent,  {0},     combo(ListId::spread_modes),      {-1},  note.display("Spread").page_inherited()},
    {"/voice/audio_input",    Modes::zurezu, {nrpn(25, 11)}, {at(357)},  {0, 2},    same_sent,  {0},     combo(ListId::audio_inputs),      {-1},  note.page_inherited()},
};

// Eight members, with hold between attack and decay although its row stands near the end of the
// table. delay also applies in Vire mode but is left to the extra order; loop is absent because
// its row is for Zurezu only.
constexpr const char* envelope_order_vire[] = {
    "attack", "hold", "decay", "sustain", "release", "velocity", "trigger", "repeats"};
// All ten Zurezu members in one list, delay included, so this mode needs no extra order. The modes
// share no list: a new member for both has to be named here and in one of the two Vire arrays.
constexpr const char* envelope_order_zurezu[] = {
    "delay", "attack", "hold", "decay", "sustain", "release", "velocity", "trigger", "loop", "repeats"};
// One name, but three records, at bytes 376 to 378, away from the 144 to 168 block that the main
// Vire members use. Naming delay in envelope_order_vire as well would list it twice for that mode.
constexpr const char* envelope_extra_order_vire[] = {"delay"};
// One order serves both modes: all fourteen names have a row in Zurezu mode, and twelve remain in
// Vire mode without dual and dual_sep. The blanks and the > sign are part of the path, as in
// "/filter/lfo1 > filt"; the capitalised "LFO1 > Filt" is display text and no key.
constexpr const char* filter_order[] = {
    "/filter/lfo1 > filt", "/filter/osc3 > filt", "/filter/key_track", "/filter/amp > filt", "/filter/mod1 > filt",
    "/filter/diverge", "/filter/slope", "/filter/frequency", "/filter/shape", "/filter/overdrive", "/filter/res",
    "/filter/postdrive", "/filter/dual", "/filter/dual_sep"};
// glide_on and pre_glide come before glide, while the table has glide first. These eight rows take
// their page from voice_table, unlike the three in the extra order.
constexpr const char* voice_order[] = {
    "/voice/mode", "/voice/unison", "/voice/detune", "/voice/spread", "/voice/octave", "/voice/glide_on",
    "/voice/pre_glide", "/voice/glide"};
// Exactly the rows marked page_inherited. They take the page in force when they are added, so
// moving one to voice_order could put it on another page. audio_input has a Zurezu row only, which
// leaves spread_mode and pan in Vire mode.
constexpr const char* voice_extra_order[] = {"/voice/audio_input", "/voice/spread_mode", "/voice/pan"};
// clang-format on

} // namespace

// The braces run by envelope, counted from 1: envelope 2 takes section 5, page 8 and the second
// entry of each row. Offsets are listed one by one because they follow no fixed step: attack lies
// at 144, 153 and 161, first 9 and then 8 apart.
const Table<3> envelope_table{
    "envs", "env", 1, {4, 5, 6}, {7, 8, 9}, envelope_rows, std::size(envelope_rows)};
// The page given here holds for the filter rows without an on_page note; three of the modulation
// amounts name a page of their own.
const Table<1> filter_table{nullptr, nullptr, 0, {11}, {0}, filter_rows, std::size(filter_rows)};
// Signed voice values are sent 64 higher: octave -3 to 3 goes out as 61 to 67, pre_glide -12 to 12
// as 52 to 76, and 0 is sent as 64 for both and for pan.
const Table<1> voice_table{nullptr, nullptr, 0, {12}, {0}, voice_rows, std::size(voice_rows)};

// make_order receives names but no mode, so the code that walks the envelopes has to pick this
// order or the Zurezu one itself.
const MemberOrder envelope_build_order_vire = make_order(envelope_order_vire);
const MemberOrder envelope_build_order_zurezu = make_order(envelope_order_zurezu);
const MemberOrder envelope_extra_build_order_vire = make_order(envelope_extra_order_vire);
const MemberOrder filter_build_order = make_order(filter_order);
const MemberOrder voice_build_order = make_order(voice_order);
const MemberOrder voice_extra_build_order = make_order(voice_extra_order);

} // namespace qvr_tq::Vire
