#pragma once
// Pictures a component paints the same way frame after frame, kept between paints: a gradient fill
// becomes a copy of the pixels it produced last time, and a skin's drawing of a button body or a
// knob's face a copy of the picture it drew for the same size, colours and place within a pixel.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>

namespace qvr_gui
{

/** One opaque gradient fill of a component, drawn from an image made at its first paint and made
    again when the area or the gradient changes. Only a context without scaling uses the image (its
    pixels are the ones the gradient gives there); a zoomed or scaled context fills the gradient
    itself. */
class Gradient_Fill_Cache
{
public:
    /** Fills `area` with `gradient` (whose colours must be opaque) as g.fillRect would. */
    void fill(juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<int> area);

    /** Lets go of the image (the next fill makes it again). */
    void clear() { image = {}; }

private:
    juce::Image image;
    juce::Rectangle<int> image_area;
    juce::ColourGradient image_gradient;
};

inline void Gradient_Fill_Cache::fill(juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || !gradient.isOpaque())
    {
        g.setGradientFill(gradient);
        g.fillRect(area);
        return;
    }
    if (!image.isValid() || image_area != area || image_gradient != gradient)
    {
        // An opaque RGB picture: drawing it back is a plain copy of rows.
        image = juce::Image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        juce::Graphics painter(image);
        painter.setOrigin(-area.getPosition());
        painter.setGradientFill(gradient);
        painter.fillRect(area);
        image_area = area;
        image_gradient = gradient;
    }
    // The context ends with the gradient as its fill, as after a fill of its own.
    g.setGradientFill(gradient);
    g.drawImageAt(image, area.getX(), area.getY());
}

/** Drawings kept as pictures. A drawing is known by the caller's key (what it depends on: sizes,
    colours, states) together with its size and its place within a pixel, so one picture serves every
    place of the same drawing. Only a context without scaling uses the pictures; a zoomed or scaled
    context draws itself. The cache forgets everything when it holds too many pictures. */
class Picture_Cache
{
public:
    /** What `draw` paints inside `bounds` (the context's coordinates; `draw` paints nothing outside
        them), drawn at full opacity, or with the context's opacity (`with_context_opacity`, for a
        drawing of one picture that takes the context's opacity itself). */
    void draw(juce::Graphics& g, juce::Rectangle<float> bounds, juce::uint64 key,
              const std::function<void(juce::Graphics&)>& paint, bool with_context_opacity = false);

    /** The number of pictures kept. */
    size_t size() const { return pictures.size(); }

    /** Pictures kept at most. */
    static constexpr size_t max_pictures = 1024;

private:
    using Key = std::tuple<juce::uint64, float, float, float, float>;
    std::map<Key, juce::Image> pictures;
};

/** Mixes `value` into the key `seed` (for Picture_Cache keys). */
inline juce::uint64 picture_key(juce::uint64 seed, juce::uint64 value)
{
    return (seed ^ value) * 0x100000001b3ull + (seed >> 29);
}

/** Mixes a float into a picture key by its bits. */
inline juce::uint64 picture_key(juce::uint64 seed, float value)
{
    juce::uint32 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return picture_key(seed, (juce::uint64)bits);
}

inline void Picture_Cache::draw(juce::Graphics& g, juce::Rectangle<float> bounds, juce::uint64 key,
                                const std::function<void(juce::Graphics&)>& paint, bool with_context_opacity)
{
    if (bounds.isEmpty())
        return;
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        paint(g);
        return;
    }
    // The picture covers whole pixels around the drawing, whose place within the first pixel is
    // part of the key.
    const auto box = bounds.getSmallestIntegerContainer();
    const float fx = bounds.getX() - (float)box.getX(), fy = bounds.getY() - (float)box.getY();
    const Key full{key, bounds.getWidth(), bounds.getHeight(), fx, fy};
    auto found = pictures.find(full);
    if (found == pictures.end())
    {
        if (pictures.size() >= max_pictures)
            pictures.clear();
        juce::Image picture(juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        {
            juce::Graphics painter(picture);
            painter.setOrigin(-box.getPosition());
            paint(painter);
        }
        found = pictures.emplace(full, picture).first;
    }
    if (with_context_opacity)
    {
        g.drawImageAt(found->second, box.getX(), box.getY());
        return;
    }
    juce::Graphics::ScopedSaveState state(g);
    g.setOpacity(1.0f);
    g.drawImageAt(found->second, box.getX(), box.getY());
}

} // namespace qvr_gui
