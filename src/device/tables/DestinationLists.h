#pragma once

#include "device/tables/TableTypes.h"

#include <cstddef>

namespace qvr_tq::Vire
{

/** How a destination row adds its entry. */
enum class DestEntry : std::uint8_t
{
    single, ///< one entry with its name, without a label
    plain,  ///< one entry named under the group label, with no record behind it
    record  ///< the record found under the group path and the member (none found: no entry)
};

/** One destination: the name the synthesizer knows by its destination number. */
struct DestRow
{
    Modes modes;
    DestEntry entry;
    const char* label; ///< group label ("" for single entries)
    const char* path;  ///< group path, behind the part prefix for parts 1 and 2 ("" for none)
    const char* name;  ///< member name (record rows) or entry name
    int number;        ///< destination number sent to the synthesizer
};

/** Route kinds of the destination lists. */
constexpr int mod_destination_kind = 0;
constexpr int fx_mod_destination_kind = 1;

/** Modulation destinations (kind 0), in list order. */
extern const DestRow mod_destination_rows[];
extern const std::size_t mod_destination_rows_size;
/** FX-modulation destinations (kind 1), in list order. */
extern const DestRow fx_mod_destination_rows[];
extern const std::size_t fx_mod_destination_rows_size;

/** Slots per route kind. */
constexpr int mod_slot_count = 16;
constexpr int fx_mod_slot_count = 4;

/** The text of the destination lists. */
constexpr const char* destination_list_text = "T";

/** The flags of a destination list: a listed record remembers its list index and the list's part
    (first flag, off), its index, part and route kind (second flag, on); the third flag is on. */
constexpr bool destination_list_marks_macro = false;
constexpr bool destination_list_marks_mod = true;
constexpr bool destination_list_third_flag = true;

/** Slot names and paths by route kind: "Mod " / "FX Mod " and "/mod" / "/fxmod" followed by the slot
    number; any other kind gives `unknown_mod_kind`. */
constexpr const char* mod_name_prefixes[] = {"Mod ", "FX Mod "};
constexpr const char* mod_path_prefixes[] = {"/mod", "/fxmod"};
constexpr const char* unknown_mod_kind = "Unknown";

} // namespace qvr_tq::Vire
