#pragma once

#include "device/tables/TableTypes.h"

namespace qvr_tq::Vire
{

/** LFO 1 and LFO 2: sections 7 and 8, pages 3 and 4. */
extern const Table<2> lfo12_table;
/** LFO 3 and LFO 4: sections 9 and 10, pages 5 and 6. */
extern const Table<2> lfo34_table;
/** The arpeggiator and the animate buttons (section 14) and the animate times (section 45). */
extern const Table<1> arp_table;
/** The patch records, added before any section number is set. */
extern const Table<1> patch_table;

/** The default text of the part name of parts 1 and 2: ten characters and six blanks. */
constexpr const char* part_name_default_text = "Init Multi      ";

/** Members of LFO 1 and 2 in the order the loop adds them. */
extern const MemberOrder lfo12_build_order;
/** Members of LFO 3 and 4 added by the main builder, then by the extra builder. */
extern const MemberOrder lfo34_build_order;
extern const MemberOrder lfo34_extra_build_order;
/** Arpeggiator records of the main builder and of the extra builder. */
extern const MemberOrder arp_build_order;
extern const MemberOrder arp_extra_build_order;
/** The patch records in the order they are added. */
extern const MemberOrder patch_build_order;

} // namespace qvr_tq::Vire
