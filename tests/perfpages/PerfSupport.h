#pragma once
// The custom-controls fixture: a running instance, the "Perform" panel built on its table and an
// editor-page control bound to a parameter for the panel to tie to.

#include "IntegrationSupport.h"

#include "params/Parameter.h"
#include "perform/PerformControls.h"

#include <gtest/gtest.h>

namespace tq_perf
{

struct Perform_Panel : public ::testing::Test
{
    Perform_Panel()
    {
        s.connect();
        drift.setRange(0.0, 127.0, 1.0);
        s.param("/osc0/drift").set_control(&drift);
        panel.init(nullptr, &s.midi(), 16, false, false, {});
        panel.setBounds(0, 0, 800, 200);
    }
    ~Perform_Panel() override { s.param("/osc0/drift").set_control(nullptr); }

    qvr_midi::Parameter& own(int i) { return s.param("/custom/" + juce::String(i + 1)); }

    tq_test::Sim_Instance s{qvr_tq::Vire::Mode::vire};
    qvr_gui::MySlider drift{"drift", false}; ///< the editor page's "/osc0/drift" control
    qvr_gui::PerformControls panel{qvr_gui::PerformControls::Kind::perform};
};

} // namespace tq_perf
