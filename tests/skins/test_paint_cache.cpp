// A gradient fill drawn from the pixels kept since an earlier paint gives the picture the gradient
// itself gives: at an offset, after the area or the gradient changed, and under a scaled context.
#include "controls/PaintCache.h"

#include <gtest/gtest.h>

#include <vector>

// A named namespace: the tests of a group are compiled in shared batches.

namespace gradient_fill_cache_test
{

/** The largest difference of one colour channel between two pictures of one size. */
int largest_difference(const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            largest = juce::jmax(largest, std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                                 std::abs(p.getBlue() - q.getBlue()));
        }
    return largest;
}

struct Fill
{
    juce::Rectangle<int> area;
    juce::ColourGradient gradient;
};

juce::ColourGradient horizontal(juce::uint32 right, juce::uint32 left, float width, float y)
{
    return juce::ColourGradient(juce::Colour(right), width, y, juce::Colour(left), 0.0f, y, false);
}

/** Paints `fills` in turn, each into a fresh picture, through one cache and straight, under `scale`. */
void expect_same_pictures(const std::vector<Fill>& fills, float scale)
{
    qvr_gui::Gradient_Fill_Cache cache;
    for (size_t i = 0; i < fills.size(); ++i)
    {
        const auto& fill = fills[i];
        juce::Image cached(juce::Image::RGB, 240, 160, true), direct(juce::Image::RGB, 240, 160, true);
        {
            juce::Graphics g(cached);
            g.addTransform(juce::AffineTransform::scale(scale));
            g.setOrigin({3, 5}); // a component placed inside its parent
            cache.fill(g, fill.gradient, fill.area);
        }
        {
            juce::Graphics g(direct);
            g.addTransform(juce::AffineTransform::scale(scale));
            g.setOrigin({3, 5});
            g.setGradientFill(fill.gradient);
            g.fillRect(fill.area);
        }
        EXPECT_LE(largest_difference(cached, direct), 1) << "fill " << i << " at scale " << scale;
        EXPECT_NE(cached.getPixelAt(3 + (int)(scale * (float)fill.area.getCentreX()),
                                    5 + (int)(scale * (float)fill.area.getCentreY())),
                  juce::Colour(0xff000000))
            << "fill " << i << " left its area unpainted";
    }
}

TEST(GradientFillCache, PaintsWhatTheGradientPaintsAfterEveryChange)
{
    const std::vector<Fill> fills = {
        {{1, 1, 200, 120}, horizontal(0xff181818, 0xff101010, 202.0f, 61.0f)}, // a section's background
        {{1, 1, 200, 120}, horizontal(0xff181818, 0xff101010, 202.0f, 61.0f)}, // the same again: the kept pixels
        {{1, 1, 150, 90}, horizontal(0xff181818, 0xff101010, 152.0f, 46.0f)},  // the section was resized
        {{1, 1, 150, 90}, horizontal(0xff282828, 0xff101010, 152.0f, 46.0f)},  // another page's colours
        {{10, 20, 120, 60}, horizontal(0xff282828, 0xff101010, 152.0f, 46.0f)}, // moved inside the component
        {{0, 0, 200, 140}, juce::ColourGradient(juce::Colour(0xffff0000), 0.0f, 0.0f, juce::Colour(0xff0000ff), 0.0f,
                                                140.0f, false)}, // vertical, strong colours
    };
    for (float scale : {1.0f, 1.25f})
        expect_same_pictures(fills, scale);
}

} // namespace gradient_fill_cache_test
