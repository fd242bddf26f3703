/*
 * Checks the Slate and Carbon skins by drawing controls into off-screen images and comparing
 * chosen pixels with expected colours. Knobs are painted while a Current_Skin object is in scope,
 * whereas LED rows and keys are drawn by calling the skin directly. The sampled points follow from
 * the drawn geometry, so a change to ring radius, dot size or cap size means working them out
 * again. Brightness, zero position and cap images are also checked through static functions,
 * without painting a control.
 */
#include "SkinTestSupport.h"

#include "controls/skins/Hardware_Skin.h"

using namespace tq_skin_test;

namespace
{
constexpr juce::uint32 red = 0xffff0000, dark = 0xff2a2c2e;

juce::Image ring_knob(std::shared_ptr<qvr_app::Skin_Renderer> skin, double minimum, double maximum, double value,
                      bool bipolar)
{
    // Has to stay in scope until paint returns, since paint itself is not told which skin to use.
    Current_Skin current(std::move(skin), 5);
    Test_Slider knob(juce::Slider::RotaryHorizontalVerticalDrag, minimum, maximum, value, bipolar);
    // Lit dots take the slider's fill colour, so a pure red here makes them easy to tell from the
    // dark ones.
    knob.setColour(juce::Slider::rotarySliderFillColourId, juce::Colour(red));
    return paint(knob, 100, 100);
}

/** The colour at the centre of ring dot i (21 dots over -135..+135 degrees, radius 46). */
juce::uint32 dot(const juce::Image& image, int i)
{
    // Angle 0 points straight up and grows clockwise, with 13.5 degrees between dots. Dot 10 gives
    // a = 0 and so pixel (50, 4); dot 0 gives -135 degrees and pixel (17, 82), at the lower left.
    const float a = -2.35619f + (float)i / 20.0f * 4.71239f;
    return argb(image, (int)std::floor(50.0f + 46.0f * std::sin(a)), (int)std::floor(50.0f - 46.0f * std::cos(a)));
}

// Counts the separate runs of nearly opaque pixels along one row. Unlit dots are opaque too, so
// the result is the number of dots and not the number of lit ones.
int count_dots(const juce::Image& image, int row)
{
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        const bool drawn = image.getPixelAt(x, row).getAlpha() > 200; // dot cores, not their glow
        // Adds one only where a run begins, so a dot several pixels wide counts once.
        runs += drawn && !inside ? 1 : 0;
        inside = drawn;
    }
    return runs;
}
} // namespace

TEST(HardwareSkins, LedRingFollowsTheValue)
{
    auto slate = std::make_shared<qvr_gui::Slate_Skin>();
    const auto at_min = ring_knob(slate, 0, 127, 0, false);
    const auto at_max = ring_knob(slate, 0, 127, 127, false);
    for (int i = 0; i <= 20; ++i)
    {
        // Dot 0 is dark as well: at the minimum not even the first dot is lit.
        EXPECT_TRUE(near(dot(at_min, i), dark, 3)) << "dot " << i << " at the minimum";
        EXPECT_TRUE(near(dot(at_max, i), red, 3)) << "dot " << i << " at the maximum";
    }

    // Bipolar -64..63 at 0: the centre dot fully lit, the next one clockwise at about 8 %.
    const float v = 64.0f / 127.0f;
    EXPECT_FLOAT_EQ(qvr_gui::Hardware_Skin::led_brightness(0.5f, v, 0.5f, 0.05f), 1.0f);
    // The value lies 64/127 - 0.5 = 0.00394 past the centre dot. Divided by the dot spacing of
    // 0.05, that lights the next dot by 0.0787.
    EXPECT_NEAR(qvr_gui::Hardware_Skin::led_brightness(0.55f, v, 0.5f, 0.05f), 0.0787f, 0.001f);
    EXPECT_FLOAT_EQ(qvr_gui::Hardware_Skin::led_brightness(0.45f, v, 0.5f, 0.05f), 0.0f);
    const auto centred = ring_knob(slate, -64, 63, 0, true);
    EXPECT_TRUE(near(dot(centred, 10), red, 3));
    // The partly lit dot is a blend from the dark colour towards the fill colour, by the same
    // 0.0787 as above.
    EXPECT_TRUE(near(dot(centred, 11), juce::Colour(dark).interpolatedWith(juce::Colour(red), 0.0787f).getARGB(), 4));
    EXPECT_TRUE(near(dot(centred, 9), dark, 3));
    const auto top = ring_knob(slate, -64, 63, 63, true);
    for (int i = 0; i <= 20; ++i)
        EXPECT_TRUE(near(dot(top, i), i >= 10 ? red : dark, 3)) << "dot " << i << " at 63";

    // An asymmetric bipolar range anchors at its zero.
    Test_Slider asymmetric(juce::Slider::RotaryHorizontalVerticalDrag, -20, 100, 0, true);
    // Zero is 20 units above the minimum in a range of 120, which puts the anchor at 0.1667.
    // Without the bipolar flag, the next line expects the middle whatever the range.
    EXPECT_NEAR(qvr_gui::Hardware_Skin::zero_position(asymmetric, true), 20.0f / 120.0f, 1e-6f);
    EXPECT_FLOAT_EQ(qvr_gui::Hardware_Skin::zero_position(asymmetric, false), 0.5f);
}

