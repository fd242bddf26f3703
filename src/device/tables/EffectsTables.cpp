/*
 * Defines the parameter data of one part's effects and the two sequences in which builders add it.
 * A row ties a path to its MIDI address, its byte in the patch image, value range, transmitted
 * range, default, control and host number, all by position under the column heading. effects_table
 * hands out the rows with the page they share, while each row names its own section. The two
 * orders refer to rows by path text alone, so a path changed in a row has to change in its order
 * too. Between them they name all 35 rows, each once.
 */
#include "device/tables/EffectsTables.h"

#include <iterator>

namespace qvr_tq::Vire
{
namespace
{

using namespace flag;

// clang-format off
constexpr Row<1> effects_rows[] = {
    // path                    modes         MIDI             Offset      Range      Sent        Default  Control                                  Host   Notes
    {"/fx/efx/bypass",         Modes::both, {nrpn(0, 88)},   {at(199)},  {0, 1},    same_sent,  {0},     toggle(),                                {-1},  note.in_section(23).with(not_macro_mappable)},
    {"/fx/efx/routing",        Modes::both, {nrpn(0, 89)},   {at(200)},  {0, 6},    same_sent,  {0},     combo(ListId::fx_routings),              {-1},  note.in_section(23)},
    {"/fx/dist/level",         Modes::both, {cc(104)},       {at(197)},  {0, 127},  same_sent,  {0},     rotary(),                                {49},  note.in_section(22).with(not_macro_mappable)},
    {"/fx/chorus/level",       Modes::both, {cc(105)},       {at(227)},  {0, 127},  same_sent,  {0},     rotary(),                                {35},  note.in_section(19)},
    {"/fx/chorus/type",        Modes::both, {nrpn(0, 111)},  {at(228)},  {0, 2},    same_sent,  {1},     menu(ListId::fx_types),                  {31},  note.in_section(19)},
    {"/fx/chorus/rate",        Modes::both, {cc(118)},       {at(229)},  {0, 127},  same_sent,  {20},    rotary(),                                {32},  note.in_section(19)},
    {"/fx/chorus/mod_depth",   Modes::both, {nrpn(0, 112)},  {at(230)},  {0, 127},  same_sent,  {64},    rotary(),                                {33},  note.in_section(19).display("Mod")},
    {"/fx/chorus/feedback",    Modes::both, {cc(107)},       {at(231)},  {-64, 63}, {0, 127},   {0},     rotary(),                                {34},  note.in_section(19).display("Fbck")},
    {"/fx/chorus/lp",          Modes::both, {nrpn(0, 113)},  {at(232)},  {0, 127},  same_sent,  {90},    rotary(),                                {-1},  note.in_section(19).display("Lo Pass")},
    {"/fx/chorus/hp",          Modes::both, {nrpn(0, 114)},  {at(233)},  {0, 127},  same_sent,  {2},     rotary(),                                {-1},  note.in_section(19).display("Hi Pass")},
    {"/fx/chorus/mode",        Modes::both, {nrpn(0, 115)},  {at(234)},  {0, 2},    same_sent,  {0},     combo(ListId::chorus_modes),             {-1},  note.in_section(19)},
    {"/fx/delay/level",        Modes::both, {cc(108)},       {at(202)},  {0, 127},  same_sent,  {0},     rotary(),                                {41},  note.in_section(20)},
    {"/fx/delay/time",         Modes::both, {cc(109)},       {at(203)},  {0, 127},  same_sent,  {64},    rotary(),                                {37},  note.in_section(20)},
    {"/fx/delay/ratio",        Modes::both, {nrpn(0, 91)},   {at(204)},  {0, 7},    same_sent,  {0},     grid(ListId::delay_ratios),              {40},  note.in_section(20)},
    {"/fx/delay/width",        Modes::both, {nrpn(0, 92)},   {at(205)},  {0, 127},  same_sent,  {127},   rotary(),                                {38},  note.in_section(20)},
    {"/fx/delay/sync",         Modes::both, {nrpn(0, 93)},   {at(206)},  {0, 1},    same_sent,  {0},     toggle(),                                {-1},  note.in_section(20)},
    {"/fx/delay/sync_time",    Modes::both, {nrpn(0, 94)},   {at(207)},  {0, 15},   same_sent,  {7},     grid(ListId::sync_rates_c),              {36},  note.in_section(20).display("Sync").with(layout_flag)},
    {"/fx/delay/feedback",     Modes::both, {cc(110)},       {at(208)},  {0, 127},  same_sent,  {64},    rotary(),                                {39},  note.in_section(20)},
    {"/fx/delay/lo_pass",      Modes::both, {nrpn(0, 95)},   {at(209)},  {0, 127},  same_sent,  {85},    rotary(),                                {-1},  note.in_section(20)},
    {"/fx/delay/hi_pass",      Modes::both, {nrpn(0, 96)},   {at(210)},  {0, 127},  same_sent,  {0},     rotary(),                                {-1},  note.in_section(20)},
    {"/fx/delay/slew",         Modes::both, {nrpn(0, 97)},   {at(211)},  {0, 127},  same_sent,  {32},    rotary(),                                {-1},  note.in_section(20)},
    {"/fx/delay/time_mode",    Modes::both, {nrpn(0, 98)},   {at(212)},  {0, 4},    same_sent,  {0},     combo(ListId::delay_time_modes),         {-1},  note.in_section(20)},
    {"/fx/delay/type",         Modes::both, {nrpn(25, 44)},  {at(390)},  {0, 2},    same_sent,  {0},     combo(ListId::delay_types),              {-1},  note.in_section(20).with(needs_os21)},
    {"/fx/delay/output",       Modes::both, {nrpn(25, 45)},  {at(391)},  {0, 1},    same_sent,  {0},     buttons(ListId::delay_output_buttons, 12), {-1}, note.in_section(20).with(needs_os21)},
    {"/fx/reverb/level",       Modes::both, {cc(112)},       {at(215)},  {0, 127},  same_sent,  {0},     rotary(),                                {48},  note.in_section(21)},
    {"/fx/reverb/type",        Modes::both, {nrpn(0, 101)},  {at(216)},  {0, 2},    same_sent,  {1},     menu(ListId::fx_types),                  {42},  note.in_section(21)},
    {"/fx/reverb/time",        Modes::both, {cc(113)},       {at(217)},  {0, 127},  same_sent,  {90},    rotary(),                                {43},  note.in_section(21)},
    {"/fx/reverb/damp_lf",     Modes::both, {nrpn(0, 102)},  {at(218)},  {0, 127},  same_sent,  {50},    rotary(),                                {-1},  note.in_section(21).display("Damp Lo").label("LF")},
    {"/fx/reverb/damp_hf",     Modes::both, {nrpn(0, 103)},  {at(219)},  {0, 127},  same_sent,  {1},     rotary(),                                {-1},  note.in_section(21).display("Damp Hi").label("HF")},
    {"/fx/reverb/size",        Modes::both, {nrpn(0, 104)},  {at(220)},  {0, 127},  same_sent,  {64},    rotary(),                                {46},  note.in_section(21)},
    {"/fx/reverb/mod",         Modes::both, {nrpn(0, 105)},  {at(221)},  {0, 127},  same_sent,  {64},    rotary(),                                {44},  note.in_section(21)},
    {"/fx/reverb/mod_rate",    Modes::both, {nrpn(0, 106)},  {at(222)},  {0, 127},  same_sent,  {4},     rotary(),                                {45},  note.in_section(21)},
    {"/fx/reverb/lo_pass",     Modes::both, {nrpn(0, 107)},  {at(223)},  {0, 127},  same_sent,  {74},    rotary(),                                {-1},  note.in_section(21)},
    {"/fx/reverb/hi_pass",     Modes::both, {nrpn(0, 108)},  {at(224)},  {0, 127},  same_sent,  {0},     rotary(),                                {-1},  note.in_section(21)},
    {"/fx/reverb/pre_delay",   Modes::both, {nrpn(0, 109)},  {at(225)},  {0, 127},  same_sent,  {40},    rotary(),                                {47},  note.in_section(21).display("Pre")},
};

// Paths of 31 rows, in an order that differs from the table's: the chorus, delay and reverb rows
// start with level in the table, but here level closes its group. Delay opens with sync_time, then
// sync, then time. Sorting this array to match the table would change the order in which records
// are added, but not their MIDI addresses or image bytes, which come from the rows. The texts are
// spelled as in the rows, leading "/fx" included, even for parts 1 and 2.
constexpr const char* effects_order[] = {
    "/fx/efx/bypass", "/fx/efx/routing",
    "/fx/dist/level",
    "/fx/chorus/type", "/fx/chorus/rate", "/fx/chorus/mod_depth", "/fx/chorus/feedback", "/fx/chorus/lp",
    "/fx/chorus/hp", "/fx/chorus/level",
    "/fx/delay/sync_time", "/fx/delay/sync", "/fx/delay/time", "/fx/delay/width", "/fx/delay/feedback",
    "/fx/delay/ratio", "/fx/delay/lo_pass", "/fx/delay/hi_pass", "/fx/delay/slew", "/fx/delay/level",
    "/fx/reverb/type", "/fx/reverb/time", "/fx/reverb/mod", "/fx/reverb/mod_rate", "/fx/reverb/size",
    "/fx/reverb/damp_lf", "/fx/reverb/damp_hf", "/fx/reverb/lo_pass", "/fx/reverb/hi_pass",
    "/fx/reverb/pre_delay", "/fx/reverb/level"};
// The four rows that effects_order leaves out. Delay type and output have to stay at the end,
// because the feature flag governs the last two; a path added behind them would shift that pair.
// Their rows also carry needs_os21, their bytes 390 and 391 are listed as unused under
// without_os21, and os21_records_per_part counts the same two, so another record tied to the flag
// has to be entered in all of these places.
constexpr const char* effects_extra_order[] = {
    "/fx/chorus/mode", "/fx/delay/time_mode", "/fx/delay/type", "/fx/delay/output"};
// clang-format on

} // namespace

// The rows carry full paths, so the group names are null and the first number is 0, unlike
// envelope_table with its "envs", "env" and 1. The section is -1 because the rows span five
// sections; a new row therefore needs its own in_section. Where the sent range differs from the
// value range, the two line up end to end: chorus feedback runs from -64 to 63 and is sent as 0 to
// 127, so 0 goes out as 64.
const Table<1> effects_table{nullptr, nullptr, 0, {-1}, {11}, effects_rows, std::size(effects_rows)};

// make_order is given the array alone, and the table above takes its row count from std::size, so
// adding a path or a row needs no count changed here.
const MemberOrder effects_build_order = make_order(effects_order);
// A const object at namespace scope is local to its source file unless an extern declaration comes
// first. Including the header above is therefore what lets builders in other files link to this
// order and its neighbours.
const MemberOrder effects_extra_build_order = make_order(effects_extra_order);

} // namespace qvr_tq::Vire
