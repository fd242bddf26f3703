// The main window's late creation and layout: create_ui, ui_post_create, the status-bar
// registration, resized, the view mode, views and parts, the visibility update and the
// operations that walk the synth pages.
#include "window/MainGUI_Base.h"
#include "window/WindowPage.h"
#include "window/PageRegistry.h"
#include "window/PresetsBarSeam.h"

#include "controls/MyTextButton.h"
#include "core/AppState.h"
#include "core/Layout.h"
#include "core/ProcessFlag.h"
#include "midi/MIDIProcessor.h"
#include "pages/UIComponent_Section.h"
#include "params/Parameters.h"
#include "platform/Screen.h"
#include "window/Setup.h"
#include "window/SynthMain_Base.h"

#include "WindowData.h"

namespace qvr_gui
{

namespace
{
using qvr_audio_app::process_flag;
} // namespace

//==================================================================================================
// Late creation

void MainGUI_Base::create_ui()
{
    create_ui(true, {});
}

void MainGUI_Base::create_ui(bool create, const juce::StringArray& names)
{
    using qvr_audio_app::Layout;
    const bool touch = qvr_audio_app::is_mobile_layout();
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    // The custom-layout page, built when first shown (its grids of controls are read from the
    // user layouts).
    custom_layout = std::make_unique<Panel_Slot>("CustomLayout");
    addChildComponent(*custom_layout);
    fill_place(*custom_layout, true);

    // Flags kept for the window's lifetime.
    create_flag = create;
    has_seq = app_flag("has_seq");

    // One button per part of a multi.
    part_buttons.clear();
    if (get_num_parts() >= 2)
        for (int i = 0; i < get_num_parts(); ++i)
        {
            part_buttons.add(new MyTextButton(part_name(i)))->addListener(this);
        }

    // Logo and information labels.
    const bool show_info = process_flag("show_info");
    apply_logo_image();
    if (app_flag("has_main_selector"))
        addAndMakeVisible(logo_button);
    if (Layout::phone || show_info)
    {
        for (int i = 0; i < (int)info_labels.size(); ++i)
        {
            auto& label = info_labels[(size_t)i];
            addChildComponent(label);
            label.setBounds(0, i * 12, Layout::tablet ? 100 : 70, 12);
            label.setFont(juce::Font(10.0f));
            label.setVisible(show_info);
        }
        if (!Layout::phone)
            logo_button.setTransform(juce::AffineTransform::scale(1.0f, 1.2f));
    }
    else
    {
        if (app_flag("has_main_selector"))
            logo_button.addListener(this);
        logo_button.setTransform(juce::AffineTransform::scale(1.0f, 1.2f));
    }

    // The synth pages.
    show_synth_pages();

    // The logo grows on the tablet.
    if (Layout::tablet || Layout::phone_mode)
        logo_button.setTransform(juce::AffineTransform::scale(1.6f));

    // The presets bar and the settings panel.
    if (app_flag("has_presets"))
    {
        if (presets_bar == nullptr)
            presets_bar = create_presets_bar(*this);
        addChildComponent(get_presets_bar());
    }
    // The help tips (once the presets bar can tell whether it offers "Send").
    help_lines.clear();
    auto* bar = get_presets_bar_interface();
    build_help(bar != nullptr && bar->offers_send());

    auto* settings_panel = dynamic_cast<Setup*>(get_setup_component());
    if (app_flag("has_setup") && settings_panel != nullptr)
    {
        juce::ignoreUnused(names);
        settings_panel->update_option_rows(this, app != nullptr ? app->get_midi_processor() : nullptr);
    }
    if (!app_flag("has_setup") && main_selector != nullptr)
        addAndMakeVisible(*main_selector);

    // The late buttons and the selectors.
    if (create)
    {
        if (app_flag("has_setup") && !touch && setup != nullptr)
        {
            addChildComponent(*setup);
            if (settings_panel != nullptr)
            {
                settings_panel->set_version_text(app != nullptr ? app->get_version_string() : juce::String());
                settings_panel->attach_to_engine(app != nullptr ? app->get_midi_processor() : nullptr);
            }
        }
        expand_button = std::make_unique<juce::TextButton>("expand");
        addAndMakeVisible(*expand_button);
        expand_button->setClickingTogglesState(true);
        expand_button->setButtonText(touch || process_flag("ipad_sim") ? "Setup" : "Full");
        expand_button->addListener(this);
        expand_button->setVisible(false);

        if (main_selector != nullptr)
            addAndMakeVisible(*main_selector);
        addAndMakeVisible(tab_selector);
        select_view_button();
        tab_selector.getProperties().set("entry", touch ? "Hide" : "XY Perf");

        if (touch)
        {
            patches_button = std::make_unique<juce::TextButton>("Patches", "Patches");
            addAndMakeVisible(*patches_button);
            patches_button->setClickingTogglesState(true);
            patches_button->addListener(this);
            juce::MouseEvent::setDoubleClickTimeout(600);
            const bool remote = process_flag("tqcontrol");
            const int y = Layout::phone ? (remote ? 45 : 25) : (remote ? 95 : 130);
            patches_button->setBounds(get_selector_extent(), y, 0, Layout::phone ? 25 : 30);
        }
        if (!process_flag("tqcontrol"))
            expand_button->setBounds(get_selector_extent(), Layout::phone ? 0 : (Layout::tablet ? 95 : 68), 0,
                                     Layout::phone ? 25 : 30);
    }

    // D-Ozara, V-Mod and perform panels.
    if (app_flag("has_vmacro"))
    {
        vmacros = std::make_unique<Panel_Slot>("VMacros");
        addChildComponent(*vmacros);
        fill_place(*vmacros);
    }
    if (app_flag("has_vmod"))
    {
        vmods = std::make_unique<Panel_Slot>("VMods");
        addChildComponent(*vmods);
        fill_place(*vmods);
    }
    if (app_flag("has_perf"))
    {
        addChildComponent(perform_controls);
        perform_panel = std::make_unique<Panel_Slot>("PerformanceView");
        addChildComponent(*perform_panel);
        fill_place(*perform_panel);
    }

    // The XY panel.
    if (app_flag("has_xy"))
    {
        addChildComponent(xy_panel, 1);
    }

    // Every page of the component list completes its construction.
    for (auto* component : ui_components)
        if (component != nullptr)
            component->ui_post_create();

    // Information labels: screen metrics (nothing without a display).
    if (const auto display = qvr_platform::screen().main_display())
    {
        const auto screen = Layout::get_screen_area();
        info_labels[0].setText("w:" + juce::String(display->total_area.getWidth()) + "," +
                                   juce::String(screen.getWidth()),
                               juce::dontSendNotification);
        info_labels[1].setText("h:" + juce::String(display->total_area.getHeight()) + "," +
                                   juce::String(screen.getHeight()),
                               juce::dontSendNotification);
        info_labels[2].setText("d:" + juce::String(display->dpi) + ",s:" + juce::String(display->scale),
                               juce::dontSendNotification);
    }

    // The audition window.
    audition = std::make_unique<Panel_Slot>("Audition");
    addChildComponent(*audition);
    fill_place(*audition);
    audition->setBounds(160, 50, 960, 380);

    // The base scale.
    apply_scale(zoom * scale);

    // Final layout flags.
    if (!static_cast<bool>(state != nullptr ? state->get_property_or("phone_mode", false) : juce::var(false)))
    {
        if (process_flag("ipad_sim") || process_flag("android_pad_sim"))
        {
            Layout::tablet = true;
            Layout::phone = false;
        }
        else if (process_flag("iphone_sim"))
        {
            Layout::phone = true;
            Layout::tablet = false;
        }
    }

    // The sub panel beside the pages follows the setting on the desktop.
    if (expand_button != nullptr)
    {
        sub_panel_shown = !qvr_audio_app::is_mobile_layout() && state != nullptr &&
                          static_cast<bool>(state->get_property_or("show_sub_panel", false));
        expand_button->setToggleState(sub_panel_shown, juce::dontSendNotification);
    }

    update_visibility();
}

void MainGUI_Base::apply_logo_image()
{
    const auto image = juce::ImageCache::getFromMemory(tq_window_data::logo_png, tq_window_data::logo_pngSize);
    logo_button.setImages(false, true, true, image, 1.0f, {}, image, 1.0f, {}, image, 1.0f, {});
}

void MainGUI_Base::ui_post_create()
{
    fill_status_bar_lists();
    for_each_page([](Window_Page& page) { page.pages_built(); });
    if (auto* mp = app != nullptr ? app->get_midi_processor() : nullptr)
        mp->log_text("Open GUI");
}

void MainGUI_Base::set_status_bar(juce::Component* bar, int height)
{
    status_bar = bar;
    if (bar != attached_status_bar)
        attached_status_bar = nullptr;
    status_bar_height = height;
    if (bar != nullptr)
        addAndMakeVisible(bar);
    // The bar shows the current patch's name and edited mark as the table's record holds them.
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    if (auto* status = get_status_bar(); status != nullptr && table != nullptr)
        status->follow_patch(&table->get_current_patch());
}

//==================================================================================================
// Layout

void MainGUI_Base::resized()
{
    using qvr_audio_app::Layout;
    const int w = getWidth(), h = getHeight();
    bool tablet = Layout::tablet, phone = Layout::phone;
    if (Layout::phone_mode)
    {
        tablet = true;
        phone = false;
    }
    is_phone = Layout::phone;
    const bool touch = tablet || phone;

    if (audition != nullptr)
        audition->setBounds(100, 30, juce::jmax(0, w - 200), juce::jmax(0, h - 60));

    // Content and area heights.
    const int c = !sub_panel_shown ? h - button_bar_height - 10
                                   : (is_synth_view(current_view) ? h - get_sub_panel_height() : h);
    // On the desktop the window keeps one size for every view: the editor page's views keep the
    // content height with the sub panel under it; every other view's pages take the window down
    // to the strip the bottom bar takes in the editor page's views (where the frame's resize
    // corner lies).
    const bool panel_below = is_synth_or_panel_view();
    const int a = touch ? h
                        : (full_screen ? c
                                       : (panel_below ? get_content_height()
                                                      : juce::jmax(0, h - button_bar_height - 10)));

    juce::Rectangle<int> area(get_left_inset(), 0, w, a);
    if (touch && !tabs_hidden)
        area.removeFromBottom(juce::jmin(46, area.getHeight()));
    content_rect = area;

    // The status bar at the top (the bottom on the phone), else a 20-pixel strip.
    if (status_bar != nullptr)
    {
        const int s = juce::jmax(0, Layout::phone_mode ? 2 * status_bar_height : status_bar_height);
        if (!phone)
        {
            status_bar->setBounds(area.getX(), area.getY(), area.getWidth(), juce::jmin(s, area.getHeight()));
            area.removeFromTop(juce::jmin(s + 2, area.getHeight()));
        }
        else if (tabs_hidden || !touch)
        {
            status_bar->setBounds(area.getX(), juce::jmax(0, area.getHeight() - s), area.getWidth(), s);
            area.removeFromBottom(juce::jmin(s + 2, area.getHeight()));
        }
    }
    else
        area.removeFromTop(juce::jmin(20, area.getHeight()));
    logo_button.setBounds(2, 0, 18, 18);
    // The presets bar takes the top strip right of the logo (its right half beside a status bar).
    const int strip = juce::jmin(status_bar != nullptr ? status_bar_height : 20, a);
    if (get_presets_bar().getParentComponent() != status_bar || status_bar == nullptr) // a docked bar is the status bar's
        get_presets_bar().setBounds(status_bar != nullptr ? w / 2 : 24, 0, status_bar != nullptr ? w - w / 2 : juce::jmax(0, w - 24), strip);

    // The page rectangle of the pages that take the whole window: below the top strip, and below
    // the view buttons' row (placed next, under the status bar) while that row shows. The bottom
    // stays where the strip alone would put it: the area's, or in full-screen mode 8 pixels
    // further, within the window.
    const auto bar_row = area.withHeight(juce::jmin(button_bar_height, area.getHeight()));
    const int strip_top = juce::jmin(20, a);
    const int top = main_selector != nullptr && main_selector->isVisible() ? juce::jmax(strip_top, bar_row.getBottom())
                                                                           : strip_top;
    const int bottom = full_screen ? juce::jmin(h, strip_top + a + 8) : a;
    juce::Rectangle<int> r(get_left_inset(), top, w, juce::jmax(0, bottom - top));
    if (perform_panel != nullptr)
        perform_panel->setBounds(r);
    if (custom_layout != nullptr)
        custom_layout->setBounds(r);
    if (keyboard != nullptr)
        keyboard->setBounds(r);
    if (drumpad != nullptr)
        drumpad->setBounds(r);
    if (!full_screen)
    {
        r.setY(juce::jmin(r.getY(), h));
        r.setHeight(juce::jmax(0, h - r.getY()));
    }
    tuning.setBounds(r);

    // The button bar (the main selector's row), then the page area.
    area.removeFromTop(bar_row.getHeight());
    layout_selectors(bar_row);
    page_rect = area;
    if (full_screen)
        page_rect.setHeight(a + 8);

    if (current_view == View::midi_monitor)
        midi_monitor.setBounds(phone ? page_rect : page_rect.withBottom(h));
    preset_browser.setBounds(area);

    area.removeFromBottom(juce::jmin(1, area.getHeight()));
    set_content_bounds(area);
    if (vmacros != nullptr)
        vmacros->setBounds(area);
    if (vmods != nullptr)
        vmods->setBounds(area);

    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    if (state == nullptr || !static_cast<bool>(state->get_property_or("skip_help_at_startup", false)))
        skip_help_button.setBounds(area.getWidth() - 205 + get_left_inset(), area.getY(), 200, 25);

    layout_sub_panel(false);
    layout_seq_view(current_view);
}

void MainGUI_Base::layout_sub_panel(bool)
{
    if (qvr_audio_app::is_mobile_layout())
    {
        const int m = juce::jmin(getWidth(), get_left_inset());
        if (getHeight() < 46)
            sub_panel.setBounds(m, getHeight(), getWidth() - m, 0);
        else
            sub_panel.setBounds(m, getHeight() - 46, getWidth() - m, 46);
        return;
    }
    place_sub_panel();
    // The settings page of the sub panel (while the side panel has not taken it).
    if (setup != nullptr && setup->getParentComponent() == this)
        setup->setBounds(sub_panel.getBounds());
    layout_sub_panel_pages();
}

void MainGUI_Base::layout_sub_panel_pages()
{
    // The performance controls over the whole area; the views the side panel borrowed are laid
    // out by it, and it owns the randomise and morph panels.
    auto area = sub_panel.getBounds();
    if (perform_controls.getParentComponent() == this &&
        current_view != View::perform) // the performance view's
        perform_controls.setBounds(area);
    if (sub_panel_id == Side_Mode::midi_monitor && midi_monitor.getParentComponent() == this)
        midi_monitor.setBounds(area);
}

void MainGUI_Base::relayout(bool)
{
    resized();
    update_visibility();
    for (auto* child : getChildren())
        child->resized();
    if (qvr_audio_app::Layout::phone && !qvr_audio_app::Layout::phone_mode)
        logo_button.setTransform({});
    else
        logo_button.setTransform(juce::AffineTransform::scale(1.6f));
}

juce::Array<int> MainGUI_Base::set_view_mode(int)
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    const bool touch = qvr_audio_app::is_mobile_layout();
    // Once the side panel has taken the settings page, it shows it with its settings view.
    if (state != nullptr && state->get_flag("has_setup") && setup != nullptr &&
        (touch || setup->getParentComponent() == this))
        setup->setVisible(touch || (sub_panel_shown && !settings_suppressed) || settings_shown);
    if (patches_button != nullptr)
        patches_button->setVisible(!settings_shown);
    if (tablet_setup != nullptr)
        tablet_setup->setVisible(settings_shown);
    if (touch && expand_button != nullptr)
        expand_button->setEnabled(!presets_expanded);
    // The two buttons sit in the main selector's row while its gates offer them (a button the
    // selector left out has no parent and stays as it is).
    for (auto id : {Door_Id::perform, Door_Id::user})
        if (auto* b = door_button(id); b->getParentComponent() != nullptr)
            b->setVisible(!presets_expanded);
    if (!full_screen)
        apply_window_size();
    return {0, 0, 0, 1};
}

