// The main window's services to the sections: dirty indicator and style defaults.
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
    // The table decides, from the patch's values and the pages' data (their edit probes), and
    // keeps the answer in the current patch's record: the status bar's mark and Store's alert
    // follow that record.
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    return table != nullptr && table->update_dirty_state(notify, nullptr);
}

void MainGUI_Base::post_dirty_indicator(int)
{
    // Whoever saw a change asks the table again; what it answers is what the marks show.
    check_dirty(false);
}

bool MainGUI_Base::dirty_indicator_shown()
{
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    return table != nullptr && table->get_current_patch().is_edited();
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

} // namespace qvr_gui
