/*
 * Supplies a sequencer configuration, a recorder that flattens the bank's four callbacks into one
 * ordered list of strings, and helpers that find and click the controls under test.
 */
#include "StepSupport.h"

#include "ControlsSupport.h"

namespace tq_seqgui
{

qvr_midi::SynthSeqConfig full_seq_config(int tracks, int steps)
{
    qvr_midi::SynthSeqConfig c;
    c.tracks = tracks;
    c.steps = steps;
    c.lanes.push_back({2, 0, "Note", {}});
    c.lanes.push_back({3, 1, "", {}});
    c.lanes.push_back({0, 4, "Trig", {}});
    // Uses field 1 like the second lane, so two lanes of different kinds edit the same step value.
    c.lanes.push_back({0, 1, "Vel", {}});
    c.show_on_row = c.show_active_row = c.show_bpm = c.show_swing = c.show_gate = c.show_res = true;
    c.res_names = {"1/4", "1/8", "1/16", "1/32"};
    return c;
}

void Step_Recorder::step_changed(int step, int field, int value)
{
    calls.add("step " + juce::String(step) + " " + juce::String(field) + " " + juce::String(value));
}

void Step_Recorder::setting_changed(int kind, int value)
{
    calls.add("setting " + juce::String(kind) + " " + juce::String(value));
}

void Step_Recorder::step_on_changed(int step, bool state)
{
    calls.add("on " + juce::String(step) + " " + juce::String((int)state));
}

void Step_Recorder::step_active_changed(int step, bool state)
{
    calls.add("active " + juce::String(step) + " " + juce::String((int)state));
}

void click_bar(qvr_gui::MultiSlider& lane, int bar, float y)
{
    auto& p = lane.panel;
    // Aims midway between the bar's edges, since a click in a gap changes nothing: edges 20 and 38
    // give x = 29. The index is unchecked, so the bar must already be laid out.
    const juce::Point<float> at{(float)(p.bar_left[(size_t)bar] + p.bar_right[(size_t)bar]) * 0.5f, y};
    p.mouseDown(tq_controls::mouse_event(p, at, juce::ModifierKeys::leftButtonModifier, at));
    p.mouseUp(tq_controls::mouse_event(p, at, {}, at));
}

juce::Button* inc_dec_button(juce::Slider& slider, bool up)
{
    // Looks at direct children only and matches the exact text; callers must allow for null when
    // no button fits.
    for (auto* child : slider.getChildren())
        if (auto* b = dynamic_cast<juce::Button*>(child))
            if (b->getButtonText() == (up ? "+" : "-"))
                return b;
    return nullptr;
}

} // namespace tq_seqgui
