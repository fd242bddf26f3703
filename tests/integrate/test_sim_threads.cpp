// The instance with the instrument answering on the device service's own thread: received
// controllers, dumps and control moves at the same time (run under ThreadSanitizer too).
#include "IntegrationSupport.h"

#include "params/Parameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

using qvr_tq::Vire::Mode;
using qvr_tq::Vire::Sysex_Processor;
using tq_test::Sim_Instance;

TEST(SimThreads, ControllersDumpsAndControlMovesRunTogether)
{
    for (const Mode mode : {Mode::vire, Mode::zurezu})
    {
        Sim_Instance s(mode, Sim_Instance::Delivery::threaded);
        s.connect();
        ASSERT_TRUE(s.midi().is_connected());

        juce::Slider knob;
        knob.setRange(0, 127, 1);
        auto& res = s.param("/filter/res");
        auto& drift = s.param("/osc0/drift");
        ASSERT_TRUE(s.midi().map_param_to_cc(0, res.index, &knob, 1, false));

        auto image = Sysex_Processor::init_patch(mode == Mode::zurezu);
        image[42] = 42;
        s.sim->set_edit_patch(image);

        for (int i = 0; i < 40; ++i)
        {
            s.sim->turn_controller(1, 79, i); // arrives on the service's thread
            const auto& sent = s.param("/mixer/osc1");
            s.midi().set_param_and_send(0, 1, sent.index, (i * 5) % 256, true, true);
            s.midi().fetch(1, 0, -1); // the dump holds the move: the instrument applied it first
            s.table().refresh_controls(true);
            tq_test::pump_messages(1); // a turn of the message loop between the moves
        }
        // A reply stops counting as outstanding when it is claimed, before its values are stored:
        // wait for the last dump's move too.
        const int last_move = (39 * 5) % 256;
        ASSERT_TRUE(s.settle_until(
            [&]
            {
                return s.sysex().outstanding_requests() == 0 && res.get_value() == 39 &&
                       s.param("/mixer/osc1").get_value() == last_move;
            }));
        // The knob follows through the marks the MIDI thread leaves and the refreshes that
        // take them; a lost update would leave it behind for good.
        EXPECT_TRUE(s.settle_until(
            [&]
            {
                s.table().refresh_controls(true);
                return (int)knob.getValue() == 39;
            }))
            << (int)knob.getValue();
        EXPECT_EQ(drift.get_value(), 42);
        EXPECT_EQ(s.param("/mixer/osc1").get_value(), last_move);
        res.set_control(nullptr);
    }
}
