// Moves the user makes in one place that move parameters elsewhere, in the standalone window as
// the product composes it, with the simulated synthesizer on the MIDI port: a drag on an XY pad
// moves its two parameters, and with "A + B" on a Zurezu's part A knob moves part B's too. What
// the synthesizer receives and what the parameters' own controls draw are checked.
#include "DisplayFrame.h"
#include "DoorWalk.h"
#include "StartedProduct.h"
#include "WindowTicks.h"

#include "doubles/InMemoryMidiDevices.h"
#include "doubles/ScriptedDialogs.h"
#include "modulation/XYPanel.h"
#include "pages/UIComponent_Section.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "platform/midi/MidiDevices.h"
#include "SynthSimulator.h"
#include "window/Doors.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using tq_product::wait_for;

// Named apart: the test files of this program are compiled together.
namespace user_moves
{
/** The product started in a data folder of the test's own, its MIDI ports in memory; the
    simulated synthesizer joins them with connect(). */
class ProductUserMoves : public tq_product::Started_Product
{
public:
    ProductUserMoves() { install_dialogs<qvr_platform::ScriptedDialogs>(); }
    ~ProductUserMoves() override
    {
        // The program goes before the ports it has open.
        quit();
    }

    /** Plugs the simulated synthesizer of `mode` in (the port the program opens). */
    void connect(tq_sim::Mode mode)
    {
        sim = std::make_unique<tq_sim::Synth_Simulator>(devices, "Vire", mode);
    }

    /** Starts the program (help put away) and waits until it has met the synthesizer and wired its
        controls. */
    tq_product::Product_Window& start()
    {
        auto& product = launch_without_help();
        wait_for([&] { return sim->count_received(0x40) > 0; },
                 "the program to ask the synthesizer for its patch", 10000);
        wait_for([&] { return product.window().are_presets_loaded(); }, "the program to be ready", 10000);
        tq_test::run_to_control_wiring(product.window());
        return product;
    }

    /** The parameter at `path`; fails the test when the table has none. */
    qvr_midi::Parameter& param(const juce::String& path)
    {
        auto* p = product().window().get_app()->get_parameters()->find(path);
        EXPECT_NE(p, nullptr) << path;
        if (p == nullptr)
            throw std::runtime_error(("no parameter " + path).toStdString());
        return *p;
    }

    /** The knob of the parameter at `path`. */
    juce::Slider* knob_of(const juce::String& path)
    {
        return qvr_gui::get_labelled_slider(param(path).get_control());
    }

    /** The controllers the synthesizer received, as "channel:number=value". */
    juce::StringArray received_controllers(int number) const
    {
        juce::StringArray out;
        for (const auto& m : sim->received_midi())
            if (m.isController() && m.getControllerNumber() == number)
                out.add(juce::String(m.getChannel()) + ":" + juce::String(number) + "=" +
                        juce::String(m.getControllerValue()));
        return out;
    }

    /** The last value of controller `number` on `channel` the synthesizer received, or -1. */
    int last_received(int channel, int number) const
    {
        int last = -1;
        for (const auto& m : sim->received_midi())
            if (m.isController() && m.getChannel() == channel && m.getControllerNumber() == number)
                last = m.getControllerValue();
        return last;
    }

    /** Opens "XY / Performance", assigns attack to the first pad's X and sustain to its Y and
        finds their knobs; answers that pad, or null (a failure of the test). */
    qvr_gui::XYPad* pad_with_attack_and_sustain(tq_product::Product_Window& product)
    {
        const auto& row = qvr_gui::window_doors()[(size_t)qvr_gui::Door_Id::side_xy_and_perform];
        EXPECT_TRUE(product.window().offers(row.offer)) << "the Vire's window offers the XY pads";
        const auto clicked = tq_product::walk_doors(product, {&row}, "side panel", {});
        EXPECT_EQ(clicked.size(), 1);
        auto* panel = first_showing<qvr_gui::XYPanel>();
        EXPECT_NE(panel, nullptr) << "the XY panel shows";
        if (panel == nullptr)
            return nullptr;
        auto& pad = panel->get_unit(0).get_pad();
        EXPECT_EQ(tq_product::why_not_reachable(pad), "");
        const bool x = panel->assign(false, 0, 0, param("/env1/attack").long_display_name);
        const bool y = panel->assign(false, 0, 1, param("/env1/sustain").long_display_name);
        EXPECT_TRUE(x && y) << "attack and sustain take the pad's axes";
        attack_knob = knob_of("/env1/attack");
        sustain_knob = knob_of("/env1/sustain");
        EXPECT_NE(attack_knob, nullptr);
        EXPECT_NE(sustain_knob, nullptr);
        return x && y && attack_knob != nullptr && sustain_knob != nullptr ? &pad : nullptr;
    }

