#pragma once

#include "controls/skins/Base_Skin.h"
#include "controls/skins/Skin_Images.h"

#include <map>
#include <vector>

namespace qvr_gui
{

/** Skin 4, the default skin: knobs from film strips of 128 frames and faders from background,
    slot, fill and cap pictures with a VU scale, loaded from PNG files of the skin's asset folder.
    Knobs below 96 px are resampled once per size (in device pixels) and frame and cached; pieces
    whose pictures are missing are left to the fallback painter. */
class Image_Skin : public Base_Skin
{
public:
    using Images = Skin_Images;
    using KnobImages = Skin_Images::KnobImages;
    using FaderImages = Skin_Images::FaderImages;
    using ButtonImage = Skin_Images::ButtonImage;

    /** Frames at or above this size are drawn straight from the strip. */
    static constexpr int direct_size = 96;
    /** Knob sizes (in device pixels) kept per cache (the least recently painted size goes
        first). A page shows knobs of up to seven sizes; editors open at other zooms or on a
        display of another scale show each at other device sizes, and sizes evicted by each
        other's paints would be resampled again at every frame. */
    static constexpr int max_cached_sizes = 24;

    /** An empty skin for `folder` below `asset_root` (by default the installed asset folder). */
    Image_Skin(bool is_plugin, juce::String folder, juce::File asset_root = default_asset_root());

    bool outline_mapped_controls() const override { return false; }
    Skin_Images* get_images() override { return &images; }

    bool draw_rotary_slider(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                            float rotary_start_angle, float rotary_end_angle, juce::Slider& slider) override;
    bool draw_linear_slider_background(juce::Slider::LookAndFeelMethods& laf, juce::Graphics& g, int x, int y,
                                       int width, int height, float slider_pos, float min_slider_pos,
                                       float max_slider_pos, juce::Slider::SliderStyle style,
                                       juce::Slider& slider) override;
    bool draw_linear_slider_thumb(juce::Slider::LookAndFeelMethods& laf, juce::Graphics& g, int x, int y,
                                  int width, int height, float slider_pos, float min_slider_pos,
                                  float max_slider_pos, juce::Slider::SliderStyle style,
                                  juce::Slider& slider) override;

    /** The frame of the strip that shows `slider`'s value: 64 for a bipolar zero, else the value's
        place in the range scaled to 0..127 (clamped). */
    static int frame_for(const juce::Slider& slider, bool bipolar);

    /** The keys (size in device pixels * 128 + frame) of the resampled frames held for unipolar
        or bipolar knobs. */
    std::vector<int> get_cached_keys(bool bipolar) const;

    /** The folder that holds the skins' asset sub-folders: the one set by set_asset_root, else
        the installed one (Windows: program files/Common Files/Quorlane/assets; Linux: "assets"
        beside the plug-in or program binary, or in the bundle's Resources folder). */
    static juce::File default_asset_root();

    /** The asset root of a plug-in or program binary on Linux: a VST3 bundle's
        Contents/Resources/assets when the binary sits in such a bundle, else "assets" beside it. */
    static juce::File asset_root_for_binary(const juce::File& binary);

    /** Replaces the asset root for skins built afterwards (tests, tools); an empty File restores
        the installed one. */
    static void set_asset_root(const juce::File& root);

private:
    struct Frame_Cache
    {
        std::map<int, juce::Image> frames; ///< by size * 128 + frame
        std::map<int, juce::uint64> last_use; ///< by size
        juce::uint64 clock = 0;
        /** The resizing's working buffer, kept: a page's first paint resizes dozens of frames
            one after another. */
        std::vector<float> scratch;
    };

    const juce::Image& cached_frame(Frame_Cache& cache, const juce::Image& strip, int size, int height, int frame,
                                    int frame_height);
    const juce::Image& vu_image(int width, int height);
    void apply_mapping_colour(juce::Graphics& g, const juce::Slider& slider) const;

    Images images;
    Frame_Cache knob_cache, bipolar_knob_cache;
    std::map<int, juce::Image> vu_cache; ///< the resized VU scale, by width * 65536 + height
};

} // namespace qvr_gui
