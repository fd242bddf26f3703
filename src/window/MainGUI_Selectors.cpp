// The main window's view buttons: which of them the main selector shows, and what a click on
// each does.
#include "window/MainGUI_Base.h"
#include "window/Doors.h"
#include "window/PageHooks.h"
#include "window/PerformHooks.h"

#include "controls/MyTextButton.h"
#include "core/AppState.h"
#include "core/Layout.h"
#include "core/ProcessFlag.h"
#include "pages/layouts/CustomLayout.h"
#include "midi/MIDIProcessor.h"
#include "midi/gui/SysexTesterTask.h"
#include "platform/Dialogs.h"
#include "platform/Modifiers.h"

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
    item.flexGrow = 1.0f;
    item.flexShrink = 1.0f;
    item.flexBasis = 0.0f;
    item.minWidth = 0.0f;
    item.minHeight = 0.0f;
    item.margin = juce::FlexItem::Margin(top, right, bottom, left);
    return item;
}

} // namespace

juce::TextButton* MainGUI_Base::bar_button(const juce::String& caption, int which) const
{
    for (auto* b : bar_buttons)
        if (b->getName() == caption && which-- == 0)
            return b;
    return nullptr;
}

bool MainGUI_Base::presets_bar_visible() const
{
    static const int shown[] = {0, 6, 7, 8, 9, 12, 14, 15, 16};
    return presets_expanded || std::find(std::begin(shown), std::end(shown), current_view) != std::end(shown);
}

void MainGUI_Base::rebuild_selector()
{
    fill_extra_combo();
    if (auto* selector = get_main_selector())
    {
        juce::Array<juce::TextButton*> front, middle, back;
        create_selector(selector, front, middle, back, true);
        if (settings_shown && !qvr_audio_app::is_mobile_layout())
            selector->resized();
    }
    // A keyboard page not built yet takes the rates when it is made.
    for (const char* name : {"Keyboard", "Drumpad"})
        if (auto* place = find_place(name))
            if (auto* page = dynamic_cast<Arp_Rate_Target*>(place->get_built_page()))
                page->refill_arp_rates();
}

