// The envelope display drawn offscreen: stage points from the values and the size, pixels of
// the curve and handles, and drags reported to a listener.
#include "pages/EnvelopeDisplay.h"
#include "ControlsSupport.h"

#include <gtest/gtest.h>

using qvr_gui::EnvelopeDisplay;

namespace
{

juce::Image paint_of(EnvelopeDisplay& d)
{
    juce::Image image(juce::Image::ARGB, d.getWidth(), d.getHeight(), true);
    juce::Graphics g(image);
    d.paint(g);
    return image;
}

/** Records every listener call as "name value". */
struct Recorder : EnvelopeDisplay::Listener
{
    void delay_changed(int v) override { calls.add("delay " + juce::String(v)); }
    void attack_changed(int v) override { calls.add("attack " + juce::String(v)); }
    bool attack_level_changed(int v) override
    {
        calls.add("attack_level " + juce::String(v));
        return has_levels;
    }
    void ad_time_changed(int v) override { calls.add("ad_time " + juce::String(v)); }
    bool ad_level_changed(int v) override
    {
        calls.add("ad_level " + juce::String(v));
        return has_levels;
    }
    void hold_changed(int v) override { calls.add("hold " + juce::String(v)); }
    void decay_changed(int v) override { calls.add("decay " + juce::String(v)); }
    void sustain_changed(int v) override { calls.add("sustain " + juce::String(v)); }
    void release_changed(int v) override { calls.add("release " + juce::String(v)); }
    juce::StringArray calls;
    bool has_levels = true;
};

/** Press at `from`, then drag through `steps`, then release. */
void drag(EnvelopeDisplay& d, juce::Point<float> from, std::initializer_list<juce::Point<float>> steps,
          juce::ModifierKeys extra = {})
{
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier | extra.getRawFlags());
    d.mouseDown(tq_controls::mouse_event(d, from, left, from));
    for (auto p : steps)
        d.mouseDrag(tq_controls::mouse_event(d, p, left, from, true));
    d.mouseUp(tq_controls::mouse_event(d, steps.size() ? *(steps.end() - 1) : from, {}, from, true));
}

} // namespace

TEST(EnvelopeDisplay, StagePointsOfEveryCaseFollowTheSlotFormulas)
{
    juce::ScopedJuceInitialiser_GUI gui;
    EnvelopeDisplay d(nullptr);
    d.setBounds(0, 0, 204, 104);
    d.set_type(EnvelopeDisplay::ADSR);
    d.attack = 127, d.decay = 127, d.sustain = 64, d.release = 127;
    paint_of(d);
    EXPECT_EQ(d.get_slot_width(), 50);
    struct Expected { int kind, x0, y0, x1, y1, hx, hy; };
    // a = 200 / 4; yS = floor(100 - 64/127 * 100) = 49; the sustain handle sits mid-segment.
    const Expected type1[] = {{EnvelopeDisplay::Attack, 0, 100, 50, 0, 50, 0},
                              {EnvelopeDisplay::Decay, 50, 0, 100, 49, 100, 49},
                              {EnvelopeDisplay::Sustain, 100, 49, 150, 49, 125, 49},
                              {EnvelopeDisplay::Release, 150, 49, 200, 100, 200, 100}};
    ASSERT_EQ(d.get_stages().size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        const auto& s = d.get_stages()[i];
        const auto& e = type1[i];
        EXPECT_EQ(s.kind, e.kind);
        EXPECT_EQ(juce::Rectangle<int>(s.x0, s.y0, s.x1, s.y1), juce::Rectangle<int>(e.x0, e.y0, e.x1, e.y1)) << i;
        EXPECT_EQ(s.handle(), juce::Point<int>(e.hx, e.hy)) << i;
    }

    // All times 0: the timed stages collapse, the sustain still runs from 0 to 3a.
    d.attack = d.decay = d.release = 0;
    paint_of(d);
    EXPECT_EQ(d.get_stages()[2].x0, 0);
    EXPECT_EQ(d.get_stages()[2].x1, 150);
    EXPECT_EQ(d.get_stages()[2].handle().x, 75);

    // Type 6 at 304 x 104: a = 50; delay 127 -> 50, attack 64 -> floor(25.19 + 50) = 75,
    // hold 127 -> 125, decay 0 -> 125, sustain to 5a = 250, release 127 -> 300.
    d.set_type(EnvelopeDisplay::DAHDSR);
    d.setBounds(0, 0, 304, 104);
    d.delay = 127, d.attack = 64, d.hold = 127, d.decay = 0, d.sustain = 127, d.release = 127;
    d.attack_curve = 1.0;
    paint_of(d);
    const int ends[] = {50, 75, 125, 125, 250, 300};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(d.get_stages()[i].x1, ends[i]) << i;
    EXPECT_FLOAT_EQ(d.get_stages()[1].curve, 1.0f);
    // Curves belong to type 6 only.
    d.set_type(EnvelopeDisplay::DADSR);
    paint_of(d);
    EXPECT_FLOAT_EQ(d.get_stages()[1].curve, 0.0f);
}

