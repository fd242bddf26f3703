/*
 * Checks picture resizing on small made-up pictures whose results can be worked out by hand. The
 * tests cover averaging when shrinking, solid colours in several pixel formats, sharp edges and
 * empty input. The last one runs the overload with a caller's working buffer against the one
 * without, which serves as the reference.
 */
#include "SkinTestSupport.h"

#include "controls/skins/ImageResize.h"

#include <tuple>
#include <vector>

using namespace tq_skin_test;

TEST(ResizeImage, CheckerboardReducedFourTimesIsEvenGrey)
{
    juce::Image board(juce::Image::ARGB, 64, 64, false);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            board.setPixelAt(x, y, (x + y) % 2 == 0 ? juce::Colours::black : juce::Colours::white);
    // Each result pixel stands for a 4 by 4 block with 8 black and 8 white pixels, a mean of
    // 127.5. Picking single source pixels instead of averaging would give pure black or white.
    const auto small = qvr_gui::resize_image(board, 16, 16);
    ASSERT_EQ(small.getWidth(), 16);
    ASSERT_EQ(small.getHeight(), 16);
    EXPECT_EQ(small.getFormat(), juce::Image::ARGB);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const auto c = small.getPixelAt(x, y);
            ASSERT_EQ(c.getAlpha(), 255);
            ASSERT_NEAR(c.getRed(), 128, 1) << x << "," << y;
            ASSERT_EQ(c.getRed(), c.getGreen());
            ASSERT_EQ(c.getRed(), c.getBlue());
        }
}

TEST(ResizeImage, SolidColoursStayExactInEveryFormatAndSize)
{
    struct Case
    {
        juce::Image::PixelFormat format;
        juce::Colour colour;
    };
    const Case cases[] = {
        {juce::Image::ARGB, juce::Colour(0xff3a7fc2)},
        {juce::Image::ARGB, juce::Colour(0x80ff0000)},
        {juce::Image::RGB, juce::Colour(0xff12ab34)},
        {juce::Image::SingleChannel, juce::Colour(0x77ffffff)},
    };
    for (const auto& c : cases)
    {
        juce::Image source(c.format, 128, 154, false);
        source.clear(source.getBounds(), c.colour);
        // Read back from the source instead of using the case's colour, because storing changes
        // it: RGB drops the alpha, a single channel keeps nothing else, and ARGB holds
        // premultiplied values that may round.
        const auto expected = source.getPixelAt(0, 0);
        // Two reductions by uneven ratios (128 / 37 is about 3.46) and one enlargement. Weights
        // that did not add up to one would shift the solid colour.
        for (auto size : {juce::Point<int>(37, 37), juce::Point<int>(95, 114), juce::Point<int>(200, 300)})
        {
            const auto result = qvr_gui::resize_image(source, size.x, size.y);
            ASSERT_EQ(result.getFormat(), c.format);
            ASSERT_EQ(result.getBounds(), juce::Rectangle<int>(size.x, size.y));
            for (int y = 0; y < size.y; y += 7)
                for (int x = 0; x < size.x; x += 5)
                    ASSERT_EQ(result.getPixelAt(x, y), expected) << size.x << "x" << size.y;
        }
    }
}

TEST(ResizeImage, EdgesAndEmptyInputs)
{
    // A null source and a zero target width both give an invalid picture, so callers have to test
    // the result before using it.
    EXPECT_FALSE(qvr_gui::resize_image({}, 10, 10).isValid());
    juce::Image source(juce::Image::ARGB, 8, 8, true);
    EXPECT_FALSE(qvr_gui::resize_image(source, 0, 10).isValid());

    // A left half black and a right half white keep their sides; the middle column mixes.
    juce::Image halves(juce::Image::ARGB, 8, 2, false);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 2; ++y)
            halves.setPixelAt(x, y, x < 4 ? juce::Colours::black : juce::Colours::white);
    // Each result column covers 8 / 3 = 2.67 source columns. The first spans 0 to 2.67, all black,
    // and the last 5.33 to 8, all white. The middle one spans 2.67 to 5.33, half of each, hence
    // about 128.
    const auto three = qvr_gui::resize_image(halves, 3, 1);
    EXPECT_EQ(three.getPixelAt(0, 0).getRed(), 0);
    EXPECT_NEAR(three.getPixelAt(1, 0).getRed(), 128, 1);
    EXPECT_EQ(three.getPixelAt(2, 0).getRed(), 255);
}

TEST(ResizeImage, AKeptWorkingBufferGivesWhatAFreshOneGives)
{
    // One buffer serves resizes of different sizes and formats in turn, each starting from what
    // the one before left in it.
    juce::Image wide(juce::Image::ARGB, 128, 154, false), narrow(juce::Image::RGB, 40, 30, false);
    // The casts wrap the values at 256, so column 37 gets red 259 - 256 = 3. That gives a pattern
    // with sharp jumps, and in the ARGB picture an alpha falling from 255 to 128.
    for (auto* image : {&wide, &narrow})
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x)
                image->setPixelAt(x, y, juce::Colour((juce::uint8)(x * 7), (juce::uint8)(y * 5), (juce::uint8)(x ^ y),
                                                     (juce::uint8)(255 - x)));
    // Filled with a value far outside any colour, so an entry read before it is written would
    // spoil the pixels; zeros could hide that.
    std::vector<float> scratch(1 << 16, 12345.0f);
    // Alternates between the ARGB and the RGB picture and between shrinking and enlarging, so the
    // leftovers in the buffer never match the layout of the next call.
    for (const auto& [image, w, h] : {std::tuple{&wide, 40, 48}, std::tuple{&narrow, 17, 9}, std::tuple{&wide, 90, 20},
                                      std::tuple{&narrow, 80, 60}})
    {
        const auto kept = qvr_gui::resize_image(*image, w, h, scratch);
        const auto fresh = qvr_gui::resize_image(*image, w, h);
        ASSERT_EQ(kept.getBounds(), fresh.getBounds());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(kept.getPixelAt(x, y).getARGB(), fresh.getPixelAt(x, y).getARGB()) << w << "x" << h;
    }
}
