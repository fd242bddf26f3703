#pragma once

#include "params/Parameter.h"

namespace qvr_midi
{
class Parameters;

/** How the parameter model reaches the widgets bound to parameters: binding a control, showing a
    value, moving a control as a user would, button texts, value boxes, repaints and the controls'
    own interface. The parameter model sees a bound control only as a juce::Component handle; the
    GUI layer implements this with JUCE's widgets (qvr_gui::register_control_updates installs it
    for the process). Binding a control without it throws, so a program that forgets it fails at
    its first bound control instead of showing nothing. Message thread only. */
class Control_Updates
{
public:
    virtual ~Control_Updates() = default;

    /** A reference to `control` that turns null when the control is deleted. */
    virtual juce::WeakReference<juce::Component> bind(juce::Component& control) const = 0;
    /** Shows `value` on the parameter's bound control for `table` (Parameters::update_ui with a
        bound control): answers false when the control is one of the controls' own kind (their
        listeners do the rest), else true; clears the parameter's one-shot notify mark. */
    virtual bool update_ui(Parameters& table, Parameter& parameter, int value) const = 0;
    /** Moves the bound slider or combo to `value` with its listeners told; false for others. */
    virtual bool move_control(Parameter& parameter, double value) const = 0;
    /** The bound text button takes the text of `value` from the button layout; false without a
        text button or texts. */
    virtual bool show_button_text(Parameter& parameter, int value) const = 0;
    /** Gives the parameter's slider its value box and pop-up by the table's display options;
        false for other controls. */
    virtual bool update_value_box(const Parameters& table, Parameter& parameter) const = 0;
    /** The control as the parameter control interface, or null. */
    virtual Parameter::Control_Interface* control_interface(juce::Component& control) const = 0;
    /** Whether the control is a slider (a dial or fader). */
    virtual bool is_slider(juce::Component& control) const = 0;
    /** Repaints the control. */
    virtual void repaint(juce::Component& control) const = 0;
};

/** Installs the control updates for every parameter table of the process (null removes them). */
void install_control_updates(const Control_Updates* updates);

/** The installed control updates; throws std::logic_error when none are installed. */
const Control_Updates& control_updates();

} // namespace qvr_midi
