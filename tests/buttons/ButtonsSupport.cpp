/*
 * Backs the button tests with a mapping target that logs its calls as text, and with presses that
 * call a component's mouse handlers directly, so no real pointer is needed.
 */
#include "ButtonsSupport.h"

#include "core/AppState.h"

namespace tq_buttons
{

bool Recording_Target::control_selected(juce::Component* c, int mode, int state, int modifiers)
{
    calls.add(juce::String(c != nullptr ? c->getName() : "null") + "," + juce::String(mode) + "," +
              juce::String(state) + "," + juce::String(modifiers));
    return false;
}

void set_flag(qvr_app::AppState& state, const juce::String& name, bool value)
{
    // The flags are handed out as const, hence the cast; the write changes the state itself, for
    // later readers too.
    const_cast<qvr_app::AppState::Flags&>(state.get_flags())[name] = value;
}

namespace
{
juce::Point<float> centre(juce::Component& c)
{
    return c.getLocalBounds().getCentre().toFloat();
}
} // namespace

void press(juce::Component& c, juce::ModifierKeys mods)
{
    c.mouseDown(tq_controls::mouse_event(c, centre(c), mods, centre(c)));
}

void release(juce::Component& c, juce::ModifierKeys mods)
{
    c.mouseUp(tq_controls::mouse_event(c, centre(c), mods, centre(c)));
}

void click(juce::Component& c, juce::ModifierKeys mods)
{
    press(c, mods);
    release(c, mods);
}

} // namespace tq_buttons
