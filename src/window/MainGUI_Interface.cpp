// The main window's operations that the application and the pages call: connection state and
// blinking, settings and side panels, the presets bar's expansion, content size, mapping marks,
// dirty state and hooks.
#include "window/MainGUI_Base.h"

#include "core/AppState.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "midi/MIDIProcessor.h"
#include "pages/UIComponent_Section.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "window/WindowPage.h"
#include "window/Setup.h"
#include "window/SynthMain_Base.h"

namespace qvr_gui
{

//==================================================================================================
// Connection state

void MainGUI_Base::set_connection_state(bool ok)
{
#if JUCE_DEBUG
    // Screenshots of a debug build show a connected synthesizer; release builds ignore the flag.
    if (const auto* s = qvr_audio_app::ProcessWide::get_app_state(); s != nullptr && s->get_flag("do_screenshots"))
        ok = true;
#endif
    const auto logo_overlay = ok ? juce::Colour() : juce::Colour(0x80ff0000u);
    const auto image = logo_button.getNormalImage();
    logo_button.setImages(false, true, true, image, 1.0f, logo_overlay, image, 1.0f, logo_overlay, image, 1.0f,
                          logo_overlay);
    logo_button.repaint();
}

void MainGUI_Base::request_control_refresh(bool refresh)
{
    if (auto* mp = app != nullptr ? app->get_midi_processor() : nullptr)
        mp->request_control_refresh(refresh);
}

void MainGUI_Base::enable_synth_page(int page, bool on)
{
    if (juce::isPositiveAndBelow(page, synth_pages.size()))
        synth_pages[page]->setEnabled(on);
}

void MainGUI_Base::set_settings_suppressed(bool on)
{
    if (on == settings_suppressed)
        return;
    if (on)
    {
        sub_panel_shown = false;
        if (expand_button != nullptr)
            expand_button->setToggleState(false, juce::dontSendNotification);
    }
    settings_suppressed = on;
    set_view_mode(-1);
}

//==================================================================================================
// Settings and side panels

void MainGUI_Base::show_settings(bool on)
{
    settings_shown = on;
    if (!qvr_audio_app::is_mobile_layout())
    {
        if (tablet_setup != nullptr)
            tablet_setup->setVisible(on);
        if (setup != nullptr)
            setup->setVisible(on && !settings_suppressed);
        if (patches_button != nullptr)
            patches_button->setEnabled(!on);
        // The settings view takes the main selector over while it shows and hands it back after.
        rebuild_selector();
        refresh_after_settings();
        set_view_mode(-1);
    }
    else
    {
        if (tablet_setup != nullptr)
        {
            if (setup != nullptr)
                tablet_setup->addAndMakeVisible(*setup);
            tablet_setup->setVisible(on);
            tablet_setup->setBounds(get_left_inset(true), 0, getWidth(), getHeight());
            tablet_setup->toFront(false);
        }
        if (expand_button != nullptr)
            expand_button->setVisible(false);
        if (patches_button != nullptr)
            patches_button->setVisible(!on);
        if (main_selector != nullptr)
            main_selector->setVisible(!on);
        tab_selector.setVisible(!on);
    }
    clear_mapping_display();
}

bool MainGUI_Base::is_wide_sub_panel() const noexcept
{
    return sub_panel_id == Side_Mode::hide || sub_panel_id == Side_Mode::xy_and_perform ||
           sub_panel_id == Side_Mode::browse || sub_panel_id == Side_Mode::midi_monitor;
}

void MainGUI_Base::show_sub_panel(Side_Mode id, bool force)
{
    if (!is_randomise_mode(id) && is_randomise_mode(sub_panel_id))
        clear_mapping_display(1);
    const bool changed = id != sub_panel_id;
    sub_panel_id = id;
    preset_browser.getProperties().set("shown", id == Side_Mode::browse);
    // The side panel shows the modes it has a button for (the motion and sequencer pages are the
    // window's).
    if (auto* panel = get_side_panel();
        panel != nullptr && side_door_of(id) != nullptr && panel->get_mode() != id)
        panel->show_mode(id);
    if (changed || force)
        set_view_mode(-1);
    layout_sub_panel(force);
    update_visibility();
}

void MainGUI_Base::set_presets_expanded(bool on)
{
    presets_expanded = on;
    auto& bar = get_presets_bar();
    bar.getProperties().set("expanded", on);
    if (on)
    {
        bar.setVisible(true);
        addAndMakeVisible(bar);
        bar.setBounds(0, 0, getWidth(), getHeight());
        if (patches_button != nullptr)
            patches_button->toFront(false);
    }
    else if (status_bar != nullptr)
        status_bar->resized();
    else
        resized();
    update_visibility();
    logo_button.toFront(false);
    clear_mapping_display();
    if (main_selector != nullptr)
        main_selector->setVisible(!on);
    if (qvr_audio_app::Layout::phone && !on)
        layout_sub_panel(false);
    tab_selector.setVisible(!on);
    if (patches_button != nullptr)
        patches_button->setToggleState(on, juce::dontSendNotification);
}

void MainGUI_Base::end_pending_mappings()
{
    for_each_page([](Window_Page& page) { page.end_pending_mapping(); });
}

void MainGUI_Base::clear_mapping_display(int kind)
{
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    if (table == nullptr)
        return;
    for (auto* p : table->get_parameter_list())
        if (auto* control = p != nullptr ? dynamic_cast<qvr_midi::Parameter::Control_Interface*>(p->get_control())
                                         : nullptr)
            control->set_mapping(0, kind < 0 ? 0 : kind, false);
}

//==================================================================================================
// Size

juce::Array<int> MainGUI_Base::get_content_size() const
{
    if (qvr_audio_app::is_mobile_layout())
    {
        const auto area = qvr_audio_app::Layout::get_screen_area();
        return {area.getWidth(), area.getHeight()};
    }
    const auto screen = qvr_audio_app::Layout::get_screen_area();
    if (full_screen)
    {
        const View v = current_view;
        int height = screen.getHeight();
        const bool synth_like = is_synth_or_panel_view();
        const bool seq = v == View::motion || v == View::seq || v == View::motion_and_seq;
        if ((!sub_panel_shown && synth_like) || (sub_panel_shown && !seq))
            height += button_bar_height + 10;
        return {screen.getWidth(), height};
    }
    // One size for every view, so that the window neither grows nor moves as the user goes from
    // view to view: the editor page's content with the bottom bar under it, or the side panel
    // while it is open. The other views' pages take the window's area below the bars.
    const int height = content_height() + (sub_panel_shown ? sub_panel_height + 10 : button_bar_height + 10);
    return {content_width(), height};
}

void MainGUI_Base::apply_window_size()
{
    auto size = get_content_size();
    if (size[0] == 0 && size[1] == 0)
    {
        const auto area = qvr_audio_app::Layout::get_screen_area();
        size = {area.getWidth(), area.getHeight()};
    }
    set_window_size(size[0], size[1]);
}

//==================================================================================================
// Sections, dirty state and hooks

void MainGUI_Base::detach_control_values()
{
    for (auto* section : sections)
        if (section != nullptr)
            section->stop_listening_to_controls();
}

bool MainGUI_Base::get_dirty_state()
{
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    return table != nullptr && table->update_dirty_state(false, nullptr);
}

bool MainGUI_Base::refresh_dirty_state(bool)
{
    // The table's answer is the current patch's edited state, which the marks follow.
    return get_dirty_state();
}

void MainGUI_Base::set_mode_and_notify(bool mode)
{
    // The setting decides whether the desktop offers "Perform", "User", "Keys" and "Drumpad".
    rebuild_selector();
    update_visibility();
    if (on_mode_changed)
        on_mode_changed(mode);
}

void MainGUI_Base::set_macro_tabs_separate(bool separate)
{
    macro_tabs_separate = separate;
    update_page_options();
}

} // namespace qvr_gui
