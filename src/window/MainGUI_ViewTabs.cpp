// The main window's selector placement, the "Extra" combo of the touch layouts, the sequencer
// pages' places and the patch colours of the view buttons.
#include "window/MainGUI_Base.h"

#include "window/Doors.h"

#include "controls/MyTextButton.h"
#include "core/AppState.h"
#include "core/Layout.h"
#include "core/ProcessFlag.h"

namespace qvr_gui
{

namespace
{
using qvr_audio_app::Layout;

using qvr_audio_app::process_flag;
} // namespace

//==================================================================================================
// Selector placement

void MainGUI_Base::layout_selectors(juce::Rectangle<int> area)
{
    const bool sel_tablet = Layout::tablet || Layout::phone_mode;
    const bool sel_phone = Layout::phone && !Layout::phone_mode;
    const bool touch = Layout::tablet || Layout::phone;
    const bool remote = process_flag("tqcontrol");
    const int extent = sel_tablet ? (remote ? 130 : 170) : (sel_phone ? (remote && current_view == 1 ? 45 : 70) : 60);
    selector_area = area;

    logo_button.setBounds(2, 0, 18, 18);
    if (!touch && !(sel_phone && more_shown))
    {
        const int top = get_content_height() + 5;
        tab_selector.setBounds(get_selector_extent(), top, 0, juce::jmax(0, getHeight() - 5 - top));
    }
    if (touch && current_view != 1 && current_view != 10 && current_view != 11)
    {
        const int h = Layout::get_screen_area().getHeight();
        extra_combo.setTopLeftPosition(extra_combo.getX(), h - extent - extra_combo.getHeight());
    }
    if (main_selector != nullptr)
        main_selector->setBounds(area.getX(), area.getY(), area.getWidth(), button_bar_height);
}

void MainGUI_Base::layout_seq_view(int view)
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    const bool motion_on = state != nullptr && state->get_flag("has_motion") && get_place_page("Motion") != nullptr;
    // Under the status bar and the view buttons, which stay in these views.
    const auto area = get_page_rect();
    if (view == 12)
        (motion_on ? motion : synth_seq).setBounds(area);
    else if (view == 14)
        synth_seq.setBounds(area);
    else if (view == 15)
    {
        juce::FlexBox column;
        column.flexDirection = juce::FlexBox::Direction::column;
        column.items.add(juce::FlexItem(motion).withFlex(0.75f));
        column.items.add(juce::FlexItem(synth_seq).withFlex(1.0f));
        column.performLayout(area);
    }
}

//==================================================================================================
// The "Extra" combo

void MainGUI_Base::fill_extra_combo()
{
    juce::StringArray items;
    if (app_flag("has_xy"))
        items.addArray({"Glob XY", "XY"});
    if (app_flag("has_perf"))
        items.add("Perf");
    if (app_flag("has_rand"))
        items.add("Rand");
    if (app_flag("has_morph"))
        items.add("Morph");
    if (!items.isEmpty())
        items.insert(0, "Hide");
    // A refill keeps the entry shown when the features still offer it.
    const auto shown = extra_combo.getText();
    extra_combo.clear(juce::dontSendNotification);
    extra_combo.addItemList(items, 1);
    if (items.contains(shown))
        extra_combo.setSelectedItemIndex(items.indexOf(shown), juce::dontSendNotification);
}

void MainGUI_Base::extra_combo_chosen()
{
    // The entry's text names the tab, whichever entries the features left out.
    const auto text = extra_combo.getText();
    if (text.isEmpty())
        return;
    const bool glob = text == "Glob XY";
    auto* tab = bar_button(glob ? "XY" : text);
    if (tab == nullptr)
        return;
    tab->setToggleState(true, juce::dontSendNotification);
    selector_selected(tab);
    // "Glob XY" and "XY" then show their assignment set in the pads.
    if (glob || text == "XY")
        set_xy_global(glob);
}

//==================================================================================================
// Patch colours

juce::Colour MainGUI_Base::patch_colour(int n) const
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    if (state == nullptr)
        return get_default_colour();
    const auto& colours = state->get_colours();
    return juce::isPositiveAndBelow(n, colours.size()) ? juce::Colour(colours[n]) : get_default_colour();
}

void MainGUI_Base::apply_patch_colour(juce::TextButton* button, int n)
{
    if (auto* own = dynamic_cast<MyTextButton*>(button))
    {
        own->set_colour(patch_colour(n), true, 0.8f);
        own->getProperties().set("own_colour", true);
    }
}

void MainGUI_Base::show_patch_colour_picker(int slot, int width, int height)
{
    juce::Rectangle<int> bounds(getLocalBounds().withSizeKeepingCentre(width, height));
    juce::Component::SafePointer<MainGUI_Base> safe(this);
    show_colour_selector(patch_colour(slot), slot, bounds,
                         [safe](int index, juce::Colour colour)
                         {
                             // The colour table follows every change; the buttons take it.
                             auto* state = safe != nullptr && safe->app != nullptr ? safe->app->get_app_state()
                                                                                   : nullptr;
                             if (state == nullptr || index < 0)
                                 return;
                             state->set_colour(index, colour.getARGB());
                             state->set_property("colour_" + juce::String(index), juce::String((juce::int64)colour.getARGB()));
                             safe->rebuild_selector();
                         },
                         {});
}

bool MainGUI_Base::select_view_button()
{
    auto* selector = get_main_selector();
    if (selector == nullptr)
        return false;
    juce::String name;
    switch (current_view)
    {
    case 4:
    case 5:
    case 8:
    case 9: name = view_door_caption(current_view); break;
    case 11: name = "P-Seq"; break;
    default:
    {
        const int part = current_part - options.first_part;
        if (!edit_multi || part < 0)
            name = "Synth";
        else
            name = part < part_pages.size() ? part_pages[part]->getButtonText() : part_name(part);
    }
    }
    return selector->select(name, false);
}

} // namespace qvr_gui