TEST(HardwareSkins, LedRowDotCount)
{
    qvr_gui::Carbon_Skin carbon;
    auto row = [&](int width, bool bipolar)
    {
        // Unipolar at the minimum; bipolar at its zero (only the centre dot lit).
        Test_Slider slider(juce::Slider::LinearHorizontal, bipolar ? -64 : 0, bipolar ? 63 : 127, 0, bipolar);
        slider.setBounds(0, 0, width, 20);
        juce::Image image(juce::Image::ARGB, width, 20, true);
        juce::Graphics g(image);
        // An ASSERT macro would not compile here, because it returns without a value and this
        // lambda returns an image.
        EXPECT_TRUE(carbon.draw_linear_slider(look_and_feel(), g, 0, 0, width, 20, 0.0f, 0.0f, 0.0f,
                                              juce::Slider::LinearHorizontal, slider));
        return image;
    };
    const auto hundred = row(100, false);
    EXPECT_EQ(count_dots(hundred, 10), 13);
    EXPECT_TRUE(near(argb(hundred, 1, 10), dark, 3)) << "the first dot of 3.5 px at x 0..3.5";
    EXPECT_EQ(count_dots(row(108, false), 10), 14);
    // The same 108 px hold 14 unipolar dots, but an even count has no dot in the middle, so the
    // bipolar row has one fewer.
    EXPECT_EQ(count_dots(row(108, true), 10), 13) << "bipolar rows keep a centre dot";

    Test_Slider bar(juce::Slider::LinearBar, 0, 127, 0);
    juce::Image image(juce::Image::ARGB, 10, 10, true);
    juce::Graphics g(image);
    // False tells the caller that the skin drew nothing for this style and that the bar is left to
    // other code.
    EXPECT_FALSE(carbon.draw_linear_slider(look_and_feel(), g, 0, 0, 10, 10, 0, 0, 0, juce::Slider::LinearBar, bar));
}

TEST(HardwareSkins, ButtonTextColours)
{
    qvr_gui::Slate_Skin slate;
    qvr_gui::Carbon_Skin carbon;
    // On Slate the text contrasts with the colour passed in: dark on white, white on blue. With
    // the first flag off, that colour no longer matters and the text is light grey.
    EXPECT_EQ(*slate.get_button_text_colour(true, true, juce::Colour(0xffffffff)), juce::Colour(0xff1a1a1a));
    EXPECT_EQ(*slate.get_button_text_colour(true, true, juce::Colour(0xff0000ff)), juce::Colour(0xffffffff));
    EXPECT_EQ(*slate.get_button_text_colour(false, true, juce::Colour(0xffffffff)), juce::Colour(0xffd0d0d0));
    // Transparent black gets the dark text, although its colour channels are as low as those of a
    // dark fill.
    EXPECT_EQ(*slate.get_button_text_colour(true, true, juce::Colour(0x00000000)), juce::Colour(0xff1a1a1a));
    EXPECT_EQ(*carbon.get_button_text_colour(true, true, juce::Colour(0x00000000)), juce::Colour(0xffffffff));
    EXPECT_EQ(*carbon.get_button_text_colour(false, false, {}), juce::Colour(0xffe8e8e8));
    EXPECT_EQ(*carbon.get_button_text_colour(true, false, {}), juce::Colour(0xffffffff));
}

