#pragma once

#include "editor/VireMod.h"
#include "window/ModSlots.h"

#include <memory>

namespace qvr_tq::Vire
{

/** The modulation matrix (16 slots in 4 rows of 4) or the effects modulation matrix (4 slots
    in one column) of the editor page: its slot panels in a grid with 5-pixel gaps, or, in
    single-slot mode, the selected slot alone filling the panel. Message thread only. */
class Mods : public qvr_gui::Mods
{
public:
    /** The matrix of `page` (`is_fx`: the effects matrix), without cells yet. */
    Mods(qvr_gui::SynthMain_Interface* page, bool is_fx);
    ~Mods() override;

    /** A new slot panel for cell `index`. */
    std::unique_ptr<qvr_gui::Mod> create_cell(qvr_gui::SynthMain_Interface& page, qvr_gui::Mods& owner, int part,
                                              int index) override;

    /** Slot panel `i` (0-based). */
    Mod& cell(int i) const { return static_cast<Mod&>(qvr_gui::Mods::cell(i)); }

    bool is_fx; ///< the effects modulation matrix
};

} // namespace qvr_tq::Vire
