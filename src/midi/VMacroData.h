#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace qvr_midi
{
class Parameter;

/** One D-Ozara (virtual macro) of the MIDI processor: a user name with its "named" mark and four
    destination slots. Presets store and restore these records; the D-Ozara pages edit them. */
struct VMacro_Data
{
    /** One destination: a parameter and the start, end and depth of its movement. */
    struct Slot
    {
        Parameter* parameter = nullptr;
        int start = 0, end = 0, depth = 0;
    };

    juce::String name;         ///< the user's name
    bool named = false;        ///< the user gave the name
    std::array<Slot, 4> slots; ///< destinations a to d
    juce::String display_name; ///< what the pages show

    /** Rebuilds the display name: the user's name when named, else the destinations' names
        joined by " / " (empty without destinations). */
    void update_name();
};

} // namespace qvr_midi