    /** Checks that both knobs come to draw something else than `attack_drawn` and
        `sustain_drawn` on the screen. */
    void expect_knobs_drew_anew(const juce::Image& attack_drawn, const juce::Image& sustain_drawn);

    juce::Slider* attack_knob = nullptr;  ///< attack's knob, once the pad is assigned
    juce::Slider* sustain_knob = nullptr; ///< sustain's knob, once the pad is assigned

    qvr_platform::InMemoryMidiDevices devices{qvr_platform::InMemoryMidiDevices::Delivery::threaded};
    qvr_platform::ScopedMidiDeviceService scoped{devices};
    std::unique_ptr<tq_sim::Synth_Simulator> sim;
};

/** Whether two pictures differ in any pixel (a picture not taken counts as different). */
bool differ(const juce::Image& a, const juce::Image& b)
{
    return !a.isValid() || !b.isValid() || !tq_test::same_pixels(a, b);
}

void ProductUserMoves::expect_knobs_drew_anew(const juce::Image& attack_drawn, const juce::Image& sustain_drawn)
{
    EXPECT_TRUE(
        tq_product::eventually([&] { return differ(attack_drawn, tq_product::screen_pixels(*attack_knob)); }))
        << "the attack knob drew its new value";
    EXPECT_TRUE(tq_product::eventually(
        [&] { return differ(sustain_drawn, tq_product::screen_pixels(*sustain_knob)); }))
        << "the sustain knob drew its new value";
}
} // namespace user_moves

using user_moves::ProductUserMoves;

// "XY / Performance", attack on the first pad's X and sustain on its Y, a drag from the pad's centre
// to its top right corner: the synthesizer receives both controllers (attack 86, sustain 88) in the
// order the pad moves them, ending near the top of their ranges, and both knobs show the values
// the synthesizer holds last.
TEST_F(ProductUserMoves, ADragOnTheXYPadMovesItsParametersAndTheirKnobs)
{
    using namespace user_moves;
    connect(tq_sim::Mode::vire);
    auto& product = start();
    auto* assigned = pad_with_attack_and_sustain(product);
    ASSERT_NE(assigned, nullptr);
    auto& pad = *assigned;

    auto& attack = param("/env1/attack");
    auto& sustain = param("/env1/sustain");
    const int attack_before = attack.get_current_value(), sustain_before = sustain.get_current_value();
    // The synth page beside the side panel shows both knobs.
    ASSERT_EQ(tq_product::why_not_reachable(*attack_knob), "");
    ASSERT_EQ(tq_product::why_not_reachable(*sustain_knob), "");
    const auto attack_drawn = tq_product::screen_pixels(*attack_knob);
    const auto sustain_drawn = tq_product::screen_pixels(*sustain_knob);

    sim->clear_received();
    const auto inside = pad.getLocalBounds().reduced(4);
    drag(pad, inside.getCentre(), {inside.getRight(), inside.getY()}, 12);
    wait_for(
        [&]
        {
            return last_received(1, 86) == attack.get_current_value() &&
                   last_received(1, 88) == sustain.get_current_value();
        },
        "the synthesizer to receive the pad's last values");

    const auto attacks = received_controllers(86), sustains = received_controllers(88);
    ASSERT_FALSE(attacks.isEmpty()) << "the drag moved attack";
    ASSERT_FALSE(sustains.isEmpty()) << "the drag moved sustain";
    // Up and to the right: both go up, to near the top of their ranges.
    const int attack_after = last_received(1, 86), sustain_after = last_received(1, 88);
    EXPECT_GT(attack_after, attack_before);
    EXPECT_GT(sustain_after, sustain_before);
    EXPECT_GE(attack_after, attack.max - (attack.max - attack.min) / 8) << attacks.joinIntoString(" ");
    EXPECT_GE(sustain_after, sustain.max - (sustain.max - sustain.min) / 8) << sustains.joinIntoString(" ");
    // Each step of the drag sends X before Y: the first message is attack's.
    for (const auto& m : sim->received_midi())
        if (m.isController() && (m.getControllerNumber() == 86 || m.getControllerNumber() == 88))
        {
            EXPECT_EQ(m.getControllerNumber(), 86) << "X moves first";
            break;
        }
    // The knobs show what the synthesizer holds, and draw it.
    EXPECT_EQ((int)attack_knob->getValue(), attack_after);
    EXPECT_EQ((int)sustain_knob->getValue(), sustain_after);
    expect_knobs_drew_anew(attack_drawn, sustain_drawn);
}