void MainGUI_Base::start_selector(Selector_Base& selector, juce::Array<juce::TextButton*>& front,
                                  juce::Array<juce::TextButton*>& middle, juce::Array<juce::TextButton*>& back,
                                  bool clear)
{
    const bool sel_tablet = Layout::tablet || Layout::phone_mode;
    const bool sel_phone = Layout::phone && !Layout::phone_mode;
    const bool touch = Layout::tablet || Layout::phone;
    auto* state = app != nullptr ? app->get_app_state() : nullptr;

    // Button size and a fresh selector.
    const int extent = sel_tablet ? 100 : 65;
    if (selector.button_size != extent)
    {
        selector.button_size = extent;
        selector.resized();
    }
    if (clear)
        selector.clear();

    // The gates.
    const bool desktop_touch = !sel_tablet && !sel_phone && state != nullptr &&
                               static_cast<bool>(state->get_property_or("desktop_touch", false));
    const bool perform_ok = app_flag("has_perf") && (touch || desktop_touch);
    const bool keys_ok = options.show_keyboard && (sel_tablet || desktop_touch) && perform_ok;
    const bool drumpad_ok = options.show_drumpad && (sel_tablet || desktop_touch) && perform_ok;
    const bool user_ok = app_flag("app_has_controls") && (touch || desktop_touch);
    const bool motion_ok = app_flag("has_motion") && get_place_page("Motion") != nullptr;
    const bool seq_ok = app_flag("has_synth_seq") && get_place_page("SynthSeq") != nullptr;
    auto* record = app != nullptr ? app->get_settings_record() : nullptr;
    const bool tuning_ok = record != nullptr && record->tuning_on;
    const bool monitor_ok = options.allow_midi_monitor && state != nullptr &&
                            static_cast<bool>(state->get_property_or("show_midi_monitor", false)) &&
                            !app_flag("do_screenshots") && !process_flag("do_screenshots");
    const bool motion_button_ok = app_flag("full_screen_motion_seq") || sel_tablet || sel_phone;
    const bool synth_ok = show_synth_button && (app_flag("has_vmacro") || app_flag("has_vmod") || keys_ok);
    const bool owned_by_page = current_view == 1 || current_view == 10;

    // The view row.
    auto* row = selector.add_row(-1);
    auto add = [row, this](const char* caption, int which, juce::FlexItem::Margin m)
    {
        if (auto* b = bar_button(caption, which))
            row->items.add(row_item(*b, m.left, m.right, m.top, m.bottom));
    };
    auto add_list = [row](juce::Array<juce::TextButton*>& list, bool honour_page_flag)
    {
        for (int i = 0; i < list.size(); ++i)
        {
            const bool starts = i == 0 && !(honour_page_flag && static_cast<bool>(list[i]->getProperties()["selector_page"]));
            row->items.add(row_item(*list[i], starts ? 10.0f : 0.0f, 2.0f));
        }
    };
    const juce::FlexItem::Margin r2(0, 2, 0, 0);
    if (!owned_by_page)
    {
        if (touch && app_flag("tablet_has_audition"))
        {
            const bool low = !sel_phone && !tuning_ok && !keys_ok && !drumpad_ok && !user_ok;
            add("Audition", 0, juce::FlexItem::Margin(0, 0, low ? 10.0f : 0.0f, 0));
        }
        if (monitor_ok)
            add("MIDI Mon", 0, r2);
        if (perform_ok)
            add("Perform", 0, r2);
        if (user_ok)
            add("User", 0, r2);
        if (keys_ok)
            add("Keys", 0, r2);
        if (drumpad_ok)
            add("Drumpad", 0, r2);
        if (has_seq)
            add("Seq", 0, juce::FlexItem::Margin(0, 2, 0, 10));
        add_list(front, false);
        if (!part_buttons.isEmpty())
        {
            // An edition that brings its own "Multi" chooser in `front` gets no second one.
            const bool own_multi = std::any_of(front.begin(), front.end(),
                                               [](juce::TextButton* b) { return b->getName() == "Multi"; });
            if (!own_multi)
                add("Multi", 0, r2);
            for (auto* b : part_pages)
                row->items.add(row_item(*b, 0.0f, 2.0f));
            if (edit_multi && options.show_both_button)
                add("Both", 0, r2);
        }
        if (synth_ok)
        {
            add("Synth", 0, r2);
            if (touch && colour_synth_button)
                if (auto* synth = dynamic_cast<MyTextButton*>(bar_button("Synth")))
                    synth->enable_long_press(this);
        }
        if (options.show_macro_button)
            add("Macro", 0, r2);
        if (options.show_mod_button)
            add("Mod", 0, r2);
        add_list(middle, true);
        if (motion_button_ok && (motion_ok || seq_ok))
        {
            add("Motion", 0, r2);
            set_motion_options(motion_ok, seq_ok);
        }
        if (app_flag("has_vmacro"))
        {
            add("D-Ozara", 0, r2);
            set_vmacro_options();
        }
        if (tuning_ok)
            add("Tuning", 0, r2);
        if (app_flag("has_vmod"))
            add("V-Mod", 0, r2);
        add_list(back, false);
    }

    // The tail.
    if (owned_by_page)
        add("Back", 0, {});
    const bool section_view = current_view == 0 || (current_view >= 4 && current_view <= 11 && current_view != 10);
    if (touch && section_view)
    {
        add("Section", 0, juce::FlexItem::Margin(sel_phone ? 5.0f : 10.0f, 0, 0, 0));
        add("Map", 0, juce::FlexItem::Margin(2, 0, 0, 0));
        if (process_flag("has_control_all") && options.layout_flag)
            add("All", 0, juce::FlexItem::Margin(2, 0, 0, 0));
        for (auto& item : row->items)
            if (item.associatedComponent != nullptr &&
                (item.associatedComponent->getName() == "Section" || item.associatedComponent->getName() == "Map" ||
                 item.associatedComponent->getName() == "All"))
                item.maxHeight = 30.0f;
    }
    if (app_flag("sysex_test"))
        add("Sysex", 0, {});

    // The row goes to the selector: radio group 3.
    juce::FlexItem item;
    item.associatedFlexBox = row;
    item.flexGrow = owned_by_page ? 0.25f : (more_shown ? 0.5f : 1.0f);
    item.margin = juce::FlexItem::Margin(0, owned_by_page ? 10.0f : 0.0f, 0, 0);
    selector.add_buttons(item, 3, juce::Colours::transparentBlack, 0, true);
    if (auto* map = bar_button("Map"))
        map->setRadioGroupId(0);
    if (auto* help = bar_button("Help"))
        help->setRadioGroupId(0);
    if (auto* seq = bar_button("Seq"); seq != nullptr && !app_flag("seq_full_screen"))
        seq->setRadioGroupId(0);
    for (const char* caption : {"Section", "All"})
        if (auto* b = bar_button(caption))
            b->setClickingTogglesState(false);
    if (touch)
        for (const char* caption : {"Section", "All", "XY", "XY Perf"})
            if (auto* b = dynamic_cast<MyTextButton*>(bar_button(caption)))
                b->enable_long_press(this);
}

