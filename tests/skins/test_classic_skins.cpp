/*
 * Draws sliders through the classic skins and checks the result at chosen pixels, by counting
 * pixels, or by the value a skin method returns. Knob tests mostly go through `knob_image`, which
 * makes a skin current and paints a whole slider with the shared look-and-feel. Other tests call a
 * skin's drawing methods directly on their own image, which also lets them check whether the skin
 * reports the drawing as handled. The polar and ring helpers take the knob centre as (30, 30), so
 * they fit only the default 60 px size at scale 1.
 */
#include "SkinTestSupport.h"

#include "controls/skins/Classic_Skin.h"

using namespace tq_skin_test;

namespace
{
constexpr juce::uint32 green = 0xff00ff00;

juce::Image knob_image(std::shared_ptr<qvr_app::Skin_Renderer> skin, double minimum, double maximum, double value,
                       bool bipolar = false, int size = 60)
{
    // Declared before the knob, so the skin stays current through painting and is reset only after
    // the knob is gone.
    Current_Skin current(std::move(skin));
    Test_Slider knob(juce::Slider::RotaryHorizontalVerticalDrag, minimum, maximum, value, bipolar);
    knob.setColour(juce::Slider::rotarySliderFillColourId, juce::Colour(green));
    return paint(knob, size, size);
}

/** The pixel at `distance` from the centre of a 60 px knob at `degrees` clockwise from up. */
juce::uint32 at_polar(const juce::Image& image, float distance, float degrees)
{
    // Up is 0 degrees and y grows downwards, hence the minus before the cosine. The 0.5 turns a
    // position into the index of the pixel around it. Distance 5 at 144 degrees gives x = 30 +
    // 2.94 - 0.5 = 32.44 and y = 30 + 4.05 - 0.5 = 33.55, so pixel (32, 34).
    const float a = juce::degreesToRadians(degrees);
    return argb(image, juce::roundToInt(30.0f + distance * std::sin(a) - 0.5f),
                juce::roundToInt(30.0f - distance * std::cos(a) - 0.5f));
}

int count_grey_in_ring(const juce::Image& image, float inner, float outer)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Measures from the pixel's middle, so the ring is symmetric about the centre. The
            // tolerance of 30 accepts channels from 98 to 158, and an alpha of at least 225, which
            // leaves out faint edge pixels.
            const float d = std::hypot((float)x + 0.5f - 30.0f, (float)y + 0.5f - 30.0f);
            if (d >= inner && d <= outer && near(argb(image, x, y), 0xff808080, 30))
                ++count;
        }
    return count;
}
} // namespace

TEST(ClassicSkins, OrigPointerFollowsTheValueAngle)
{
    // JUCE's default rotary range runs from -144 to +144 degrees around straight up.
    const auto at_max = knob_image(std::make_shared<qvr_gui::Orig_Skin>(), 0, 127, 127);
    const auto at_min = knob_image(std::make_shared<qvr_gui::Orig_Skin>(), 0, 127, 0);
    // The pointer is the fill colour at alpha 128 when the mouse is not over the knob.
    EXPECT_TRUE(near(at_polar(at_max, 5.0f, 144.0f), 0x8000ff00, 3));
    // The shift leaves only alpha: the pointer must be absent from the opposite end, not merely
    // another colour.
    EXPECT_EQ(at_polar(at_max, 5.0f, -144.0f) >> 24, 0u);
    EXPECT_TRUE(near(at_polar(at_min, 5.0f, -144.0f), 0x8000ff00, 3));
    EXPECT_EQ(at_polar(at_min, 5.0f, 144.0f) >> 24, 0u);
    // The value arc (grey inside the outer band) covers the whole range at the maximum only.
    EXPECT_TRUE(near(at_polar(at_max, 21.0f, 0.0f), 0xff808080, 3));
    EXPECT_EQ(at_polar(at_min, 21.0f, 0.0f) >> 24, 0u);
}

TEST(ClassicSkins, BipolarArcStartsOnlyAwayFromZero)
{
    struct Case
    {
        double minimum, maximum, value;
        bool arc;
    };
    // The position is (value - minimum) / (maximum - minimum). For -64..63, value 0 gives 0.5039
    // and draws no arc, while value 1 gives 65/127 = 0.5118 and does. For -64..64, value 0 is
    // exactly 0.5 and -20 gives 44/128 = 0.344.
    const Case cases[] = {
        {-64, 63, 0, false}, // slider pos 64/127 lies inside 0.499..0.504
        {-64, 63, 1, true},
        {-64, 64, 0, false},
        {-64, 64, -20, true},
    };
    for (const auto& c : cases)
    {
        const auto image = knob_image(std::make_shared<qvr_gui::Orig_Skin>(), c.minimum, c.maximum, c.value, true);
        EXPECT_EQ(count_grey_in_ring(image, 18.0f, 24.0f) > 0, c.arc)
            << c.minimum << ".." << c.maximum << " at " << c.value;
    }
    // A range that starts at zero still gets its zero position in the middle when the slider is
    // flagged bipolar. A range that crosses zero off centre gets the true proportion, here 20/120
    // = 0.167.
    Test_Slider unipolar_range(juce::Slider::RotaryHorizontalVerticalDrag, 0, 127, 10, true);
    EXPECT_DOUBLE_EQ(qvr_gui::Classic_Skin::zero_position(unipolar_range), 0.5);
    Test_Slider asymmetric(juce::Slider::RotaryHorizontalVerticalDrag, -20, 100, 10, true);
    EXPECT_NEAR(qvr_gui::Classic_Skin::zero_position(asymmetric), 20.0 / 120.0, 1e-9);
}