//==================================================================================================
// Views and parts

juce::Array<int> MainGUI_Base::show_synth_pages()
{
    for (auto* page : synth_pages)
        addAndMakeVisible(page);
    select_part(0, true, true);
    return {1, 1};
}

SynthMain_Interface* MainGUI_Base::get_synth_page(int)
{
    return current_synth_page();
}

SynthMain_Base* MainGUI_Base::current_synth_page() const
{
    return juce::isPositiveAndBelow(current_part, synth_pages.size()) ? synth_pages[current_part] : nullptr;
}

void MainGUI_Base::show_view(View view)
{
    if (view == View::back)
        view = previous_view;
    else
        previous_view = current_view;
    current_view = view;
    if (!qvr_audio_app::is_mobile_layout())
    {
        const auto before = getBounds();
        if (!full_screen)
            apply_window_size();
        // Each view places its pages anew: a place made since the last layout (the late panels)
        // or one the last view left unplaced would otherwise show nothing.
        if (full_screen || getBounds() == before)
            resized();
    }
    update_visibility();
    layout_seq_view(current_view);
}

juce::String MainGUI_Base::part_path_of(int index) const
{
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    const int number = part_number_of(index);
    return table == nullptr || number == 0 ? juce::String() : table->get_part_path("/", number - 1);
}