TEST(EnvelopeDisplay, PixelsShowFrameCurveHandlesAndEmptySky)
{
    juce::ScopedJuceInitialiser_GUI gui;
    EnvelopeDisplay d(nullptr);
    d.setBounds(0, 0, 204, 104);
    d.set_type(EnvelopeDisplay::ADSR);
    d.attack = 127, d.decay = 127, d.sustain = 64, d.release = 127;
    d.curve_colour = juce::Colour(0xff00c000);
    auto image = paint_of(d);
    // Frame in the curve colour.
    EXPECT_EQ(image.getPixelAt(0, 60).getARGB(), 0xff00c000u);
    EXPECT_EQ(image.getPixelAt(203, 30).getARGB(), 0xff00c000u);
    // Handles: white 4 x 4 squares at the handle points (no offset).
    for (auto h : {juce::Point<int>(125, 49), juce::Point<int>(100, 49), juce::Point<int>(50, 0)})
        EXPECT_EQ(image.getPixelAt(h.x + 1, h.y + 1).getARGB(), 0xffffffffu) << h.toString();
    // Above the sustain line (drawn at y 49 + 2) nothing is painted; below it the gradient fill.
    EXPECT_EQ(image.getPixelAt(125, 30).getAlpha(), 0);
    const auto below = image.getPixelAt(125, 80);
    EXPECT_EQ(below.getAlpha(), 255);
    EXPECT_GT(below.getGreen(), 0xc0 / 3 - 2);
    EXPECT_LT(below.getGreen(), 0xc0);
    EXPECT_EQ(below.getRed(), 0);
    // The sustain line itself, offset by 2.
    EXPECT_EQ(image.getPixelAt(140, 51).getGreen() > 0x80, true);

    // Disabled: grey frame.
    d.setEnabled(false);
    image = paint_of(d);
    EXPECT_EQ(image.getPixelAt(0, 60).getARGB(), 0xff808080u);
}

TEST(EnvelopeDisplay, DragsReportTimesAndLevelsByTheFirstStepsDirection)
{
    juce::ScopedJuceInitialiser_GUI gui;
    EnvelopeDisplay d(nullptr);
    Recorder r;
    d.listener = &r;
    d.setBounds(0, 0, 204, 104);
    d.set_type(EnvelopeDisplay::AADDSR);
    d.attack = 127, d.attack_level = 127;
    paint_of(d);
    // a = 40; the attack handle is at (40, 0).
    ASSERT_EQ(d.get_stages()[0].handle(), juce::Point<int>(40, 0));

    // First step keeps y: horizontal for the whole drag, even when later steps move down.
    drag(d, {41, 2}, {{41, 2}, {30, 2}, {30, 50}});
    // time = floor((30 - 0) / 40 * 127) = 95 (twice)
    EXPECT_EQ(r.calls.joinIntoString(","), "attack 95,attack 95");

    // First step moves down: the level, level = floor((100 - 50) / 100 * 127) = 63.
    r.calls.clear();
    drag(d, {41, 2}, {{41, 2}, {41, 50}});
    EXPECT_EQ(r.calls.joinIntoString(","), "attack_level 63");

    // Without a level parameter a vertical drag falls back to the time.
    r.calls.clear();
    r.has_levels = false;
    drag(d, {41, 2}, {{41, 2}, {20, 50}});
    EXPECT_EQ(r.calls.joinIntoString(","), "attack_level 63,attack 63");

    // Sustain changes its level whichever way it moves: 0 at the bottom, clamped at 127 above
    // the top.
    r.calls.clear();
    const auto sus = d.get_stages()[3].handle();
    drag(d, sus.toFloat(), {sus.toFloat(), {(float)sus.x + 10, (float)sus.y}, {(float)sus.x, -5.0f}});
    EXPECT_EQ(r.calls.joinIntoString(","), "sustain 0,sustain 127");
}

