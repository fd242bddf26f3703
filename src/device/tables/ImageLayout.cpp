#include "device/tables/ImageLayout.h"

#include <iterator>

namespace qvr_tq::Vire
{
namespace
{

using namespace flag;

// clang-format off
constexpr Row<1> multi_rows[] = {
    // path                modes           MIDI             Offset          Range      Sent       Default  Control                           Host   Notes
    {"/multi/name",        Modes::zurezu, {no_midi},       {name_at(395)}, {0, 127},  same_sent, {0},     name_field(16),                   {-1},  note.in_section(inherited).page_inherited().with(no_dirty | not_automatable | not_listable)},
    {"/multi/octavea",     Modes::zurezu, {nrpn(25, 49)},  {at(411)},      {-2, 2},   {62, 66},  {0},     linear(),                         {-1},  note.in_section(inherited).page_inherited().for_part(1).display("Octave A").with(remote_only | not_listable)},
    {"/multi/levela",      Modes::zurezu, {nrpn(25, 50)},  {at(412)},      {0, 127},  same_sent, {127},   fader(),                          {-1},  note.in_section(inherited).page_inherited().for_part(1).display("Level A").with(not_listable)},
    // Mode and active part name no part: they take the builder's part (1), as the multi name takes part 0.
    {"/multi/mode",        Modes::zurezu, {no_midi},       {at(413)},      {0, 2},    same_sent, {0},     combo(ListId::multi_modes),       {-1},  note.in_section(inherited).page_inherited().with(not_listable)},
    {"/multi/split",       Modes::zurezu, {nrpn(25, 52)},  {at(414)},      {0, 127},  same_sent, {60},    note_slider(),                    {-1},  note.in_section(inherited).page_inherited().for_part(1).with(not_listable)},
    {"/multi/active",      Modes::zurezu, {no_midi},       {at(415)},      {0, 1},    same_sent, {0},     combo(ListId::multi_active_parts), {-1}, note.in_section(inherited).page_inherited().with(not_listable)},
    {"/multi/octaveb",     Modes::zurezu, {nrpn(25, 59)},  {at(923)},      {-2, 2},   {62, 66},  {0},     linear(),                         {-1},  note.in_section(inherited).page_inherited().for_part(2).display("Octave B").with(remote_only | not_listable)},
    {"/multi/levelb",      Modes::zurezu, {nrpn(25, 50)},  {at(924)},      {0, 127},  same_sent, {127},   fader(),                          {-1},  note.in_section(inherited).page_inherited().for_part(2).display("Level B").with(not_listable)},
    {"/synth/menu",        Modes::zurezu, {nrpn(62, 0)},   {no_byte},      {0, 127},  same_sent, {0},     rotary(),                         {-1},  note.in_section(inherited).page_inherited().for_part(0).with(not_in_image | not_listable | extra_registration)},
};

// No order is given for the multi records: table order.
constexpr const char* multi_order[] = {
    "/multi/octavea", "/multi/levela", "/multi/mode", "/multi/split", "/multi/active", "/multi/octaveb",
    "/multi/levelb", "/synth/menu"};
// clang-format on

} // namespace

// clang-format off
const UnusedBytes unused_patch_bytes[] = {
    // Unused by records; the init patches still fill some of them (134 = 01; in Zurezu mode 332, 336, 340
    // and 344 = 40h), and the Zurezu fixed bytes 412 and 414 lie in the tail 392-509.
    {UnusedWhen::always, 18, 31},   {UnusedWhen::always, 40, 40},   {UnusedWhen::always, 56, 56},
    {UnusedWhen::always, 65, 66},   {UnusedWhen::always, 77, 77},   {UnusedWhen::always, 86, 87},
    {UnusedWhen::always, 98, 98},   {UnusedWhen::always, 107, 108}, {UnusedWhen::always, 134, 134},
    {UnusedWhen::always, 138, 139}, {UnusedWhen::always, 142, 143}, {UnusedWhen::always, 152, 152},
    {UnusedWhen::always, 182, 182}, {UnusedWhen::always, 196, 196}, {UnusedWhen::always, 198, 198},
    {UnusedWhen::always, 201, 201}, {UnusedWhen::always, 213, 214}, {UnusedWhen::always, 226, 226},
    {UnusedWhen::always, 247, 249}, {UnusedWhen::always, 330, 345}, {UnusedWhen::always, 353, 354},
    {UnusedWhen::always, 358, 358}, {UnusedWhen::always, 362, 362}, {UnusedWhen::always, 366, 366},
    {UnusedWhen::always, 370, 370}, {UnusedWhen::always, 392, 509},
    // the Zurezu-only bytes
    {UnusedWhen::vire_mode, 246, 246}, {UnusedWhen::vire_mode, 355, 357}, {UnusedWhen::vire_mode, 359, 361},
    {UnusedWhen::vire_mode, 363, 365}, {UnusedWhen::vire_mode, 367, 369}, {UnusedWhen::vire_mode, 371, 375},
    {UnusedWhen::without_os21, 390, 391},
};
const std::size_t unused_patch_bytes_size = std::size(unused_patch_bytes);

const MultiGap multi_gap_bytes[] = {
    {149, 151}, {158, 160}, {166, 168}, // part 1: trigger, hold, repeats of the envelopes
    {510, 511},
    {661, 663}, {670, 672}, {678, 680}, // part 2
};
const std::size_t multi_gap_bytes_size = std::size(multi_gap_bytes);

const FixedByte zurezu_fixed_patch_bytes[] = {{412, 0x7F}, {414, 0x3C}};
const std::size_t zurezu_fixed_patch_bytes_size = std::size(zurezu_fixed_patch_bytes);

const RecordCount record_counts[] = {
    // mode          part  records  with an offset
    {Mode::vire,     0,    298,     278},
    {Mode::zurezu,   0,    304,     296},
    {Mode::zurezu,   1,    313,     295}, // including the 9 multi records
    {Mode::zurezu,   2,    304,     287},
};
const std::size_t record_counts_size = std::size(record_counts);
// clang-format on

const Table<1> multi_table{nullptr, nullptr, 0, {inherited}, {inherited}, multi_rows, std::size(multi_rows)};
const MemberOrder multi_build_order = make_order(multi_order);

} // namespace qvr_tq::Vire
