// The main window's side panel (placing it, hearing it open and close) and the window's small
// helpers: part names and the hover arrow keys.
#include "window/MainGUI_Base.h"

#include "core/AppState.h"
#include "core/Layout.h"
#include "window/SynthMain_Base.h"

namespace qvr_gui
{

//==================================================================================================
// Side panel

SubPanel_Interface* MainGUI_Base::get_side_panel() const
{
    return dynamic_cast<SubPanel_Interface*>(sub_panel.get_page());
}

Side_Mode MainGUI_Base::sub_panel_page() const
{
    const auto* panel = get_side_panel();
    return panel != nullptr ? panel->get_mode() : sub_panel_id;
}

Randomiser_Interface* MainGUI_Base::get_randomiser()
{
    auto* panel = get_side_panel();
    return panel != nullptr ? panel->get_randomiser() : nullptr;
}

void MainGUI_Base::set_sub_panel_shown(bool shown)
{
    if (auto* state = app != nullptr ? app->get_app_state() : nullptr)
        state->set_property("show_sub_panel", shown, true);
    sub_panel_shown = shown;
    if (expand_button != nullptr)
        expand_button->setToggleState(shown, juce::dontSendNotification);
    // The window follows the view the panel chose (marks of a left randomise view cleared).
    if (auto* panel = get_side_panel(); panel != nullptr && panel->get_mode() != sub_panel_id)
        show_sub_panel(panel->get_mode(), false);
    rebuild_selector();
    update_visibility();
    if (full_screen)
        resized();
    else
        set_view_mode(-1);
}

void MainGUI_Base::sub_panel_resized(bool)
{
    if (status_bar != nullptr)
        status_bar->resized();
}

void MainGUI_Base::place_sub_panel()
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    const bool left_hand = state != nullptr && static_cast<bool>(state->get_property_or("left_hand", false));
    const int x = left_hand ? 0 : get_left_inset();
    int y = get_content_height() + 5, width = content_width();
    if (full_screen)
    {
        // At the bottom of the window, which is the screen's height less 3 pixels when nothing
        // else (a frame's title bar) takes part of the screen.
        const int bottom = getHeight() + 3;
        y = sub_panel_shown ? bottom - get_sub_panel_height() - 5 : bottom - button_bar_height - 10;
        width = getWidth();
    }
    sub_panel.setBounds(x, y, juce::jmax(0, width - get_left_inset()), get_sub_panel_height());
    if (auto* page = dynamic_cast<UIComponent_Base*>(sub_panel.get_page()))
        page->update_visibility();
}

//==================================================================================================
// Part names

juce::String MainGUI_Base::part_name(int index) const
{
    if (juce::isPositiveAndBelow(index, options.part_names.size()) && options.part_names[index].isNotEmpty())
        return options.part_names[index];
    return juce::String::formatted("Part %c", (char)('A' + index));
}

//==================================================================================================
// Arrow keys

void MainGUI_Base::parentHierarchyChanged()
{
    auto* top = getTopLevelComponent();
    if (top != nullptr && hover_keys.get_attached() != top)
        hover_keys.attach(*top);
}

} // namespace qvr_gui
