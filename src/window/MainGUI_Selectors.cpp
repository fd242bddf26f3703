// The main window's view buttons: which of them the main selector shows, and what a click on
// each does (the action of its door, or its command).
#include "window/MainGUI_Base.h"
#include "window/Doors.h"
#include "window/WindowPage.h"

#include "controls/MyTextButton.h"
#include "core/AppState.h"
#include "core/Layout.h"
#include "core/ProcessFlag.h"
#include "pages/layouts/CustomLayout.h"
#include "midi/MIDIProcessor.h"
#include "midi/gui/SysexTesterTask.h"
#include "platform/Dialogs.h"
#include "platform/Modifiers.h"

#include <optional>

namespace qvr_gui
{

namespace
{
using qvr_audio_app::Layout;

using qvr_audio_app::process_flag;

/** A flex item of the view row with the row's defaults and the given margins. */
juce::FlexItem row_item(juce::Component& c, float left = 0.0f, float right = 0.0f, float top = 0.0f,
                        float bottom = 0.0f)
{
    juce::FlexItem item(c);
    // A zero basis with equal grow shares the row evenly whatever the captions are: three buttons
    // without margins in 300 pixels get 100 each. The zero minimum sizes let a crowded row shrink
    // its buttons.
    item.flexGrow = 1.0f;
    item.flexShrink = 1.0f;
    item.flexBasis = 0.0f;
    item.minWidth = 0.0f;
    item.minHeight = 0.0f;
    // JUCE takes margins as top, right, bottom, left, while this helper takes left, right, top,
    // bottom so that the common side margins can be given alone.
    item.margin = juce::FlexItem::Margin(top, right, bottom, left);
    return item;
}

/** Whether the presets bar shows in `view` (it always does while expanded). */
bool shows_presets_bar(View view)
{
    // There is no default case, so a view missing from the list ends at the last return and counts
    // as one without the bar. A new view needs a decision here.
    switch (view)
    {
    case View::synth:
    case View::mod:
    case View::macro:
    case View::dozara:
    case View::vmod:
    case View::motion:
    case View::seq:
    case View::motion_and_seq:
    case View::midi_monitor:
        return true;
    case View::perform:
    case View::seq_full_screen:
    case View::settings:
    case View::keyboard:
    case View::drum_pads:
    case View::user_layout:
    case View::pattern_seq:
    case View::tuning:
    case View::back:
    case View::organiser:
        return false;
    }
    return false;
}

/** Whether the touch layouts show "Section", "Map" and "All" in `view` (the views with sections). */
bool shows_section_buttons(View view)
{
    // This list is separate from the one for the presets bar and differs from it: the keyboard
    // shows the section buttons but no presets bar, the motion view the reverse.
    switch (view)
    {
    case View::synth:
    case View::keyboard:
    case View::drum_pads:
    case View::mod:
    case View::macro:
    case View::dozara:
    case View::vmod:
    case View::pattern_seq:
        return true;
    case View::perform:
    case View::seq_full_screen:
    case View::settings:
    case View::user_layout:
    case View::motion:
    case View::tuning:
    case View::seq:
    case View::motion_and_seq:
    case View::midi_monitor:
    case View::back:
    case View::organiser:
        return false;
    }
    return false;
}

/** Whether `view` takes the view buttons over (its page adds its own and "Back" returns). */
bool takes_selector_over(View view)
{
    // Neither of these views is among those with section buttons, so a row taken over holds "Back"
    // and, where its flag is set, the sysex tester.
    return view == View::perform || view == View::user_layout;
}

} // namespace

// The expanded state wins over the view, so the bar can show even in a view that normally hides
// it, such as the settings.
bool MainGUI_Base::presets_bar_visible() const
{
    return presets_expanded || shows_presets_bar(current_view);
}

// The one place that decides whether a door shows. start_selector asks it for each door of the
// view row, and some offers ask it again for offers they depend on. An offer that is not listed
// ends at the last return and is refused.
bool MainGUI_Base::offers(Offer offer) const
{
    // phone_mode makes a phone count as a tablet here, so sel_tablet and sel_phone are never both
    // true unless the tablet and phone flags are set together. `touch` ignores phone_mode and
    // follows the device flags alone.
    const bool sel_tablet = Layout::tablet || Layout::phone_mode;
    const bool sel_phone = Layout::phone && !Layout::phone_mode;
    const bool touch = Layout::tablet || Layout::phone;
    const bool mobile = qvr_audio_app::is_mobile_layout();
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    // A missing setting and a missing state both read as false, so the offers below need no null
    // check of their own.
    auto setting = [state](const char* key)
    { return state != nullptr && static_cast<bool>(state->get_property_or(key, false)); };
    // The setting counts on the desktop alone; on a tablet or phone layout it is ignored, because
    // those rows already have their own conditions.
    const bool desktop_touch = !sel_tablet && !sel_phone && setting("desktop_touch");
    const bool monitor_setting = options.allow_midi_monitor && setting("show_midi_monitor");
    switch (offer)
    {
    case Offer::always:
        return true;
    case Offer::never:
        return false;
    case Offer::midi_monitor_view:
        // Either screenshot flag hides the view button, while the monitor's place in the side
        // panel (the next case) depends on the setting alone.
        return monitor_setting && !app_flag("do_screenshots") && !process_flag("do_screenshots");
    case Offer::midi_monitor_panel:
        return monitor_setting;
    case Offer::perform:
        return app_flag("has_perf") && (touch || desktop_touch);
    case Offer::user_layout:
        return app_flag("app_has_controls") && (touch || desktop_touch);
    case Offer::keyboard:
        // The keyboard also needs everything the performance door needs: with show_keyboard set on
        // a tablet but without "has_perf" it is not offered. The drum pads follow the same rule.
        return options.show_keyboard && (sel_tablet || desktop_touch) && offers(Offer::perform);
    case Offer::drum_pads:
        return options.show_drumpad && (sel_tablet || desktop_touch) && offers(Offer::perform);
    case Offer::seq:
        return has_seq;
    case Offer::synth:
        // The button needs something to come back from: with show_synth_button set but no macros,
        // modulators or keyboard in the application it stays away.
        return show_synth_button &&
               (app_flag("has_vmacro") || app_flag("has_vmod") || offers(Offer::keyboard));
    case Offer::macro_option:
        return options.show_macro_button;
    case Offer::mod_option:
        return options.show_mod_button;
    case Offer::motion:
    {
        // A flag alone is not enough, since its page must also have been placed in the window. One
        // usable page of the two is sufficient for the door; start_selector repeats both tests to
        // choose the texts.
        const bool motion_ok = app_flag("has_motion") && get_place_page("Motion") != nullptr;
        const bool seq_ok = app_flag("has_synth_seq") && get_place_page("SynthSeq") != nullptr;
        return (app_flag("full_screen_motion_seq") || sel_tablet || sel_phone) && (motion_ok || seq_ok);
    }
    case Offer::vmacro:
        return app_flag("has_vmacro");
    case Offer::tuning:
    {
        auto* record = app != nullptr ? app->get_settings_record() : nullptr;
        return record != nullptr && record->tuning_on;
    }
    case Offer::vmod:
        return app_flag("has_vmod");
    case Offer::xy:
        return app_flag("has_xy");
    case Offer::randomise_or_morph:
        return app_flag("has_rand") || app_flag("has_morph");
    case Offer::favourites:
        return app_flag("has_favourites");
    case Offer::patch_browse:
        return app_flag("has_patch_browse");
    case Offer::touch_tabs:
        // True as soon as one of the four touch tabs has something to show, so a new touch tab
        // belongs in this condition too.
        return offers(Offer::touch_xy) || offers(Offer::touch_perform) || offers(Offer::touch_randomise) ||
               offers(Offer::touch_morph);
    case Offer::touch_xy:
        return mobile && app_flag("has_xy");
    case Offer::touch_perform:
        return mobile && app_flag("has_perf");
    case Offer::touch_randomise:
        return mobile && app_flag("has_rand");
    case Offer::touch_morph:
        return mobile && app_flag("has_morph");
    }
    return false;
}

void MainGUI_Base::rebuild_selector()
{
    fill_extra_combo();
    if (auto* selector = get_main_selector())
    {
        // The lists start empty on each rebuild. create_selector may insert the part pages into
        // `middle`, so lists kept from an earlier call would hold those pages twice.
        juce::Array<juce::TextButton*> front, middle, back;
        create_selector(selector, front, middle, back, true);
        if (settings_shown && !qvr_audio_app::is_mobile_layout())
            selector->resized();
    }
    // A page not built yet reads the features when it is made.
    for_each_page([](Window_Page& page) { page.features_changed(); });
}

// Fills one flex row from left to right and hands it to the selector as a single nested item at
// the end. What goes in depends on current_view, more_shown and the offers, so callers change
// those first and rebuild afterwards.
void MainGUI_Base::start_selector(Selector_Base& selector, juce::Array<juce::TextButton*>& front,
                                  juce::Array<juce::TextButton*>& middle, juce::Array<juce::TextButton*>& back,
                                  bool clear)
{
    const bool sel_tablet = Layout::tablet || Layout::phone_mode;
    const bool sel_phone = Layout::phone && !Layout::phone_mode;
    const bool touch = Layout::tablet || Layout::phone;

    // Button size and a fresh selector.
    const int extent = sel_tablet ? 100 : 65;
    // The selector is laid out again here just when its size really changes, for instance from 65
    // to 100 when phone_mode comes on.
    if (selector.button_size != extent)
    {
        selector.button_size = extent;
        selector.resized();
    }
    // Without `clear` the rows already in the selector stay and the new row is added to them.
    if (clear)
        selector.clear();

    const bool owned_by_page = takes_selector_over(current_view);

    // The view row: each door whose row's offer holds, and the commands, each with its margins.
    auto* row = selector.add_row(-1);
    // A null button adds nothing, so the callers below need not test for one. The margin is taken
    // apart because row_item expects its sides in another order.
    auto add_button = [row](juce::TextButton* b, juce::FlexItem::Margin m)
    {
        if (b != nullptr)
            row->items.add(row_item(*b, m.left, m.right, m.top, m.bottom));
    };
    auto add_door = [&, this](Door_Id id, juce::FlexItem::Margin m)
    {
        // The answer goes back to the caller, which uses it to set up choices or long presses just
        // for doors that are in the row.
        const bool offered = offers(door(id).offer);
        if (offered)
            add_button(door_button(id), m);
        return offered;
    };
    auto add_command = [&, this](Bar_Command command, juce::FlexItem::Margin m)
    { add_button(command_button(command), m); };
    auto add_list = [row](juce::Array<juce::TextButton*>& list, bool honour_page_flag)
    {
        for (int i = 0; i < list.size(); ++i)
        {
            // The first button of a list gets ten pixels on its left to set the group apart. With
            // honour_page_flag, a first button marked "selector_page" goes without the gap and
            // continues the group before it.
            const bool starts = i == 0 && !(honour_page_flag && static_cast<bool>(list[i]->getProperties()["selector_page"]));
            row->items.add(row_item(*list[i], starts ? 10.0f : 0.0f, 2.0f));
        }
    };
    // The order is top, right, bottom, left: two pixels to the right of the button.
    const juce::FlexItem::Margin r2(0, 2, 0, 0);
    if (!owned_by_page)
    {
        if (touch && app_flag("tablet_has_audition"))
        {
            // The audition button gets ten pixels below it when the row is not a phone's and none
            // of tuning, keyboard, drum pads and user layout is offered.
            const bool low = !sel_phone && !offers(Offer::tuning) && !offers(Offer::keyboard) &&
                             !offers(Offer::drum_pads) && !offers(Offer::user_layout);
            add_command(Bar_Command::audition, juce::FlexItem::Margin(0, 0, low ? 10.0f : 0.0f, 0));
        }
        // The order of this list is the order of the buttons in the row.
        for (auto id :
             {Door_Id::midi_monitor, Door_Id::perform, Door_Id::user, Door_Id::keys, Door_Id::drumpad})
            add_door(id, r2);
        // Ten pixels on the left separate the sequencer from the doors before it.
        add_door(Door_Id::seq, juce::FlexItem::Margin(0, 2, 0, 10));
        add_list(front, false);
        // With part buttons the part pages are placed here, after "Multi". Without them
        // create_selector has already put the pages at the front of `middle`, so they enter the
        // row once in either case.
        if (!part_buttons.isEmpty())
        {
            // An edition that brings its own "Multi" chooser in `front` gets no second one.
            const auto multi = caption_of(Bar_Command::multi);
            // The comparison uses the component name, not the text shown, so an edition's own
            // chooser must carry this caption as its name to be recognised.
            const bool own_multi = std::any_of(
                front.begin(), front.end(), [&multi](juce::TextButton* b) { return b->getName() == multi; });
            if (!own_multi)
                add_command(Bar_Command::multi, r2);
            for (auto* b : part_pages)
                row->items.add(row_item(*b, 0.0f, 2.0f));
            if (edit_multi && options.show_both_button)
                add_command(Bar_Command::both, r2);
        }
        // add_door has to stand first in this condition: it places the button on all layouts, and
        // the two tests after it decide just about the long press. Put behind `touch`, the desktop
        // would lose its synth button.
        if (add_door(Door_Id::synth, r2) && touch && colour_synth_button)
            if (auto* synth = door_buttons[static_cast<size_t>(Door_Id::synth)])
                synth->enable_long_press(this);
        add_door(Door_Id::macro, r2);
        add_door(Door_Id::mod, r2);
        add_list(middle, true);
        // The choices are set again on each rebuild because the flags and the placed pages they
        // depend on may have changed since the last one.
        if (add_door(Door_Id::motion, r2))
            set_motion_options(app_flag("has_motion") && get_place_page("Motion") != nullptr,
                               app_flag("has_synth_seq") && get_place_page("SynthSeq") != nullptr);
        if (add_door(Door_Id::dozara, r2))
            set_vmacro_options();
        add_door(Door_Id::tuning, r2);
        add_door(Door_Id::vmod, r2);
        add_list(back, false);
    }

    // The tail.
    if (owned_by_page)
        add_command(Bar_Command::back, {});
    if (touch && shows_section_buttons(current_view))
    {
        // Remembers where the section buttons begin, so that the height limit below reaches them
        // and leaves the view buttons before them and the sysex button after them alone.
        const int first = row->items.size();
        add_command(Bar_Command::section, juce::FlexItem::Margin(sel_phone ? 5.0f : 10.0f, 0, 0, 0));
        add_command(Bar_Command::map, juce::FlexItem::Margin(2, 0, 0, 0));
        if (process_flag("has_control_all") && options.layout_flag)
            add_command(Bar_Command::all, juce::FlexItem::Margin(2, 0, 0, 0));
        for (int i = first; i < row->items.size(); ++i)
            row->items.getReference(i).maxHeight = 30.0f;
    }
    if (app_flag("sysex_test"))
        add_command(Bar_Command::sysex, {});

    // The row goes to the selector: radio group 3.
    juce::FlexItem item;
    // The selector's item only points to the row, so the row must stay alive in the selector as
    // long as the item is used.
    item.associatedFlexBox = row;
    // The share of the selector: a quarter weight leaves room for the buttons of the page that
    // took over. With "More..." open on a phone the weight is 0.5, and update_tabs adds a second
    // row of 0.5, so each gets half.
    item.flexGrow = owned_by_page ? 0.25f : (more_shown ? 0.5f : 1.0f);
    item.margin = juce::FlexItem::Margin(0, owned_by_page ? 10.0f : 0.0f, 0, 0);
    selector.add_buttons(item, 3, juce::Colours::transparentBlack, 0, true);
    // This follows add_buttons because that call puts the row into group 3. Map and Help are modes
    // beside a view: left in the group, switching one on would switch off the button of the view
    // that shows.
    command_button(Bar_Command::map)->setRadioGroupId(0);
    command_button(Bar_Command::help)->setRadioGroupId(0);
    // Outside the full screen form the sequencer lies over the sub panel while the view stays.
    // Without a radio group its switching off also passes the filter in selector_selected, which
    // open_door needs to bring the former panel back.
    if (!app_flag("seq_full_screen"))
        door_button(Door_Id::seq)->setRadioGroupId(0);
    // A click must not flip these two by itself; their clicks have no action in run_command, and
    // they react to a long press instead.
    for (auto command : {Bar_Command::section, Bar_Command::all})
        command_button(command)->setClickingTogglesState(false);
    if (touch)
        for (auto* own : {command_buttons[static_cast<size_t>(Bar_Command::section)],
                          command_buttons[static_cast<size_t>(Bar_Command::all)],
                          door_buttons[static_cast<size_t>(Door_Id::tab_xy)],
                          door_buttons[static_cast<size_t>(Door_Id::tab_xy_and_perform)]})
            if (own != nullptr)
                own->enable_long_press(this);
}

// Gives the motion button its choices and its click handler. open_door does nothing for a door
// with choices, so changing views from this button happens entirely in these two callbacks.
void MainGUI_Base::set_motion_options(bool motion_ok, bool seq_ok)
{
    auto* motion_button = door_buttons[static_cast<size_t>(Door_Id::motion)];
    if (motion_button == nullptr)
        return;
    juce::StringArray texts;
    if (motion_ok)
        texts.add("Motion");
    if (seq_ok)
        texts.add("Seq");
    // The combined view needs both pages, so it is offered only when neither is missing.
    if (motion_ok && seq_ok)
        texts.add("M/S");
    // The button keeps the callbacks and may run them later, so they hold a pointer that becomes
    // null when the window is gone.
    juce::Component::SafePointer<MainGUI_Base> safe(this);
    // A choice shows its view; a click outside the motion views shows the view of the text.
    motion_button->set_options(
        texts,
        [safe](int index)
        {
            if (safe != nullptr)
                safe->show_view(index == 0 ? View::motion : (index == 1 ? View::seq : View::motion_and_seq));
        },
        true,
        [safe, motion_button](bool down)
        {
            if (!down || safe == nullptr)
                return false;
            // With one of the three motion views on screen the handler returns true and leaves the
            // view alone; otherwise it opens a view itself and returns false.
            const auto shown = safe->current_view;
            if (shown == View::motion || shown == View::seq || shown == View::motion_and_seq)
                return true;
            const auto text = motion_button->getButtonText();
            // Any text other than "Motion" or "Seq", which here means "M/S", opens the combined
            // view.
            safe->show_view(text == "Motion" ? View::motion
                                             : (text == "Seq" ? View::seq : View::motion_and_seq));
            return false;
        });
}

void MainGUI_Base::set_vmacro_options()
{
    auto* button = door_buttons[static_cast<size_t>(Door_Id::dozara)];
    // Without the page there are no forms to switch between, so the button gets no choices.
    if (button == nullptr || get_place_page("VMacros") == nullptr)
        return;
    const auto& row = door(Door_Id::dozara);
    const juce::String caption(row.caption);
    const View view = row.view;
    juce::Component::SafePointer<MainGUI_Base> safe(this);
    // A click in the D-Ozara view steps to the other form; a click elsewhere shows the view in
    // the form the button names.
    button->set_options(
        {caption, caption + " Tabs"},
        [safe](int index)
        {
            // Index 0 is the plain caption and 1 the "Tabs" form. Each built page is told,
            // together with the door's id, and decides for itself whether the choice concerns it.
            if (safe != nullptr)
                safe->for_each_page([index](Window_Page& page) { page.door_option_chosen(Door_Id::dozara, index); });
        },
        true,
        [safe, view](bool down)
        {
            if (!down || safe == nullptr)
                return false;
            if (safe->current_view == view)
                return true;
            safe->show_view(view);
            // The same steps as the plain view action in open_door, repeated here because that
            // method leaves doors with choices to their own handler.
            safe->clear_mapping_display();
            safe->update_visibility();
            return false;
        });
}

// Builds the selector in a fixed order: the window's row, then the additions of the page or
// settings panel that takes part, then colours and layout. Each later participant may replace the
// listener, so the last one set hears the clicks.
void MainGUI_Base::create_selector(Selector_Base* selector, juce::Array<juce::TextButton*>& front,
                                   juce::Array<juce::TextButton*>& middle, juce::Array<juce::TextButton*>& back,
                                   bool clear)
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    // Without this flag the selector is left as it is, not even cleared.
    if (selector == nullptr || state == nullptr || !state->get_flag("has_main_selector"))
        return;
    if (part_buttons.isEmpty())
        for (int i = part_pages.size(); --i >= 0;)
            middle.insert(0, part_pages[i]);
    // The lists go in with the part pages already inserted; start_selector reads them but adds
    // nothing to them.
    start_selector(*selector, front, middle, back, clear);
    // The window hears the clicks unless one of the branches below names another listener.
    selector->default_listener = this;
    if (current_view == View::user_layout)
    {
        // The custom layout view: the page's own buttons follow, and the page hears the clicks (it
        // offers each to the window first).
        if (auto* page = get_custom_layout())
        {
            page->create_selector(selector, front, middle, back, clear);
            selector->default_listener = page;
        }
    }
    else if (current_view == View::perform)
    {
        // The performance page adds its own buttons and hears the clicks.
        if (auto* page = dynamic_cast<Selector_Base::Listener*>(perform_panel != nullptr ? perform_panel->get_page()
                                                                                          : nullptr))
        {
            // The performance page gets empty lists, so it cannot add the window's edition buttons
            // again, and `false` so that the row with "Back" made above is kept.
            juce::Array<juce::TextButton*> none_a, none_b, none_c;
            page->create_selector(selector, none_a, none_b, none_c, false);
            selector->default_listener = page;
        }
    }
    else if (current_view != View::seq_full_screen && current_view != View::pattern_seq)
        update_tabs(*selector);
    if (settings_shown && !qvr_audio_app::is_mobile_layout())
    {
        // The desktop settings view holds the selector while it shows: the tablet settings panel
        // adds its part and hears the clicks (without that panel no one does).
        auto* panel = dynamic_cast<Selector_Base::Listener*>(tablet_setup.get());
        if (panel != nullptr)
            panel->create_selector(selector, front, middle, back, false);
        selector->default_listener = panel;
    }
    if (show_synth_button && colour_synth_button)
        apply_patch_colour(door_button(Door_Id::synth), 0);
    // The colour index is the part number, not the position: with first_part at 1 the first two
    // pages take colours 1 and 2. selector_selected counts the same way, so both must change
    // together.
    for (int i = 0; i < part_pages.size(); ++i)
        apply_patch_colour(part_pages[i], options.first_part + i);
    selector->resized();
    layout_selectors(selector_area);
    auto* browse = door_button(Door_Id::tab_browse);
    // Browsing needs loaded presets, and a button that no selector or panel has taken in stays
    // hidden as well.
    browse->setVisible(are_presets_loaded() && browse->getParentComponent() != nullptr);
    if (auto* panel = get_side_panel())
        panel->set_presets_loaded(are_presets_loaded());
}

