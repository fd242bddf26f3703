#pragma once

#include "controls/skins/IndexedStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <future>
#include <memory>

namespace qvr_gui
{

/** A button picture of an image skin: image, image while on, text colour. */
struct Skin_Button_Image
{
    juce::Image image;
    juce::Image on_image;
    juce::Colour text_colour;
};

/** The picture set of an image skin (Image_Skin::Images): knob film strips, fader pieces and
    button pictures, loaded from PNG files in the skin's asset folder. */
struct Skin_Images
{
    /** The frames of a knob film strip. */
    static constexpr int knob_frames = 128;

    /** A knob film strip of 128 vertically stacked frames, unipolar and bipolar. A strip written
        with a frame index has its frames decoded when first drawn (see knob_strip). */
    struct KnobImages
    {
        juce::Image normal;
        juce::Image bipolar;
        juce::String normal_name;
        juce::String bipolar_name;
        bool loaded = false;
        float scale = 1.0f; ///< frame height / frame width: the frame is drawn that much taller
        /** The frame decoders of indexed strips (null for a strip decoded whole). */
        std::shared_ptr<Indexed_Strip> normal_frames, bipolar_frames;
    };

    /** The slots of a fader set. */
    enum FaderSlot
    {
        back = 2,
        slot = 3,
        fill = 4,
        cap = 5,
        fill_disabled = 6,
        cap_disabled = 7,
        vu = 8,
        back_h = 9,
        slot_h = 10,
        fill_h = 11,
        cap_h = 12,
        fill_h_disabled = 13,
        cap_h_disabled = 14,
        num_fader_slots = 15
    };

    /** Fifteen shared image slots (see FaderSlot; 0 and 1 stay empty), loaded on first use from
        the files named for the loaded slots. */
    struct FaderImages
    {
        juce::Image images[num_fader_slots];
        juce::String names[num_fader_slots];
        bool loaded = false;

        /** The image in `which`. */
        const juce::Image& operator[](int which) const { return images[which]; }
    };

    using ButtonImage = Skin_Button_Image;

    Skin_Images(bool is_plugin, juce::String folder, juce::File asset_root);

    /** Appends a knob entry with no images; an empty bipolar name means the normal name. */
    void add_knob(const juce::String& name, const juce::String& bipolar_name, float scale);

    /** Appends a fader set of these files with no images; load_fader_images loads it. */
    void add_faders(const juce::String& back_name, const juce::String& slot_name, const juce::String& fill_name,
                    const juce::String& cap_name, const juce::String& vu_name, const juce::String& back_h_name,
                    const juce::String& slot_h_name, const juce::String& fill_h_name,
                    const juce::String& cap_h_name);

    /** Loads the first knob entry's strips once (taking what start_loading_knob_images read). */
    void load_knob_images();

    /** The first knob entry's strip, unipolar or `bipolar`, with frame `frame` decoded: an indexed
        strip decodes the frame now, and one whose frame cannot be decoded is decoded whole
        instead. Invalid when the strip could not be loaded. Call load_knob_images first. */
    const juce::Image& knob_strip(bool bipolar, int frame);

    /** Loads every fader set not loaded yet, in slot order, with the disabled copies made right
        after their sources. The painters call it before they draw a fader: nothing of a skin is
        read before something is drawn with it. */
    void load_fader_images();

    /** Starts reading the first knob entry's strips on worker threads, so that they are ready
        when the first knob paints (nothing when they are loaded or being read): an indexed strip
        is read and checked, any other decoded whole. The strips are the skin's largest pictures;
        an editor that opens starts them before it builds its window. */
    void start_loading_knob_images();

    /** The image file `name` of this skin's folder, or an empty image (each outcome written to the
        plug-in's own log, never to the host's output). */
    juce::Image load_asset(const juce::String& name);

    /** The full path of asset `name` (empty when there is no asset root). */
    juce::File asset_file(const juce::String& name) const;

    bool is_plugin = false;
    juce::String folder;   ///< asset sub-folder of this skin, "Veravorad/"
    juce::File asset_root; ///< the folder that holds the skins' sub-folders
    juce::Array<KnobImages> knobs;
    juce::Array<FaderImages> faders;
    juce::Array<ButtonImage> buttons;

private:
    /** A strip as a worker reads it: indexed (`frames`), or else decoded whole into the image
        cache and held here until load_asset takes it from there. */
    struct Read_Strip
    {
        std::shared_ptr<Indexed_Strip> frames;
        juce::Image whole;
    };

    /** Reads the strip in `file` (any thread; logs nothing). */
    static Read_Strip read_strip(const juce::File& file);

    /** Loads strip `name` into `image` and `frames`, from what a worker read when there is one. */
    void load_strip(const juce::String& name, std::future<Read_Strip>& read, juce::Image& image,
                    std::shared_ptr<Indexed_Strip>& frames);

    /** The strips being read (normal, bipolar); invalid when none are. */
    std::future<Read_Strip> knob_decoding[2];
};

/** `source` with every alpha multiplied by `factor` (an empty image stays empty). */
juce::Image multiply_alpha(const juce::Image& source, float factor);

} // namespace qvr_gui
