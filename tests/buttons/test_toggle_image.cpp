// The toggle button's mapping clicks and overlay, and the image button's long press.
#include "ButtonsSupport.h"
#include "IntegrationSupport.h"

#include "controls/MyToggleButton.h"
#include "params/Parameter.h"

#include <gtest/gtest.h>

using qvr_gui::MyImageButton;
using qvr_gui::MyToggleButton;
using tq_buttons::click;
using tq_buttons::Click_Counter;

namespace
{
// Counts the long-press reports. The counters start at zero and the test reads them as running
// totals, so each later expectation includes what earlier steps added.
struct Long_Press_Listener : qvr_gui::Touch_Base::Listener
{
    bool long_press_clicked(juce::Component*) override
    {
        ++clicked;
        return true;
    }
    void long_press_released(juce::Component*) override { ++released; }
    bool long_press_operation(juce::Component*, const juce::String&) override { return false; }
    int clicked = 0, released = 0;
};

juce::Image painted(juce::Component& c)
{
    // The last argument clears the image, so a pixel the component leaves unpainted reads as 0.
    // The overlay test relies on this for mode 6.
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    c.paintEntireComponent(g, false);
    return image;
}
} // namespace

TEST(ToggleButton, MappingClicksNeedAListableParameterAndSwallowTheRelease)
{
    qvr_midi::Parameter unlisted("/test/unlisted"), listed("/test/listed");
    // Both parameters are plain apart from this flag, so the different outcomes of the first two
    // clicks can only come from it.
    unlisted.listable = false;
    MyToggleButton b("Hold");
    b.setBounds(0, 0, 60, 20);
    b.setVisible(true);
    tq_buttons::Recording_Target target;
    Click_Counter counter(b);

    b.set_parameter(&unlisted);
    b.set_mapping(&target, 1, false);
    click(b);
    EXPECT_FALSE(b.getToggleState());
    EXPECT_FALSE(b.map_state);
    EXPECT_TRUE(target.calls.isEmpty());
    EXPECT_EQ(counter.clicks, 0);
    // The flag must be down again after the release, and the same press must not have fallen
    // through to an ordinary toggle either.
    EXPECT_FALSE(b.swallow_mouse_up);

    b.set_parameter(&listed);
    click(b);
    EXPECT_TRUE(b.map_state);
    // The click flips the mapping state from false to true and reports mode 1 with the new state.
    // The button's own toggle state stays untouched.
    EXPECT_EQ(target.calls.joinIntoString(";"), "Hold,1,1,0");
    EXPECT_FALSE(b.getToggleState());

    b.set_mapping(&target, 0, false);
    click(b);
    // Mode 0 is reported as -1 with state 0. Index 1 shows that the earlier click added exactly
    // one call.
    EXPECT_EQ(target.calls[1], "Hold,-1,0,0");

    b.set_mapping(nullptr, 0, false);
    click(b);
    EXPECT_TRUE(b.getToggleState());
    // A total of 1 also proves that neither of the two mapping clicks before reached the click
    // listener.
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_EQ(b.get_min(), 0);
    EXPECT_EQ(b.get_max(), 1);
}

TEST(ToggleButton, MappingOverlayByModeAndState)
{
    MyToggleButton b({});
    b.setBounds(0, 0, 60, 20);
    tq_buttons::Recording_Target target;
    // Sets the mapping, repaints into a fresh image and reads the pixel at (50, 10), in the right
    // part of the 60 x 20 button.
    const auto probe = [&](int mode, bool state)
    {
        b.set_mapping(&target, mode, state);
        return tq_controls::argb(painted(b), 50, 10);
    };
    // Mode 9 is the selected colour whatever the state; modes 1 and 2 dim an unselected button.
    EXPECT_TRUE(tq_controls::near(probe(9, false), 0xa08080ffu));
    EXPECT_TRUE(tq_controls::near(probe(9, true), 0xa08080ffu));
    EXPECT_TRUE(tq_controls::near(probe(1, false), 0xb0404040u));
    EXPECT_TRUE(tq_controls::near(probe(2, true), 0xa08080ffu));
    // Mode 6 paints no overlay: the pixel is still the cleared 0.
    EXPECT_EQ(probe(6, false), 0u);
}

TEST(ImageButton, LongPressOnlyInTouchLayouts)
{
    Long_Press_Listener listener;
    MyImageButton b("Logo", &listener);
    b.setBounds(0, 0, 40, 40);
    b.setVisible(true);
    Click_Counter counter(b);
    EXPECT_EQ(b.long_press_ms, 300);
    EXPECT_TRUE(b.long_press_enabled);

    // Desktop: never armed, every release clicks.
    tq_buttons::press(b);
    EXPECT_FALSE(b.isTimerRunning(qvr_gui::Touch_Base::long_press_timer));
    tq_buttons::release(b);
    EXPECT_EQ(counter.clicks, 1);

    // Holds for the rest of the test, so both presses below run in the touch layout.
    tq_controls::Layout_Scope tablet(true);
    // A release before the time: the timer stops and the release clicks.
    tq_buttons::press(b);
    EXPECT_TRUE(b.isTimerRunning(qvr_gui::Touch_Base::long_press_timer));
    tq_buttons::release(b);
    EXPECT_FALSE(b.isTimerRunning(qvr_gui::Touch_Base::long_press_timer));
    EXPECT_EQ(counter.clicks, 2);
    EXPECT_EQ(listener.clicked, 0);

    // The time passes: one long press, and the release does not click.
    tq_buttons::press(b);
    // Calls the timer's callback directly instead of waiting 300 ms, which keeps the test
    // independent of real time.
    b.timerCallback(qvr_gui::Touch_Base::long_press_timer);
    tq_buttons::release(b);
    EXPECT_EQ(listener.clicked, 1);
    EXPECT_EQ(listener.released, 1);
    EXPECT_EQ(counter.clicks, 2);
    // The release resets the flag, so the next press starts afresh.
    EXPECT_FALSE(b.long_press_fired);
    EXPECT_FALSE(b.isDown());
}
