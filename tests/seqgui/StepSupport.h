#pragma once
// Shared pieces of the step-sequencer tests: a configuration with one lane of every kind and
// every optional control, a recorder of the step bank's reports, and clicks on lanes and cells.

#include "ButtonsSupport.h"
#include "CombosSupport.h"

#include "sequencer/gui/MultiStepBank.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tq_seqgui
{

/** Lanes: 0 note sliders on `note`, 1 bars on `velocity`, 2 switches "Trig" on `trig`,
    3 switches "Vel" on `velocity`; every optional control shown; four resolutions. */
qvr_midi::SynthSeqConfig full_seq_config(int tracks = 4, int steps = 16);

/** Records the bank's reports as "step 3 0 61", "setting 2 120", "on 4 0", "active 2 0". */
struct Step_Recorder : qvr_gui::MultiStepBank::Listener
{
    void step_changed(int step, int field, int value) override;
    void setting_changed(int kind, int value) override;
    void step_on_changed(int step, bool state) override;
    void step_active_changed(int step, bool state) override;
    juce::StringArray calls;
};

/** Clicks the centre of bar `bar` of a multi-slider lane at `y` pixels below its panel's top. */
void click_bar(qvr_gui::MultiSlider& lane, int bar, float y);

/** The increment (`up`) or decrement button of an increment/decrement slider. */
juce::Button* inc_dec_button(juce::Slider& slider, bool up);

} // namespace tq_seqgui
