// The activity lamp and the patch colour swatch with its picker.
#include "ButtonsSupport.h"
#include "TestSupport.h"

#include "controls/Indicator.h"
#include "controls/PatchColourButton.h"

#include <gtest/gtest.h>

#include <thread>

using qvr_gui::Indicator;
using qvr_gui::PatchColourButton;

namespace
{
juce::Image painted_widget(juce::Component& c)
{
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    c.paintEntireComponent(g, false);
    return image;
}

juce::Array<juce::Colour> ten_colours()
{
    juce::Array<juce::Colour> colours;
    for (int i = 0; i < 10; ++i)
        colours.add(juce::Colour((juce::uint8)(20 * i), 0, (juce::uint8)(200 - 20 * i)));
    return colours;
}
} // namespace

TEST(Indicator, LitColourAndRestartedPeriod)
{
    Indicator lamp;
    lamp.setBounds(0, 0, 10, 10);
    EXPECT_EQ(tq_controls::argb(painted_widget(lamp), 5, 5), 0xff555555u);
    lamp.trigger();
    EXPECT_TRUE(lamp.is_lit());
    EXPECT_EQ(tq_controls::argb(painted_widget(lamp), 5, 5), 0xff008000u);

    // A second trigger 100 ms later restarts the period: the lamp goes out no earlier than
    // 150 ms after it (a timer never fires early).
    tq_test::pump_messages(100); // the time between the triggers: a pace, not a wait
    lamp.trigger();
    const auto second = juce::Time::getMillisecondCounterHiRes();
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return !lamp.is_lit(); }));
    EXPECT_GE(juce::Time::getMillisecondCounterHiRes() - second, 149.0);
    EXPECT_EQ(tq_controls::argb(painted_widget(lamp), 5, 5), 0xff555555u);
}

TEST(Indicator, TriggersFromAnotherThreadReachTheMessageThreadAndOutliveTheLamp)
{
    auto lamp = std::make_unique<Indicator>();
    lamp->period_ms = 50;
    std::thread([&] { lamp->trigger(); }).join();
    EXPECT_TRUE(lamp->is_lit());
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return !lamp->is_lit(); }));

    // A lamp deleted while a trigger from a MIDI thread is still queued: the queued call does
    // nothing.
    std::thread([&] { lamp->trigger(); }).join();
    lamp.reset();
    tq_test::settle();
}

TEST(PatchColourButton, ChoosingReportsValuesAndDrawingClampsTheIndex)
{
    PatchColourButton button;
    button.setBounds(0, 0, 20, 20);
    button.colours = ten_colours();
    std::vector<int> values;
    button.on_change = [&](int v) { values.push_back(v); };
    EXPECT_TRUE(painted_widget(button).isValid());

    auto picker = button.make_picker();
    picker->on_pick(9);
    EXPECT_EQ(values, (std::vector<int>{10}));
    EXPECT_EQ(button.index, 9);

    button.set_value(11, false); // beyond the table: the last colour is drawn
    EXPECT_EQ(button.index, 10);
    EXPECT_EQ(tq_controls::argb(painted_widget(button), 10, 10), button.colours[9].getARGB());
    button.set_value(1, false);
    EXPECT_EQ(tq_controls::argb(painted_widget(button), 10, 10), button.colours[0].getARGB());
    // The outer square at alpha 0x40.
    EXPECT_TRUE(tq_controls::near(tq_controls::argb(painted_widget(button), 2, 10),
                                  button.colours[0].withAlpha((juce::uint8)0x40).getARGB()));

    PatchColourButton empty;
    empty.setBounds(0, 0, 20, 20);
    EXPECT_EQ(tq_controls::argb(painted_widget(empty), 10, 10), 0u);
}

TEST(PatchColourButton, PickerSizeHitsAndHover)
{
    auto colours = ten_colours();
    colours.removeLast();
    PatchColourButton::Picker picker(colours, 2);
    EXPECT_EQ(picker.getWidth(), 208);
    EXPECT_EQ(picker.getHeight(), 52);
    std::vector<int> picks;
    picker.on_pick = [&](int i) { picks.push_back(i); };
    picker.mouseUp(tq_controls::mouse_event(picker, {5, 30}, {}));
    picker.mouseUp(tq_controls::mouse_event(picker, {30, 30}, {}));
    EXPECT_EQ(picks, (std::vector<int>{8}));

    picker.mouseMove(tq_controls::mouse_event(picker, {60, 5}, {}));
    EXPECT_EQ(picker.hovered, 2);
    EXPECT_EQ(picker.getTooltip(), "Colour 3");
    picker.mouseMove(tq_controls::mouse_event(picker, {30, 30}, {}));
    EXPECT_EQ(picker.hovered, -1);
    EXPECT_EQ(picker.getTooltip(), "");
    picker.mouseMove(tq_controls::mouse_event(picker, {30, 5}, {}));
    picker.mouseExit(tq_controls::mouse_event(picker, {30, 5}, {}));
    EXPECT_EQ(picker.hovered, -1);

    // Selected swatch framed in white, hovered in grey.
    picker.hovered = 1;
    const auto image = painted_widget(picker);
    EXPECT_EQ(tq_controls::argb(image, 26 * 2 + 2, 12) | 0xff000000u, 0xffffffffu);
    EXPECT_EQ(tq_controls::argb(image, 26 * 1 + 2, 12) | 0xff000000u, 0xff808080u);
    EXPECT_EQ(tq_controls::argb(image, 26 * 1 + 10, 12), colours[1].getARGB());
}
