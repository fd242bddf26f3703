// The main window's side panel (placing it, hearing it open and close, the predicates of the
// views it shows) and the window's small helpers: part names, accessors, selector mode, the
// busy spinner and the hover arrow keys.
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

// The mode comes from the panel itself while one is loaded. The stored sub_panel_id answers only
// when the holder has no page, or a page of another type, so the two can differ until
// set_sub_panel_shown brings them together.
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
    // The button is set without notification, so its listeners don't take this as a click.
    if (expand_button != nullptr)
        expand_button->setToggleState(shown, juce::dontSendNotification);
    // The window follows the view the panel chose (marks of a left randomise view cleared).
    if (auto* panel = get_side_panel(); panel != nullptr && panel->get_mode() != sub_panel_id)
        show_sub_panel(panel->get_mode(), false);
    rebuild_selector();
    update_visibility();
    // In full screen, place_sub_panel works out the panel's y from sub_panel_shown, so a new
    // layout is enough there.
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
    // The width loses the left inset on either side. With a width of 1000 and an inset of 100, the
    // left-hand setting spans 0 to 900, and the other spans 100 to 1000.
    const int x = left_hand ? 0 : get_left_inset();
    int y = get_content_height() + 5, width = content_width();
    if (full_screen)
    {
        // At the bottom of the window, which is the screen's height less 3 pixels when nothing
        // else (a frame's title bar) takes part of the screen.
        const int bottom = getHeight() + 3;
        // For a window 1077 high, bottom is 1080. A shown panel 200 high starts at 875. A hidden
        // one with a 30 pixel button bar starts at 1040, and as it keeps its full height, the rest
        // lies below the window.
        y = sub_panel_shown ? bottom - get_sub_panel_height() - 5 : bottom - button_bar_height - 10;
        width = getWidth();
    }
    sub_panel.setBounds(x, y, juce::jmax(0, width - get_left_inset()), get_sub_panel_height());
    if (auto* page = dynamic_cast<UIComponent_Base*>(sub_panel.get_page()))
        page->update_visibility();
}

bool MainGUI_Base::settings_panel_visible() const
{
    return sub_panel_shown && sub_panel_page() == Side_Mode::settings &&
           !(full_screen && !is_synth_view(current_view));
}

bool MainGUI_Base::perform_controls_visible() const
{
    // A mobile layout ignores sub_panel_shown here. Unlike the XY pads, these controls have no
    // full-screen condition.
    return shows_perform_controls(sub_panel_page()) && current_view != View::keyboard &&
           current_view != View::drum_pads && (qvr_audio_app::is_mobile_layout() || sub_panel_shown);
}

bool MainGUI_Base::xy_pads_visible() const
{
    return shows_xy(sub_panel_page()) && current_view != View::keyboard && current_view != View::drum_pads &&
           (qvr_audio_app::is_mobile_layout() || sub_panel_shown) &&
           !(full_screen && !is_synth_view(current_view));
}

//==================================================================================================
// Parts, colours and the selector mode

juce::String MainGUI_Base::part_name(int index) const
{
    // The range test comes first, so a bad index never reaches the array. A missing or empty name
    // falls through to a letter: index 2 gives "Part C".
    if (juce::isPositiveAndBelow(index, options.part_names.size()) && options.part_names[index].isNotEmpty())
        return options.part_names[index];
    return juce::String::formatted("Part %c", (char)('A' + index));
}

void MainGUI_Base::set_selector_mode(int mode)
{
    selector_mode = mode;
    rebuild_selector();
}

// A negative index means the current part. One past the last page gives null, so callers must
// check the result.
SynthMain_Interface* MainGUI_Base::get_part_page(int index)
{
    if (synth_pages.isEmpty())
        return get_synth_page(-1);
    if (index < 0)
        index = current_part;
    return juce::isPositiveAndBelow(index, synth_pages.size()) ? synth_pages[index] : nullptr;
}

juce::Colour MainGUI_Base::get_part_colour(int index) const
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    if (state == nullptr)
        return juce::Colour(0u);
    const auto& colours = state->get_colours();
    // The cast lets this const method call get_first_part_colour. If the first part's entry is 10,
    // index 2 reads entry 12 of the colour table, and an entry outside the table gives transparent
    // black.
    const int entry = const_cast<MainGUI_Base*>(this)->get_first_part_colour() + index;
    return juce::isPositiveAndBelow(entry, colours.size()) ? juce::Colour(colours[entry]) : juce::Colour(0u);
}

juce::Colour MainGUI_Base::get_main_colour() const
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    return juce::Colour(state != nullptr ? state->accent_colour : 0u);
}

juce::Colour MainGUI_Base::get_main_colour_dark() const
{
    const auto c = get_main_colour();
    // The cast drops the fraction, so 255 becomes 182. Alpha is passed on undimmed.
    auto dim = [](juce::uint8 v) { return (juce::uint8)(v * 0.71428573f); };
    return juce::Colour(dim(c.getRed()), dim(c.getGreen()), dim(c.getBlue()), c.getAlpha());
}

//==================================================================================================
// Spinner and arrow keys

void MainGUI_Base::show_spinner(bool on)
{
    // The spinner is made on the first call and kept for later ones.
    if (spinner.get_page() == nullptr)
        spinner.set_page(std::make_unique<Spinner>());
    auto* busy = dynamic_cast<Spinner*>(spinner.get_page());
    spinner.setBounds(getLocalBounds().withSizeKeepingCentre(200, 200));
    spinner.setVisible(on);
    if (busy == nullptr)
        return;
    if (on)
    {
        // Raised without taking the keyboard focus.
        spinner.toFront(false);
        busy->start();
    }
    else
        busy->stop();
}

void MainGUI_Base::parentHierarchyChanged()
{
    auto* top = getTopLevelComponent();
    // JUCE calls this whenever an ancestor changes, so the keys are attached again only when the
    // top-level component is a different one.
    if (top != nullptr && hover_keys.get_attached() != top)
        hover_keys.attach(*top);
}

} // namespace qvr_gui
