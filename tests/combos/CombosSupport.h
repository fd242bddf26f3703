#pragma once
// Shared pieces of the grid and combo tests: held modifier keys, synthesized clicks on labels
// and combo boxes, the texts a grid shows, and a listener that records the grid's reports.

#include "controls/SelectionComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tq_combos
{

/** Holds process-wide modifier flags (labels read them, not the event's) for a scope. */
struct Held_Keys
{
    explicit Held_Keys(int flags);
    ~Held_Keys();
};

/** A press and release on `c` at its centre with `flags` (left button unless another button is
    among them); the process-wide modifiers hold the same flags meanwhile. */
void click(juce::Component& c, int flags = juce::ModifierKeys::leftButtonModifier);

/** The main texts of a grid's cells, "|" between them (hidden cells as "-"). */
juce::String cell_texts(const qvr_gui::SelectionComponent& grid);

/** The visible cell of `grid` whose main text is `text`, or null. */
qvr_gui::MyLabel* cell_with_text(const qvr_gui::SelectionComponent& grid, const juce::String& text);

/** Records reports as "clicked 3 Text" and "released 3 Text". */
struct Recording_Grid_Listener : qvr_gui::SelectionComponent::Listener
{
    void selection_clicked(juce::Component*, int index, const juce::String& text, int) override;
    void selection_released(juce::Component*, int index, const juce::String& text) override;
    juce::StringArray calls;
};

/** Items "Item 0", "Item 1", ... */
juce::StringArray numbered(int count, const juce::String& prefix = "Item ");

/** Runs posted messages once (asynchronous pop-up opening, posted commands). */
void run_pending_messages();

} // namespace tq_combos
