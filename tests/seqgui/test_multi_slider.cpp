// The multi-slider lane: bars set by synthesized clicks and drags on the panel (plain, fine and
// bipolar), value labels typed into, the step-switch row, and painting.
#include "CombosSupport.h"
#include "SeqGuiSupport.h"

#include <gtest/gtest.h>

using qvr_gui::MultiSlider;
using tq_seqgui::Lane_Fixture;

namespace
{
/** Centre x of bar `i` of the panel. */
float bar_x(const qvr_gui::MultiSliderPanel& p, int i)
{
    return (float)(p.bar_left[(size_t)i] + p.bar_right[(size_t)i]) * 0.5f;
}
} // namespace

TEST(MultiSlider, LabelsFollowTheStepCount)
{
    Lane_Fixture f;
    f.lane.set_steps(17);
    EXPECT_FALSE(f.lane.labels_shown);
    EXPECT_TRUE(f.lane.labels.empty());
    EXPECT_EQ(f.lane.panel.num_bars, 17);

    f.lane.set_steps(16);
    ASSERT_EQ(f.lane.labels.size(), 16u);
    EXPECT_EQ(f.lane.labels.front()->getName(), "Val0");
    EXPECT_EQ(f.lane.labels.back()->getName(), "Val15");
    EXPECT_EQ(f.lane.panel.active_bars, 16);
}

TEST(MultiSlider, ClicksOnAUnipolarBarSetAndReportItsValue)
{
    Lane_Fixture f;
    auto& p = f.lane.panel;
    const float x = bar_x(p, 3);
    struct Case
    {
        float y;
        int value;
        bool reported;
    };
    // 75 / 100 x 127 = 95.25; the top gives the maximum, below the bottom the minimum; the same
    // spot again leaves the height as it is and reports nothing.
    const Case cases[] = {{25.0f, 95, true}, {0.0f, 127, true}, {150.0f, 0, true}, {150.0f, 0, false}};
    for (const auto& c : cases)
    {
        f.recorder.calls.clear();
        f.press(x, c.y);
        EXPECT_EQ(p.values[3], c.value) << c.y;
        if (c.reported)
            EXPECT_EQ(f.recorder.calls.joinIntoString(";"), "value 3 " + juce::String(c.value)) << c.y;
        else
            EXPECT_TRUE(f.recorder.calls.isEmpty()) << c.y;
        EXPECT_EQ(f.lane.labels[3]->getText(), juce::String(c.value));
    }
}

TEST(MultiSlider, TheGapBetweenBarsChangesNothing)
{
    Lane_Fixture f;
    auto& p = f.lane.panel;
    ASSERT_LT(p.bar_right[2], p.bar_left[3]);
    f.press((float)p.bar_right[2], 10.0f);
    f.press(-1.0f, 10.0f);
    EXPECT_TRUE(f.recorder.calls.isEmpty());
    EXPECT_EQ(p.values[2], 0);
    EXPECT_EQ(p.values[3], 0);
}

TEST(MultiSlider, DrawingAcrossTheLaneSetsTheBarsUnderTheDrag)
{
    Lane_Fixture f;
    auto& p = f.lane.panel;
    // A line from the bottom-left to the top-right corner: bar i ends at the height the line has
    // above its centre.
    const juce::Point<float> start{bar_x(p, 0), 100.0f};
    f.lane.panel.mouseDown(tq_controls::mouse_event(p, start, juce::ModifierKeys::leftButtonModifier, start));
    for (int i = 0; i < 16; ++i)
    {
        const juce::Point<float> at{bar_x(p, i), 100.0f - (float)i * 6.0f};
        p.mouseDrag(tq_controls::mouse_event(p, at, juce::ModifierKeys::leftButtonModifier, start, true));
    }
    p.mouseUp(tq_controls::mouse_event(p, start, {}, start));
    for (int i = 0; i < 16; ++i)
    {
        const int expected = (int)((float)(i * 6) / 100.0f * 127.0f);
        EXPECT_EQ(f.lane.values[(size_t)i], expected) << i;
        if (i > 0)
        {
            EXPECT_EQ(f.lane.labels[(size_t)i]->getText(), juce::String(expected)) << i;
        }
    }
    // Bar 0 stays at the bottom, so only bars 1 to 15 were reported.
    EXPECT_EQ(f.recorder.calls.size(), 15);
    EXPECT_EQ(f.recorder.calls[0], "value 1 7");
}

