#pragma once
// Shared pieces of the section tests: the editor page of an instance, the deferred wiring of its
// sections, moving a control as the window's own path does, what the instrument received, and
// the kind and range of a built control.

#include "WindowRig.h"

#include "editor/VireSynthMain.h"
#include "pages/UIComponent_Section.h"

namespace tq_vsections
{

using qvr_tq::Vire::Section;

/** The page of `part` (0 the single patch, 1 and 2 the parts), enabled. */
qvr_tq::Vire::SynthMain& page_of(tq_window::Window_Rig& rig, int part = 0);

/** Runs the window's start countdown so that the sections listen to their controls. */
void wire(qvr_gui::MainGUI_Base& window);

/** The control bound to `path`, or null. */
juce::Component* control_of(tq_window::Window_Rig& rig, const juce::String& path);

/** Moves `control` to `value` the way the window moves a control (synchronous notification). */
void move(tq_window::Window_Rig& rig, juce::Component* control, int value);

/** The controllers the instrument received since it last cleared, as "cc N=V" and "nrpn M:L=V"
    (an NRPN's value is its data entry MSB), in order. */
juce::StringArray received_controllers(tq_sim::Synth_Simulator& sim);

/** "rotary", "linear", "toggle", "combo", "buttons" or "other". */
juce::String kind_of(juce::Component* control);

/** A control's range as "min..max": a slider's range, a combo's 0..items-1, a toggle's 0..1. */
juce::String range_of(juce::Component* control);

/** Whether `child` lies inside `section`. */
bool belongs_to(juce::Component* child, juce::Component& section);

/** The visible page buttons of a section's header, by text. */
juce::StringArray page_buttons(qvr_gui::UIComponent_Section& section);

} // namespace tq_vsections
