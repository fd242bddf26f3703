// The controls' calls on the current skin. Until a skin renderer is current, every call declines
// and the caller draws its own fallback.
#include "controls/SkinCalls.h"

#include "shell/Skins.h"

namespace qvr_gui::skin_calls
{

bool paint_background(juce::Graphics&, juce::Rectangle<int>, juce::Rectangle<int>, bool)
{
    return false;
}

bool outline_mapped_controls()
{
    return false;
}

} // namespace qvr_gui::skin_calls
