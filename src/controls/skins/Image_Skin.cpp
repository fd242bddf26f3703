/*
 * Draws sliders out of pictures: a knob is one frame of a vertical strip picked by the slider's
 * value, and a fader is a stack of stretched pictures drawn in two calls, track first and cap
 * second. Each drawing method returns false before painting anything when its pictures or the
 * slider style do not suit, and true once it has taken the slider on. The context's opacity is set
 * before the first picture, because the pictures inherit it. Small knobs go through a cache of
 * resampled frames, fader pictures through a cache of stretched copies. The asset folder override
 * is process-wide and guarded by a mutex.
 */
#include "controls/skins/Image_Skin.h"

#include "controls/skins/ImageResize.h"
#include "controls/skins/Skinned_Slider.h"
#include "platform/Folders.h"

#include <mutex>

namespace qvr_gui
{
namespace
{
std::mutex root_mutex;
juce::File root_override;

// TwoValueVertical is absent because no_faders turns that style away before either fader method
// asks.
bool is_vertical(juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical ||
           style == juce::Slider::ThreeValueVertical;
}

/** Whether the skin draws no fader of `style` (the fader pictures are loaded first). */
bool no_faders(Skin_Images& images, juce::Slider::SliderStyle style)
{
    images.load_fader_images();
    // The emptiness test has to come first, since getReference(0) needs an element to refer to.
    return images.faders.isEmpty() || !images.faders.getReference(0)[Skin_Images::back].isValid() ||
           style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical;
}

/** `image` stretched over (x, y, w, h) with the context's opacity. The skin's pictures live as long
    as the skin, so a stretched copy kept under the picture's pixels and the size serves later paints. */
void draw_stretched(Picture_Cache& cache, juce::Graphics& g, const juce::Image& image, float x, float y, float w,
                    float h)
{
    // Callers pass fill lengths unclamped and rely on this test to drop those that come out as
    // zero or negative.
    if (!image.isValid() || w <= 0.0f || h <= 0.0f)
        return;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    // The area is one unit larger on every side than the picture, which leaves room for soft edges
    // when x or y is fractional.
    cache.draw(g, juce::Rectangle<float>(x, y, w, h).expanded(1.0f),
               picture_key(0x57e7u, (juce::uint64)(juce::pointer_sized_uint)pixels.data),
               [&](juce::Graphics& painter)
               { painter.drawImage(image, {x, y, w, h}, juce::RectanglePlacement::stretchToFit); },
               true);
}
} // namespace

Image_Skin::Image_Skin(bool is_plugin, juce::String folder, juce::File asset_root)
    : images(is_plugin, std::move(folder), std::move(asset_root))
{
}

// Sets what default_asset_root returns from now on; an empty File removes the override and brings
// back the platform's own folder.
void Image_Skin::set_asset_root(const juce::File& root)
{
    std::lock_guard<std::mutex> lock(root_mutex);
    root_override = root;
}

juce::File Image_Skin::default_asset_root()
{
    {
        // The inner block limits the lock to reading the override, so the folder lookups below run
        // without holding it.
        std::lock_guard<std::mutex> lock(root_mutex);
        if (root_override != juce::File())
            return root_override;
    }
#if JUCE_WINDOWS
    return qvr_platform::Folders::program_files().getChildFile("Common Files").getChildFile("Quorlane").getChildFile(
        "assets");
#else
    // The binary that holds this code: the plug-in library or the standalone program.
    return asset_root_for_binary(juce::File::getSpecialLocation(juce::File::currentExecutableFile));
#endif
}

// For Contents/MacOS/app this tries Contents/Resources/assets first. Without that folder the
// result is the assets folder beside the binary, returned whether or not it exists.
juce::File Image_Skin::asset_root_for_binary(const juce::File& binary)
{
    const auto binary_folder = binary.getParentDirectory();
    const auto in_bundle = binary_folder.getSiblingFile("Resources").getChildFile("assets");
    if (in_bundle.isDirectory())
        return in_bundle;
    return binary_folder.getChildFile("assets");
}

// Maps the value linearly to frames 0 to 127, rounding down, so the last frame appears only at or
// very near the maximum. On -10 to 10, zero would give 63.5 and thus frame 63; the bipolar case
// picks 64 instead.
int Image_Skin::frame_for(const juce::Slider& slider, bool bipolar)
{
    const double v = slider.getValue(), lo = slider.getMinimum(), hi = slider.getMaximum();
    if (bipolar && v == 0.0)
        return 64;
    // Keeps an empty or reversed range out of the division below.
    if (hi <= lo)
        return 0;
    return juce::jlimit(0, 127, (int)((v - lo) / (hi - lo) * 127.0));
}

// Each key is size * 128 + frame, so key / 128 gives the device size and key % 128 the frame.
std::vector<int> Image_Skin::get_cached_keys(bool bipolar) const
{
    std::vector<int> keys;
    for (const auto& entry : (bipolar ? bipolar_knob_cache : knob_cache).frames)
        keys.push_back(entry.first);
    return keys;
}

void Image_Skin::apply_mapping_colour(juce::Graphics& g, const juce::Slider& slider) const
{
    // Pictures take the context's opacity: a mapped control is drawn with its mapping colour's
    // alpha, every other one opaque.
    std::optional<juce::Colour> colour;
    if (const auto* info = skinned(slider))
        colour = info->get_skin_mapping_colour();
    // Only the alpha of this colour affects a drawn picture, so the black fallback means full
    // opacity and darkens nothing.
    g.setColour(colour.value_or(juce::Colours::black));
}

// Returns the stored frame, resampling it on a miss. The reference dies when its size is evicted,
// so use it before asking the same cache for another frame.
const juce::Image& Image_Skin::cached_frame(Frame_Cache& cache, const juce::Image& strip, int size, int height,
                                            int frame, int frame_height)
{
    // Stamping the size before the eviction check makes it the newest, so the search below cannot
    // choose the size being requested.
    cache.last_use[size] = ++cache.clock;
    // Frames of one size form an unbroken run of keys: size 48 owns 6144 to 6271, and its frame 5
    // is 6149. This needs frame to stay below 128.
    const int key = size * 128 + frame;
    auto found = cache.frames.find(key);
    if (found != cache.frames.end())
        return found->second;

    // A bounded cache: zooming through many sizes must not keep every size's frames for ever.
    if ((int)cache.last_use.size() > max_cached_sizes)
    {
        auto oldest = cache.last_use.begin();
        for (auto it = cache.last_use.begin(); it != cache.last_use.end(); ++it)
            if (it->second < oldest->second)
                oldest = it;
        // The size is copied out because erasing the entry invalidates the iterator.
        const int old_size = oldest->first;
        cache.last_use.erase(oldest);
        // Removes the whole run of the old size; the upper bound is exclusive, so for size 48 it
        // stops before 6272, the first key of size 49.
        cache.frames.erase(cache.frames.lower_bound(old_size * 128), cache.frames.lower_bound(old_size * 128 + 128));
    }
    // Clipping first keeps the neighbouring frames of the strip from blending into this one's
    // edges.
    const auto source = strip.getClippedImage({0, frame * frame_height, strip.getWidth(), frame_height});
    return cache.frames[key] = resize_image(source, size, height, cache.scratch);
}

const juce::Image& Image_Skin::vu_image(int width, int height)
{
    // Packs both sizes into one number, unique while height is below 65536: 30 x 200 gives
    // 1966280. Returning the same stored image on later paints also keeps its pixel address, which
    // draw_stretched uses as its key.
    const int key = width * 65536 + height;
    auto found = vu_cache.find(key);
    if (found != vu_cache.end())
        return found->second;
    return vu_cache[key] = resize_image(images.faders.getReference(0)[Skin_Images::vu], width, height);
}

bool Image_Skin::draw_rotary_slider(juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                    juce::Slider& slider)
{
    if (images.knobs.isEmpty())
        return false;
    images.load_knob_images();
    const auto& knob = images.knobs.getReference(0);
    if (!knob.normal.isValid() || slider.getMaximum() <= slider.getMinimum())
        return false;

    const int s = juce::jmin(width, height);
    const bool bipolar = is_bipolar(slider);
    // Without its own strip a bipolar knob shows the unipolar one rather than nothing.
    const bool use_bipolar = bipolar && knob.bipolar.isValid();
    // Uses bipolar rather than use_bipolar, so a bipolar knob at zero shows frame 64 even on the
    // unipolar strip.
    const int frame = frame_for(slider, bipolar);
    const auto& strip = images.knob_strip(use_bipolar, frame);
    const int strip_width = strip.getWidth();
    const int frame_height = strip.getHeight() / Skin_Images::knob_frames;
    if (frame_height < 1 || s < 1)
        return false;

    const int dx = x + (width - s) / 2, dy = y + (height - s) / 2;
    // The scale changes only the height while dy is centred for the square, so a taller frame
    // extends downwards: s = 60 with scale 1.5 draws 60 x 90.
    const int dh = (int)((float)s * knob.scale);
    apply_mapping_colour(g, slider);
    const bool enabled = is_enabled_in_tree(slider);

    if (s < direct_size)
    {
        // The frame is resampled once to the device pixels it covers (s x s * scale at 1x, twice
        // that on a 2x display), so later paints copy it without resampling.
        const float pixel_scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const int device_size = juce::jmax(1, juce::roundToInt((float)s * pixel_scale));
        const int device_height = juce::jmax(1, juce::roundToInt((float)dh * pixel_scale));
        // The key does not record which strip a frame came from, hence a separate cache for each
        // kind.
        const auto& cached = cached_frame(use_bipolar ? bipolar_knob_cache : knob_cache, strip, device_size,
                                          device_height, frame, frame_height);
        const juce::Rectangle<float> target((float)dx, (float)dy, (float)s, (float)dh);
        // Dimming happens at draw time because the cache key says nothing about the enabled state.
        g.drawImage(enabled ? cached : multiply_alpha(cached, 0.75f), target, juce::RectanglePlacement::stretchToFit);
    }
    else
    {
        // Confines the lowered opacity to this one picture.
        juce::Graphics::ScopedSaveState state(g);
        if (!enabled)
            g.setOpacity(0.6f);
        g.drawImage(strip, dx, dy, s, dh, 0, frame * frame_height, strip_width, frame_height);
    }
    return true;
}

bool Image_Skin::draw_linear_slider_background(juce::Slider::LookAndFeelMethods& laf, juce::Graphics& g, int x,
                                               int y, int width, int height, float slider_pos, float, float,
                                               juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (no_faders(images, style))
        return false;
    const auto& set = images.faders.getReference(0);
    const float l = (float)(laf.getSliderThumbRadius(slider) - 2);
    apply_mapping_colour(g, slider);
    const bool enabled = is_enabled_in_tree(slider);
    const bool bipolar = is_bipolar(slider);
    const double lo = slider.getMinimum(), hi = slider.getMaximum(), v = slider.getValue();

    if (is_vertical(style))
    {
        const float x0 = (float)x + (float)width * 0.5f - l * 0.5f;
        // The thumb method computes the same m as the cap's height, so change both together. For
        // height 100, m is 40, top is y + 10 and length is 90, which ends the track exactly at y +
        // 100.
        const int m = juce::jlimit(10, 40, (int)((float)height * 0.4f));
        const float top = (float)y + (float)m * 0.5f - 10.0f;
        const float length = (float)height - (float)m * 0.5f + 10.0f;
        draw_stretched(knob_pictures, g, set[Skin_Images::back], x0, top, l, length);
        draw_stretched(knob_pictures, g, set[Skin_Images::slot], x0, top, l, length);

        bool vu_drawn = false;
        const auto* info = skinned(slider);
        if (set[Skin_Images::vu].isValid() && info != nullptr && info->shows_vu_scale())
        {
            const int vw = (int)(l + 20.0f), vh = (int)(length - 16.0f);
            if (vw > 0 && vh > 0)
            {
                // Drawn after the slot and before the fill, so the fill lies on top of the scale.
                // The scale overhangs the track by 10 on each side and stops 8 short of each end.
                draw_stretched(knob_pictures, g, vu_image(vw, vh), x0 - 10.0f, top + 8.0f, l + 20.0f, length - 16.0f);
                vu_drawn = true;
            }
        }

        const auto& fill = set[enabled ? Skin_Images::fill : Skin_Images::fill_disabled];
        if (fill.isValid() && hi > lo)
        {
            float from = 0.0f, to = 0.0f;
            if (!bipolar)
            {
                // Computed from the value, not from slider_pos, so that it follows this track's
                // own top and length: with top 10, length 90 and a value halfway up, the fill
                // starts at 55.
                from = (float)(int)((hi - v) / (hi - lo) * (double)length + (double)top);
                to = top + length - (vu_drawn ? 8.0f : 0.0f);
            }
            else if (std::abs(lo) == std::abs(hi))
            {
                // Zero is the middle of the track. The offset of 1 leaves a thin line at rest:
                // with zero and slider_pos both at 55, the fill runs from 54 to 55.
                const float zero = top + length / 2.0f;
                from = slider_pos - 1.0f < zero ? slider_pos - 1.0f : zero;
                to = slider_pos - 1.0f < zero ? zero : slider_pos;
            }
            else
            {
                // For a range that spans zero this is its full width, and zero lies |hi| / span
                // down from the top. With -10 to 30, top 10 and length 90, that is 67.5, cut to
                // 67, so zero is at 77.
                const double span = std::abs(hi) + std::abs(lo);
                const float zero = top + (float)(int)((double)length * std::abs(hi) / span);
                if (slider_pos < zero)
                {
                    from = slider_pos - 1.0f;
                    // Extends the fill past zero by the length of one value unit, 90 / 40 = 2.25
                    // in the same example.
                    to = zero + (float)((double)length / span);
                }
                else
                {
                    from = zero;
                    to = slider_pos;
                }
            }
            draw_stretched(knob_pictures, g, fill, x0, from, l, to - from);
        }
        return true;
    }

    const float iy = (float)y + (float)height * 0.5f - l * 0.5f;
    draw_stretched(knob_pictures, g, set[Skin_Images::back_h], (float)x, iy, (float)width, l);
    draw_stretched(knob_pictures, g, set[Skin_Images::slot_h], (float)x, iy, (float)width, l);
    const auto& fill = set[enabled ? Skin_Images::fill_h : Skin_Images::fill_h_disabled];
    if (fill.isValid())
    {
        if (!bipolar)
        {
            // The fill stops half of l before the slider position: x = 0, l = 10 and position 50
            // give 45. Near the left end the width turns negative and no fill is drawn.
            const int w = (int)(slider_pos - l * 0.5f - (float)x);
            if (w >= 0)
                draw_stretched(knob_pictures, g, fill, (float)x, iy, (float)w, l);
        }
        else
        {
            const float mid = (float)(x + width / 2);
            // The fill grows from the middle towards the slider position on either side; at the
            // middle its width is zero and draw_stretched skips it.
            if (slider_pos < mid)
                draw_stretched(knob_pictures, g, fill, slider_pos + 1.0f, iy, mid - slider_pos - 1.0f, l);
            else
                draw_stretched(knob_pictures, g, fill, mid, iy, slider_pos - mid, l);
        }
    }
    return true;
}

// Draws the cap alone, so it must run after draw_linear_slider_background, whose pictures would
// otherwise cover it.
bool Image_Skin::draw_linear_slider_thumb(juce::Slider::LookAndFeelMethods& laf, juce::Graphics& g, int x, int y,
                                          int width, int height, float slider_pos, float, float,
                                          juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (no_faders(images, style))
        return false;
    const auto& set = images.faders.getReference(0);
    const float g_size = (float)(laf.getSliderThumbRadius(slider) + 4);
    const bool enabled = is_enabled_in_tree(slider);
    apply_mapping_colour(g, slider);

    if (is_vertical(style))
    {
        const int m = juce::jlimit(10, 40, (int)((float)height * 0.4f));
        const double lo = (int)slider.getMinimum(), hi = (int)slider.getMaximum(), v = (int)slider.getValue();
        if (hi <= lo)
            return true;
        // The travel ratio in floating point: integer division would jump from end to end.
        const float cy = (float)((hi - v) / (hi - lo) * (double)(int)((float)height - (float)m * 0.5f - 5.0f)) +
                         (float)y;
        // Centres a cap that is three g_size wide: with g_size 16 it is 48 wide and starts 23.5
        // left of the middle.
        const float cx = (float)(x + width / 2) - 1.5f * g_size + 0.5f;
        draw_stretched(knob_pictures, g, set[enabled ? Skin_Images::cap : Skin_Images::cap_disabled], cx, cy, 3.0f * g_size,
                       (float)m);
        return true;
    }
    // The cap is centred on slider_pos and cut to whole coordinates: position 50 with g_size 16
    // starts at 42 and is 16 wide and 32 high.
    draw_stretched(knob_pictures, g, set[enabled ? Skin_Images::cap_h : Skin_Images::cap_h_disabled],
                   (float)(int)(slider_pos - g_size * 0.5f), (float)(int)((float)y + (float)height / 2.0f - g_size + 0.5f),
                   g_size, 2.0f * g_size);
    return true;
}

} // namespace qvr_gui
