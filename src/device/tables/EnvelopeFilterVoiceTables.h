#pragma once

#include "device/tables/TableTypes.h"

namespace qvr_tq::Vire
{

/** Envelopes 1 (Amp Env), 2 (Mod Env 1) and 3 (Mod Env 2): sections 4 to 6, pages 7 to 9. */
extern const Table<3> envelope_table;
/** The filter (section 11). */
extern const Table<1> filter_table;
/** The voice settings (section 12). */
extern const Table<1> voice_table;

/** Members of each envelope in the order the envelope loop adds them, per mode. */
extern const MemberOrder envelope_build_order_vire;
extern const MemberOrder envelope_build_order_zurezu;
/** Envelope members the extra builder adds in Vire mode (envelope by envelope). */
extern const MemberOrder envelope_extra_build_order_vire;
/** Filter records in the order they are added (Zurezu-only records are skipped in Vire mode). */
extern const MemberOrder filter_build_order;
/** Voice records added by the main builder, then by the extra builder. */
extern const MemberOrder voice_build_order;
extern const MemberOrder voice_extra_build_order;

} // namespace qvr_tq::Vire
