#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace qvr_platform
{

/** The screen the layouts are sized to. */
struct Screen
{
    /** What the main display reports about itself. */
    struct Metrics
    {
        juce::Rectangle<int> total_area; ///< the whole display
        juce::Rectangle<int> user_area;  ///< the display minus task bars
        double dpi = 0.0;                ///< dots per inch
        double scale = 1.0;              ///< the display's scale factor
    };

    /** The user area (the screen minus task bars) of the main display, or an empty rectangle
        when no display is available (no X server). Message thread only. */
    static juce::Rectangle<int> main_user_area();

    /** The main display's metrics, or nullopt when there is no display (no X server, or JUCE
        knows no primary display). Message thread only. */
    static std::optional<Metrics> main_display();

    /** Replaces the answer of main_user_area for tests; nullopt restores the real display. */
    static void set_user_area_override(std::optional<juce::Rectangle<int>> area);

    /** Replaces the answer of main_display (and of main_user_area, with the metrics' user area)
        for tests; nullopt restores the real display. */
    static void set_metrics_override(std::optional<Metrics> metrics);
};

} // namespace qvr_platform
