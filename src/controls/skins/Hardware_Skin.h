#pragma once

#include "controls/skins/Classic_Skin.h"

#include <map>

namespace qvr_gui
{

/** The hardware skins: knobs as a dark body with a shaded metal cap inside a ring of 21 LED
    dots, linear sliders as a row of LED dots, plain buttons as dark keys with a lit face. What
    they decline goes to the Real2_Skin each one carries. */
class Hardware_Skin : public Base_Skin
{
public:
    Hardware_Skin() = default;

    qvr_app::Skin_Renderer* get_fallback() override { return &fallback; }

    bool draw_linear_slider(juce::Slider::LookAndFeelMethods& laf, juce::Graphics& g, int x, int y, int width,
                            int height, float slider_pos, float min_slider_pos, float max_slider_pos,
                            juce::Slider::SliderStyle style, juce::Slider& slider) override;
    bool draw_rotary_slider(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                            float rotary_start_angle, float rotary_end_angle, juce::Slider& slider) override;
    bool draw_flat_button(juce::Graphics& g, juce::Rectangle<float> bounds, bool on, bool highlighted, bool down,
                          bool plain_style, bool enabled, bool page_button, bool in_header,
                          juce::Colour colour) override;
    std::optional<juce::Colour> get_button_text_colour(bool on, bool plain_style, juce::Colour colour) override;

    /** The face of a plain button's key. */
    virtual void draw_button_face(juce::Graphics& g, juce::Rectangle<float> key, float corner, float thickness,
                                  bool lit, juce::Colour colour) = 0;
    /** The text colour of a plain button. */
    virtual juce::Colour text_colour(bool on) const = 0;
    /** The knob inside its LED ring, with the pointer at `angle` (clockwise from straight up). */
    virtual void draw_knob_face(juce::Graphics& g, juce::Point<float> centre, float size, float angle) = 0;

    /** 0.5, or for a bipolar slider on a range spanning 0 asymmetrically the place of value 0. */
    static float zero_position(const juce::Slider& slider, bool bipolar);
    /** The slider's own knob or thumb colour, else the application's accent, else the
        look-and-feel's knob colour. */
    static juce::Colour knob_colour(const juce::Slider& slider);
    /** How bright the dot at `p` is for value `v` with anchor `anchor` and fade width `fade`. */
    static float led_brightness(float p, float v, float anchor, float fade);
    /** A key outline: lit keys glow in `colour`, others get a dark outline. */
    static void draw_key_outline(juce::Graphics& g, juce::Rectangle<float> key, float corner, float thickness,
                                 juce::Colour colour, bool lit);
    /** The knob body of radius `r` with its shadow. */
    static void draw_body(juce::Graphics& g, juce::Point<float> centre, float size, float r);
    /** A pointer line between two radii. */
    static void draw_pointer(juce::Graphics& g, juce::Point<float> centre, float size, float inner, float outer,
                             float angle, juce::Colour colour);
    /** The shaded metal cap of `n` x `n` pixels (style 0 plain, 1 darker towards the rim). */
    static juce::Image make_cap_image(int n, int style);

    /** The cap of radius `r` at `centre`, from the cache of device-pixel sizes. */
    void draw_cap(juce::Graphics& g, juce::Point<float> centre, float size, float r, int style);
    /** The device-pixel sizes of the caps made so far. */
    std::vector<int> get_cached_cap_sizes() const;

protected:
    /** The square around a knob face of radius `r` that holds all it draws (its shadow included). */
    static juce::Rectangle<float> face_bounds(juce::Point<float> centre, float size, float r);
    /** One LED dot at `centre` of diameter `d` with brightness `b`. */
    static void draw_dot(juce::Graphics& g, juce::Point<float> centre, float d, float b, juce::Colour colour);
    /** The 21-dot ring around a knob. */
    static void draw_led_ring(juce::Graphics& g, juce::Point<float> centre, float size, float v, float anchor,
                              juce::Colour colour);
    /** The dot row of a linear slider. */
    static void draw_led_row(juce::Graphics& g, juce::Rectangle<float> area, bool vertical, bool bipolar, float v,
                             float anchor, juce::Colour colour);

private:
    std::map<int, juce::Image> cap_cache;
    Real2_Skin fallback;
};

/** Skin 5: lit key faces, a ticked body with a small cap and a light pointer. */
class Slate_Skin : public Hardware_Skin
{
public:
    Slate_Skin() = default;
    void draw_button_face(juce::Graphics& g, juce::Rectangle<float> key, float corner, float thickness, bool lit,
                          juce::Colour colour) override;
    juce::Colour text_colour(bool on) const override;
    void draw_knob_face(juce::Graphics& g, juce::Point<float> centre, float size, float angle) override;
};

/** Skin 6: outlined keys, a large darker cap and a dark pointer. */
class Carbon_Skin : public Hardware_Skin
{
public:
    Carbon_Skin() = default;
    void draw_button_face(juce::Graphics& g, juce::Rectangle<float> key, float corner, float thickness, bool lit,
                          juce::Colour colour) override;
    juce::Colour text_colour(bool on) const override;
    void draw_knob_face(juce::Graphics& g, juce::Point<float> centre, float size, float angle) override;
};

} // namespace qvr_gui
