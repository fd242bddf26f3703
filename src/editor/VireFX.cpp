// The effects routing section: bypass over routing, no options button.
#include "editor/VireFX.h"

#include "editor/VireSectionItems.h"

namespace qvr_tq::Vire
{

using section_items::order_of;

FX::FX(qvr_gui::SynthMain_Interface& page)
    : UIComponent_Section(page, "/fx/efx", "FX", 23, section_items::no_copy_or_files())
{
    set_colour_index(section_items::effects_colour, 0.1f);
    add_section_controls(2);
    perform_layout = 2;
    title_left = true;
    section_items::hide_options_button(*this);
}

FX::~FX() = default;

void FX::resized()
{
    layout_rows(2, {{-1.0f, -1.0f}}, {}, order_of(*this, {"/bypass", "/routing"}));
}

} // namespace qvr_tq::Vire
