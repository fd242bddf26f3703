// The mixer section: header settings and its two grids.
#include "editor/VireMixer.h"

#include "core/Layout.h"
#include "editor/VireSectionItems.h"

namespace qvr_tq::Vire
{

Mixer::Mixer(qvr_gui::SynthMain_Interface& page)
    : UIComponent_Section(page, "/mixer", "Mixer", 15, section_items::no_copy_or_files())
{
    add_section_controls(9);
    perform_layout = 2;
    title_left = true;
    set_compact_buttons(true);
    // Unlike the other sections the mixer keeps its title in a top strip on the phone.
    if (qvr_audio_app::Layout::phone)
        set_header(true, true);
}

Mixer::~Mixer() = default;

bool Mixer::one_row() const
{
    if (qvr_audio_app::Layout::phone)
        return true;
    const int sub = owner != nullptr && qvr_audio_app::Layout::tablet ? owner->get_tablet_page() : -1;
    return sub == 3 || sub == 4;
}

void Mixer::resized()
{
    const auto order = section_items::order_of(
        *this, {"/osc1", "/osc2", "/osc3", "/gain", "/ring", "/noise", "/patch", "/fxdry", "/fxwet"});
    if (one_row())
        layout_rows(0, {std::vector<float>(9, 1.0f)}, {}, order);
    else
        layout_rows(2, {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}}, {}, order);
}

} // namespace qvr_tq::Vire
