#pragma once

#include "controls/SelectionComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** A text button that opens a SelectionComponent grid as its pop-up and shows the chosen item
    as its text (the performance view's "XY Patch" in the touch layouts). Message thread only. */
class TouchSelectButton : public juce::TextButton, public SelectionComponent::Listener
{
public:
    /** A client that colours the grid's cells (the performance view). */
    class Cell_Colour_Source
    {
    public:
        virtual ~Cell_Colour_Source() = default;
        /** The cell colours for the grid of `button`; empty keeps the grid's own. */
        virtual juce::Array<juce::uint32> get_cell_colours(juce::Component* button) = 0;
    };

    /** A button and its grid, both named `name`; no holder, container or client. */
    explicit TouchSelectButton(const juce::String& name);
    /** Takes the grid out of its container. */
    ~TouchSelectButton() override;

    /** The button's position is taken in `holder`'s coordinates; the grid becomes a hidden child
        of `container` (the holder when null) and opens 65 pixels further right. */
    void set_container(juce::Component* holder, juce::Component* container);
    /** 8 x 8 cells "1" to "64" (smaller cells in the phone layout); item 0 selected and shown. */
    void configure_for_view();
    /** A plain font of `height` for every cell; a grid that sizes itself from its texts is
        measured anew. */
    void set_font_height(int height);

    // juce::Button
    void clicked() override;

    // SelectionComponent::Listener
    void selection_clicked(juce::Component* grid, int index, const juce::String& text,
                           int modifiers) override;
    void selection_released(juce::Component*, int, const juce::String&) override {}

    SelectionComponent grid;                        ///< the pop-up
    juce::Component* holder = nullptr;              ///< coordinates of the button's position
    juce::Component* container = nullptr;           ///< the grid's parent
    SelectionComponent::Listener* client = nullptr; ///< receives the choices (may colour cells)
    juce::Point<int> grid_offset;                   ///< added to the grid's position
};

} // namespace qvr_gui
