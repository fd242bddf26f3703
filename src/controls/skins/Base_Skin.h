#pragma once

#include "controls/PaintCache.h"
#include "controls/skins/Skin_Renderer.h"

namespace qvr_gui
{

/** The base of every skin: the shared painters of flat buttons, section headers and titles and
    button text colours. Everything else declines or answers the neutral value; the skins
    override what they draw. */
class Base_Skin : public qvr_app::Skin_Renderer
{
public:
    Base_Skin() = default;
    Base_Skin(const Base_Skin&) = delete;
    Base_Skin& operator=(const Base_Skin&) = delete;

    qvr_app::Skin_Renderer* get_fallback() override { return nullptr; }
    bool text_box_in_knob() const override { return false; }
    bool outline_mapped_controls() const override { return true; }
    Skin_Images* get_images() override { return nullptr; }

    bool draw_linear_slider(juce::Slider::LookAndFeelMethods&, juce::Graphics&, int, int, int, int, float, float,
                            float, juce::Slider::SliderStyle, juce::Slider&) override
    {
        return false;
    }
    bool draw_rotary_slider(juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override
    {
        return false;
    }
    bool draw_linear_slider_background(juce::Slider::LookAndFeelMethods&, juce::Graphics&, int, int, int, int,
                                       float, float, float, juce::Slider::SliderStyle, juce::Slider&) override
    {
        return false;
    }
    bool draw_linear_slider_thumb(juce::Slider::LookAndFeelMethods&, juce::Graphics&, int, int, int, int, float,
                                  float, float, juce::Slider::SliderStyle, juce::Slider&) override
    {
        return false;
    }
    bool draw_button_background(juce::Graphics&, juce::Button&, bool, bool) override { return false; }
    bool paint_background(juce::Graphics&, juce::Rectangle<int>, juce::Rectangle<int>, bool) override
    {
        return false;
    }

    /** Dark rounded button body with the accent of `colour`; declines the plain style. */
    bool draw_flat_button(juce::Graphics& g, juce::Rectangle<float> bounds, bool on, bool highlighted, bool down,
                          bool plain_style, bool enabled, bool page_button, bool in_header,
                          juce::Colour colour) override;

    /** Dark gradient strip with a band in the section's accent along the bottom. */
    bool paint_section_header(juce::Graphics& g, juce::Rectangle<float> header, juce::Colour colour) override;

    /** The title text in the accent of `colour` behind an LED (lit when marked, a ring when lit). */
    bool draw_section_title(juce::Graphics& g, juce::Rectangle<float> bounds, juce::String text, juce::Font font,
                            juce::Justification justification, juce::Colour colour, bool marked,
                            bool lit) override;

    /** 3 LED diameters wide and the bounds' height high, centred on the title LED. */
    juce::Rectangle<float> get_title_led_area(juce::Rectangle<float> bounds, juce::String text, juce::Font font,
                                              juce::Justification justification) override;

    /** White when on, 0xffe8e8e8 when off; nothing for the plain style. */
    std::optional<juce::Colour> get_button_text_colour(bool on, bool plain_style, juce::Colour colour) override;

    /** `c` at full alpha with its brightness raised to at least 0.8; white when `c` is transparent. */
    static juce::Colour accent(juce::Colour c);

    /** An LED of diameter `d` at `centre`: a glow and a dot in `c` when on, a dark dot when off. */
    static void draw_led(juce::Graphics& g, juce::Point<float> centre, float d, bool on, juce::Colour c);

    /** Where a section title puts its LED and its text. */
    struct Title_Layout
    {
        juce::Font font;              ///< 0.8 of the given height, bold, kerning 0.08
        juce::Rectangle<float> led;   ///< the LED square
        juce::Rectangle<float> text;  ///< the text area
        float diameter = 0.0f;        ///< the LED diameter
    };

    /** Lays out a title's LED and text inside `bounds` by `justification`. */
    static Title_Layout layout_title(juce::Rectangle<float> bounds, const juce::String& text,
                                     const juce::Font& font, juce::Justification justification);

    /** The button body: shadow, gradient, on glow, highlight, top line and outline. */
    static void draw_button_body(juce::Graphics& g, juce::Rectangle<float> area, bool on, bool highlighted,
                                 bool down, juce::Colour body);

    /** Button bodies and the skins' static knob parts, drawn once per size and kept (the skins
        paint on the message thread only). */
    Picture_Cache button_pictures, knob_pictures;
};

} // namespace qvr_gui
