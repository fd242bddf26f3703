#pragma once

#include "params/Parameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qvr_gui
{

/** A swatch showing the patch colour; a click opens a grid of colour swatches to choose
    another (the status bar's). A parameter can drive it. Message thread only. */
class PatchColourButton : public juce::Component,
                          public juce::SettableTooltipClient,
                          public qvr_midi::Parameter::Control_Interface
{
public:
    /** The grid of swatches shown in a call-out box: 8 per row, 26 pixels apart. */
    class Picker : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        /** A picker of `colours` with `selected` framed. */
        Picker(juce::Array<juce::Colour> colours, int selected);

        /** The swatch under a point, or -1. */
        int index_at(juce::Point<int> position) const;

        void paint(juce::Graphics& g) override;
        void mouseMove(const juce::MouseEvent& e) override;
        void mouseExit(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;

        juce::Array<juce::Colour> colours; ///< the swatches
        int selected = 0;                  ///< framed in white
        int hovered = -1;                  ///< framed in grey; -1 none
        std::function<void(int)> on_pick;  ///< told the chosen index
    };

    PatchColourButton() = default;

    /** Shows colour `chosen`, repaints and reports its value (index + value_offset). */
    void choose(int chosen);
    /** The picker for the current colours, wired to choose(). */
    std::unique_ptr<Picker> make_picker();

    // Parameter::Control_Interface
    void set_value(int value, bool notify) override;
    void refresh() override { repaint(); }
    bool is_mappable() override { return false; }
    juce::Component* get_component() override { return nullptr; }

    void paint(juce::Graphics& g) override;
    void mouseUp(const juce::MouseEvent& e) override;

    juce::Array<juce::Colour> colours; ///< the choosable colours
    int value_offset = 1;              ///< parameter value of colour 0
    int index = 0;                     ///< the colour shown
    std::function<void(int)> on_change; ///< told the new value after a choice
};

} // namespace qvr_gui