void MainGUI_Base::update_tabs(Selector_Base& selector)
{
    // The sub panel shows its own tab buttons; the row is kept so that rows and margins stay.
    if (Layout::phone && !Layout::phone_mode && more_shown)
    {
        // This row holds no buttons. It takes the other half beside the view row, whose weight is
        // 0.5 while more_shown is set, and uses group 4 to stay apart from the view buttons.
        juce::FlexItem item;
        item.associatedFlexBox = selector.add_row(-1);
        item.flexGrow = 0.5f;
        item.margin = juce::FlexItem::Margin(5, 0, 0, 0);
        selector.add_buttons(item, 4, juce::Colours::transparentBlack, 0, true);
    }
    // Audition opens a window and has no lasting on state, so a click must not leave it lit.
    command_button(Bar_Command::audition)->setClickingTogglesState(false);
    if (colour_synth_button && show_synth_button)
        apply_patch_colour(door_button(Door_Id::synth), 0);
}

// Sorts a click into door, command or part page, in that order. True means the window has taken
// it; false tells the caller that the button belongs to someone else or that nothing was to be
// done.
bool MainGUI_Base::selector_selected(juce::Button* button)
{
    if (button == nullptr)
        return false;
    // The window's own buttons are known by identity: an edition's button may share a caption.
    const auto* row = door_of(button);
    std::optional<Bar_Command> command;
    for (const auto& entry : bar_commands())
        if (command_button(entry.command) == button)
            command = entry.command;
    // The state after the click: on asks for the view or mode, off asks to leave it.
    const bool on = button->getToggleState();
    // A radio partner switched off by another click is no request (except "More...").
    if (button->getClickingTogglesState() && button->getRadioGroupId() != 0 && !on &&
        command != Bar_Command::more)
        return false;
    // When one door comes on, its radio partner going off reports here too. Without the filter
    // above, a partner with the view action would then show the synth view in place of the one
    // just chosen.
    if (row != nullptr)
        return open_door(*row, *button, on);
    if (command.has_value())
        return run_command(*command, *button, on);
    for (int i = 0; i < part_pages.size(); ++i)
        if (button == part_pages[i])
        {
            const int p = options.first_part + i;
            // Shift opens the colour picker for the part and leaves the view and the selected part
            // as they are.
            if (qvr_platform::modifiers().shift_down())
                show_patch_colour_picker(p, is_phone ? 400 : 600, is_phone ? 250 : 400);
            else
            {
                show_view(View::synth);
                clear_mapping_display();
                select_part(p, true, false);
            }
            update_visibility();
            return true;
        }
    return false;
}