TEST(MultiSlider, ShiftDragsMoveOneStepAndStopAtTheEnds)
{
    Lane_Fixture f;
    auto& p = f.lane.panel;
    const float x = bar_x(p, 5);
    f.press(x, 0.0f); // 127
    f.recorder.calls.clear();
    const auto shift =
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    p.mouseDown(tq_controls::mouse_event(p, {x, 50.0f}, shift, {x, 50.0f}));
    EXPECT_TRUE(f.recorder.calls.isEmpty()); // the first position only starts the fine drag
    p.mouseDrag(tq_controls::mouse_event(p, {x, 49.0f}, shift, {x, 50.0f}, true));
    EXPECT_EQ(f.recorder.calls.joinIntoString(";"), "value 5 127");
    p.mouseDrag(tq_controls::mouse_event(p, {x, 52.0f}, shift, {x, 50.0f}, true));
    p.mouseDrag(tq_controls::mouse_event(p, {x, 52.0f}, shift, {x, 50.0f}, true)); // no movement
    EXPECT_EQ(f.recorder.calls.joinIntoString(";"), "value 5 127;value 5 126");
    p.mouseUp(tq_controls::mouse_event(p, {x, 52.0f}, {}, {x, 50.0f}));
    EXPECT_EQ(p.drag_y, -1);
}

TEST(MultiSlider, BipolarPanelsReportOnTheStoredScale)
{
    Lane_Fixture f;
    auto& p = f.lane.panel;
    p.min = -64;
    p.max = 63;
    p.range = 127;
    p.centre = 0;
    p.update_heights();
    const float x = bar_x(p, 0);
    struct Case
    {
        float y;
        int value, reported;
    };
    const Case cases[] = {{0.0f, 63, 127}, {100.0f, -64, 0}, {50.0f, 0, 64}};
    for (const auto& c : cases)
    {
        f.recorder.calls.clear();
        f.press(x, c.y);
        EXPECT_EQ(p.values[0], c.value) << c.y;
        EXPECT_EQ(f.recorder.calls.joinIntoString(";"), "value 0 " + juce::String(c.reported)) << c.y;
        EXPECT_EQ(f.lane.labels[0]->getText(), juce::String(c.value)) << c.y;
    }
}

TEST(MultiSlider, StoredValuesAreShownOnThePanelScale)
{
    Lane_Fixture f;
    auto& p = f.lane.panel;
    // A parameter from -12 to 12 transmitted from 52: stored 64 is shown as 0.
    p.min = -12;
    p.max = 12;
    p.range = 24;
    p.offset = 52;
    f.lane.set_data({64, 76, 52}, {});
    EXPECT_EQ(f.lane.labels[0]->getText(), "0");
    EXPECT_EQ(f.lane.labels[1]->getText(), "12");
    EXPECT_EQ(f.lane.labels[2]->getText(), "-12");
    EXPECT_EQ(p.heights[1], 100);
    EXPECT_EQ(p.heights[2], 0);
    // A layout keeps the bars where they were.
    p.setBounds(p.getBounds());
    p.resized();
    EXPECT_EQ(p.heights[1], 100);
    // A click at the top reports the top of the transmitted range.
    f.press(bar_x(p, 0), 0.0f);
    EXPECT_EQ(f.recorder.calls.joinIntoString(";"), "value 0 76");
}

TEST(MultiSlider, ATypedValueIsClampedMovesTheBarAndIsReported)
{
    Lane_Fixture f;
    auto& label = *f.lane.labels[4];
    label.setText("300", juce::sendNotificationSync);
    EXPECT_EQ(label.getText(), "127");
    EXPECT_EQ(f.lane.values[4], 127);
    EXPECT_EQ(f.lane.panel.heights[4], 100);
    EXPECT_EQ(f.recorder.calls.joinIntoString(";"), "value 4 127");

    f.recorder.calls.clear();
    label.setText("  -5x", juce::sendNotificationSync);
    EXPECT_EQ(label.getText(), "0");
    EXPECT_EQ(f.recorder.calls.joinIntoString(";"), "value 4 0");
}

