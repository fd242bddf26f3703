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
    // phone_mode takes the tablet distances, and the phone ones apply only without it. So
    // phone_mode under "tqcontrol" gives 130, a plain phone gives 70, and a layout with none of
    // these flags gives 60.
    const bool sel_tablet = Layout::tablet || Layout::phone_mode;
    const bool sel_phone = Layout::phone && !Layout::phone_mode;
    const bool touch = Layout::tablet || Layout::phone;
    const bool remote = process_flag("tqcontrol");
    const int extent = sel_tablet ? (remote ? 130 : 170)
                                  : (sel_phone ? (remote && current_view == View::perform ? 45 : 70) : 60);
    selector_area = area;

    logo_button.setBounds(2, 0, 18, 18);
    if (!touch && !(sel_phone && more_shown))
    {
        const int top = get_content_height() + 5;
        // The height runs from 5 pixels under the content to 5 above the window's bottom: a window
        // of 800 with content of 600 gives a top of 605 and a height of 190. A window shorter than
        // that gives 0, not a negative height.
        tab_selector.setBounds(get_selector_extent(), top, 0, juce::jmax(0, getHeight() - 5 - top));
    }
    if (touch && current_view != View::perform && current_view != View::user_layout &&
        current_view != View::pattern_seq)
    {
        const int h = Layout::get_screen_area().getHeight();
        // Only y changes. The combo's bottom edge ends extent pixels above the bottom of the
        // screen, not of the window: a screen of 1000, an extent of 170 and a combo of 40 give y =
        // 790.
        extra_combo.setTopLeftPosition(extra_combo.getX(), h - extent - extra_combo.getHeight());
    }
    if (main_selector != nullptr)
        main_selector->setBounds(area.getX(), area.getY(), area.getWidth(), button_bar_height);
}

void MainGUI_Base::layout_seq_view(View view)
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    // Both the flag and an existing "Motion" page are needed. Without either, the motion view
    // gives its whole area to synth_seq.
    const bool motion_on = state != nullptr && state->get_flag("has_motion") && get_place_page("Motion") != nullptr;
    // Under the status bar and the view buttons, which stay in these views.
    const auto area = get_page_rect();
    if (view == View::motion)
        (motion_on ? motion : synth_seq).setBounds(area);
    else if (view == View::seq)
        synth_seq.setBounds(area);
    else if (view == View::motion_and_seq)
    {
        // The flex factors share the height 3 to 4, so 700 pixels give motion 300 and synth_seq
        // 400. performLayout sets the bounds at once, which is why the box can be a local.
        juce::FlexBox column;
        column.flexDirection = juce::FlexBox::Direction::column;
        column.items.add(juce::FlexItem(motion).withFlex(0.75f));
        column.items.add(juce::FlexItem(synth_seq).withFlex(1.0f));
        column.performLayout(area);
    }
}

//==================================================================================================
// The "Extra" combo

namespace
{
/** The "Extra" combo's item id of a tab door, and of "Glob XY" (the XY tab with the global set). */
int extra_item_id(Door_Id id)
{
    // A JUCE combo box uses id 0 for "nothing selected", so the ids start at 1. extra_combo_chosen
    // takes the 1 off again.
    return static_cast<int>(id) + 1;
}
// One past the highest id a door can have, so it can't clash with a tab's own entry.
constexpr int global_xy_item = door_count + 1;
} // namespace

void MainGUI_Base::fill_extra_combo()
{
    // The tabs the features offer, after "Hide" when there are any; "Glob XY" before "XY".
    juce::StringArray texts;
    // Runs parallel to texts: every add or insert must be made in both, or an entry would open
    // another tab.
    juce::Array<int> ids;
    for (auto id : {Door_Id::tab_xy, Door_Id::tab_perform, Door_Id::tab_randomise, Door_Id::tab_morph})
    {
        if (!offers(door(id).offer))
            continue;
        if (id == Door_Id::tab_xy)
        {
            texts.add("Glob " + caption_of(id));
            ids.add(global_xy_item);
        }
        texts.add(caption_of(id));
        ids.add(extra_item_id(id));
    }
    if (!texts.isEmpty())
    {
        texts.insert(0, caption_of(Door_Id::tab_hide));
        ids.insert(0, extra_item_id(Door_Id::tab_hide));
    }
    // A refill keeps the entry shown when the features still offer it.
    const int shown = extra_combo.getSelectedId();
    // Clearing also drops the selection, so the shown id has to be read before this. Neither the
    // clearing nor the reselection notifies, so a refill doesn't count as a choice. If the entry
    // is gone, nothing is selected.
    extra_combo.clear(juce::dontSendNotification);
    for (int i = 0; i < texts.size(); ++i)
        extra_combo.addItem(texts[i], ids[i]);
    if (ids.contains(shown))
        extra_combo.setSelectedId(shown, juce::dontSendNotification);
}

