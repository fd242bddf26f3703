// The tuning page's editors: the offset box's text, reading and mouse, the note rows' cents and
// entries, the graph's range and strokes, and the octave pattern.

#include "TuningGuiSupport.h"

#include "ControlsSupport.h"

#include <gtest/gtest.h>

using qvr_gui::Tuning;
using tq_tuninggui::Page_Rig;

namespace
{
constexpr double step_cents = 100.0 / 256.0;

/** A vertical drag of `dy` pixels on `c` with `mods` held, mouse-down to mouse-up. */
void drag(juce::Component& c, int dy, juce::ModifierKeys mods = {})
{
    const juce::Point<float> down(10, 20), to(10, 20.0f + (float) dy);
    const auto held = mods.withFlags(juce::ModifierKeys::leftButtonModifier);
    c.mouseDown(tq_controls::mouse_event(c, down, held, down));
    c.mouseDrag(tq_controls::mouse_event(c, to, held, down, true));
    c.mouseUp(tq_controls::mouse_event(c, to, mods, down, dy != 0));
}

qvr_midi::TuningData::Entry entry(int target, int offset)
{
    return {target, offset};
}
} // namespace

TEST(TuningOffsetBox, FormatsAndReadsCents)
{
    const std::vector<std::pair<double, const char*>> shown = {
        {0.04, "0 c"},           {-0.04, "0 c"},          {12.5, "+12.5 c"},       {-0.1, "-0.1 c"},
        {-50.0, "-50.0 c"},      {150.0, "+1 st +50.0 c"}, {-203.5, "-2 st -3.5 c"}, {100.0, "+1 st +0.0 c"}};
    for (const auto& [cents, text] : shown)
        EXPECT_EQ(Tuning::OffsetBox::format_cents(cents), text) << cents;

    // What the box shows reads back as the same value; plain numbers and junk go by the
    // digits-only rule.
    const std::vector<std::pair<const char*, double>> typed = {
        {"1 st 20", 120.0}, {"+1 st +50.0 c", 150.0}, {"-1 st -20.0", -120.0}, {"-2 st -3.5 c", -203.5},
        {"12.5", 12.5},     {"-50.0 c", -50.0},       {"abc", 0.0},            {"", 0.0}};
    for (const auto& [text, cents] : typed)
        EXPECT_DOUBLE_EQ(Tuning::OffsetBox::parse_cents(text), cents) << text;
}

TEST(TuningRows, DeviationsBecomeEntriesOfTheLiveTable)
{
    Page_Rig rig;
    struct Case
    {
        int note;
        double cents;
        qvr_midi::TuningData::Entry expected;
    };
    const std::vector<Case> cases = {
        {60, -50.0, entry(59, 128)},     {120, 1250.0, entry(127, 255)}, {127, 200.0, entry(127, 255)},
        {0, -200.0, entry(0, 0)},        {0, -50.0, entry(0, 0)},        {126, 250.0, entry(127, 255)},
        {5, 0.1953125, entry(5, 0)},     {6, 0.5859375, entry(6, 2)},    {61, 50.0, entry(61, 128)}};
    for (const auto& c : cases)
    {
        rig.row(c.note).set_cents(c.cents);
        EXPECT_EQ(rig.live().get_entry(c.note), c.expected) << c.note << " " << c.cents;
        EXPECT_EQ(rig.row(c.note).get_target(), c.expected.target);
        EXPECT_EQ(rig.row(c.note).get_target_combo().getSelectedItemIndex(), c.expected.target);
    }
    EXPECT_TRUE(rig.live().is_modified());
    EXPECT_EQ(Tuning::OffsetBox::format_cents(rig.row(60).get_cents()), "-50.0 c");

    // Note names and the dimmed combo of a note sounding as itself.
    EXPECT_EQ(Tuning::Note::note_name(0), "C-2");
    EXPECT_EQ(Tuning::Note::note_name(60), "C3");
    EXPECT_EQ(Tuning::Note::note_name(127), "G8");
    EXPECT_FLOAT_EQ(rig.row(60).get_target_combo().getAlpha(), 1.0f);
    rig.counting.notes.clear();
    rig.row(60).get_target_combo().setSelectedItemIndex(60, juce::sendNotificationSync);
    rig.row(60).set_cents(0.0); // offset back to 0 as well
    EXPECT_DOUBLE_EQ(rig.row(60).get_cents(), 0.0);
    EXPECT_NEAR(rig.row(60).get_target_combo().getAlpha(), 0.35f, 0.005f); // kept as a byte
    EXPECT_EQ(rig.live().get_entry(60), entry(60, 0));
    EXPECT_EQ(rig.counting.notes, (std::vector<int>{60, 60}));

    // Painting the page with edited rows.
    juce::Image image(juce::Image::ARGB, rig.page->getWidth(), rig.page->getHeight(), true);
    juce::Graphics g(image);
    rig.page->paintEntireComponent(g, false);
    const auto gap = rig.page->get_graph()->getBottom() + 3; // between graph and pattern
    EXPECT_EQ(image.getPixelAt(1, gap).getARGB(), 0xff000000u);
    EXPECT_EQ(image.getPixelAt(0, rig.page->getHeight() - 1).getARGB(), 0xff101010u); // a row's dark edge
}

