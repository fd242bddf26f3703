// The main window's services to the sections: dirty indicator, style defaults and the control
// setter.
#include "window/MainGUI_Base.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "pages/UIComponent_Base.h"
#include "pages/UIComponent_Section.h"
#include "window/WindowPage.h"

namespace qvr_gui
{

bool MainGUI_Base::check_dirty(bool notify)
{
    bool dirty = false;
    for (auto* section : sections)
        if (section->is_dirty(true))
        {
            dirty = true;
            break;
        }
    if (!dirty)
        for (auto* page : pages)
            if (page->any_dirty(true))
            {
                dirty = true;
                break;
            }
    // The data a patch keeps beside its values (motion, step sequence) are part of its edits.
    if (!dirty)
        for_each_page([&dirty](Window_Page& page) { dirty = dirty || page.has_unstored_edits(); });
    if (notify && dirty != dirty_shown)
        post_dirty_indicator(dirty ? 3 : 4);
    // The status bar's mark and the presets bar's Store button show what the sections show (in
    // a plug-in an edit reaches the table through the host, which marks no patch edited).
    if (auto* bar = get_status_bar(); bar != nullptr && bar->is_patch_dirty() != dirty)
    {
        bar->set_patch_dirty(dirty);
        get_presets_bar().postCommandMessage(dirty ? 3 : 4);
    }
    return dirty;
}

void MainGUI_Base::post_dirty_indicator(int command)
{
    // The indicator is part of the status bar once it exists; until then the window keeps its
    // state. The Store button follows it.
    dirty_shown = command == 3;
    if (auto* bar = get_status_bar())
        bar->set_patch_dirty(dirty_shown);
    get_presets_bar().postCommandMessage(dirty_shown ? 3 : 4);
}

float MainGUI_Base::get_ui_dim()
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    if (state == nullptr || !state->has_property("ui_dim"))
        return 1.0f;
    return (float)state->get_property("ui_dim").toString().getDoubleValue();
}

int MainGUI_Base::get_label_font_height()
{
    return qvr_audio_app::Layout::tablet.load() ? 15 : 20;
}

juce::Colour MainGUI_Base::get_control_colour()
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    const juce::Colour c(state != nullptr ? state->control_colour : 0xffffffffu);
    const float k = 0.71428573f;
    return juce::Colour((juce::uint8)(int)(c.getRed() * k), (juce::uint8)(int)(c.getGreen() * k),
                        (juce::uint8)(int)(c.getBlue() * k), c.getAlpha());
}

juce::Colour MainGUI_Base::get_radio_colour()
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    return juce::Colour(state != nullptr ? state->control_colour : 0xffffffffu);
}

void MainGUI_Base::set_control_value(juce::Component* control, int value)
{
    if (auto* radio = dynamic_cast<Radio_Interface*>(control))
    {
        if (auto* hidden = radio->get_hidden_slider())
            hidden->setValue(value, juce::sendNotificationSync);
    }
    else if (auto* slider = get_slider(control))
        slider->setValue(value, juce::sendNotificationSync);
    else if (auto* combo = get_combo(control))
        combo->setSelectedItemIndex(value, juce::sendNotificationSync);
    else if (auto* button = dynamic_cast<juce::Button*>(control))
        button->setToggleState(value != 0, juce::sendNotificationSync);
}

} // namespace qvr_gui
