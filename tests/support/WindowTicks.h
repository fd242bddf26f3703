#pragma once
// The main window's clock, run by the test: the ticks of its 50 ms timer at once instead of
// waiting for them.

#include "window/MainGUI_Base.h"

namespace tq_test
{

/** Runs the ticks between the window's start-up and the deferred wiring of its controls at once:
    after the start-up has run (the window shows), every section listens to its controls when
    this returns. Further ticks change nothing of the wiring. */
inline void run_to_control_wiring(qvr_gui::MainGUI_Base& window)
{
    for (int tick = 0; tick < qvr_gui::MainGUI_Base::start_countdown_ticks; ++tick)
        window.timerCallback();
}

} // namespace tq_test
