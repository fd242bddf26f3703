/*
 * Checks the skin list that the registered builder fills, the fallback when a renderer declines or
 * is absent, and the drawing and layout rules of the base skin. Most drawing tests paint into an
 * in-memory picture and read pixels back, either against fixed colours or against a second
 * picture. The skin list and the image skin's asset root outlive a single test, so the tests that
 * set them clear them again at their end.
 */
#include "SkinTestSupport.h"

#include "controls/skins/Base_Skin.h"
#include "controls/skins/Classic_Skin.h"
#include "controls/skins/Hardware_Skin.h"
#include "controls/skins/Image_Skin.h"
#include "controls/skins/SkinDispatch.h"

using namespace tq_skin_test;

namespace
{
/** A renderer that declines everything and records what it was asked. */
struct Declining_Skin : qvr_gui::Base_Skin
{
    // Returning false reports the knob as not drawn, and the counter proves that this renderer was
    // asked before anything else drew.
    bool draw_rotary_slider(juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override
    {
        ++rotary_calls;
        return false;
    }
    int rotary_calls = 0;
};

// Style, numbers and size are the same on each call, so two results can differ only through the
// renderer or the index. The skin object is a local declared before the knob and so stays in place
// until the painting is done.
juce::Image paint_knob_with(std::shared_ptr<qvr_app::Skin_Renderer> renderer, int index = 0)
{
    Current_Skin current(std::move(renderer), index);
    Test_Slider knob(juce::Slider::RotaryHorizontalVerticalDrag, 0, 127, 90);
    return paint(knob, 60, 60);
}

// Exact comparison without tolerance. The loops run over the size of `a` alone, so both pictures
// must have the same size; here they are all 60 by 60.
bool same_pixels(const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}
} // namespace

TEST(SkinRegistry, TheBuilderIsRegisteredAtLoadAndFillsSevenSkinsInOrder)
{
    qvr_gui::Image_Skin::set_asset_root(juce::File(TQ_SKIN_ASSET_ROOT));
    ASSERT_TRUE(qvr_app::get_skin_builder()) << "registered when the library loads";

    juce::Array<qvr_app::Skin> list;
    // Capturing starts before the builder runs, so the later check for zero lines covers the
    // building as well.
    Log_Capture log;
    // The 3 comes back below as the corner size of each skin.
    qvr_app::get_skin_builder()(list, true, 3);
    ASSERT_EQ(list.size(), 7);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(list[i].index, i);
        EXPECT_EQ(list[i].corner_size, 3);
        ASSERT_NE(list[i].renderer, nullptr);
    }
    // The position in the list is the skin's index, so a changed order would give an existing
    // index another look. The casts pin the renderer type at each position.
    EXPECT_NE(dynamic_cast<qvr_gui::Orig_Skin*>(list[0].renderer.get()), nullptr);
    EXPECT_NE(dynamic_cast<qvr_gui::Tablet_Skin*>(list[1].renderer.get()), nullptr);
    EXPECT_NE(dynamic_cast<qvr_gui::Real1_Skin*>(list[2].renderer.get()), nullptr);
    EXPECT_NE(dynamic_cast<qvr_gui::Real2_Skin*>(list[3].renderer.get()), nullptr);
    EXPECT_NE(dynamic_cast<qvr_gui::Image_Skin*>(list[4].renderer.get()), nullptr);
    EXPECT_NE(dynamic_cast<qvr_gui::Slate_Skin*>(list[5].renderer.get()), nullptr);
    EXPECT_NE(dynamic_cast<qvr_gui::Carbon_Skin*>(list[6].renderer.get()), nullptr);

