#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvr_tq::Vire
{

/** Every value-name list of the parameter table: the shared lists built once per builder call and
    the short lists written in the rows themselves (menus, combos, button texts). */
enum class ListId : std::uint8_t
{
    none,
    // shared lists
    osc_waves,              ///< 74 names, values 0 to 73
    osc_ranges,             ///< 16' 8' 4' 2'
    fixed_notes,            ///< Off, C -2 ... D# 5 (89)
    lfo_waves,              ///< Tri Saw Sq S&H
    lfo_ranges,             ///< Low High Sync
    fade_types,             ///< Fade In, Fade Out, Gate In, Gate Out
    sync_rates_a,           ///< 19 names
    sync_rates_b,           ///< 35 names
    sync_rates_b_with_none, ///< "None" in front of sync rates B (LFO 3 and 4 in Vire mode)
    sync_rates_c,           ///< the first sixteen of sync rates A
    mod_sources,            ///< 24 names
    fx_mod_sources,         ///< 17 names
    dual_filter_types,      ///< 9 names
    arp_types,              ///< 8 names
    fx_routings,            ///< 7 names
    delay_ratios,           ///< 8 names
    mod_destinations,       ///< attached after the build (empty here)
    fx_mod_destinations,    ///< attached after the build (empty here)
    // lists written in the rows
    filter_slopes,
    filter_shapes,
    filter_shapes_with_dual,
    voice_modes,
    unison_voices,
    spread_modes,
    audio_inputs,
    fx_types,
    chorus_modes,
    delay_time_modes,
    delay_types,
    multi_modes,
    multi_active_parts,
    trigger_buttons,
    arp_velocity_buttons,
    delay_output_buttons,
};

/** A read-only list of value names; `lead`, when set, is entry 0 in front of `names`. */
struct NameList
{
    const char* const* names;
    int count;
    const char* lead;

    /** Number of entries, the lead included. */
    constexpr int size() const { return count + (lead != nullptr ? 1 : 0); }

    /** Entry `i` (0 <= i < size()). */
    constexpr const char* at(int i) const
    {
        if (lead != nullptr)
            return i == 0 ? lead : names[i - 1];
        return names[i];
    }
};

/** The names of `list` (an empty list for `none` and the destination lists). */
NameList value_names(ListId list);

/** The names of `list` as strings. */
std::vector<std::string> value_name_strings(ListId list);

/** The key of a shared list ("osc_waves", "sync_rates_B", ...); empty for lists written in rows. */
const char* shared_list_key(ListId list);

} // namespace qvr_tq::Vire
