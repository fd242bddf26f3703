#pragma once

#include "device/tables/TableTypes.h"

namespace qvr_tq::Vire
{

/** The effects of one part: 19 chorus, 20 delay, 21 reverb, 22 distortion, 23 routing and bypass; all on
    page 11. Paths are printed with the part-0 prefix "/fx"; the builder path is the rest ("/chorus/type")
    and the prefix is "fx", "t1/fx" or "t2/fx". */
extern const Table<1> effects_table;

/** Effects records in the order the effects builder adds them. */
extern const MemberOrder effects_build_order;
/** Effects records the extra builder adds (the last two only with the feature flag "os_2.1"). */
extern const MemberOrder effects_extra_build_order;

/** The feature flag that adds the delay type and output records. */
constexpr const char* os21_flag = "os_2.1";

} // namespace qvr_tq::Vire
