#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace qvr_platform
{

/** Facts about the screens the windows are placed on. */
struct Screen
{
    /** The user area (without task bars) of the main display: the first display marked main.
        Empty when no display is known. */
    static juce::Rectangle<int> main_user_area();

    /** Replaces the main display's user area for the whole process (tests); nullopt restores the
        real displays. */
    static void set_main_user_area_override(std::optional<juce::Rectangle<int>> area);
};

} // namespace qvr_platform
