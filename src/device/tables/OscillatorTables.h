#pragma once

#include "device/tables/TableTypes.h"

namespace qvr_tq::Vire
{

/** Oscillators 1 to 3 (sections 0 to 2), one row per member with the columns of each oscillator. */
extern const Table<3> oscillator_table;
/** Oscillator common settings and noise (section 3), paths beginning /osc0/. */
extern const Table<1> osc_common_table;
/** FM 1 to 3 in Zurezu mode (sections 16 to 18): with MIDI numbers and bytes, in every part. */
extern const Table<3> zurezu_fm_table;
/** FM 1 to 3 in Vire mode (sections 16 to 18, part 0 only): no MIDI number and no byte. */
extern const Table<1> vire_fm_table;
/** The mixer (section 15). */
extern const Table<1> mixer_table;

/** The order in which the oscillator loop adds the members of each oscillator. */
extern const MemberOrder oscillator_build_order;
/** The members the extra builder adds per oscillator, after every other record of the part. */
extern const MemberOrder fixed_wave_build_order;
/** The common records added before the oscillator loop. */
extern const MemberOrder osc_common_build_order;
/** The common record the extra builder adds. */
extern const MemberOrder osc_common_extra_build_order;
/** The members of each Zurezu FM block in the order they are added. */
extern const MemberOrder zurezu_fm_build_order;
/** The Vire FM records in the order they are added. */
extern const MemberOrder vire_fm_build_order;
/** The mixer records in the order they are added. */
extern const MemberOrder mixer_build_order;

} // namespace qvr_tq::Vire
