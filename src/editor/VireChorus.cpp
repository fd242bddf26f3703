// The chorus section: colour, header and its four columns.
#include "editor/VireChorus.h"

#include "core/Layout.h"
#include "editor/VireSectionItems.h"

namespace qvr_tq::Vire
{

using section_items::order_of;

Chorus::Chorus(qvr_gui::SynthMain_Interface& page)
    : UIComponent_Section(page, "/fx/chorus", "Chorus", 19, default_options())
{
    set_colour_index(section_items::effects_colour, 0.1f);
    add_section_controls(8);
    if (qvr_audio_app::is_mobile_layout())
        set_compact_buttons(true);
}

Chorus::~Chorus() = default;

void Chorus::resized()
{
    // The paths are used up column by column, two for each pair of weights, so "/type" and "/mode"
    // share the first pair at 1 to 1.25. A reordered path moves its control to another column.
    layout_rows(
        2, {{1.0f, 1.25f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}}, {},
        order_of(*this, {"/type", "/mode", "/rate", "/lp", "/moddepth", "/hp", "/feedback", "/level"}));
}

} // namespace qvr_tq::Vire
