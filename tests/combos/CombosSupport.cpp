/*
 * Drives combos and grids by calling their mouse handlers directly, and turns what a grid shows or
 * reports into strings that tests can compare. A click sets the process-wide modifiers through a
 * scope object for the press, then through a second one for the release. The grid readers look
 * only at visible cells, so they describe the current page.
 */
#include "CombosSupport.h"

#include "ControlsSupport.h"
#include "TestSupport.h"

namespace tq_combos
{

Held_Keys::Held_Keys(int flags)
{
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(flags);
}

Held_Keys::~Held_Keys()
{
    // Clears all modifiers rather than restoring earlier ones, so scopes must follow each other
    // and not nest.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
}

void click(juce::Component& c, int flags)
{
    // Flags with only a keyboard key, such as ctrl, gain the left button; a right-button flag
    // stays as it is.
    if ((flags & juce::ModifierKeys::allMouseButtonModifiers) == 0)
        flags |= juce::ModifierKeys::leftButtonModifier;
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    {
        Held_Keys keys(flags);
        c.mouseDown(tq_controls::mouse_event(c, centre, juce::ModifierKeys(flags), centre));
    }
    // Mouse buttons are dropped and keyboard keys kept: left + ctrl is released as ctrl alone.
    const int released = flags & ~juce::ModifierKeys::allMouseButtonModifiers;
    Held_Keys keys(released);
    c.mouseUp(tq_controls::mouse_event(c, centre, juce::ModifierKeys(released), centre));
}

juce::String cell_texts(const qvr_gui::SelectionComponent& grid)
{
    juce::StringArray out;
    for (int i = 0; i < grid.get_cell_count(); ++i)
    {
        auto* cell = grid.get_cell(i);
        out.add(cell->isVisible() ? cell->getText() : "-");
    }
    return out.joinIntoString("|");
}

qvr_gui::MyLabel* cell_with_text(const qvr_gui::SelectionComponent& grid, const juce::String& text)
{
    // With duplicate texts the first cell in index order wins.
    for (int i = 0; i < grid.get_cell_count(); ++i)
        if (auto* cell = grid.get_cell(i); cell->isVisible() && cell->getText() == text)
            return cell;
    return nullptr;
}

void Recording_Grid_Listener::selection_clicked(juce::Component*, int index, const juce::String& text, int)
{
    calls.add("clicked " + juce::String(index) + " " + text);
}

void Recording_Grid_Listener::selection_released(juce::Component*, int index, const juce::String& text)
{
    calls.add("released " + juce::String(index) + " " + text);
}

juce::StringArray numbered(int count, const juce::String& prefix)
{
    juce::StringArray out;
    for (int i = 0; i < count; ++i)
        out.add(prefix + juce::String(i));
    return out;
}

void run_pending_messages()
{
    tq_test::settle();
}

} // namespace tq_combos