TEST(ClassicSkins, TinyKnobIsHandledWithoutDrawingAndRealSkinsLeaveSmallKnobsToTheFallback)
{
    Test_Slider knob(juce::Slider::RotaryHorizontalVerticalDrag, 0, 127, 64);
    juce::Image image(juce::Image::ARGB, 20, 20, true);
    juce::Graphics g(image);
    qvr_gui::Orig_Skin orig;
    // True means the skin has dealt with the knob, even though the loop below finds every pixel
    // still transparent. False, as Real1 returns further down, leaves the knob to the fallback.
    EXPECT_TRUE(orig.draw_rotary_slider(g, 0, 0, 7, 7, 0.5f, 3.7f, 8.8f, knob));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0);

    qvr_gui::Real1_Skin real1;
    ASSERT_NE(real1.get_picture(), nullptr) << "the embedded knob picture parses";
    // The limit lies between these two calls: 14 px is refused and 15 px is drawn.
    EXPECT_FALSE(real1.draw_rotary_slider(g, 0, 0, 14, 14, 0.5f, 3.7f, 8.8f, knob));
    EXPECT_TRUE(real1.draw_rotary_slider(g, 0, 0, 15, 15, 0.5f, 3.7f, 8.8f, knob));
    EXPECT_EQ(qvr_gui::Real_Skin::parse_picture("<html><body/></html>"), nullptr);
}

TEST(ClassicSkins, RealSkinAnglesTextBoxAndBackgrounds)
{
    qvr_gui::Real1_Skin real1;
    qvr_gui::Real2_Skin real2;
    float start = 0, end = 0;
    // The angles are radians clockwise from up, with a full turn added. 3.76991 and 8.79646 are
    // 216 and 504 degrees, the same as -144 and +144. The narrower pair, 4.04697 and 8.51941, is
    // about -128 and +128. Real2 gives the narrower pair even for true, where Real1 gives the wide
    // one.
    real1.get_rotary_angles(true, start, end);
    EXPECT_NEAR(start, 3.76991f, 1e-5f);
    EXPECT_NEAR(end, 8.79646f, 1e-5f);
    real1.get_rotary_angles(false, start, end);
    EXPECT_NEAR(start, 4.04697f, 1e-5f);
    EXPECT_NEAR(end, 8.51941f, 1e-5f);
    real2.get_rotary_angles(true, start, end);
    EXPECT_NEAR(start, 4.04697f, 1e-5f);
    EXPECT_NEAR(end, 8.51941f, 1e-5f);
    EXPECT_TRUE(real2.text_box_in_knob());
    EXPECT_FALSE(real1.text_box_in_knob());

    // The content area starts at (1, 1) and is 48 x 98, so rows 1 and 98 are its first and last.
    // With true the fill darkens from 0x20 to 0x10 between them; with false it stays 0x20 down to
    // the same row. The second call paints over the first result in the same image.
    juce::Image image(juce::Image::ARGB, 50, 100, true);
    {
        juce::Graphics g(image);
        EXPECT_TRUE(real2.paint_background(g, {0, 0, 50, 100}, {1, 1, 48, 98}, true));
    }
    EXPECT_TRUE(near(argb(image, 25, 1), 0xff202020));
    EXPECT_TRUE(near(argb(image, 25, 98), 0xff101010));
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << "only the content area is filled";
    {
        juce::Graphics g(image);
        EXPECT_TRUE(real2.paint_background(g, {0, 0, 50, 100}, {0, 0, 50, 100}, false));
    }
    EXPECT_TRUE(near(argb(image, 25, 98), 0xff202020, 0));
}

