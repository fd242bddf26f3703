#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** `item` with margins given left, right, top, bottom (the settings panels' order). */
inline juce::FlexItem with_margin(juce::FlexItem item, float left, float right, float top, float bottom)
{
    return item.withMargin(juce::FlexItem::Margin(top, right, bottom, left));
}

} // namespace qvr_gui
