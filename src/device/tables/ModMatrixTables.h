#pragma once

#include "device/tables/TableTypes.h"

#include <array>
#include <cstddef>

namespace qvr_tq::Vire
{

/** One member of a modulation slot: NRPN LSB, the byte of slot 1, range, control and names. */
struct SlotMember
{
    const char* member;
    int lsb;
    int first_offset; ///< the byte of slot 1; slot j adds 4 (j - 1)
    Range range;      ///< the destination's range is the list's indices: {0, -1} before the list is attached
    Range sent;
    Control control;
    Notes notes;
    const char* long_suffix; ///< long name = prefix, slot number, blank, suffix ("Mod3 Source1")
    const char* short_name;
};

/** One slot: NRPN MSB, the bytes of source1, source2, depth and dest, the host index of its depth. */
struct SlotRow
{
    int slot;
    int msb;
    std::array<int, 4> offsets;
    int depth_host;
};

/** A block of modulation slots. Slot j is section first_section + j - 1 at path /<word>j/<member>. */
struct SlotTable
{
    const char* word;        ///< "mod" or "fxmod"
    const char* long_prefix; ///< "Mod" or "FXMod"
    int first_section;
    int page;
    const SlotMember* members;
    std::size_t member_count;
    const SlotRow* slots;
    std::size_t slot_count;
};

/** Modulation matrix slots 1 to 16 (sections 24 to 39, page 0). */
extern const SlotTable mod_matrix_table;
/** FX-modulation slots 1 to 4 (sections 40 to 43, page 11). */
extern const SlotTable fx_mod_table;

/** The members of a slot in the order the loops add them. */
extern const MemberOrder slot_build_order;

/** Column of `member` in SlotRow::offsets, or -1. */
int slot_offset_column(const char* member);

} // namespace qvr_tq::Vire
