#pragma once
// Shared pieces of the button tests: a recording mapping target and presses made of synthesized
// mouse events.

#include "ControlsSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_app
{
class AppState;
}

namespace tq_buttons
{

/** Switches a feature flag of a built application state (flags are set by constructors only). */
void set_flag(qvr_app::AppState& state, const juce::String& name, bool value);

/** Records every control_selected call as "name,mode,state,modifiers". */
struct Recording_Target : qvr_app::Mapping_Interface
{
    bool set_mappable(juce::Component*, int, int) override { return false; }
    bool control_selected(juce::Component* c, int mode, int state, int modifiers) override;
    juce::StringArray calls;
};

/** The left (or given) button pressed at the component's centre. */
void press(juce::Component& c, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
/** The release that follows a press. */
void release(juce::Component& c, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
/** A press and its release. */
void click(juce::Component& c, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);

/** Counts the clicks of a button. */
struct Click_Counter : juce::Button::Listener
{
    explicit Click_Counter(juce::Button& b) : button(b) { button.addListener(this); }
    ~Click_Counter() override { button.removeListener(this); }
    void buttonClicked(juce::Button*) override { ++clicks; }
    juce::Button& button;
    int clicks = 0;
};

} // namespace tq_buttons
