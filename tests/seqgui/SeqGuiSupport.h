#pragma once
// Shared pieces of the motion and step-sequencer page tests: a recorder of lane reports and a
// lane laid out with a 320 x 100 bar panel.

#include "ControlsSupport.h"

#include "sequencer/gui/MultiSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tq_seqgui
{

/** Records lane reports as "value 3 95" and "step own 3 1" / "step global 7 0". */
struct Lane_Recorder : qvr_gui::MultiSlider::Listener
{
    void value_changed(qvr_gui::MultiSlider*, int bar, int value) override;
    void step_switched(qvr_gui::MultiSlider*, bool global, int step, bool state) override;
    juce::StringArray calls;
};

/** A lane of 16 steps whose bar panel is 320 x 100 at the lane's top-left. */
struct Lane_Fixture
{
    explicit Lane_Fixture(std::vector<bool>* page_bits = nullptr);
    ~Lane_Fixture();
    /** A plain click (press and release) on the panel at (x, y). */
    void press(float x, float y);

    qvr_gui::MultiSlider lane;
    Lane_Recorder recorder;
};

} // namespace tq_seqgui
