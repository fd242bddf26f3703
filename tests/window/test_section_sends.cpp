// End to end: what the instrument hears when the editor page's own oscillator section changes
// values as a group (Init, Reset, Copy and Paste through the keys and the header menu ids), and
// when its wave selector picks a basic wave.
#include "WindowRig.h"

#include "controls/MySlider.h"
#include "editor/VireOsc.h"
#include "pages/UIComponent_Base.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

#include <gtest/gtest.h>

using qvr_tq::Vire::Osc;
using qvr_tq::Vire::Section;
using tq_window::Window_Rig;

namespace
{
/** The deferred wiring: the sections listen to their controls one second after start-up. */
void wire_sends(qvr_gui::MainGUI_Base& w)
{
    w.stopTimer();
    for (int i = 0; i < qvr_gui::MainGUI_Base::start_countdown_ticks; ++i)
        w.timerCallback();
    w.startTimer(qvr_gui::MainGUI_Base::timer_period_ms);
}

/** The controller messages the instrument received since the last call, as "cc=value". */
juce::String received_ccs(Window_Rig& rig)
{
    rig.settle();
    juce::StringArray ccs;
    for (const auto& m : rig.sim->received_midi())
        if (m.isController())
            ccs.add(juce::String(m.getControllerNumber()) + "=" + juce::String(m.getControllerValue()));
    return ccs.joinIntoString(" ");
}

/** What the instrument received since the last call: controllers, and the number of SysEx
    messages as "+N sysex". */
juce::String received(Window_Rig& rig)
{
    auto ccs = received_ccs(rig);
    const auto sysex = rig.sim->received_sysex().size();
    rig.sim->clear_received();
    return sysex == 0 ? ccs : ccs + " +" + juce::String((int)sysex) + " sysex";
}

/** A paired controller's two messages for a wire value (first 7 bits, then the last bit). */
juce::String pair(int cc, int wire)
{
    return juce::String(cc) + "=" + juce::String(wire >> 1) + " " + juce::String(cc + 32) + "=" +
           juce::String((wire & 1) << 6);
}

struct Osc_Rig
{
    Osc_Rig()
    {
        rig.connect();
        wire_sends(rig.window());
        osc = &dynamic_cast<Osc&>(rig.window().get_single_page()->section(Section::osc1));
        received(rig);
    }
    qvr_midi::Parameter& param(const juce::String& path) { return *rig.app->get_parameters()->find(path); }
    juce::Slider& slider(const juce::String& path) { return *qvr_gui::get_slider(param(path).get_control()); }
    bool key(int code, juce::ModifierKeys mods = {}, juce::juce_wchar c = 0)
    {
        return osc->keyPressed(juce::KeyPress(code, mods, c), osc);
    }

    Window_Rig rig;
    Osc* osc = nullptr;
};
} // namespace

TEST(SectionSends, InitResetAndPasteSendEachChangedValueAsItsController)
{
    Osc_Rig r;
    auto& rig = r.rig;
    // Oscillator 1 (the instrument's controller table): coarse CC 14 pair, -128..127 sent 0..255; fine CC 15 pair,
    // -100..100 sent 28..228; shape amount CC 12, -64..63 sent 0..127; defaults 0.
    const int coarse = r.param("/osc1/coarse").get_value();
    const int shape = r.param("/osc1/shape_amount").get_value();
    ASSERT_TRUE(coarse != 0 || shape != 0) << "the fetched patch differs from the defaults";

    // Init (key I): the values it changed, as their controllers, in list order; no patch image.
    ASSERT_TRUE(r.key('I', {}, 'i'));
    const auto init = received(rig);
    EXPECT_EQ(init.contains(pair(14, 128)), coarse != 0) << init;
    EXPECT_EQ(init.contains("12=64"), shape != 0) << init;
    EXPECT_FALSE(init.contains("sysex")) << init;
    EXPECT_EQ(r.param("/osc1/coarse").get_value(), 0);
    EXPECT_TRUE(r.key('I', {}, 'i'));
    EXPECT_EQ(received(rig), "") << "nothing changed, nothing sent";

    // Reset (the header menu's id 6): exactly the edited values go back to the stored ones
    // (the defaults Init stored).
    r.slider("/osc1/coarse").setValue(10, juce::sendNotificationSync);
    r.slider("/osc1/fine").setValue(-20, juce::sendNotificationSync);
    r.slider("/osc1/shape_amount").setValue(5, juce::sendNotificationSync);
    EXPECT_EQ(received(rig), pair(14, 138) + " " + pair(15, 108) + " 12=69");
    r.osc->process_menu(6);
    EXPECT_EQ(received(rig), pair(14, 128) + " " + pair(15, 128) + " 12=64");
    EXPECT_EQ(r.param("/osc1/fine").get_value(), 0);

    // Copy, Reset with Ctrl+R, Paste (key P, at once on the desktop): the pasted edit reaches
    // the instrument.
    r.slider("/osc1/coarse").setValue(40, juce::sendNotificationSync);
    EXPECT_EQ(received(rig), pair(14, 168));
    EXPECT_TRUE(r.key('C', {}, 'c'));
    EXPECT_TRUE(r.key('R', juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(r.param("/osc1/coarse").get_value(), 0);
    EXPECT_EQ(received(rig), pair(14, 128));
    EXPECT_TRUE(r.key('P', {}, 'p'));
    EXPECT_EQ(received(rig), pair(14, 168));
    EXPECT_EQ(r.param("/osc1/coarse").get_value(), 40);
}

TEST(SectionSends, TheWaveSelectorShowsTheWaveAndEveryBasicWaveReachesTheInstrument)
{
    Osc_Rig r;
    auto& rig = r.rig;
    auto& wave = r.param("/osc1/wave");
    auto* slider = dynamic_cast<qvr_gui::MySlider*>(qvr_gui::get_slider(wave.get_control()));
    ASSERT_NE(slider, nullptr);
    auto* selector = slider->value_combo.get();
    ASSERT_NE(selector, nullptr);
    // The built-in waves and the instrument's ten user wavetables: one name per value 0..73.
    ASSERT_EQ(selector->getNumItems(), 74);
    // The selector names the patch's wave.
    EXPECT_EQ(selector->getSelectedItemIndex(), wave.get_current_value());

    // "/wave" is NRPN 0:14 on oscillator 1: Sin 0, Tri 1, Saw 2, Sq 3.
    for (int choice : {1, 2, 0, 3, 1})
    {
        if (choice == wave.get_current_value())
            continue;
        selector->setSelectedItemIndex(choice, juce::sendNotificationSync);
        EXPECT_EQ(received(rig), "99=0 98=14 6=" + juce::String(choice)) << selector->getItemText(choice);
        EXPECT_EQ(wave.get_current_value(), choice);
        EXPECT_EQ(selector->getSelectedItemIndex(), choice);
    }
    EXPECT_EQ(selector->getText(), "Tri");
}