TEST(ClassicSkins, Real2AtZeroDrawsOnlyItsBlackTrack)
{
    const auto image = knob_image(std::make_shared<qvr_gui::Real2_Skin>(), 0, 127, 0);
    int drawn = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
        {
            // `getPixelAt` gives un-premultiplied colour, so a half-transparent black edge still
            // reads as black. The sum limit of 6 leaves room for rounding, while any green from
            // the fill colour would exceed it.
            const auto c = image.getPixelAt(x, y);
            if (c.getAlpha() == 0)
                continue;
            ++drawn;
            ASSERT_LE(c.getRed() + c.getGreen() + c.getBlue(), 6) << x << "," << y;
        }
    // Guards against a blank image, which would pass the loop above without a single colour check.
    EXPECT_GT(drawn, 100);
    const auto at_max = knob_image(std::make_shared<qvr_gui::Real2_Skin>(), 0, 127, 127);
    int lit = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            lit += near(argb(at_max, x, y), green, 3) ? 1 : 0;
    EXPECT_GT(lit, 50) << "the value arc in the fill colour";
}

TEST(ClassicSkins, ThumbColoursAndShapes)
{
    Test_Slider horizontal(juce::Slider::LinearHorizontal, 0, 127, 64);
    horizontal.setColour(juce::Slider::thumbColourId, juce::Colours::red);
    horizontal.setBounds(0, 0, 100, 20);
    auto& laf = look_and_feel();
    // Draws one thumb on a fresh transparent image at slider position 50. That is the middle of
    // the 100 px long side in both orientations, so the callers sample (50, 10) for horizontal and
    // (10, 50) for vertical. The skin must return true even where it draws no thumb, as Real2
    // does.
    auto thumb = [&](qvr_gui::Classic_Skin& skin, juce::Slider& slider, juce::Slider::SliderStyle style, int w, int h)
    {
        juce::Image image(juce::Image::ARGB, w, h, true);
        juce::Graphics g(image);
        EXPECT_TRUE(skin.draw_linear_slider_thumb(laf, g, 0, 0, w, h, 50.0f, 0.0f, 0.0f, style, slider));
        return image;
    };
    qvr_gui::Real1_Skin real1;
    qvr_gui::Real2_Skin real2;
    qvr_gui::Orig_Skin orig;
    // Real1: always grey, whatever the thumb colour.
    EXPECT_TRUE(near(argb(thumb(real1, horizontal, juce::Slider::LinearHorizontal, 100, 20), 50, 10), 0xff808080, 0));
    // Orig: the thumb colour (saturation x 0.9 without focus).
    const auto orig_thumb = argb(thumb(orig, horizontal, juce::Slider::LinearHorizontal, 100, 20), 50, 10);
    EXPECT_EQ(orig_thumb >> 24, 0xffu);
    EXPECT_EQ((orig_thumb >> 16) & 0xff, 0xffu);
    // Pure red at saturation 0.9 keeps red at 255 and raises green to 255 x 0.1 = 25.5, hence 26.
    EXPECT_NEAR((int)((orig_thumb >> 8) & 0xff), 26, 2);
    // Real2: no thumb on plain linear sliders.
    EXPECT_EQ(argb(thumb(real2, horizontal, juce::Slider::LinearHorizontal, 100, 20), 50, 10) >> 24, 0u);

    // Tablet: a light inner rectangle on the vertical thumb.
    Test_Slider vertical(juce::Slider::LinearVertical, 0, 127, 64);
    vertical.setBounds(0, 0, 20, 100);
    qvr_gui::Tablet_Skin tablet;
    EXPECT_TRUE(near(argb(thumb(tablet, vertical, juce::Slider::LinearVertical, 20, 100), 10, 50), 0xffe0e0e0, 0));
}

TEST(ClassicSkins, Real2TrackIsFlatBlackWithAValueBar)
{
    Test_Slider vertical(juce::Slider::LinearVertical, 0, 127, 64);
    vertical.setBounds(0, 0, 20, 100);
    vertical.setColour(juce::Slider::thumbColourId, juce::Colours::red);
    // White makes a track drawn in the slider's own track colour stand out against the black
    // expected below.
    vertical.setColour(juce::Slider::trackColourId, juce::Colours::white);
    juce::Image image(juce::Image::ARGB, 20, 100, true);
    juce::Graphics g(image);
    qvr_gui::Real2_Skin real2;
    EXPECT_TRUE(real2.draw_linear_slider_background(look_and_feel(), g, 0, 0, 20, 100, 50.0f, 0.0f, 0.0f,
                                                    juce::Slider::LinearVertical, vertical));
    // l = 7: the track is x 6.5 .. 13.5; the value bar (inset 2) from the thumb down.
    EXPECT_TRUE(near(argb(image, 7, 20), 0xff000000, 0)) << "black track above the thumb, no outline";
    // The inset of 2 puts the bar at x 8.5 to 11.5, so pixel 10 is inside it and pixel 7 is still
    // bare track. Rows 20 and 80 lie on either side of the thumb at 50.
    EXPECT_EQ((argb(image, 10, 80) >> 16) & 0xff, 0xffu) << "value bar below the thumb";
    EXPECT_TRUE(near(argb(image, 7, 80), 0xff000000, 0));
}