void MainGUI_Base::extra_combo_chosen()
{
    // The entry's id names the tab, whichever entries the features left out.
    const int chosen = extra_combo.getSelectedId();
    if (chosen == 0)
        return;
    const bool glob = chosen == global_xy_item;
    const int index = glob ? static_cast<int>(Door_Id::tab_xy) : chosen - 1;
    // Checked before the cast, so that an id outside the door range never becomes a Door_Id.
    if (!juce::isPositiveAndBelow(index, door_count))
        return;
    const auto id = static_cast<Door_Id>(index);
    auto* tab = door_button(id);
    if (tab == nullptr)
        return;
    // The toggle is silent because selector_selected is called directly next. A notification here
    // could have the same choice handled twice.
    tab->setToggleState(true, juce::dontSendNotification);
    selector_selected(tab);
    // "Glob XY" and "XY" then show their assignment set in the pads.
    if (id == Door_Id::tab_xy)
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
    // An index outside the table falls back to the default colour, where get_part_colour gives a
    // transparent one.
    return juce::isPositiveAndBelow(n, colours.size()) ? juce::Colour(colours[n]) : get_default_colour();
}

void MainGUI_Base::apply_patch_colour(juce::TextButton* button, int n)
{
    // A button of another class, or a null one, is left as it is.
    if (auto* own = dynamic_cast<MyTextButton*>(button))
    {
        own->set_colour(patch_colour(n), true, 0.8f);
        own->getProperties().set("own_colour", true);
    }
}

void MainGUI_Base::show_patch_colour_picker(int slot, int width, int height)
{
    juce::Rectangle<int> bounds(getLocalBounds().withSizeKeepingCentre(width, height));
    // The callback can run after the window is gone. The safe pointer is then null, where a
    // captured this would dangle.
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
                             // The value is widened to 64 bits so that the text stays positive:
                             // opaque red, 0xffff0000, is written as 4294901760. As a signed
                             // 32-bit number it would come out negative.
                             state->set_property("colour_" + juce::String(index), juce::String((juce::int64)colour.getARGB()));
                             safe->rebuild_selector();
                         },
                         {});
}

// The button is found by its text, so each name built here has to equal the caption the selector's
// button was given. Views without a case of their own share the synth or part button.
bool MainGUI_Base::select_view_button()
{
    auto* selector = get_main_selector();
    if (selector == nullptr)
        return false;
    juce::String name;
    switch (current_view)
    {
    case View::keyboard:
        name = caption_of(Door_Id::keys);
        break;
    case View::drum_pads:
        name = caption_of(Door_Id::drumpad);
        break;
    case View::dozara:
        name = caption_of(Door_Id::dozara);
        break;
    case View::vmod:
        name = caption_of(Door_Id::vmod);
        break;
    case View::pattern_seq:
        name = caption_of(Bar_Command::pattern_seq);
        break;
    case View::synth:
    case View::perform:
    case View::seq_full_screen:
    case View::settings:
    case View::mod:
    case View::macro:
    case View::user_layout:
    case View::motion:
    case View::tuning:
    case View::seq:
    case View::motion_and_seq:
    case View::midi_monitor:
    case View::back:
    case View::organiser:
    {
        // Counted from the first part on offer: with first_part 1, current part 3 is entry 2 of
        // part_pages. A part before the first one selects the synth button, as does any part when
        // edit_multi is off.
        const int part = current_part - options.first_part;
        if (!edit_multi || part < 0)
            name = caption_of(Door_Id::synth);
        else
            name = part < part_pages.size() ? part_pages[part]->getButtonText() : part_name(part);
    }
    }
    return selector->select(name, false);
}

} // namespace qvr_gui
