#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** A flex item for `c` that grows by `flex` (and shrinks as JUCE's default does). */
inline juce::FlexItem grown(juce::Component& c, float flex = 1.0f)
{
    return juce::FlexItem(c).withFlex(flex);
}

/** `item` made to grow by `flex`. */
inline juce::FlexItem grown(juce::FlexItem item, float flex)
{
    return item.withFlex(flex);
}

/** `item` with margins given left, right, top, bottom (the settings panels' order). */
inline juce::FlexItem with_margin(juce::FlexItem item, float left, float right, float top, float bottom)
{
    return item.withMargin(juce::FlexItem::Margin(top, right, bottom, left));
}

} // namespace qvr_gui
