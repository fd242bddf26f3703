// Binding controls to parameters. The parameter model reaches widgets only through the control
// updates the GUI layer installs: a program that never installs them fails at its first bound
// control instead of showing nothing, the plug-in's composition installs them, and a control the
// editor page bound follows controllers from the instrument.
#include "WindowRig.h"

#include "controls/ControlUpdates_Widgets.h"
#include "pages/UIComponent_Base.h"
#include "params/ControlUpdates.h"
#include "params/Parameters.h"
#include "plugin/PageComposition.h"

#include <gtest/gtest.h>

#include <stdexcept>

using qvr_midi::Parameter;

namespace
{
/** No control updates for its lifetime; the widget updates the tests' main installs come back
    afterwards. */
struct Without_Control_Updates
{
    Without_Control_Updates() { qvr_midi::install_control_updates(nullptr); }
    ~Without_Control_Updates() { qvr_gui::register_control_updates(); }
};
} // namespace

TEST(ControlBinding, WithoutControlUpdatesBindingFailsLoudlyAndUnbindingStillWorks)
{
    Without_Control_Updates none;
    Parameter p("/filter/res");
    juce::Slider slider;
    EXPECT_THROW(p.set_control(&slider), std::logic_error);
    EXPECT_EQ(p.get_control(), nullptr);
    EXPECT_NO_THROW(p.set_control(nullptr));
    EXPECT_EQ(p.get_control_interface(), nullptr);
}

TEST(ControlBinding, AnEditorControlBoundThroughThePlugInsCompositionFollowsTheInstrument)
{
    // Only what the plug-in's entry point registers: the window binds its controls through it.
    Without_Control_Updates none;
    qvr_gui::register_plugin_pages();
    tq_window::Window_Rig rig;
    rig.window();
    rig.connect();

    auto& p = *rig.app->get_parameters()->find("/filter/res");
    auto* slider = qvr_gui::get_slider(p.get_control());
    ASSERT_NE(slider, nullptr) << "the editor page binds a slider to the filter resonance";
    ASSERT_GE(p.cc, 0);

    // A controller turned on the instrument.
    const int from_midi = p.get_current_value() == 90 ? 40 : 90;
    rig.sim->turn_controller(1, p.cc, from_midi);
    EXPECT_TRUE(rig.settle_until([&] { return (int)slider->getValue() == from_midi; }))
        << "parameter " << p.get_current_value() << ", slider " << slider->getValue();
    EXPECT_EQ(p.get_current_value(), from_midi);
}
