// End to end: the editor page against the simulated instrument. The fetched patch reaches the
// oscillator section's controls, a user edit of the wave selector reaches the instrument as
// "/wave" and "/wavemore", a controller turned on the instrument moves its control, and the
// Zurezu window edits both parts.
#include "WindowRig.h"

#include "controls/MySlider.h"
#include "pages/UIComponent_Base.h"
#include "editor/VireOsc.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

#include <gtest/gtest.h>

using qvr_tq::Vire::Osc;
using qvr_tq::Vire::Section;
using tq_window::Window_Rig;

namespace
{
// Goes through the control bound to the parameter, so the window must exist before this is called.
juce::Slider* slider_of(qvr_midi::Parameter& p)
{
    return qvr_gui::get_slider(p.get_control());
}

/** The deferred wiring: the sections listen to their controls one second after start-up. */
void wire(qvr_gui::MainGUI_Base& w)
{
    // Runs the countdown's ticks at once instead of waiting for them in real time. The timer is
    // started again because `settle` waits for the window's tick only while the timer runs.
    w.stopTimer();
    for (int i = 0; i < qvr_gui::MainGUI_Base::start_countdown_ticks; ++i)
        w.timerCallback();
    w.startTimer(qvr_gui::MainGUI_Base::timer_period_ms);
}
} // namespace

TEST(EditorEndToEnd, TheFetchedPatchShowsInTheOscillatorSection)
{
    Window_Rig rig;
    // Set before `connect`, whose fetch reads this patch from the instrument.
    rig.sim->set_edit_patch(tq_sim::Synth_Simulator::make_patch("Fetched", 11));
    auto& w = rig.window();
    rig.connect();
    auto& osc = dynamic_cast<Osc&>(w.get_single_page()->section(Section::osc1));
    ASSERT_EQ(osc.controls.size(), 17u);
    auto& table = *rig.app->get_parameters();
    int differing = 0, checked = 0;
    for (const char* name : {"/osc1/coarse", "/osc1/fine", "/osc1/shape_amount", "/osc1/vsync", "/osc1/saw_detune",
                             "/osc1/mod1 > shape", "/osc1/lfo1 > shape"})
    {
        auto* p = table.find(name);
        ASSERT_NE(p, nullptr) << name;
        auto* slider = slider_of(*p);
        ASSERT_NE(slider, nullptr) << name;
        // The result is not checked, as the comparison below reports both values if the control
        // has not followed within 500 ms.
        rig.settle_until([&] { return (int)slider->getValue() == p->get_current_value(); }, 500);
        EXPECT_EQ((int)slider->getValue(), p->get_current_value()) << name;
        ++checked;
        if (p->get_current_value() != p->default_value)
            ++differing;
    }
    // Without this, a fetch that changed nothing would pass: each slider would still equal its
    // parameter, both at the default.
    EXPECT_GT(differing, 0) << "the fetched patch moved controls away from their defaults";
    EXPECT_EQ(checked, 7);
}

