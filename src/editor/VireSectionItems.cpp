// Controls of a section found by their relative paths, for the hand-built layouts.
#include "editor/VireSectionItems.h"

#include "params/Parameter.h"

namespace qvr_tq::Vire::section_items
{

// Turns parameter paths into a section's controls for the layouts. index_of does the search, and
// control_of, order_of, item_of and slider_of build on it, so a path without a parameter and a
// parameter without a control look the same to them. Two further helpers adjust the header menu
// and its button.
juce::Component* control_of(qvr_gui::UIComponent_Section& section, const juce::String& relative)
{
    const int i = index_of(section, relative);
    return i >= 0 ? section.controls[(size_t)i]->as_component() : nullptr;
}

int index_of(qvr_gui::UIComponent_Section& section, const juce::String& relative)
{
    auto* p = section.get_param(relative);
    if (p == nullptr)
        return -1;
    // Matches by parameter pointer, not by name; empty entries are skipped and the first match
    // wins.
    for (size_t i = 0; i < section.controls.size(); ++i)
        if (section.controls[i] != nullptr && section.controls[i]->parameter == p)
            return (int)i;
    return -1;
}

std::vector<int> order_of(qvr_gui::UIComponent_Section& section, std::initializer_list<const char*> relatives)
{
    // The result has one entry per path: if the second of three is missing, it reads like {4, -1,
    // 6}, and the third keeps its place.
    std::vector<int> order;
    for (const auto* r : relatives)
        order.push_back(index_of(section, r));
    return order;
}

juce::FlexItem item_of(qvr_gui::UIComponent_Section& section, const juce::String& relative, float grow)
{
    if (auto* c = control_of(section, relative))
        return juce::FlexItem(*c).withFlex(grow);
    // With three items of grow 1, a missing one still takes its third of the free space.
    return juce::FlexItem().withFlex(grow);
}

juce::Slider* slider_of(qvr_gui::UIComponent_Section& section, const juce::String& relative)
{
    return qvr_gui::get_labelled_slider(control_of(section, relative));
}

qvr_gui::UIComponent_Section::Options no_copy_or_files()
{
    qvr_gui::UIComponent_Section::Options o;
    o.has_copy_paste = false;
    o.has_load_save = false;
    return o;
}

void hide_options_button(qvr_gui::UIComponent_Section& section)
{
    section.header_menu_button = false;
    section.opt_button->setVisible(false);
}

} // namespace qvr_tq::Vire::section_items