TEST(MultiSlider, TheSwitchRowEditsOwnOrPageWideSwitches)
{
    std::vector<bool> page_bits(16, false);
    Lane_Fixture f(&page_bits);
    f.lane.show_switches(true);
    f.lane.resized();
    ASSERT_EQ(f.lane.switch_row.get_cell_count(), 16);

    // Own switches: set_data shows them, a click toggles the lane's bit and reports it.
    std::vector<bool> bits(16, false);
    bits[2] = true;
    f.lane.set_data(std::vector<int>(16, 0), bits);
    EXPECT_TRUE(f.lane.switch_row.selection_mask[2]);
    tq_combos::click(*f.lane.switch_row.get_cell(3));
    EXPECT_TRUE(f.lane.own_bits[3]);
    EXPECT_EQ(f.recorder.calls.joinIntoString(";"), "step own 3 1");

    // Page-wide switches: shown by set_global, reported as global, written by the listener only.
    f.recorder.calls.clear();
    page_bits[7] = true;
    f.lane.set_global(true);
    EXPECT_TRUE(f.lane.switch_row.selection_mask[7]);
    EXPECT_FALSE(f.lane.switch_row.selection_mask[2]);
    tq_combos::click(*f.lane.switch_row.get_cell(7));
    EXPECT_EQ(f.recorder.calls.joinIntoString(";"), "step global 7 0");
    EXPECT_TRUE(f.lane.own_bits[3]);
    EXPECT_FALSE(f.lane.own_bits[7]);
}

TEST(MultiSlider, EmptyBitsWithoutPageSwitchesLeaveTheRowAlone)
{
    Lane_Fixture f;
    f.lane.show_switches(true);
    std::vector<bool> bits(16, false);
    bits[9] = true;
    f.lane.set_data(std::vector<int>(16, 3), bits);
    f.lane.set_data(std::vector<int>(16, 4), {});
    EXPECT_TRUE(f.lane.switch_row.selection_mask[9]);
    EXPECT_EQ(f.lane.own_bits, bits);
}

TEST(MultiSlider, PaintsBarsByHeightAndOnlyActiveBars)
{
    Lane_Fixture f;
    auto& p = f.lane.panel;
    f.lane.set_data(std::vector<int>(16, 127), {});
    p.active_bars = 8;
    juce::Image image(juce::Image::ARGB, p.getWidth(), p.getHeight(), true);
    {
        juce::Graphics g(image);
        p.paint(g);
    }
    const int x_on = (int)bar_x(p, 4), x_off = (int)bar_x(p, 12);
    EXPECT_GT(image.getPixelAt(x_on, 50).getBrightness(), 0.5f);  // a full bar, drawn
    EXPECT_LT(image.getPixelAt(x_off, 50).getBrightness(), 0.1f); // past active_bars: background
    // The lane itself paints black behind its children.
    juce::Image lane_image(juce::Image::ARGB, f.lane.getWidth(), f.lane.getHeight(), true);
    {
        juce::Graphics g(lane_image);
        f.lane.paintEntireComponent(g, false);
    }
    EXPECT_GT(lane_image.getPixelAt(x_on, p.getY() + 50).getBrightness(), 0.5f);
}

TEST(MultiSlider, EmptyRangesAndUnlaidPanelsNeitherCrashNorDivideByZero)
{
    Lane_Fixture f;
    auto& p = f.lane.panel;
    p.min = p.max = 5;
    p.range = 0;
    f.lane.set_data(std::vector<int>(16, 5), {});
    f.press(bar_x(p, 1), 30.0f);
    EXPECT_EQ(p.values[1], 5);
    p.centre = 0;
    p.max = 0;
    p.update_heights();
    f.press(bar_x(p, 2), 10.0f);
    juce::Image image(juce::Image::ARGB, p.getWidth(), p.getHeight(), true);
    juce::Graphics g(image);
    p.paint(g);

    qvr_gui::MultiSliderPanel unlaid;
    unlaid.height = 0;
    unlaid.bar_left = {0};
    unlaid.bar_right = {10};
    unlaid.num_bars = 1;
    unlaid.mouseDown(tq_controls::mouse_event(unlaid, {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier));
    unlaid.paint(g);
}
