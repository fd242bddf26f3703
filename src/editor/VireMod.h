#pragma once

#include "pages/UIComponent_Section.h"

namespace qvr_tq::Vire
{

class Mods;

/** One slot of the modulation matrix ("Mod 1" to "Mod 16", "/mod1" ...) or of the effects
    modulation matrix ("FX Mod 1" to "FX Mod 4", "/fxmod1" ...): source 1, source 2 and
    destination stacked beside the depth knob. In single-slot mode its header combo picks the
    slot the container shows and one page button switches to the other matrix. Message thread
    only. */
class Mod : public qvr_gui::UIComponent_Section
{
public:
    /** Slot `index` (0-based) of the container `owner` on `page`; `is_fx` for the effects
        matrix. */
    Mod(qvr_gui::SynthMain_Interface& page, Mods* owner, int index, bool is_fx);
    ~Mod() override;

    /** The container switches between its grid (off) and one slot at a time (on). */
    void set_single_slot_mode(bool on);
    /** The page button of single-slot mode. */
    void build_pages(bool relayout) override;
    /** The header combo picked slot `cell`: the container shows it. */
    void header_combo_changed(int cell) override;
    void resized() override;

    Mods* container;               ///< the matrix holding this slot (not owned)
    int index;                     ///< the slot, 0-based
    bool is_fx;                    ///< a slot of the effects modulation matrix
    bool single_slot_mode = false; ///< the container shows this slot alone
};

} // namespace qvr_tq::Vire
