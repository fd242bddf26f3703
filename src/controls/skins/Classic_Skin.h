#pragma once

#include "controls/skins/Base_Skin.h"
#include "controls/PaintCache.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>

namespace qvr_gui
{

/** The code-drawn skins: one rotary, track and thumb painter, varied by the subclasses through
    six small operations and their knob painter. */
class Classic_Skin : public Base_Skin
{
public:
    /** Everything a knob painter needs for one paint (built on the stack). */
    struct Knob
    {
        juce::Graphics& g;
        juce::Slider& slider;
        juce::AffineTransform picture_transform; ///< fits the knob picture (real skins)
        float radius = 0.0f;
        float centre_x = 0.0f, centre_y = 0.0f;
        float x = 0.0f, y = 0.0f, diameter = 0.0f; ///< the knob's bounding square
        float slider_pos = 0.0f;
        float start_angle = 0.0f, end_angle = 0.0f; ///< as the slider gave them
        float value_angle = 0.0f;
        float skin_start = 0.0f, skin_end = 0.0f; ///< the range value_angle comes from
        bool bipolar = false;

        /** Centres a knob of radius `r` in the box (x, y, width, height) and sets its angles: the
            value angle lies at `slider_pos` between `from` and `to`. */
        void place(int box_x, int box_y, int width, int height, int r, float pos, float rotary_start,
                   float rotary_end, float from, float to);
    };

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

    /** Paints the knob from `knob`. */
    virtual void draw_knob(const Knob& knob) = 0;
    /** A flat black track without outline. */
    virtual bool flat_track() const { return false; }
    /** A value bar inside the track. */
    virtual bool fill_track() const { return false; }
    /** A thumb on plain linear sliders. */
    virtual bool draw_thumb() const { return true; }
    /** A light inner rectangle on the thumb. */
    virtual bool highlight_thumb() const { return false; }
    /** The thumb's final colour. */
    virtual juce::Colour map_colour(juce::Colour colour) const { return colour; }

    /** The proportional position of the zero point: 0.5 unless the range spans 0 asymmetrically. */
    static double zero_position(const Knob& knob);
    /** zero_position for a slider alone. */
    static double zero_position(const juce::Slider& slider);
    /** The thumb colour: grey when disabled, else the slider's thumb colour saturated by focus and
        lightened by the mouse. */
    static juce::Colour thumb_colour(const juce::Slider& slider);
    /** The slider's knob fill colour (its own, else the look-and-feel's). */
    static juce::Colour fill_colour(const juce::Slider& slider);
    /** Enabled and the mouse over or dragging. */
    static bool is_hovered(const juce::Slider& slider);

protected:
    /** The bipolar value arc: whether it is drawn and where it starts (it ends at the value). */
    static bool bipolar_arc(const Knob& knob, float& start);
};

/** Skin 0: filled pie arcs and a triangular pointer; also the process-wide fallback painter. */
class Orig_Skin : public Classic_Skin
{
public:
    Orig_Skin() = default;
    void draw_knob(const Knob& knob) override;

    /** The track ring and pointer shared with Tablet_Skin. */
    static void draw_track_ring_and_pointer(const Knob& knob);
};

/** Skin 1: dashed arcs and a highlighted thumb. */
class Tablet_Skin : public Classic_Skin
{
public:
    Tablet_Skin() = default;
    void draw_knob(const Knob& knob) override;
    bool highlight_thumb() const override { return true; }
};

/** The real skins: their knob picture (an embedded SVG document, parsed when first drawn and
    shared by the real skins alive in the process) and their angle ranges. */
class Real_Skin : public Classic_Skin
{
public:
    Real_Skin() = default;

    bool draw_rotary_slider(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                            float rotary_start_angle, float rotary_end_angle, juce::Slider& slider) override;

    /** The knob's angle range for unipolar or bipolar knobs. */
    virtual void get_rotary_angles(bool bipolar, float& start, float& end) const = 0;

    /** The parsed knob picture (parsed on the first call), or null when it did not parse. */
    const juce::Drawable* get_picture() const;

    /** Parses an SVG document; null unless its root element is "svg". */
    static std::unique_ptr<juce::Drawable> parse_picture(const juce::String& svg_text);

private:
    mutable std::once_flag picture_parsed;
    mutable std::shared_ptr<const juce::Drawable> picture;
};

/** Skin 2: a thin value rim and a wide pointer under the knob picture; grey thumbs. */
class Real1_Skin : public Real_Skin
{
public:
    Real1_Skin() = default;
    void draw_knob(const Knob& knob) override;
    void get_rotary_angles(bool bipolar, float& start, float& end) const override;
    bool fill_track() const override { return true; }
    juce::Colour map_colour(juce::Colour) const override { return juce::Colour(0xff808080); }
};

/** Skin 3: a black track with a value arc; flat black tracks with a value bar and no thumb; dark
    page and section backgrounds. */
class Real2_Skin : public Real_Skin
{
public:
    Real2_Skin() = default;
    void draw_knob(const Knob& knob) override;
    void get_rotary_angles(bool bipolar, float& start, float& end) const override;
    bool text_box_in_knob() const override { return true; }
    bool flat_track() const override { return true; }
    bool fill_track() const override { return true; }
    bool draw_thumb() const override { return false; }
    bool paint_background(juce::Graphics& g, juce::Rectangle<int> bounds, juce::Rectangle<int> content,
                          bool is_section) override;

private:
    /** The pixels of each section background's gradient, by the section's bounds and content area
        and the context's pixel scale (each section keeps its own size, so one entry each, and one
        more for each display scale its window is painted at: windows on displays of two scales
        would otherwise make each other's pixels again at every paint). */
    std::map<std::array<int, 7>, Gradient_Fill_Cache> section_backgrounds;
    /** Entries kept at most; more sizes than this (a long zoom) start the map afresh. */
    static constexpr size_t max_section_backgrounds = 128;
};

} // namespace qvr_gui
