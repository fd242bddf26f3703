/*
 * Holds two constant tables of modulation destinations, a main one and one for the effects, each
 * with its row count beside it; nothing here runs beyond their initialisation. A row names the
 * modes it applies to, the kind of entry, a label, a path, a name and a number. In the kinds used,
 * "record" rows pair a path with a member name, "plain" rows have a label but no path, and
 * "single" rows have neither. Rows are grouped by label, not sorted by number, so a row's position
 * and its number are separate things and must not be mixed up.
 */
#include "device/tables/DestinationLists.h"

#include <iterator>

namespace qvr_tq::Vire
{

// clang-format off
const DestRow mod_destination_rows[] = {
    // modes          entry               label         path        name            number
    {Modes::both,    DestEntry::single,  "",           "",         "Osc123 Pitch", 0},
    {Modes::both,    DestEntry::record,  "Osc 1",      "/osc1",    "coarse",       1},
    {Modes::both,    DestEntry::record,  "Osc 1",      "/osc1",    "vsync",        4},
    {Modes::both,    DestEntry::record,  "Osc 1",      "/osc1",    "shapeamount",  7},
    {Modes::both,    DestEntry::record,  "Osc 2",      "/osc2",    "coarse",       2},
    {Modes::both,    DestEntry::record,  "Osc 2",      "/osc2",    "vsync",        5},
    {Modes::both,    DestEntry::record,  "Osc 2",      "/osc2",    "shapeamount",  8},
    {Modes::both,    DestEntry::record,  "Osc 3",      "/osc3",    "coarse",       3},
    {Modes::both,    DestEntry::record,  "Osc 3",      "/osc3",    "vsync",        6},
    {Modes::both,    DestEntry::record,  "Osc 3",      "/osc3",    "shapeamount",  9},
    {Modes::both,    DestEntry::record,  "Mixer",      "/mixer",   "osc1",         10},
    {Modes::both,    DestEntry::record,  "Mixer",      "/mixer",   "osc2",         11},
    {Modes::both,    DestEntry::record,  "Mixer",      "/mixer",   "osc3",         12},
    {Modes::both,    DestEntry::record,  "Mixer",      "/mixer",   "noise",        13},
    {Modes::both,    DestEntry::record,  "Mixer",      "/mixer",   "ring",         14},
    {Modes::both,    DestEntry::record,  "Mixer",      "/mixer",   "gain",         15},
    {Modes::both,    DestEntry::record,  "Filter",     "/filter",  "overdrive",    16},
    {Modes::both,    DestEntry::record,  "Filter",     "/filter",  "postdrive",    17},
    {Modes::both,    DestEntry::record,  "Filter",     "/filter",  "frequency",    18},
    {Modes::both,    DestEntry::record,  "Filter",     "/filter",  "res",          19},
    {Modes::both,    DestEntry::record,  "Filter",     "/filter",  "osc3 > filt",  35},
    {Modes::both,    DestEntry::record,  "LFO 1",      "/lfo1",    "rate",         20},
    {Modes::both,    DestEntry::record,  "LFO 2",      "/lfo2",    "rate",         21},
    {Modes::both,    DestEntry::plain,   "Filter",     "",         "Noise > Filt", 36},
    {Modes::zurezu,  DestEntry::record,  "Filter",     "/filter",  "dualsep",      37},
    // Vire mode: a "dummy" member under an empty path, which names no record and adds no entry.
    {Modes::vire,    DestEntry::record,  "Dummy",      "",         "dummy",        37},
    {Modes::both,    DestEntry::record,  "Amp Env",    "/env1",    "delay",        40},
    {Modes::both,    DestEntry::record,  "Amp Env",    "/env1",    "attack",       22},
    {Modes::both,    DestEntry::record,  "Amp Env",    "/env1",    "hold",         41},
    {Modes::both,    DestEntry::record,  "Amp Env",    "/env1",    "decay",        23},
    {Modes::both,    DestEntry::record,  "Amp Env",    "/env1",    "sustain",      42},
    {Modes::both,    DestEntry::record,  "Amp Env",    "/env1",    "release",      24},
    {Modes::both,    DestEntry::record,  "Mod Env 1",  "/env2",    "delay",        43},
    {Modes::both,    DestEntry::record,  "Mod Env 1",  "/env2",    "attack",       25},
    {Modes::both,    DestEntry::record,  "Mod Env 1",  "/env2",    "hold",         44},
    {Modes::both,    DestEntry::record,  "Mod Env 1",  "/env2",    "decay",        26},
    {Modes::both,    DestEntry::record,  "Mod Env 1",  "/env2",    "sustain",      45},
    {Modes::both,    DestEntry::record,  "Mod Env 1",  "/env2",    "release",      27},
    {Modes::both,    DestEntry::record,  "Mod Env 2",  "/env3",    "delay",        46},
    {Modes::both,    DestEntry::record,  "Mod Env 2",  "/env3",    "attack",       28},
    {Modes::both,    DestEntry::record,  "Mod Env 2",  "/env3",    "hold",         47},
    {Modes::both,    DestEntry::record,  "Mod Env 2",  "/env3",    "decay",        29},
    {Modes::both,    DestEntry::record,  "Mod Env 2",  "/env3",    "sustain",      48},
    {Modes::both,    DestEntry::record,  "Mod Env 2",  "/env3",    "release",      30},
    {Modes::both,    DestEntry::plain,   "FM",         "",         "Osc1 > Osc2",  31},
    {Modes::both,    DestEntry::plain,   "FM",         "",         "Osc2 > Osc3",  32},
    {Modes::both,    DestEntry::plain,   "FM",         "",         "Osc3 > Osc1",  33},
    {Modes::both,    DestEntry::plain,   "FM",         "",         "Noise > Osc1", 34},
    {Modes::both,    DestEntry::record,  "Voice",      "/voice",   "pan",          38},
    {Modes::both,    DestEntry::single,  "",           "",         "Osc123 Shape", 39},
};
// Counted here because std::size needs the array's complete type, bound included; the count then
// follows by itself when rows are added or removed. There are 50 rows for the 49 numbers 0 to 48,
// since 37 stands twice: "dualsep" for zurezu and "dummy" for vire. Code that looks up 37
// therefore has to compare the modes as well, or it may pick the other mode's row. Every other
// number occurs once and is marked for both modes, and a new row has to keep that pairing
// unambiguous.
const std::size_t mod_destination_rows_size = std::size(mod_destination_rows);

// Numbers start again at 0 here, so a number means something only together with its table: 5 is
// "vsync" of "Osc 2" above but "level" of "Delay" here, and 20 is the rate of "LFO 1" above but of
// "LFO 3" here. Every row is a record with a path and applies to both modes. In the chorus, delay
// and reverb groups "level" comes last although it has the lowest number of its group, for example
// 1 after 2, 3 and 4 for "Chorus".
const DestRow fx_mod_destination_rows[] = {
    // modes          entry               label         path          name           number
    {Modes::both,    DestEntry::record,  "Dist",       "/fx/dist",   "level",       0},
    {Modes::both,    DestEntry::record,  "Chorus",     "/fx/chorus", "rate",        2},
    {Modes::both,    DestEntry::record,  "Chorus",     "/fx/chorus", "moddepth",    3},
    {Modes::both,    DestEntry::record,  "Chorus",     "/fx/chorus", "feedback",    4},
    {Modes::both,    DestEntry::record,  "Chorus",     "/fx/chorus", "level",       1},
    {Modes::both,    DestEntry::record,  "Delay",      "/fx/delay",  "time",        6},
    {Modes::both,    DestEntry::record,  "Delay",      "/fx/delay",  "feedback",    7},
    {Modes::both,    DestEntry::record,  "Delay",      "/fx/delay",  "slew",        15},
    {Modes::both,    DestEntry::record,  "Delay",      "/fx/delay",  "lopass",      16},
    {Modes::both,    DestEntry::record,  "Delay",      "/fx/delay",  "hipass",      17},
    {Modes::both,    DestEntry::record,  "Delay",      "/fx/delay",  "width",       18},
    {Modes::both,    DestEntry::record,  "Delay",      "/fx/delay",  "ratio",       19},
    {Modes::both,    DestEntry::record,  "Delay",      "/fx/delay",  "level",       5},
    {Modes::both,    DestEntry::record,  "Reverb",     "/fx/reverb", "time",        9},
    {Modes::both,    DestEntry::record,  "Reverb",     "/fx/reverb", "damplf",      10},
    {Modes::both,    DestEntry::record,  "Reverb",     "/fx/reverb", "damphf",      11},
    {Modes::both,    DestEntry::record,  "Reverb",     "/fx/reverb", "size",        12},
    {Modes::both,    DestEntry::record,  "Reverb",     "/fx/reverb", "lopass",      13},
    {Modes::both,    DestEntry::record,  "Reverb",     "/fx/reverb", "hipass",      14},
    {Modes::both,    DestEntry::record,  "Reverb",     "/fx/reverb", "level",       8},
    {Modes::both,    DestEntry::record,  "LFO 3",      "/lfo3",      "rate",        20},
    {Modes::both,    DestEntry::record,  "LFO 4",      "/lfo4",      "rate",        21},
    {Modes::both,    DestEntry::record,  "Noise",      "/osc0",      "noiselpf",    22},
    {Modes::both,    DestEntry::record,  "Noise",      "/osc0",      "noisehpf",    23},
};
// 24 rows carry the numbers 0 to 23, each once. Even so the number is no index: row 1 is the
// chorus rate with number 2, and number 1 is found at row 4. Going from a number to its row takes
// a search of the number column. A const object at namespace scope is also local to its file
// unless an earlier declaration makes it extern, so sharing these tables and counts depends on the
// declarations in the included header.
const std::size_t fx_mod_destination_rows_size = std::size(fx_mod_destination_rows);
// clang-format on

} // namespace qvr_tq::Vire