// "XY / Performance", attack on the first pad's X and sustain on its Y: the host (or the remote
// application) moves the pad's host-side parameters "perf/xy1/x" to 100 and "perf/xy1/y" to 30. The
// synthesizer receives attack 100 (controller 86) and sustain 30 (controller 88) once each, both
// knobs show and draw them, and the dot is drawn where those values put it: X (int)(E × 100/127)
// from the left, Y (int)(E × 30/127) up from the bottom.
TEST_F(ProductUserMoves, HostAutomationOfThePadMovesItsParametersTheKnobsAndTheDot)
{
    using namespace user_moves;
    connect(tq_sim::Mode::vire);
    auto& product = start();
    auto* assigned = pad_with_attack_and_sustain(product);
    ASSERT_NE(assigned, nullptr);
    auto& pad = *assigned;
    auto& attack = param("/env1/attack");
    auto& sustain = param("/env1/sustain");
    ASSERT_NE(attack.get_current_value(), 100);
    ASSERT_NE(sustain.get_current_value(), 30);
    const auto attack_drawn = tq_product::screen_pixels(*attack_knob);
    const auto sustain_drawn = tq_product::screen_pixels(*sustain_knob);
    auto* host_x = pad.get_auto_parameter(0);
    auto* host_y = pad.get_auto_parameter(1);
    ASSERT_NE(host_x, nullptr);
    ASSERT_NE(host_y, nullptr);
    ASSERT_EQ(host_x->max, 127) << "the host side takes attack's range";

    sim->clear_received();
    // The value the host bridge and the remote application give the host-side parameters.
    host_x->set_val(100, false, true);
    host_y->set_val(30, false, true);
    wait_for([&] { return last_received(1, 86) == 100 && last_received(1, 88) == 30; },
             "the synthesizer to receive both values");
    tq_product::drain();
    EXPECT_EQ(received_controllers(86).joinIntoString(" "), "1:86=100");
    EXPECT_EQ(received_controllers(88).joinIntoString(" "), "1:88=30");
    EXPECT_EQ(attack.get_current_value(), 100);
    EXPECT_EQ(sustain.get_current_value(), 30);
    EXPECT_TRUE(attack.is_dirty() && sustain.is_dirty()) << "the moves are edits of the patch";

    EXPECT_EQ((int)attack_knob->getValue(), 100);
    EXPECT_EQ((int)sustain_knob->getValue(), 30);
    expect_knobs_drew_anew(attack_drawn, sustain_drawn);
    // The dot on the screen, in the pad's own pixels (the window may be zoomed).
    const int e = pad.get_extent();
    ASSERT_GT(e, 0);
    const juce::Point<int> expected((int)(e * 100 / 127.0), e - (int)(e * 30 / 127.0));
    juce::Point<int> shown;
    EXPECT_TRUE(tq_product::eventually(
        [&]
        {
            const auto screen = tq_product::screen_pixels(pad);
            const double scale = screen.getWidth() / (double)pad.getWidth();
            const auto found = tq_test::square_in(screen, pad.dot_colour, 7);
            shown = {juce::roundToInt(found.x / scale), juce::roundToInt(found.y / scale)};
            return std::abs(shown.x - expected.x) <= 1 && std::abs(shown.y - expected.y) <= 1;
        }))
        << "the dot shows at " << shown.toString() << ", not " << expected.toString();
}

