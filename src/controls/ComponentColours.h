#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** A component's own colours, as juce::Component::setColour and findColour keep them (a property
    named "jcclr_" and the colour id in hex), with the property names made once per process:
    juce builds the name through the global string pool on every call, which dominates the cost
    of building pages with thousands of controls. Message thread, like the components. */
namespace component_colours
{
/** The property name juce::Component keeps colour `colour_id` under. */
const juce::Identifier& property_name(int colour_id);
/** Same as `component.setColour(colour_id, colour)`: colourChanged() follows a change. */
void set(juce::Component& component, int colour_id, juce::Colour colour);
/** Same as `component.findColour(colour_id)`: its own colour, else its look-and-feel's. */
juce::Colour find(const juce::Component& component, int colour_id);
} // namespace component_colours

} // namespace qvr_gui