void MainGUI_Base::set_motion_options(bool motion_ok, bool seq_ok)
{
    auto* motion_button = dynamic_cast<MyTextButton*>(bar_button("Motion"));
    if (motion_button == nullptr)
        return;
    juce::StringArray texts;
    if (motion_ok)
        texts.add("Motion");
    if (seq_ok)
        texts.add("Seq");
    if (motion_ok && seq_ok)
        texts.add("M/S");
    juce::Component::SafePointer<MainGUI_Base> safe(this);
    // A choice shows its view; a click outside the motion views shows the view of the text.
    motion_button->set_options(
        texts,
        [safe](int index)
        {
            if (safe != nullptr)
                safe->show_view(index == 0 ? 12 : (index == 1 ? 14 : 15));
        },
        true,
        [safe, motion_button](bool down)
        {
            if (!down || safe == nullptr)
                return false;
            if (safe->current_view == 12 || safe->current_view == 14 || safe->current_view == 15)
                return true;
            const auto text = motion_button->getButtonText();
            safe->show_view(text == "Motion" ? 12 : (text == "Seq" ? 14 : 15));
            return false;
        });
}

void MainGUI_Base::set_vmacro_options()
{
    auto* door = dynamic_cast<MyTextButton*>(bar_button("D-Ozara"));
    const auto* row = find_door(Door_Kind::view, "D-Ozara");
    if (door == nullptr || row == nullptr ||
        dynamic_cast<VMacro_Panel_Target*>(get_place_page("VMacros")) == nullptr)
        return;
    const int view = row->target;
    juce::Component::SafePointer<MainGUI_Base> safe(this);
    // A click in the D-Ozara view steps to the other form; a click elsewhere shows the view in
    // the form the button names.
    door->set_options(
        {"D-Ozara", "D-Ozara Tabs"},
        [safe](int index)
        {
            if (safe != nullptr)
                if (auto* panel = dynamic_cast<VMacro_Panel_Target*>(safe->get_place_page("VMacros")))
                    panel->set_tabbed(index == 1);
        },
        true,
        [safe, view](bool down)
        {
            if (!down || safe == nullptr)
                return false;
            if (safe->current_view == view)
                return true;
            safe->show_view(view);
            safe->clear_mapping_display();
            safe->update_visibility();
            return false;
        });
}

void MainGUI_Base::create_selector(Selector_Base* selector, juce::Array<juce::TextButton*>& front,
                                   juce::Array<juce::TextButton*>& middle, juce::Array<juce::TextButton*>& back,
                                   bool clear)
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    if (selector == nullptr || state == nullptr || !state->get_flag("has_main_selector"))
        return;
    if (part_buttons.isEmpty())
        for (int i = part_pages.size(); --i >= 0;)
            middle.insert(0, part_pages[i]);
    start_selector(*selector, front, middle, back, clear);
    selector->default_listener = this;
    if (current_view == 10)
    {
        // The custom layout view: the page's own buttons follow, and the page hears the clicks (it
        // offers each to the window first).
        if (auto* page = get_custom_layout())
        {
            page->create_selector(selector, front, middle, back, clear);
            selector->default_listener = page;
        }
    }
    else if (current_view == 1)
    {
        // The performance page adds its own buttons and hears the clicks.
        auto* slot = dynamic_cast<Panel_Slot*>(perform_panel.get());
        if (auto* page = dynamic_cast<Selector_Base::Listener*>(slot != nullptr ? slot->get_page() : nullptr))
        {
            juce::Array<juce::TextButton*> none_a, none_b, none_c;
            page->create_selector(selector, none_a, none_b, none_c, false);
            selector->default_listener = page;
        }
    }
    else if (current_view != 2 && current_view != 11)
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
        apply_patch_colour(bar_button("Synth"), 0);
    for (int i = 0; i < part_pages.size(); ++i)
        apply_patch_colour(part_pages[i], options.first_part + i);
    selector->resized();
    layout_selectors(selector_area);
    if (auto* browse = bar_button("Browse"))
        browse->setVisible(are_presets_loaded() && browse->getParentComponent() != nullptr);
    if (auto* panel = get_side_panel())
        panel->set_presets_loaded(are_presets_loaded());
}

