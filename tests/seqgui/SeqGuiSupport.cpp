/*
 * Turns a lane's callbacks into lines of text that a test can compare in order, and drives the
 * lane with synthesized mouse events whose reports land in that list.
 */
#include "SeqGuiSupport.h"

namespace tq_seqgui
{

void Lane_Recorder::value_changed(qvr_gui::MultiSlider*, int bar, int value)
{
    calls.add("value " + juce::String(bar) + " " + juce::String(value));
}

void Lane_Recorder::step_switched(qvr_gui::MultiSlider*, bool global, int step, bool state)
{
    calls.add(juce::String("step ") + (global ? "global " : "own ") + juce::String(step) + " " +
              juce::String((int)state));
}

Lane_Fixture::Lane_Fixture(std::vector<bool>* page_bits) : lane(page_bits)
{
    lane.add_listener(&recorder);
    lane.setBounds(0, 0, 320, 160);
    lane.panel.setBounds(0, 0, 320, 100);
}

Lane_Fixture::~Lane_Fixture()
{
    // Members are destroyed in reverse order, so the recorder goes before the lane; detaching here
    // keeps the lane from holding a dangling listener.
    lane.remove_listener(&recorder);
}

void Lane_Fixture::press(float x, float y)
{
    auto& p = lane.panel;
    const juce::Point<float> at{x, y};
    p.mouseDown(tq_controls::mouse_event(p, at, juce::ModifierKeys::leftButtonModifier, at));
    p.mouseUp(tq_controls::mouse_event(p, at, {}, at));
}

} // namespace tq_seqgui