// A Zurezu's multi, the User view opened once and "A + B" on: turning part A's filter resonance (controller
// 79, part A on channel 2) sends every step to part B as well (channel 3), right after part A's, and part B's
// knob draws the new value when the user turns to part B.
TEST_F(ProductUserMoves, WithBothPartsOnAPartAKnobMovesPartBToo)
{
    using namespace user_moves;
    choose_synth("Zurezu");
    if (HasFatalFailure())
        return;
    connect(tq_sim::Mode::zurezu);
    auto& product = start();
    // "A + B" writes the setting that the User view's page makes when the user first opens it.
    tick_perform();
    click_view("User");
    auto* state = product.window().get_app()->get_app_state();
    wait_for([&] { return state->get_int_setting("select_control_all") == 0; },
             "the User view to make its setting");
    click_view("Back");
    click_view(qvr_gui::caption_of(qvr_gui::Door_Id::synth));
    auto* multi = text_button("Multi");
    ASSERT_NE(multi, nullptr) << "the Zurezu's window offers \"Multi\"";
    product.click(*multi);
    wait_for([&] { return text_button("Single") != nullptr; }, "\"Multi\" to switch to the multi");

    // Part B's knob as it is drawn before the turn.
    auto* part_b = text_button("Part B");
    ASSERT_NE(part_b, nullptr);
    product.click(*part_b);
    auto* knob_b = knob_of("/t2/filter/res");
    ASSERT_NE(knob_b, nullptr);
    wait_for([&] { return tq_product::why_not_reachable(*knob_b).isEmpty(); }, "part B's knob to show");
    const auto drawn_before = tq_product::screen_pixels(*knob_b);
    auto* part_a = text_button("Part A");
    ASSERT_NE(part_a, nullptr);
    product.click(*part_a);

    auto* both = text_button("A + B");
    ASSERT_NE(both, nullptr) << "the multi offers \"A + B\"";
    product.click(*both);
    ASSERT_TRUE(both->getToggleState());
    ASSERT_EQ(state->get_int_setting("select_control_all"), 1) << "\"A + B\" is on";

    auto& res_a = param("/t1/filter/res");
    auto& res_b = param("/t2/filter/res");
    auto* knob_a = knob_of("/t1/filter/res");
    ASSERT_NE(knob_a, nullptr);
    wait_for([&] { return tq_product::why_not_reachable(*knob_a).isEmpty(); }, "part A's knob to show");
    // Part B starts elsewhere than where the turn ends.
    const int start_a = res_a.get_current_value();
    sim->clear_received();
    turn(*knob_a, 40);
    ASSERT_NE(res_a.get_current_value(), start_a) << "the drag turned part A's knob";
    const int turned = (int)knob_a->getValue();
    wait_for([&] { return last_received(3, 79) == turned; }, "part B's resonance to reach the synthesizer");

    // Every step goes to part A, then at once to part B with the same value.
    const auto sent = received_controllers(79);
    ASSERT_FALSE(sent.isEmpty());
    ASSERT_EQ(sent.size() % 2, 0) << sent.joinIntoString(" ");
    for (int i = 0; i < sent.size(); i += 2)
    {
        EXPECT_TRUE(sent[i].startsWith("2:")) << sent.joinIntoString(" ");
        EXPECT_EQ(sent[i + 1], "3:" + sent[i].fromFirstOccurrenceOf(":", false, false))
            << sent.joinIntoString(" ");
    }
    EXPECT_EQ(last_received(2, 79), turned);
    EXPECT_EQ(res_b.get_current_value(), res_a.get_current_value());
    EXPECT_TRUE(res_b.is_dirty()) << "part B's resonance counts as an edit";

    // Part B's knob shows and draws the value.
    product.click(*part_b);
    wait_for([&] { return tq_product::why_not_reachable(*knob_b).isEmpty(); }, "part B's knob to show");
    EXPECT_EQ((int)knob_b->getValue(), turned);
    EXPECT_TRUE(
        tq_product::eventually([&] { return differ(drawn_before, tq_product::screen_pixels(*knob_b)); }))
        << "part B's knob drew the new value";
}
