#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** The calls the controls and pages make on the current skin. Each answers false when there is
    no current skin (or it declines), and the caller then draws its own fallback. */
namespace skin_calls
{
/** The skin paints a page (section false) or a section background; true when it did. */
bool paint_background(juce::Graphics& g, juce::Rectangle<int> bounds, juce::Rectangle<int> content,
                      bool section);
/** Whether the skin outlines mapped controls instead of filling them. */
bool outline_mapped_controls();
} // namespace skin_calls

} // namespace qvr_gui
