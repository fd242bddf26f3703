#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace qvr_platform
{

/** The screen the layouts are sized to. */
struct Screen
{
    /** The user area (the screen minus task bars) of the main display, or an empty rectangle
        when no display is available (no X server). Message thread only. */
    static juce::Rectangle<int> main_user_area();

    /** Replaces the answer of main_user_area for tests; nullopt restores the real display. */
    static void set_user_area_override(std::optional<juce::Rectangle<int>> area);
};

} // namespace qvr_platform
