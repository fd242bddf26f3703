// The reverb section: colour and its two rows.
#include "editor/VireReverb.h"

#include "editor/VireSectionItems.h"

namespace qvr_tq::Vire
{

using section_items::order_of;

// Builds the reverb panel: the constructor sets its colour and adds its controls, and each resize
// places them by path.
Reverb::Reverb(qvr_gui::SynthMain_Interface& page)
    : UIComponent_Section(page, "/fx/reverb", "Reverb", 21, default_options())
{
    set_colour_index(section_items::effects_colour, 0.1f);
    add_section_controls(11);
}

Reverb::~Reverb() = default;

void Reverb::resized()
{
    // Rows of 5 and 6 equal weights match the 11 paths; a missing control yields -1 in its slot.
    layout_rows(0, {std::vector<float>(5, 1.0f), std::vector<float>(6, 1.0f)}, {},
                order_of(*this, {"/type", "/time", "/mod", "/modrate", "/size", "/damplf", "/damphf",
                                 "/lopass", "/hipass", "/predelay", "/level"}));
}

} // namespace qvr_tq::Vire