TEST(HardwareSkins, PlainKeysLitFaceAndOutline)
{
    qvr_gui::Slate_Skin slate;
    qvr_gui::Carbon_Skin carbon;
    // Takes the base class so that both skins are drawn with identical arguments and differ only
    // in their own style.
    auto key = [](qvr_gui::Hardware_Skin& skin, bool on)
    {
        juce::Image image(juce::Image::ARGB, 60, 40, true);
        juce::Graphics g(image);
        EXPECT_TRUE(skin.draw_flat_button(g, {0, 0, 60, 40}, on, false, false, true, true, false, false,
                                          juce::Colour(0xff00ff00)));
        return image;
    };
    EXPECT_GT(key(slate, true).getPixelAt(30, 20).getGreen(), 200) << "Slate: a lit face";
    EXPECT_TRUE(near(argb(key(carbon, true), 30, 20), 0xff111214, 1)) << "Carbon: the key stays dark";
    // x = 3 at half height falls on the left outline, while (30, 20) above is the middle of the
    // face.
    EXPECT_TRUE(near(argb(key(carbon, true), 3, 20), 0xff00ff00, 40)) << "with a lit outline";
    EXPECT_TRUE(near(argb(key(carbon, false), 3, 20), 0xff3a3b3f, 8)) << "and a dark one when off";
}

TEST(HardwareSkins, CapsAreCachedPerDevicePixelSize)
{
    for (float scale : {1.0f, 2.0f})
    {
        // A new skin for each scale starts with an empty cache, so the list below holds just the
        // size made by this paint.
        auto slate = std::make_shared<qvr_gui::Slate_Skin>();
        Current_Skin current(slate, 5);
        Test_Slider knob(juce::Slider::RotaryHorizontalVerticalDrag, 0, 127, 64);
        const auto image = paint(knob, 40, 40, scale);
        // Cap diameter 2 x 0.74 x 0.36 x 40 = 21.3 px.
        EXPECT_EQ(slate->get_cached_cap_sizes(), std::vector<int>{scale == 1.0f ? 21 : 43});
        // The cap's brushed metal: a light, slightly blue grey at its middle band, seen the
        // same at both scales.
        const auto middle = image.getPixelAt(juce::roundToInt(20 * scale), juce::roundToInt(24 * scale));
        EXPECT_GT(middle.getBlue(), 90) << scale;
        EXPECT_GE(middle.getBlue(), middle.getRed()) << scale;
        paint(knob, 40, 40, scale);
        EXPECT_EQ(slate->get_cached_cap_sizes().size(), 1u) << "a repeated paint makes no new cap";
    }
    // The two styles: Carbon's cap darkens towards its rim.
    const auto plain = qvr_gui::Hardware_Skin::make_cap_image(64, 0);
    const auto dark_rim = qvr_gui::Hardware_Skin::make_cap_image(64, 1);
    // The cap is round within a square image, so the corner stays transparent.
    EXPECT_EQ(plain.getPixelAt(0, 0).getAlpha(), 0);
    // (32, 8) lies 24 px above the centre, three quarters of the way to the rim, where Carbon's
    // darkening already shows.
    EXPECT_GT(plain.getPixelAt(32, 8).getBrightness(), dark_rim.getPixelAt(32, 8).getBrightness());
}

TEST(HardwareSkins, DeclinedTrackIsDrawnByTheEmbeddedReal2Skin)
{
    Current_Skin current(std::make_shared<qvr_gui::Slate_Skin>(), 5);
    Test_Slider slider(juce::Slider::LinearVertical, 0, 127, 0);
    slider.setColour(juce::Slider::trackColourId, juce::Colours::white);
    // The background is drawn by a direct call and not by painting the component, so the bounds
    // are set by hand to match the area passed below.
    slider.setBounds(0, 0, 20, 100);
    juce::Image image(juce::Image::ARGB, 20, 100, true);
    juce::Graphics g(image);
    look_and_feel().drawLinearSliderBackground(g, 0, 0, 20, 100, 99.0f, 0.0f, 0.0f, juce::Slider::LinearVertical,
                                               slider);
    // Real2: a flat black track (Orig_Skin would draw the white track colour).
    EXPECT_TRUE(near(argb(image, 10, 30), 0xff000000, 0));
}
