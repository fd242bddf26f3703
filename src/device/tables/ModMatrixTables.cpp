#include "device/tables/ModMatrixTables.h"

#include <cstring>
#include <iterator>

namespace qvr_tq::Vire
{
namespace
{

using namespace flag;

// clang-format off
constexpr SlotMember mod_members[] = {
    // member     LSB  Offset  Range       Sent        Control                                                      Notes                                           long suffix  short name
    {"source1",   0,   250,    {0, 23},    same_sent,  combo(ListId::mod_sources, 2, 65, true),                     note.display("Source 1").with(options_cleared),  "Source1",   "mod_source1"},
    {"source2",   1,   251,    {0, 23},    same_sent,  combo(ListId::mod_sources, 2, 65, true),                     note.display("Source 2").with(options_cleared),  "Source2",   "mod_source2"},
    {"depth",     2,   252,    {-64, 63},  {0, 127},   rotary(),                                                    note,                                            "Depth",     "mod_depth"},
    // The value is the index into the destination list; byte and NRPN carry the entry's destination number.
    {"dest",      3,   253,    {0, -1},    same_sent,  value_list(ListId::mod_destinations, 4, 100, true),          note.with(options_cleared),                      "Dest",      "mod_dest"},
};

constexpr SlotRow mod_slots[] = {
    // slot  MSB   source1, source2, depth, dest   host of depth
    {1,      1,    {250, 251, 252, 253},            56},
    {2,      2,    {254, 255, 256, 257},            57},
    {3,      3,    {258, 259, 260, 261},            58},
    {4,      4,    {262, 263, 264, 265},            59},
    {5,      5,    {266, 267, 268, 269},            -1},
    {6,      6,    {270, 271, 272, 273},            -1},
    {7,      7,    {274, 275, 276, 277},            -1},
    {8,      8,    {278, 279, 280, 281},            -1},
    {9,      9,    {282, 283, 284, 285},            -1},
    {10,     10,   {286, 287, 288, 289},            -1},
    {11,     11,   {290, 291, 292, 293},            -1},
    {12,     12,   {294, 295, 296, 297},            -1},
    {13,     13,   {298, 299, 300, 301},            -1},
    {14,     14,   {302, 303, 304, 305},            -1},
    {15,     15,   {306, 307, 308, 309},            -1},
    {16,     16,   {310, 311, 312, 313},            -1},
};

// The matrix members with the FX differences: FX mod sources (0..16, the layout's default item width),
// FX mod destinations, no host index for the depth.
constexpr SlotMember fx_mod_members[] = {
    // member     LSB  Offset  Range       Sent        Control                                                      Notes                                           long suffix  short name
    {"source1",   0,   314,    {0, 16},    same_sent,  combo(ListId::fx_mod_sources, 2, -1, true),                  note.display("Source 1").with(options_cleared),  "Source1",   "fxmod_source1"},
    {"source2",   1,   315,    {0, 16},    same_sent,  combo(ListId::fx_mod_sources, 2, -1, true),                  note.display("Source 2").with(options_cleared),  "Source2",   "fxmod_source2"},
    {"depth",     2,   316,    {-64, 63},  {0, 127},   rotary(),                                                    note,                                            "Depth",     "fxmod_depth"},
    {"dest",      3,   317,    {0, -1},    same_sent,  value_list(ListId::fx_mod_destinations, 4, -1, true),       note.with(options_cleared),                      "Dest",      "fxmod_dest"},
};

constexpr SlotRow fx_mod_slots[] = {
    // slot  MSB   source1, source2, depth, dest   host of depth
    {1,      17,   {314, 315, 316, 317},            -1},
    {2,      18,   {318, 319, 320, 321},            -1},
    {3,      19,   {322, 323, 324, 325},            -1},
    {4,      20,   {326, 327, 328, 329},            -1},
};

constexpr const char* slot_order[] = {"source1", "source2", "dest", "depth"};
// clang-format on

} // namespace

const SlotTable mod_matrix_table{
    "mod", "Mod", 24, 0, mod_members, std::size(mod_members), mod_slots, std::size(mod_slots)};
const SlotTable fx_mod_table{"fxmod",
                             "FXMod",
                             40,
                             11,
                             fx_mod_members,
                             std::size(fx_mod_members),
                             fx_mod_slots,
                             std::size(fx_mod_slots)};

const MemberOrder slot_build_order = make_order(slot_order);

int slot_offset_column(const char* member)
{
    static constexpr const char* columns[] = {"source1", "source2", "depth", "dest"};
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(columns[i], member) == 0)
            return i;
    return -1;
}

} // namespace qvr_tq::Vire