int MainGUI_Base::part_number_of(int index) const
{
    const int c = options.first_part;
    if ((c == 0 && synth_pages.size() < 2) || index < c)
        return 0;
    return index - c + 1;
}

void MainGUI_Base::select_part(int index, bool store, bool force)
{
    if (index == current_part && !force)
        return;
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    for (int i = 0; i < synth_pages.size(); ++i)
    {
        synth_pages[i]->setVisible(i == index);
        if (i != index || table == nullptr)
            continue;
        table->set_current_part_prefix(part_number_of(index));
        table->update_dirty_state(true, nullptr);
    }
    if (store)
        current_part = index;
}

void MainGUI_Base::update_visibility()
{
    if (auto* page = current_synth_page())
        page->setVisible(is_synth_view(current_view));
    if (setup != nullptr && setup->getParentComponent() == this && !qvr_audio_app::is_mobile_layout())
        setup->setVisible((sub_panel_shown && settings_page_shown() && !settings_suppressed &&
                           (!full_screen || is_synth_view(current_view))) ||
                          settings_shown);
    get_presets_bar().setVisible(presets_bar_visible());
    if (status_bar != nullptr)
    {
        // The views of a page of their own over the whole window hide the status bar.
        static const View hiding[] = {View::perform,     View::settings,    View::keyboard, View::drum_pads,
                                      View::user_layout, View::pattern_seq, View::tuning};
        status_bar_visible = std::find(std::begin(hiding), std::end(hiding), current_view) == std::end(hiding) &&
                             !(qvr_audio_app::is_mobile_layout() && is_phone && !tabs_hidden);
        status_bar->setVisible(status_bar_visible);
    }
    logo_button.setVisible(status_bar_visible && logo_button.getParentComponent() == this);
    if (vmacros != nullptr)
        vmacros->setVisible(current_view == View::dozara);
    if (vmods != nullptr)
        vmods->setVisible(current_view == View::vmod);
    if (patches_button != nullptr)
        patches_button->setEnabled(current_view != View::perform);
    tuning.setVisible(current_view == View::tuning);
    const bool monitor_was_visible = midi_monitor.isVisible();
    // The side panel takes the monitor back when its monitor view is chosen again.
    if (auto* panel = get_side_panel() != nullptr ? sub_panel.get_page() : nullptr;
        panel != nullptr && current_view != View::midi_monitor && sub_panel_page() == Side_Mode::midi_monitor &&
        midi_monitor.getParentComponent() != panel)
        panel->resized();
    midi_monitor.setVisible(current_view == View::midi_monitor || sub_panel_page() == Side_Mode::midi_monitor);
    if (midi_monitor.isVisible() && !monitor_was_visible)
        if (auto* page = dynamic_cast<UIComponent_Base*>(midi_monitor.get_page()))
            page->update_layout(); // the monitor page catches up with the queue when shown
    preset_browser.setVisible(current_view == View::organiser);
    if (auto* page = current_synth_page(); page != nullptr && is_synth_view(current_view))
    {
        page->set_extra_view(current_view == View::macro);
        page->set_mod_view(current_view == View::mod);
    }
    if (keyboard != nullptr)
        keyboard->setVisible(current_view == View::keyboard);
    if (drumpad != nullptr)
        drumpad->setVisible(current_view == View::drum_pads);
    if (custom_layout != nullptr)
        custom_layout->setVisible(current_view == View::user_layout);
    // The motion and step-sequencer views and side-panel overlays (the motion view shows the step
    // sequencer without a motion page).
    auto* flags = app != nullptr ? app->get_app_state() : nullptr;
    const bool motion_on = flags != nullptr && flags->get_flag("has_motion") && motion.get_page() != nullptr;
    const bool motion_view =
        current_view == View::motion_and_seq || (current_view == View::motion && motion_on);
    motion.setVisible(motion_page_shown() || motion_view);
    if (perform_panel != nullptr && perform_controls.getParentComponent() == this)
        perform_controls.setVisible(shows_perform_controls(sub_panel_id));
    synth_seq.setVisible(seq_page_shown() || current_view == View::seq ||
                         current_view == View::motion_and_seq ||
                         (current_view == View::motion && !motion_view));
    sub_panel.setVisible(is_synth_or_panel_view());
    if (perform_panel != nullptr)
        perform_panel->setVisible(current_view == View::perform);
    for_each_page([view = current_view](Window_Page& page) { page.view_shown(view); });
}

