// The multi section: controls on the first part's page only, and its three columns.
#include "editor/VireMulti.h"

#include "core/Layout.h"
#include "editor/VireSectionItems.h"

namespace qvr_tq::Vire
{

Multi::Multi(qvr_gui::SynthMain_Interface& page)
    : UIComponent_Section(page, "", "Multi", 13, default_options())
{
    if (page.get_part_index(false) != 0)
        return;
    path = "/multi";
    add_section_controls(8);
    if (!qvr_audio_app::Layout::phone)
        set_pages({"Voice"}, false, {1.2f}, true, false, -1);
}

Multi::~Multi() = default;

void Multi::resized()
{
    // The name (control 0) is built but not placed.
    layout_rows(2, {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}}, {},
                section_items::order_of(
                    *this, {"/mode", "/active", "/split", "/octavea", "/octaveb", "/levela", "/levelb"}));
}

} // namespace qvr_tq::Vire