    // The image skin reads none of its pictures before it draws: the knob entry with its two strip
    // names and scale 1.2 and the fader set, all waiting; the first load finds the generated
    // pictures without a failure line.
    EXPECT_EQ(log.lines().size(), 0);
    auto* images = list[4].renderer->get_images();
    ASSERT_NE(images, nullptr);
    ASSERT_EQ(images->faders.size(), 1);
    EXPECT_FALSE(images->faders[0].loaded);
    // The log was empty until here, so the nine lines all come from this call. A failure line
    // would break either the count or the prefix check.
    images->load_fader_images();
    EXPECT_EQ(log.lines().size(), 9);
    for (const auto& line : log.lines())
        EXPECT_TRUE(line.startsWith("Loading asset: ")) << line;
    EXPECT_TRUE(images->faders[0][qvr_gui::Skin_Images::back].isValid());
    EXPECT_EQ(images->folder, "Veravorad/");
    ASSERT_EQ(images->knobs.size(), 1);
    EXPECT_EQ(images->knobs[0].normal_name, "knob_big.png");
    EXPECT_EQ(images->knobs[0].bipolar_name, "knob_big_bipolar.png");
    EXPECT_FLOAT_EQ(images->knobs[0].scale, 1.2f);
    // No button pictures exist: the look-and-feel draws every button background.
    EXPECT_FALSE(list[4].has_button_image(0));
    EXPECT_FALSE(list[0].has_button_image(0));
    // The root is static and would otherwise carry over into later tests of the same process.
    qvr_gui::Image_Skin::set_asset_root({});
}

TEST(SkinRegistry, UnknownIndexAndDecliningSkinsFallBackToTheSharedOrigSkin)
{
    // Only index 0 is registered, so 9 has no match and must give the empty record: index -1,
    // corner size 7 and no renderer.
    qvr_app::clear_skin_list();
    qvr_app::add_skin({0, 0, std::make_shared<qvr_gui::Orig_Skin>()});
    const auto none = qvr_app::find_skin(9);
    EXPECT_EQ(none.index, -1);
    EXPECT_EQ(none.corner_size, 7);
    EXPECT_EQ(none.renderer, nullptr);
    qvr_app::clear_skin_list();

    // With the empty record current, with a skin that declines, and with Orig_Skin itself the
    // knob comes out the same.
    const auto by_orig = paint_knob_with(std::make_shared<qvr_gui::Orig_Skin>());
    // A null renderer with index -1 mirrors the record that the unknown index gave above.
    const auto by_empty = paint_knob_with(nullptr, -1);
    // Held here as well, so that the counter can still be read after the painting.
    auto declining = std::make_shared<Declining_Skin>();
    const auto by_fallback = paint_knob_with(declining);
    EXPECT_EQ(declining->rotary_calls, 1);
    EXPECT_TRUE(same_pixels(by_orig, by_empty));
    EXPECT_TRUE(same_pixels(by_orig, by_fallback));
    // The counter-check: if the knob came out blank or ignored its renderer, the two equalities
    // above would hold for nothing.
    EXPECT_FALSE(same_pixels(by_orig, paint_knob_with(std::make_shared<qvr_gui::Tablet_Skin>())));
}

TEST(BaseSkin, ButtonTextColoursAndPlainStyle)
{
    qvr_gui::Orig_Skin skin;
    EXPECT_EQ(skin.get_button_text_colour(true, false, {}), juce::Colour(0xffffffff));
    EXPECT_EQ(skin.get_button_text_colour(false, false, {}), juce::Colour(0xffe8e8e8));
    // With the second flag set the skin names no colour at all, which differs from returning a
    // default one.
    EXPECT_FALSE(skin.get_button_text_colour(true, true, {}).has_value());

    // Cleared to transparent, so an alpha still at 0 in the middle shows that the declined call
    // painted nothing there.
    juce::Image image(juce::Image::ARGB, 40, 20, true);
    juce::Graphics g(image);
    EXPECT_FALSE(skin.draw_flat_button(g, {0, 0, 40, 20}, true, false, false, true, true, false, false,
                                       juce::Colours::red));
    EXPECT_EQ(image.getPixelAt(20, 10).getAlpha(), 0) << "the plain style is left to the caller";
}