void MainGUI_Base::update_all(bool a, bool b)
{
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    if (table != nullptr)
        table->update_dirty_state(b, nullptr);
    // The window's own indicator follows too: left on after a store, it kept the next edit of a
    // combo from showing.
    refresh_dirty_state(b);
    if (synth_pages.size() > 1 && table != nullptr)
    {
        for (int i = 0; i < synth_pages.size(); ++i)
        {
            table->set_current_part_prefix(part_number_of(i));
            synth_pages[i]->update_sections_dirty(a);
        }
        table->set_current_part_prefix(part_number_of(current_part));
    }
    else if (synth_pages.size() == 1)
        synth_pages[0]->update_sections_dirty(a);
    for_each_page([a](Window_Page& page) { page.update_dirty_marks(a); });
}

void MainGUI_Base::attach_control_values()
{
    for (auto* section : sections)
        if (section != nullptr)
            section->listen_to_controls();
}

void MainGUI_Base::wire_controls_now()
{
    removeMouseListener(&early_wiring);
    if (start_countdown > 0)
    {
        start_countdown = 0;
        attach_control_values();
    }
}

void MainGUI_Base::update_page_options()
{
    for (auto* page : synth_pages)
        page->relayout_sections();
}

void MainGUI_Base::wavetables_changed()
{
    for (auto* page : synth_pages)
        page->wavetables_changed();
}

} // namespace qvr_gui
