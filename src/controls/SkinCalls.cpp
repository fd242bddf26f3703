// The controls' calls on the current skin: each asks the current skin's renderer and declines
// when there is none, so that the caller draws its own fallback.
#include "controls/SkinCalls.h"

#include "controls/skins/Skin_Renderer.h"
#include "core/Skins.h"

namespace qvr_gui::skin_calls
{

bool paint_background(juce::Graphics& g, juce::Rectangle<int> bounds, juce::Rectangle<int> content,
                      bool section)
{
    const auto skin = qvr_app::get_current_skin();
    return skin.renderer != nullptr && skin.renderer->paint_background(g, bounds, content, section);
}

bool outline_mapped_controls()
{
    const auto skin = qvr_app::get_current_skin();
    return skin.renderer != nullptr && skin.renderer->outline_mapped_controls();
}

} // namespace qvr_gui::skin_calls
