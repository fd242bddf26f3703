// The envelope display's value bubble really shown on a display (run under Xvfb).
#include "pages/EnvelopeDisplay.h"
#include "ControlsSupport.h"
#include "IntegrationSupport.h"
#include "TestSupport.h"

#include "core/AppState.h"

#include <gtest/gtest.h>

using qvr_gui::EnvelopeDisplay;
using qvr_tq::Vire::Mode;

namespace
{
struct Null_Listener : EnvelopeDisplay::Listener
{
    void delay_changed(int) override {}
    void attack_changed(int v) override { attack = v; }
    bool attack_level_changed(int) override { return false; }
    void ad_time_changed(int) override {}
    bool ad_level_changed(int) override { return false; }
    void hold_changed(int) override {}
    void decay_changed(int) override {}
    void sustain_changed(int) override {}
    void release_changed(int) override {}
    int attack = -1;
};
} // namespace

TEST(EnvelopeBubble, HoverShowsValuesAndTheBubbleGoesAfterTheMouseLeaves)
{
    tq_test::Sim_Instance s(Mode::vire);
    auto* state = s.app->get_app_state();
    tq_controls::Counting_Page page(s.app, "Page");
    page.setBounds(100, 100, 300, 200);
    EnvelopeDisplay d(&s.table());
    Null_Listener listener;
    d.listener = &listener;
    page.addAndMakeVisible(d);
    d.setBounds(10, 10, 204, 104);
    d.set_type(EnvelopeDisplay::ADSR);
    // Attack handle (3, 0) and decay handle (4, 0) overlap; the sustain handle is at (77, 0).
    d.attack = 10, d.decay = 5, d.sustain = 127, d.release = 50;
    page.addToDesktop(0);
    page.setVisible(true);
    juce::Image image(juce::Image::ARGB, 204, 104, true);
    {
        juce::Graphics g(image);
        d.paint(g);
    }

    auto move = [&d](float x, float y) { d.mouseMove(tq_controls::mouse_event(d, {x, y}, {})); };
    state->set_property("show_env_controls", false);
    move(78, 2);
    ASSERT_NE(d.get_popup(), nullptr);
    EXPECT_EQ(d.get_popup()->get_text(), "Sustain: 127");
    EXPECT_TRUE(d.get_popup()->isOnDesktop());
    // Over no handle the bubble goes at once.
    move(150, 80);
    EXPECT_EQ(d.get_popup(), nullptr);

    // With the stage controls shown only overlapping handles explain themselves.
    state->set_property("show_env_controls", true);
    move(78, 2);
    EXPECT_EQ(d.get_popup(), nullptr);
    move(6, 2);
    ASSERT_NE(d.get_popup(), nullptr);
    EXPECT_EQ(d.get_popup()->get_text(), "Attack: 10; Decay: 5 (SHIFT to drag)");

    // A drag step refreshes the text with the listener's new value source.
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const juce::Point<float> p(6, 2);
    d.mouseDown(tq_controls::mouse_event(d, p, left, p));
    d.mouseDrag(tq_controls::mouse_event(d, p, left, p, true));
    d.mouseDrag(tq_controls::mouse_event(d, {25, 2}, left, p, true));
    EXPECT_EQ(listener.attack, 63);
    EXPECT_EQ(d.get_popup()->get_text(), "Attack: 10");
    d.mouseUp(tq_controls::mouse_event(d, {25, 2}, {}, p, true));

    // Leaving the display: gone 500 ms later.
    d.mouseExit(tq_controls::mouse_event(d, {250, 2}, {}));
    EXPECT_NE(d.get_popup(), nullptr);
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return d.get_popup() == nullptr; }));
    page.removeFromDesktop();
}
