#pragma once

#include <juce_core/juce_core.h>

namespace qvr_gui
{

/** A page of the window that offers the presets of the store the presets bar shows (the
    randomise and morph panels choose presets from it). */
class Preset_Names_Target
{
public:
    virtual ~Preset_Names_Target() = default;
    /** The names of the store's presets, in store order. */
    virtual void take_preset_names(const juce::StringArray& names) = 0;
};

/** A page of the window that shows which of its controls are MIDI-learned (the custom
    performance controls). */
class Mapping_Display_Target
{
public:
    virtual ~Mapping_Display_Target() = default;
    /** Refreshes the marks from the learned controllers. */
    virtual void refresh_mapping_display() = 0;
};

} // namespace qvr_gui