// Carries out a door's action from its table row. For most actions `on` being false means
// returning to the synth view or the former panel.
bool MainGUI_Base::open_door(const Door& row, juce::Button& button, bool on)
{
    const bool shift = qvr_platform::modifiers().shift_down();
    const bool touch = Layout::phone || Layout::tablet;
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    switch (row.action)
    {
    case Door_Action::vmod:
    {
        const auto device = state != nullptr ? state->get_synth_family_name(false) : juce::String();
        // `state` is used here without a null test because a missing state gives an empty device
        // name, which matches neither of the two, and the condition stops there.
        if ((device == "Zoduduv" || device == "Zodede") &&
            !static_cast<bool>(state->get_property_or("vmod_shown", false)))
        {
            qvr_platform::dialogs().show_message(juce::MessageBoxIconType::NoIcon, "Virtual Modulators",
                                                 "This functionality is provided by the application and will "
                                                 "only operate when the application "
                                                 "is running.",
                                                 "OK", {});
            // Marks the notice as shown, so later clicks go straight to the view. The case then
            // runs on into the view action, so the view opens on the first click too.
            state->set_property("vmod_shown", true, true);
        }
        [[fallthrough]];
    }
    case Door_Action::view:
        show_view(on ? row.view : View::synth);
        clear_mapping_display();
        update_visibility();
        return true;
    case Door_Action::synth:
        // Without coloured synth buttons Shift has no effect and the click shows the view as
        // usual.
        if (shift && colour_synth_button)
            show_patch_colour_picker(0, is_phone ? 400 : 500, is_phone ? 250 : 350);
        else
        {
            show_view(row.view);
            clear_mapping_display();
        }
        update_visibility();
        return true;
    case Door_Action::take_over:
        // Expanding the presets stays disabled while the page owns the selector; the "Back"
        // command enables it again.
        if (expand_button != nullptr)
            expand_button->setEnabled(false);
        // Must be noted before show_view changes current_view, or "Back" would return to the view
        // it is meant to leave.
        back_view = current_view;
        show_view(on ? row.view : View::synth);
        clear_mapping_display();
        // The rebuild has to follow show_view, because start_selector reads current_view to decide
        // whether the page takes the row over.
        rebuild_selector();
        // Set silently: a notification would reach run_command as a click on "Back" and close the
        // view just opened.
        command_button(Bar_Command::back)->setToggleState(true, juce::dontSendNotification);
        return true;
    case Door_Action::with_back:
        back_view = current_view;
        show_view(on ? row.view : View::synth);
        clear_mapping_display();
        rebuild_selector();
        return true;
    case Door_Action::midi_monitor:
    {
        // The monitor comes back from the side panel into the window, under the button bar: the
        // page area, down to the window's bottom (the status bar and the presets bar stay above).
        addChildComponent(midi_monitor);
        // addChildComponent moves the monitor here from its former parent but does not make it
        // visible, so that is done separately.
        midi_monitor.setVisible(true);
        back_view = current_view;
        show_view(on ? row.view : View::synth);
        const auto r = get_page_rect();
        const int top = juce::jmin(getHeight(), r.getY());
        // With a window 800 high and a page area starting at 120, the monitor gets 120 as its top
        // and 680 as its height. An area starting below the window, say at 900, gives top 800 and
        // height 0, never a negative one.
        midi_monitor.setBounds(is_phone ? r : juce::Rectangle<int>(r.getX(), top, r.getWidth(), juce::jmax(0, getHeight() - top)));
        // The page inside lays itself out once the slot has its final bounds.
        if (auto* page = dynamic_cast<UIComponent_Base*>(midi_monitor.get_page()))
            page->update_layout();
        clear_mapping_display();
        rebuild_selector();
        return true;
    }
    case Door_Action::choices:
        // The button's own choices and click handler show its views (set_motion_options,
        // set_vmacro_options).
        return true;
    case Door_Action::seq:
        // In the full screen form the sequencer is an ordinary view, and the sub panel is not
        // touched.
        if (state != nullptr && state->get_flag("seq_full_screen"))
            show_view(row.view);
        else
        {
            // The step sequencer over the sub panel's place; the settings stay hidden meanwhile.
            if (on && sub_panel_id != row.mode)
                seq_overlay_return = sub_panel_id == Side_Mode::unchosen ? Side_Mode::hide : sub_panel_id;
            set_settings_suppressed(on);
            // Switching off brings back the mode noted when the overlay opened. The sequencer's
            // own mode is never noted, so a repeated switch on cannot make it its own return; a
            // mode not chosen yet comes back as hidden.
            show_sub_panel(on ? row.mode : seq_overlay_return, false);
            clear_mapping_display();
        }
        update_visibility();
        return true;
    case Door_Action::side_mode_xy:
        // On the desktop a Shift click changes the assignment set and, by falling through, also
        // opens the panel. Touch layouts ignore Shift.
        if (!touch && shift)
            switch_xy_set(&button); // the global or the patch assignment set
        [[fallthrough]];
    case Door_Action::side_mode:
        // Set before resized(), so that the touch layout is computed with the new state of the
        // tabs.
        tabs_hidden = row.mode == Side_Mode::hide;
        if (touch)
            resized();
        show_sub_panel(row.mode, false);
        if (row.mode != Side_Mode::hide)
        {
            clear_mapping_display();
            // A panel is showing now, so the hide button goes off, silently because its
            // notification would arrive here as another click.
            door_button(Door_Id::tab_hide)->setToggleState(false, juce::dontSendNotification);
        }
        update_visibility();
        return true;
    case Door_Action::side_panel:
        // The side panel's own buttons report to the panel, never here.
        return false;
    }
    return false;
}

