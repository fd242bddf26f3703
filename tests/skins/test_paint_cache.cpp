// A gradient fill drawn from the pixels kept since an earlier paint gives the picture the gradient
// itself gives: at an offset, after the area or the gradient changed, and under a scaled context.
// A skin's button body drawn from a kept picture looks like the body drawn straight, wherever it
// sits within a pixel and whichever state it shows.
#include "controls/PaintCache.h"
#include "controls/skins/Base_Skin.h"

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
    for (float scale : {1.0f, 1.25f, 2.0f})
        expect_same_pictures(fills, scale);
}

/** How many pixels of two pictures differ by more than `tolerance` in a channel. */
int pixels_apart(const juce::Image& a, const juce::Image& b, int tolerance)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            if (std::abs(p.getRed() - q.getRed()) > tolerance || std::abs(p.getGreen() - q.getGreen()) > tolerance ||
                std::abs(p.getBlue() - q.getBlue()) > tolerance)
                ++count;
        }
    return count;
}

TEST(PictureCache, AButtonBodyFromItsPictureLooksLikeTheBodyDrawnStraight)
{
    struct Case
    {
        juce::Rectangle<float> area;
        bool on, highlighted, down;
        juce::uint32 colour;
    };
    // One cache through all cases and scales, in order: a picture must serve only the drawing it
    // was made for.
    const Case cases[] = {
        {{10.0f, 10.0f, 60.0f, 22.0f}, false, false, false, 0xff40a0ff},
        {{90.0f, 10.0f, 60.0f, 22.0f}, false, false, false, 0xff40a0ff}, // the same body elsewhere
        {{10.5f, 40.25f, 60.0f, 22.0f}, false, false, false, 0xff40a0ff}, // half a pixel off
        {{10.0f, 70.0f, 60.0f, 22.0f}, true, false, false, 0xff40a0ff},   // lit
        {{90.0f, 70.0f, 60.0f, 22.0f}, true, true, true, 0xffff8020},     // lit, hovered, pressed, other colour
        {{10.0f, 100.0f, 80.0f, 30.0f}, false, true, false, 0xff40a0ff},  // larger
    };
    qvr_gui::Picture_Cache cache;
    // The user's zoom and a display's scale: the pictures hold device pixels.
    for (float scale : {1.0f, 2.0f, 1.25f})
        for (const auto& c : cases)
        {
            const int w = (int)(200 * scale), h = (int)(140 * scale);
            juce::Image cached(juce::Image::RGB, w, h, true), direct(juce::Image::RGB, w, h, true);
            for (auto* image : {&cached, &direct})
            {
                juce::Graphics g(*image);
                g.fillAll(juce::Colour(0xff202020));
            }
            auto draw = [&](juce::Graphics& g) {
                qvr_gui::Base_Skin::draw_button_body(g, c.area, c.on, c.highlighted, c.down,
                                                     juce::Colour(c.colour));
            };
            {
                juce::Graphics g(cached);
                g.addTransform(juce::AffineTransform::scale(scale));
                const auto key = qvr_gui::picture_key(qvr_gui::picture_key(1u, (juce::uint64)c.colour),
                                                      (juce::uint64)(c.on + 2 * c.highlighted + 4 * c.down));
                cache.draw(g, c.area.expanded(1.0f), key, draw);
            }
            {
                // At a zoom between whole pixels the picture lands on the device pixel nearest to its
                // place: the same drawing as one made there.
                const auto box = c.area.expanded(1.0f).getSmallestIntegerContainer().toFloat() * scale;
                juce::Graphics g(direct);
                g.addTransform(juce::AffineTransform::scale(scale).translated(
                    std::round(box.getX()) - box.getX(), std::round(box.getY()) - box.getY()));
                draw(g);
            }
            // Edges blended once more through the picture may differ by a few levels, nothing else.
            const auto context = c.area.toString().toStdString() + " at scale " + std::to_string(scale);
            EXPECT_EQ(pixels_apart(cached, direct, 24), 0) << context;
            EXPECT_LE(pixels_apart(cached, direct, 3), (int)(12 * scale * scale)) << context;
        }
}

} // namespace gradient_fill_cache_test
