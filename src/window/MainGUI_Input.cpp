// The main window's own input: clicks on the buttons it owns outside the button bar, the
// "Extra" combo, keyboard shortcuts and the long presses of the touch layouts; and its painting:
// the background, the help overlay and the patch colours of the part buttons.
#include "window/MainGUI_Base.h"

#include "controls/MyTextButton.h"
#include "core/AppState.h"
#include "core/Layout.h"
#include "core/ProcessFlag.h"
#include "core/ProcessWide.h"
#include "platform/Modifiers.h"
#include "window/PresetsBarSeam.h"

namespace qvr_gui
{

namespace
{
using qvr_audio_app::process_flag;

/** The digit '0' to '9' of a key (its text character, else its key code), or -1. */
int digit_of(const juce::KeyPress& key)
{
    const auto c = key.getTextCharacter();
    if (c >= '0' && c <= '9')
        return (int)(c - '0');
    const int code = key.getKeyCode();
    return code >= '0' && code <= '9' ? code - '0' : -1;
}
} // namespace

//==================================================================================================
// Clicks

void MainGUI_Base::buttonClicked(juce::Button* button)
{
    const bool state_after = button->getToggleState();
    auto* state = app != nullptr ? app->get_app_state() : nullptr;

    if (button == expand_button.get())
    {
        // The touch layouts (and a simulated tablet) open the settings; the desktop the side panel.
        if (qvr_audio_app::is_mobile_layout() || process_flag("ipad_sim"))
            show_settings(state_after);
        else
            set_sub_panel_shown(state_after);
        return;
    }
    if (button == patches_button.get())
    {
        set_presets_expanded(state_after);
        return;
    }
    if (button == &clear_button)
        return;
    if (button == &logo_button)
    {
        if (qvr_audio_app::is_mobile_layout())
        {
            if (!qvr_platform::modifiers().shift_down())
            {
                // A tap hands the screen back to the host application.
                if (app != nullptr)
                    app->trigger_processor_async_update();
                setVisible(false);
                return;
            }
            juce::Array<juce::TextButton*> none_a, none_b, none_c;
            if (settings_shown)
            {
                show_view(View::back);
                create_selector(get_main_selector(), none_a, none_b, none_c, true);
            }
            else
            {
                create_selector(get_main_selector(), none_a, none_b, none_c, true);
                show_view(settings_view);
            }
            show_settings(!settings_shown);
        }
        // On the desktop the logo switches full screen in the stand-alone build only, and the
        // choice is kept for the next start.
        else if (qvr_audio_app::ProcessWide::is_standalone)
        {
            set_full_screen(!full_screen);
            if (state != nullptr)
                state->set_property("full_screen", full_screen, true);
        }
        return;
    }
    if (button == &skip_help_button)
    {
        help_toggled(false);
        // The status bar's Help button follows and reports the change once more.
        if (auto* bar = get_status_bar())
            bar->help_button.setToggleState(false, juce::sendNotificationSync);
        if (state != nullptr)
            state->set_property("skip_help_at_startup", true, true);
        show_help(false);
        return;
    }
    for (int i = 0; i < part_buttons.size(); ++i)
        if (button == part_buttons[i])
        {
            show_view(View::synth);
            select_part(options.first_part + i, true, false);
            return;
        }
}

void MainGUI_Base::comboBoxChanged(juce::ComboBox* combo)
{
    if (combo == &extra_combo)
    {
        extra_combo_chosen();
        return;
    }
    // Only a combo that stands for a parameter changes the patch.
    if (index_of_control(combo) < 0)
        return;
    combo_changed(combo);
    check_dirty(false);
}

//==================================================================================================
// Keys

bool MainGUI_Base::keyPressed(const juce::KeyPress& key)
{
    const auto c = key.getTextCharacter();
    auto* bar = get_presets_bar_interface();
    if (c == '+' || c == '=')
    {
        if (bar != nullptr)
            bar->inc_preset(c == '+');
        return true;
    }
    if (c == '-' || c == '_')
    {
        if (bar != nullptr)
            bar->dec_preset(c == '_');
        return true;
    }
    const int digit = digit_of(key);
    if (key.getModifiers().isCtrlDown() && digit >= 0 && digit <= 5)
    {
        // '1' to '5' rate the patch 0 to 4 (one to five stars); '0' clears the rating.
        set_patch_rating(digit - 1);
        if (auto* status = get_status_bar())
            status->set_rating_index(digit - 1);
        return true;
    }
    return false;
}

//==================================================================================================
// Long presses (touch layouts)

void MainGUI_Base::switch_xy_set(juce::Button* button)
{
    // The XY pads switch between the global and the patch assignment set.
    set_xy_global(!xy_global_shown());
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    if (auto* own = dynamic_cast<MyTextButton*>(button))
        own->set_colour(xy_global_set ? patch_colour(0)
                                      : juce::Colour(state != nullptr ? state->button_colour : 0xffffffffu),
                        true, 0.8f);
}

bool MainGUI_Base::long_press_clicked(juce::Component* component)
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    const bool has_setup = state != nullptr && state->get_flag("has_setup");
    if (component == &logo_button)
    {
        if (!has_setup || current_view == View::perform)
            return false;
        juce::Array<juce::TextButton*> none_a, none_b, none_c;
        create_selector(get_main_selector(), none_a, none_b, none_c, true);
        show_view(settings_view);
        if (setup != nullptr)
            show_settings(true);
        return true;
    }
    auto* button = dynamic_cast<juce::TextButton*>(component);
    if (button == nullptr)
        return false;
    if (button == command_button(Bar_Command::section))
        tablet_perform_all(true);
    else if (button == door_button(Door_Id::synth))
        show_patch_colour_picker(0, is_phone ? 400 : 500, is_phone ? 250 : 350);
    else if (button == command_button(Bar_Command::all))
    {
        if (auto* bar = get_presets_bar_interface())
            bar->set_reload_text("Reload All");
    }
    else if (button == door_button(Door_Id::tab_xy) || button == door_button(Door_Id::tab_xy_and_perform))
        switch_xy_set(button);
    return false;
}

void MainGUI_Base::long_press_released(juce::Component* component)
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    if (component == &logo_button)
    {
        if (state == nullptr || !state->get_flag("has_setup") || current_view == View::perform)
            return;
        show_view(View::back);
        juce::Array<juce::TextButton*> none_a, none_b, none_c;
        create_selector(get_main_selector(), none_a, none_b, none_c, true);
        if (setup != nullptr)
            show_settings(false);
        return;
    }
    if (component == nullptr)
        return;
    if (component == command_button(Bar_Command::section))
        tablet_perform_all(false);
    else if (component == command_button(Bar_Command::all))
        if (auto* bar = get_presets_bar_interface())
            bar->set_reload_text("Reload");
}

//==================================================================================================
// Painting

void MainGUI_Base::lookAndFeelChanged()
{
    if (!show_synth_button)
    {
        // A multi is being edited: each part button shows its part's colour.
        for (int i = 0; i < part_buttons.size(); ++i)
        {
            const auto colour = patch_colour(i + options.first_part);
            part_buttons[i]->setColour(juce::TextButton::buttonColourId, colour.withMultipliedBrightness(0.8f));
            part_buttons[i]->setColour(juce::TextButton::buttonOnColourId, colour);
        }
        for (int i = 0; i < part_pages.size(); ++i)
            apply_patch_colour(part_pages[i], i + options.first_part);
    }
    else if (colour_synth_button)
        apply_patch_colour(door_button(Door_Id::synth), 0);
}

} // namespace qvr_gui
