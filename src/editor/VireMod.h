#pragma once

#include "window/ModSlots.h"

namespace qvr_tq::Vire
{

/** One slot of the modulation matrix ("Mod 1" to "Mod 16", "/mod1" ...) or of the effects
    modulation matrix ("FX Mod 1" to "FX Mod 4", "/fxmod1" ...): source 1, source 2 and
    destination stacked beside the depth knob. In single-slot mode its header combo picks the
    slot the container shows and one page button switches to the other matrix. Message thread
    only. */
class Mod : public qvr_gui::Mod
{
public:
    /** Slot `index` (0-based) of the container `owner` on `page`; `is_fx` for the effects
        matrix. */
    Mod(qvr_gui::SynthMain_Interface& page, qvr_gui::Mods& owner, int index, bool is_fx);
    ~Mod() override;

    /** Single-slot mode fills the header combo with the slot numbers; leaving it empties it. */
    void set_single(bool on) override;
    /** The edition's page button of single-slot mode. */
    void set_header_pages(int relayout) override { build_pages(relayout != 0); }
    /** The page buttons switch the page's views (the section's own report to the page). */
    void notify_owner(int page, bool on) override { qvr_gui::UIComponent_Section::notify_owner(page, on); }
    /** The page button of single-slot mode. */
    void build_pages(bool relayout) override;
    void resized() override;

    bool is_fx;                    ///< a slot of the effects modulation matrix
    bool single_slot_mode = false; ///< the container shows this slot alone
};

} // namespace qvr_tq::Vire