// Carries out a bar command; the button itself is not needed. False means that the click had no
// action here and the caller may pass it on.
bool MainGUI_Base::run_command(Bar_Command command, juce::Button&, bool on)
{
    const bool touch = Layout::phone || Layout::tablet;
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    switch (command)
    {
    case Bar_Command::both:
        if (state != nullptr) // only an existing setting is changed
            state->set_existing_int_setting("select_control_all", on ? 1 : 0);
        update_visibility();
        return true;
    case Bar_Command::patches:
        // While expanded, the presets bar shows in each view (presets_bar_visible).
        set_presets_expanded(on);
        set_view_mode(-1);
        logo_button.toFront(false);
        clear_mapping_display();
        update_visibility();
        return true;
    case Bar_Command::full:
        sub_panel_shown = on;
        rebuild_selector();
        update_visibility();
        return true;
    case Bar_Command::setup:
        show_settings(on);
        update_visibility();
        return true;
    case Bar_Command::more:
        // Stored before the rebuild, which reads it for the row's weight and the extra phone row.
        // Closing works because selector_selected lets this command through when it is switched
        // off.
        more_shown = on;
        rebuild_selector();
        update_visibility();
        return true;
    case Bar_Command::help:
        show_help(on);
        return true;
    case Bar_Command::audition:
        // The audition window comes with the browser folder (its place "Audition").
        if (audition != nullptr && static_cast<Panel_Slot&>(*audition).get_page() != nullptr)
        {
            audition->setVisible(true);
            audition->toFront(true);
        }
        return true;
    case Bar_Command::sysex:
        if (auto* mp = app != nullptr ? app->get_midi_processor() : nullptr)
            SysexTesterTask::launch(*mp);
        update_visibility();
        return true;
    case Bar_Command::back:
        // Undoes what the take_over doors did. The other doors with a way back leave this button
        // enabled, so for them it changes nothing.
        if (expand_button != nullptr)
            expand_button->setEnabled(true);
        // The former view must be current before the rebuild below, or the row would again be made
        // for the page that is being left.
        show_view(back_view);
        show_sub_panel(sub_panel_id, touch);
        clear_mapping_display();
        rebuild_selector();
        // These doors were lit when they opened their view; they are cleared silently so that no
        // second request comes from them.
        for (auto id : {Door_Id::perform, Door_Id::user})
            door_button(id)->setToggleState(false, juce::dontSendNotification);
        select_view_button();
        resized();
        update_visibility();
        return true;
    case Bar_Command::seq_second:
        // Taken, without an action of its own.
        return true;
    case Bar_Command::section:
    case Bar_Command::all:
    case Bar_Command::map:
    case Bar_Command::multi:
    case Bar_Command::pattern_seq:
    case Bar_Command::seq_auto:
        // No click action: their long presses, the mapping mode or their own choices act.
        return false;
    }
    return false;
}

} // namespace qvr_gui
