// A slot panel of the modulation matrices: controls, colours, single-slot header and layout.
#include "editor/VireMod.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "editor/VireMods.h"
#include "editor/VireSectionItems.h"

namespace qvr_tq::Vire
{

// The kind (40 for an effects slot, 24 otherwise), title and path all follow from `fx`, which is
// kept in is_fx because the header combo, page button and colours are chosen by it later.
Mod::Mod(qvr_gui::SynthMain_Interface& page, qvr_gui::Mods& owner, int slot, bool fx)
    : qvr_gui::Mod(page, owner, 0, slot, 0, fx ? 40 : 24, 0, fx ? "FX Mod" : "Mod", fx ? "/fxmod" : "/mod", false),
      is_fx(fx)
{
    add_section_controls(4);
    title_left = true;
    set_compact_buttons(true);
    slot_kind = fx ? 40 : 24;
    if (qvr_audio_app::is_mobile_layout())
        if (auto* depth = section_items::slider_of(*this, "/depth"))
            depth->setSliderStyle(juce::Slider::LinearVertical);
}

Mod::~Mod() = default;

void Mod::set_single(bool on)
{
    // The combo is filled or emptied only when the mode really changes, so a repeated call keeps
    // its items. The base call and the page button below run on every call.
    if (on != single_slot_mode)
    {
        if (!on)
        {
            header_combo->clear(juce::dontSendNotification);
            set_combo_items({}, 0, 0, false, -1);
        }
        else
        {
            juce::StringArray slots;
            for (int i = 1; i <= (is_fx ? 4 : 16); ++i)
                slots.add(juce::String(i));
            set_combo_items(slots, 4, is_fx ? 1 : 4, true, is_fx ? 35 : 40);
        }
    }
    // Must be set before build_pages, which returns at once while the flag is false.
    single_slot_mode = on;
    qvr_gui::Mod::set_single(on);
    build_pages(true);
}

void Mod::build_pages(bool relayout)
{
    if (!single_slot_mode)
        return;
    const bool phone = qvr_audio_app::Layout::phone;
    if (phone)
        set_pages({"Mod/FX"}, relayout, {1.5f}, true, false, -1);
    else if (is_fx)
        set_pages({"Voice"}, relayout, {1.2f}, true, false, -1);
    else
        set_pages({"FX Mod"}, relayout, {1.5f}, true, false, -1);
}

// An effects slot takes the fixed colour index 11. A slot of the other matrix asks its owner for
// the part's colour, and without an owner keeps the colour it has.
void Mod::resized()
{
    if (is_fx)
    {
        set_colour_index(11, 0.8f);
        set_control_colours(11);
    }
    else if (owner != nullptr)
    {
        juce::uint32 c = 0;
        owner->get_part_colour(c);
        apply_colour(juce::Colour(c));
    }
    // In the mobile layout the three stacked combos get three shares to one for the depth control,
    // which the constructor made a vertical slider there.
    const std::vector<float> sizes =
        qvr_audio_app::is_mobile_layout() ? std::vector<float>{3.0f, 1.0f} : std::vector<float>{};
    layout_rows(2, {{-1.0f, -1.0f, -1.0f}, {1.0f}}, sizes,
                section_items::order_of(*this, {"/source1", "/source2", "/dest", "/depth"}));
}

} // namespace qvr_tq::Vire
