#pragma once

#include <vector>

namespace tq_sim
{

/** One controller of the instrument's edit buffer: a CC or an NRPN and the image byte it sets. */
struct Sim_Controller
{
    int cc = -1;       ///< CC number, or -1
    int nrpn = -1;     ///< NRPN number (MSB x 128 + LSB), or -1
    int offset = 0;    ///< image byte (part A of a multi at the same byte, part B at + 512)
    bool pair = false; ///< an 8-bit pair: CC n carries v >> 1 at offset, CC n + 32 (v & 1) << 6 at offset + 1
};

/** The controllers of the patch image, one row per controller. */
const std::vector<Sim_Controller>& sim_controllers();

/** The row of a CC or an NRPN, or null. */
const Sim_Controller* find_cc(int cc);
const Sim_Controller* find_nrpn(int nrpn);

/** The pair controller whose second CC (n + 32) is `cc`, or null. */
const Sim_Controller* find_pair_lsb(int cc);

} // namespace tq_sim