void MainGUI_Base::update_tabs(Selector_Base& selector)
{
    // The sub panel shows its own tab buttons; the row is kept so that rows and margins stay.
    if (Layout::phone && !Layout::phone_mode && more_shown)
    {
        juce::FlexItem item;
        item.associatedFlexBox = selector.add_row(-1);
        item.flexGrow = 0.5f;
        item.margin = juce::FlexItem::Margin(5, 0, 0, 0);
        selector.add_buttons(item, 4, juce::Colours::transparentBlack, 0, true);
    }
    if (auto* audition = bar_button("Audition"))
        audition->setClickingTogglesState(false);
    if (colour_synth_button && show_synth_button)
        apply_patch_colour(bar_button("Synth"), 0);
}

bool MainGUI_Base::selector_selected(juce::Button* button)
{
    if (button == nullptr)
        return false;
    // The window's own buttons are known by identity: an edition's button may share a caption.
    const auto name = bar_buttons.contains(static_cast<juce::TextButton*>(button)) ? button->getName() : juce::String();
    const bool on = button->getToggleState();
    // A radio partner switched off by another click is no request (except "More...").
    if (button->getClickingTogglesState() && button->getRadioGroupId() != 0 && !on && name != "More...")
        return false;
    const bool shift = qvr_platform::Modifiers::shift_down();
    const bool touch = Layout::phone || Layout::tablet;
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    auto switch_off = [this](const char* caption)
    {
        if (auto* b = bar_button(caption))
            b->setToggleState(false, juce::dontSendNotification);
    };
    auto view_button = [&](int view)
    {
        show_view(on ? view : 0);
        clear_mapping_display();
        update_visibility();
        return true;
    };
    auto take_back = [&](int view)
    {
        back_view = current_view;
        show_view(on ? view : 0);
        clear_mapping_display();
        rebuild_selector();
        return true;
    };
    auto sub = [&](int id)
    {
        tabs_hidden = id == 0;
        if (touch)
            resized();
        show_sub_panel(id, false);
        if (id != 0)
        {
            clear_mapping_display();
            switch_off("Hide");
        }
        update_visibility();
        return true;
    };

    if (name == "Both")
    {
        if (state != nullptr) // only an existing setting is changed
            state->set_existing_int_setting("select_control_all", on ? 1 : 0);
        update_visibility();
        return true;
    }
    if (name == "Patches")
    {
        set_presets_expanded(on);
        set_view_mode(-1);
        logo_button.toFront(false);
        clear_mapping_display();
        update_visibility();
        return true;
    }
    if (name == "Full")
    {
        sub_panel_shown = on;
        rebuild_selector();
        update_visibility();
        return true;
    }
    if (name == "Setup")
    {
        show_settings(on);
        update_visibility();
        return true;
    }
    if (name == "More...")
    {
        more_shown = on;
        rebuild_selector();
        update_visibility();
        return true;
    }
    if (name == "Synth")
    {
        if (shift && colour_synth_button)
            show_patch_colour_picker(0, is_phone ? 400 : 500, is_phone ? 250 : 350);
        else
        {
            show_view(0);
            clear_mapping_display();
        }
        update_visibility();
        return true;
    }
    if (name == "Perform" || name == "User")
    {
        if (expand_button != nullptr)
            expand_button->setEnabled(false);
        back_view = current_view;
        show_view(on ? (name == "Perform" ? 1 : 10) : 0);
        clear_mapping_display();
        rebuild_selector();
        if (auto* b = bar_button("Back"))
            b->setToggleState(true, juce::dontSendNotification);
        return true;
    }
    // The option doors show their views themselves (set_motion_options, set_vmacro_options).
    if (name == "Motion" || name == "D-Ozara" || (name == "Seq" && button == bar_button("Seq", 1)))
        return true;
    if (name == "Tuning")
        return take_back(find_door(Door_Kind::view, name)->target);
    if (name == "MIDI Mon" && button == bar_button("MIDI Mon", 0))
    {
        // The monitor comes back from the side panel into the window, under the button bar: the
        // page area, down to the window's bottom (the status bar and the presets bar stay above).
        addChildComponent(midi_monitor);
        midi_monitor.setVisible(true);
        back_view = current_view;
        show_view(on ? 16 : 0);
        const auto r = get_page_rect();
        const int top = juce::jmin(getHeight(), r.getY());
        midi_monitor.setBounds(is_phone ? r : juce::Rectangle<int>(r.getX(), top, r.getWidth(), juce::jmax(0, getHeight() - top)));
        if (auto* page = dynamic_cast<UIComponent_Base*>(midi_monitor.get_page()))
            page->update_layout();
        clear_mapping_display();
        rebuild_selector();
        return true;
    }
    if (name == "MIDI Mon")
        return sub(12);
    if (name == "Help")
    {
        show_help(on);
        return true;
    }
    if (name == "Audition")
    {
        // The audition window comes with the browser folder (its place "Audition").
        if (audition != nullptr && static_cast<Panel_Slot&>(*audition).get_page() != nullptr)
        {
            audition->setVisible(true);
            audition->toFront(true);
        }
        return true;
    }
    if (name == "Seq")
    {
        if (state != nullptr && state->get_flag("seq_full_screen"))
            show_view(2);
        else
        {
            // The step sequencer over the sub panel's place; the settings stay hidden meanwhile.
            if (on && sub_panel_id != 9)
                seq_overlay_return = juce::jmax(0, sub_panel_id);
            set_settings_suppressed(on);
            show_sub_panel(on ? 9 : seq_overlay_return, false);
            clear_mapping_display();
        }
        update_visibility();
        return true;
    }
    // The plain view doors show their view of the door table.
    for (const char* plain : {"Keys", "Drumpad", "Macro", "Mod"})
        if (name == plain)
            return view_button(find_door(Door_Kind::view, name)->target);
    if (name == "V-Mod")
    {
        const auto device = state != nullptr ? state->get_synth_family_name(false) : juce::String();
        if ((device == "Zoduduv" || device == "Zodede") &&
            !static_cast<bool>(state->get_property_or("vmod_shown", false)))
        {
            qvr_platform::dialogs().show_message(
                juce::MessageBoxIconType::NoIcon, "Virtual Modulators",
                "This functionality is provided by the application and will only operate when the application "
                "is running.",
                "OK", {});
            state->set_property("vmod_shown", true, true);
        }
        return view_button(find_door(Door_Kind::view, name)->target);
    }
    if (name == "Sysex")
    {
        if (auto* mp = app != nullptr ? app->get_midi_processor() : nullptr)
            SysexTesterTask::launch(*mp);
        update_visibility();
        return true;
    }
    if (name == "XY" || name == "XY Perf")
    {
        if (!touch && shift)
            switch_xy_set(button); // the global or the patch assignment set
        return sub(name == "XY" ? 2 : 4);
    }
    static const std::pair<const char*, int> tabs[] = {{"Perf", 3},  {"Rand", 5},   {"Morph", 6},
                                                       {"Rand Morph", 7}, {"Faves", 10}, {"Browse", 11},
                                                       {"Settings", 1}};
    for (const auto& [caption, id] : tabs)
        if (name == caption)
            return sub(id);
    if (name == "Hide")
        return sub(0);
    if (name == "Back")
    {
        if (expand_button != nullptr)
            expand_button->setEnabled(true);
        show_view(back_view);
        show_sub_panel(sub_panel_id, touch);
        clear_mapping_display();
        rebuild_selector();
        switch_off("Perform");
        switch_off("User");
        select_view_button();
        resized();
        update_visibility();
        return true;
    }
    for (int i = 0; i < part_pages.size(); ++i)
        if (button == part_pages[i])
        {
            const int p = options.first_part + i;
            if (shift)
                show_patch_colour_picker(p, is_phone ? 400 : 600, is_phone ? 250 : 400);
            else
            {
                show_view(0);
                clear_mapping_display();
                select_part(p, true, false);
            }
            update_visibility();
            return true;
        }
    return false;
}

} // namespace qvr_gui