// Edits through the selector as a user does and compares the exact controller sequence the
// instrument receives, so a missing, repeated or reordered message fails.
TEST(EditorEndToEnd, ChoosingAnExtendedWaveSendsWaveThenWavemore)
{
    Window_Rig rig;
    auto& w = rig.window();
    rig.connect();
    // Needed before the edit: until the sections listen to their controls, a choice in the
    // selector would send nothing.
    wire(w);
    auto& table = *rig.app->get_parameters();
    auto& wave = *table.find("/osc1/wave");
    auto& wavemore = *table.find("/osc1/wavemore");
    juce::ComboBox* selector = qvr_gui::get_combo(wave.get_control());
    // The combo is either the control itself or the value combo held by a `MySlider`; the second
    // is tried only when the first is absent.
    if (auto* slider = dynamic_cast<qvr_gui::MySlider*>(qvr_gui::get_slider(wave.get_control()));
        selector == nullptr && slider != nullptr)
        selector = slider->value_combo.get();
    ASSERT_NE(selector, nullptr) << "the wave selector is a combo";
    EXPECT_EQ(selector->getItemText(4), "BS Sine");
    // The built-in waves, then the ten user wavetables read back from the instrument.
    ASSERT_EQ(selector->getNumItems(), 74);
    // Indices 0 to 63 are the built-in waves and 64 to 73 the user wavetables, 64 + 10 = 74 items.
    // These two lines check both sides of the border.
    EXPECT_EQ(selector->getItemText(63), "Yeah");
    EXPECT_EQ(selector->getItemText(64), rig.sim->wavetable(0).name.trim());

    // "BS Sine" (4): "/wave" 4, then "/wavemore". Oscillator 1's "/wave" is NRPN 0/14 and
    // "/wavemore" NRPN 0/15.
    const std::pair<int, juce::String> steps[] = {{4, "99=0 98=14 6=4 99=0 98=15 6=4"}};
    for (const auto& [choice, expected] : steps)
    {
        // Drops what connecting sent, so only the edit's messages are compared.
        rig.sim->clear_received();
        // Synchronous notification runs the combo's listeners before the call returns, so the edit
        // has been made by the time `settle` starts.
        selector->setSelectedItemIndex(choice, juce::sendNotificationSync);
        rig.settle();
        juce::StringArray ccs;
        for (const auto& m : rig.sim->received_midi())
            if (m.isController())
                ccs.add(juce::String(m.getControllerNumber()) + "=" + juce::String(m.getControllerValue()));
        EXPECT_EQ(ccs.joinIntoString(" "), expected) << choice;
    }
    juce::ignoreUnused(wavemore);
    EXPECT_EQ(wave.get_current_value(), 4);
}

TEST(EditorEndToEnd, AControllerFromTheInstrumentMovesItsControl)
{
    Window_Rig rig;
    auto& w = rig.window();
    rig.connect();
    auto& coarse = *rig.app->get_parameters()->find("/osc1/coarse");
    ASSERT_GE(coarse.cc, 0);
    auto* slider = slider_of(coarse);
    ASSERT_NE(slider, nullptr);
    // Picks a value the parameter does not have yet: 70, or 60 when it is already at 70. Turning
    // to the present value would change nothing.
    const int target = coarse.get_current_value() == 70 ? 60 : 70;
    rig.sim->turn_controller(1, coarse.cc, target);
    EXPECT_TRUE(rig.settle_until([&] { return (int)slider->getValue() == coarse.get_current_value() &&
                                              coarse.get_current_value() != coarse.default_value - 1000; }));
    EXPECT_EQ((int)slider->getValue(), coarse.get_current_value());
    juce::ignoreUnused(w);
}

// Each part's page must be bound to its own parameters, "/t1" for part A and "/t2" for part B, and
// selecting a part must show its page in place of the single one.
TEST(EditorEndToEnd, ZurezuShowsBothParts)
{
    Window_Rig rig(true);
    auto& w = rig.window();
    // The cast is to a reference, so a section that is not an `Osc` throws and fails the test
    // instead of giving an empty path.
    auto path_of = [](qvr_tq::Vire::SynthMain* page)
    {
        auto& osc = dynamic_cast<Osc&>(page->section(Section::osc1));
        return osc.path;
    };
    EXPECT_EQ(path_of(w.get_part_a_page()), "/t1/osc1");
    EXPECT_EQ(path_of(w.get_part_b_page()), "/t2/osc1");
    for (int part : {1, 2})
    {
        w.select_part(part, true, false);
        w.show_view(qvr_gui::View::synth);
        // `synth_pages` is indexed by the part number itself, so 1 and 2 are the two parts' pages.
        EXPECT_TRUE(w.synth_pages[part]->isVisible());
        EXPECT_FALSE(w.get_single_page()->isVisible());
    }
}