TEST(EnvelopeDisplay, OverlappingHandlesShowBothAndShiftTakesTheSecond)
{
    juce::ScopedJuceInitialiser_GUI gui;
    EnvelopeDisplay d(nullptr);
    Recorder r;
    d.listener = &r;
    d.setBounds(0, 0, 204, 104);
    d.set_type(EnvelopeDisplay::ADSR);
    d.attack = 10, d.decay = 5, d.sustain = 127, d.release = 50;
    paint_of(d);
    // Attack handle (3, 0), decay handle (5, 0): both within the 16 x 16 area at (6, 2).
    const juce::Point<float> p(6, 2);
    d.mouseDown(tq_controls::mouse_event(d, p, juce::ModifierKeys::leftButtonModifier, p));
    d.mouseDrag(tq_controls::mouse_event(d, p, juce::ModifierKeys::leftButtonModifier, p, true));
    d.mouseDrag(tq_controls::mouse_event(d, {25, 2}, juce::ModifierKeys::leftButtonModifier, p, true));
    d.mouseUp(tq_controls::mouse_event(d, p, {}, p, true));
    drag(d, p, {p, {25, 2}}, juce::ModifierKeys::shiftModifier);
    // Attack: floor(25/50*127) = 63; decay from its x0 = 3: floor(22/50*127) = 55.
    EXPECT_EQ(r.calls.joinIntoString(","), "attack 63,decay 55");
    EXPECT_EQ(EnvelopeDisplay::stage_label(EnvelopeDisplay::AttackDecay, true), "Attack Decay Level");
    EXPECT_EQ(EnvelopeDisplay::stage_suffix(9), "Unknown");
}

TEST(EnvelopeDisplay, ATinyDisplayDragsWithoutDividingByZero)
{
    juce::ScopedJuceInitialiser_GUI gui;
    EnvelopeDisplay d(nullptr);
    Recorder r;
    d.listener = &r;
    // 6 x 4: w' 2 and h' 0, so the slot width of a four-slot type is 0.
    d.setBounds(0, 0, 6, 4);
    d.set_type(EnvelopeDisplay::ADSR);
    paint_of(d);
    ASSERT_EQ(d.get_slot_width(), 0);
    drag(d, {1, 1}, {{1, 1}, {3, 1}, {3, 2}});
    ASSERT_EQ(r.calls.size(), 2);
    for (const auto& call : r.calls)
    {
        const int v = call.fromFirstOccurrenceOf(" ", false, false).getIntValue();
        EXPECT_TRUE(v >= 0 && v <= 127) << call;
    }
}

TEST(EnvelopeDisplay, ValueFromPositionTruncatesAndClamps)
{
    EnvelopeDisplay::Stage stage;
    stage.x0 = 50;
    const struct
    {
        double position, width, maximum;
        int expected;
    } cases[] = {
        {0.0, 50.0, 127.0, 0},      // not right of the display's left edge
        {-3.0, 50.0, 127.0, 0},
        {40.0, 50.0, 127.0, 0},     // left of the stage's start
        {75.0, 50.0, 127.0, 63},    // 25 / 50 × 127 = 63.5
        {100.0, 50.0, 127.0, 127},
        {300.0, 50.0, 127.0, 127},  // past the slot
        {60.0, 50.0, 100.5, 20},    // 10 / 50 × 100.5 = 20.1
        {200.0, 50.0, 100.5, 100},  // the maximum, truncated
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnvelopeDisplay::value_from_position(stage, c.position, c.width, c.maximum), c.expected)
            << c.position << " " << c.width << " " << c.maximum;
}