TEST(TuningRows, DraggingDoubleClickingAndTyping)
{
    Page_Rig rig;
    auto& box = rig.row(60).get_offset_box();
    struct Case
    {
        int mods;
        int dy;
        double cents;
    };
    const std::vector<Case> drags = {
        {0, -30, 30.0},
        {juce::ModifierKeys::ctrlModifier, -30, 11.71875},
        {juce::ModifierKeys::shiftModifier, -30, 300.0},
        {juce::ModifierKeys::shiftModifier, -7, 0.0},
        {0, 30, -30.0}};
    for (const auto& d : drags)
    {
        rig.row(60).set_cents(0.0);
        rig.counting.notes.clear();
        drag(box, d.dy, juce::ModifierKeys(d.mods));
        EXPECT_NEAR(rig.row(60).get_cents(), d.cents, step_cents / 2) << d.mods << " " << d.dy;
        EXPECT_EQ(rig.counting.notes.empty(), d.cents == 0.0);
    }

    // Typing: the box's own format reads back; escape keeps the value.
    rig.row(60).set_cents(0.0);
    box.open_editor();
    ASSERT_TRUE(box.is_editing());
    EXPECT_EQ(box.get_editor().getText(), "0.0");
    box.get_editor().setText("1 st 20");
    box.commit_edit();
    EXPECT_FALSE(box.is_editing());
    EXPECT_NEAR(rig.row(60).get_cents(), 120.0, step_cents / 2);
    box.open_editor();
    box.get_editor().setText("-700");
    box.cancel_edit();
    EXPECT_NEAR(rig.row(60).get_cents(), 120.0, step_cents / 2);

    // A single click opens the editor after the double-click interval; a double-click sets 0 and
    // cancels the opening.
    const juce::Point<float> at(10, 20);
    box.mouseDown(tq_controls::mouse_event(box, at, juce::ModifierKeys::leftButtonModifier, at));
    box.mouseUp(tq_controls::mouse_event(box, at, {}, at));
    box.mouseDoubleClick(tq_controls::mouse_event(box, at, {}, at, false, 2));
    EXPECT_DOUBLE_EQ(rig.row(60).get_cents(), 0.0);
    // Nothing may open the editor once the double-click interval is over: a bounded wait.
    tq_test::pump_messages(juce::MouseEvent::getDoubleClickTimeout() + 200);
    EXPECT_FALSE(box.is_editing());
    box.mouseDown(tq_controls::mouse_event(box, at, juce::ModifierKeys::leftButtonModifier, at));
    box.mouseUp(tq_controls::mouse_event(box, at, {}, at));
    EXPECT_TRUE(
        tq_test::wait_until([&] { return box.is_editing(); }, "the editor opening after a single click"));
}

TEST(TuningGraph, RangeFollowsTheRowsAndStrokesLeaveNoGaps)
{
    Page_Rig rig;
    auto& graph = *rig.page->get_graph();
    EXPECT_DOUBLE_EQ(graph.get_range(), 100.0);
    rig.row(40).set_cents(250.0);
    EXPECT_DOUBLE_EQ(graph.get_range(), 300.0);
    rig.row(40).set_cents(0.0);

    // 10 pixels per column, 45 pixels from the centre line to the top (the whole range).
    graph.setSize(1280, 90);
    const juce::Point<float> start(105, 45), end(145, 0);
    graph.mouseDown(tq_controls::mouse_event(graph, start, juce::ModifierKeys::leftButtonModifier, start));
    rig.row(80).set_cents(-250.0); // the range stays frozen during the stroke
    graph.mouseDrag(tq_controls::mouse_event(graph, end, juce::ModifierKeys::leftButtonModifier, start, true));
    for (int k = 10; k <= 14; ++k)
        EXPECT_NEAR(rig.row(k).get_cents(), (k - 10) * 25.0, step_cents / 2) << k;
    EXPECT_DOUBLE_EQ(rig.row(9).get_cents(), 0.0);
    EXPECT_DOUBLE_EQ(rig.row(15).get_cents(), 0.0);
    EXPECT_DOUBLE_EQ(graph.get_range(), 100.0);
    graph.mouseUp(tq_controls::mouse_event(graph, end, {}, start, true));
    EXPECT_DOUBLE_EQ(graph.get_range(), 300.0);

    juce::Image image(juce::Image::ARGB, 1280, 90, true);
    juce::Graphics g(image);
    graph.paintEntireComponent(g, false);
    EXPECT_EQ(image.getPixelAt(3, 20).getARGB(), 0xff141414u);
}

TEST(TuningPattern, AppliesTheOctaveAndNotifiesOnlyChangedRows)
{
    Page_Rig rig;
    auto& pattern = *rig.page->get_pattern();
    rig.row(21).set_cents(10.0);
    rig.counting.notes.clear();

    auto& a = pattern.get_box(9);
    a.open_editor();
    a.get_editor().setText("10");
    a.commit_edit();
    EXPECT_TRUE(rig.counting.notes.empty()); // Auto Apply is off
    pattern.get_apply_button().triggerClick();
    ASSERT_TRUE(tq_test::drain_messages());
    EXPECT_EQ(rig.counting.notes, (std::vector<int>{9, 33, 45, 57, 69, 81, 93, 105, 117}));
    for (int k = 9; k < 128; k += 12)
        EXPECT_NEAR(rig.row(k).get_cents(), 10.0, step_cents / 2) << k;

    // Auto Apply: a completed change of a box applies at once.
    rig.counting.notes.clear();
    pattern.get_auto_apply().triggerClick();
    ASSERT_TRUE(tq_test::drain_messages());
    ASSERT_TRUE(pattern.get_auto_apply().getToggleState());
    auto& c = pattern.get_box(0);
    c.open_editor();
    c.get_editor().setText("-20");
    c.commit_edit();
    // Every C but note 0, which cannot go below itself (target 0, offset 0 already).
    EXPECT_EQ(rig.counting.notes.size(), 10u);
    EXPECT_NEAR(rig.row(120).get_cents(), -20.0, step_cents / 2);

    // Showing a table loads the octave from middle C.
    rig.row(64).set_cents(-14.0);
    rig.page->show_table(-1);
    EXPECT_NEAR(pattern.get_value(4), -14.0, step_cents / 2);
}