TEST(BaseSkin, TitleLayoutAndLedArea)
{
    const juce::Font font(20.0f);
    const juce::Rectangle<float> bounds(10, 5, 200, 24);
    const auto layout = qvr_gui::Base_Skin::layout_title(bounds, "Filter", font, juce::Justification::centredLeft);
    const float h = layout.font.getHeight();
    // The title is set at 0.8 of the given font here: 20 gives 16. The LED is then 0.28 * 16 =
    // 4.48 px wide, just above its minimum of 4.
    EXPECT_FLOAT_EQ(h, 16.0f);
    const float d = std::max(0.28f * h, 4.0f);
    EXPECT_FLOAT_EQ(layout.diameter, d);
    EXPECT_FLOAT_EQ(layout.led.getX(), 14.0f);
    EXPECT_FLOAT_EQ(layout.led.getCentreY(), bounds.getCentreY());
    // The LED starts 4 px inside the left edge, at 14. The text follows after the LED and a gap of
    // 0.4 of the text height: 14 + 4.48 + 6.4 = 24.88.
    EXPECT_FLOAT_EQ(layout.text.getX(), 14.0f + 0.4f * h + d);

    qvr_gui::Orig_Skin skin;
    const auto area = skin.get_title_led_area(bounds, "Filter", font, juce::Justification::centredLeft);
    // The LED's area is wider than the LED itself: 3 * 4.48 = 13.44 px, one diameter to spare on
    // either side, over the full title height.
    EXPECT_FLOAT_EQ(area.getWidth(), 3.0f * d);
    EXPECT_FLOAT_EQ(area.getHeight(), 24.0f);
    EXPECT_FLOAT_EQ(area.getCentreX(), layout.led.getCentreX());

    // Right-justified: the text ends 4 px inside the right edge.
    const auto right = qvr_gui::Base_Skin::layout_title(bounds, "Filter", font, juce::Justification::centredRight);
    EXPECT_NEAR(right.text.getRight(), bounds.getRight() - 4.0f, 0.01f);
}

TEST(BaseSkin, SectionTitleLedMarkedLitAndPlain)
{
    qvr_gui::Orig_Skin skin;
    // Large enough that the centre pixel lies well inside the LED, clear of its blended edge and
    // of the ring.
    const juce::Font font(40.0f); // an LED of 9 px
    const juce::Rectangle<float> bounds(0, 0, 200, 30);
    const auto layout = qvr_gui::Base_Skin::layout_title(bounds, "Filter", font, juce::Justification::centredLeft);
    const auto centre = layout.led.getCentre().toInt();
    const auto colour = juce::Colour(0xffff0000); // accent of pure red is pure red

    // Each state gets a fresh transparent picture, so no colour of an earlier state can show
    // through.
    auto title = [&](bool marked, bool lit)
    {
        juce::Image image(juce::Image::ARGB, 200, 30, true);
        juce::Graphics g(image);
        EXPECT_TRUE(skin.draw_section_title(g, bounds, "Filter", font, juce::Justification::centredLeft, colour,
                                            marked, lit));
        return image;
    };
    EXPECT_TRUE(near(argb(title(true, false), centre.x, centre.y), 0xffff0000)) << "marked: LED lit";
    EXPECT_TRUE(near(argb(title(false, false), centre.x, centre.y), 0xff2a2c2e)) << "plain: LED dark";
    EXPECT_TRUE(near(argb(title(false, true), centre.x, centre.y), 0xff111213)) << "B state: a ring, dark inside";
}

TEST(BaseSkin, FlatButtonInHeaderIsTwoPixelsShorterAndDisabledIsTranslucent)
{
    qvr_gui::Orig_Skin skin;
    auto draw = [&](bool in_header, bool enabled)
    {
        juce::Image image(juce::Image::ARGB, 60, 30, true);
        juce::Graphics g(image);
        skin.draw_flat_button(g, {0, 0, 60, 30}, false, false, false, false, enabled, false, in_header,
                              juce::Colour(0xff3080ff));
        return image;
    };
    // The shadow ends 1.5 px below the body; the body ends 1.5 px above the bounds' bottom.
    auto lowest_row = [](const juce::Image& image)
    {
        // Scans upwards in the middle column, away from the rounded corners. If neither picture
        // had a painted pixel, both would give -1 and the comparison below would fail, since -1 is
        // not -3.
        for (int y = image.getHeight() - 1; y >= 0; --y)
            if (image.getPixelAt(30, y).getAlpha() > 0)
                return y;
        return -1;
    };
    EXPECT_EQ(lowest_row(draw(true, true)), lowest_row(draw(false, true)) - 2);
    const auto disabled = draw(false, false);
    // 0.45 * 255 = 114.75, rounded to 115, so 113 to 117 passes. The alpha is read in the middle
    // of the body.
    EXPECT_NEAR(disabled.getPixelAt(30, 15).getAlpha(), juce::roundToInt(0.45f * 255), 2);
}
