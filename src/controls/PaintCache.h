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
    again when the area, the gradient or the context's pixel scale changes. The image holds the
    pixels the gradient gives at the context's scale (the zoom and the display's scale), so a zoomed
    or scaled context draws it back pixel for pixel. */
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
    float image_scale = 0.0f;
};

/** Draws `picture`, made at `scale` device pixels per unit for the area whose top left corner is
    `origin` and lying `offset` device pixels into that area, at the context's device pixels (a
    context of that scale): a plain copy of pixels, its place rounded to the nearest device pixel. */
inline void draw_device_picture(juce::Graphics& g, const juce::Image& picture, juce::Point<int> origin,
                                float scale, juce::Point<int> offset = {})
{
    if (scale == 1.0f)
    {
        g.drawImageAt(picture, origin.x + offset.x, origin.y + offset.y);
        return;
    }
    juce::Graphics::ScopedSaveState state(g);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed(picture, juce::AffineTransform::translation((float)offset.x, (float)offset.y)
                                        .scaled(1.0f / scale)
                                        .translated((float)origin.x, (float)origin.y));
}

/** The smallest part of an ARGB picture that holds every pixel it covers (empty when it covers
    none). */
inline juce::Rectangle<int> covered_part(const juce::Image& picture)
{
    const juce::Image::BitmapData pixels(picture, juce::Image::BitmapData::readOnly);
    int left = pixels.width, right = -1, top = pixels.height, bottom = -1;
    for (int y = 0; y < pixels.height; ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*>(pixels.getLinePointer(y));
        int first = -1, last = -1;
        for (int x = 0; x < pixels.width; ++x)
            if (row[x].getAlpha() != 0)
            {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first < 0)
            continue;
        left = juce::jmin(left, first);
        right = juce::jmax(right, last);
        top = juce::jmin(top, y);
        bottom = y;
    }
    return right < 0 ? juce::Rectangle<int>()
                     : juce::Rectangle<int>(left, top, right + 1 - left, bottom + 1 - top);
}

/** A cleared image for `area` (in the context's units) at `scale` device pixels per unit. */
inline juce::Image make_device_picture(juce::Image::PixelFormat format, juce::Rectangle<int> area,
                                       float scale)
{
    const int w = juce::jmax(1, (int)std::ceil((float)area.getWidth() * scale - 0.001f));
    const int h = juce::jmax(1, (int)std::ceil((float)area.getHeight() * scale - 0.001f));
    return juce::Image(format, w, h, true);
}

inline void Gradient_Fill_Cache::fill(juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (!gradient.isOpaque() || !(scale > 0.0f))
    {
        g.setGradientFill(gradient);
        g.fillRect(area);
        return;
    }
    // Under a scale the area's edges may fall inside device pixels: the picture then reaches a unit
    // beyond the area on every side and is drawn clipped to the area, so the edges are covered as a
    // fill of the area covers them wherever the nearest device pixel puts the picture.
    const auto pictured = scale == 1.0f ? area : area.expanded(1);
    if (!image.isValid() || image_area != area || image_gradient != gradient || image_scale != scale)
    {
        // An opaque RGB picture: drawing it back is a plain copy of rows.
        image = make_device_picture(juce::Image::RGB, pictured, scale);
        juce::Graphics painter(image);
        painter.addTransform(juce::AffineTransform::scale(scale));
        painter.setOrigin(-pictured.getPosition());
        painter.setGradientFill(gradient);
        painter.fillRect(pictured);
        image_area = area;
        image_gradient = gradient;
        image_scale = scale;
    }
    // The context ends with the gradient as its fill, as after a fill of its own.
    g.setGradientFill(gradient);
    if (scale == 1.0f)
    {
        g.drawImageAt(image, area.getX(), area.getY());
        return;
    }
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(area);
    draw_device_picture(g, image, pictured.getPosition(), scale);
}

/** Drawings kept as pictures. A drawing is known by the caller's key (what it depends on: sizes,
    colours, states) together with its size, its place within a pixel and the context's pixel scale
    (the zoom and the display's scale), so one picture serves every place of the same drawing. A
    picture holds the drawing's device pixels: under a zoom or a display scale it is made at that
    scale and copied back pixel for pixel, at the device pixel nearest to its place. Only the part
    the drawing covers is kept (a text in a wide box keeps the text), so no empty pixel is blended
    again. The cache forgets everything when it holds too many pictures. */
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
    using Key = std::tuple<juce::uint64, float, float, float, float, float>;
    /** The covered part of a drawing's picture and where it lies in the picture (device pixels). */
    struct Kept
    {
        juce::Image image;
        juce::Point<int> offset;
    };
    std::map<Key, Kept> pictures;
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
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (!(scale > 0.0f))
    {
        paint(g);
        return;
    }
    // The picture covers whole pixels around the drawing, whose place within the first pixel is
    // part of the key.
    const auto box = bounds.getSmallestIntegerContainer();
    const float fx = bounds.getX() - (float)box.getX(), fy = bounds.getY() - (float)box.getY();
    const Key full{key, bounds.getWidth(), bounds.getHeight(), fx, fy, scale};
    auto found = pictures.find(full);
    if (found == pictures.end())
    {
        if (pictures.size() >= max_pictures)
            pictures.clear();
        auto picture = make_device_picture(juce::Image::ARGB, box, scale);
        {
            juce::Graphics painter(picture);
            if (scale != 1.0f)
                painter.addTransform(juce::AffineTransform::scale(scale));
            painter.setOrigin(-box.getPosition());
            paint(painter);
        }
        Kept kept;
        const auto covered = covered_part(picture);
        if (!covered.isEmpty())
        {
            kept.image =
                covered == picture.getBounds() ? picture : picture.getClippedImage(covered).createCopy();
            kept.offset = covered.getPosition();
        }
        found = pictures.emplace(full, kept).first;
    }
    const auto& kept = found->second;
    if (!kept.image.isValid())
        return;
    if (with_context_opacity)
    {
        draw_device_picture(g, kept.image, box.getPosition(), scale, kept.offset);
        return;
    }
    juce::Graphics::ScopedSaveState state(g);
    g.setOpacity(1.0f);
    draw_device_picture(g, kept.image, box.getPosition(), scale, kept.offset);
}

} // namespace qvr_gui
