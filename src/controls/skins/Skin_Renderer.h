#pragma once

#include "core/Skins.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace qvr_gui
{
struct Skin_Images;
}

namespace qvr_app
{

/** The painter interface of every skin. The look-and-feel, the page and section painters and the
    slider's own paint ask the current skin to paint a piece; each painter answers true when it
    handled the piece and false when it declines, and the caller then follows the fallback rule
    (see qvr_gui::paint_with_skin). Renderers keep no reference to any component or look-and-feel. */
class Skin_Renderer
{
public:
    virtual ~Skin_Renderer() = default;

    /** The renderer to ask when this one declines; null sends declined pieces to the shared
        Orig_Skin. */
    virtual Skin_Renderer* get_fallback() = 0;

    /** True: rotary sliders with a text box above or below get it placed at the knob's middle. */
    virtual bool text_box_in_knob() const = 0;

    /** True: a mapped slider is outlined in its mapping colour after painting. */
    virtual bool outline_mapped_controls() const = 0;

    /** The skin's image set, or null for skins drawn in code. */
    virtual qvr_gui::Skin_Images* get_images() = 0;

    /** Paints a whole linear slider. */
    virtual bool draw_linear_slider(juce::Slider::LookAndFeelMethods& laf, juce::Graphics& g, int x, int y,
                                    int width, int height, float slider_pos, float min_slider_pos,
                                    float max_slider_pos, juce::Slider::SliderStyle style,
                                    juce::Slider& slider) = 0;

    /** Paints a rotary slider (knob). */
    virtual bool draw_rotary_slider(juce::Graphics& g, int x, int y, int width, int height,
                                    float slider_pos_proportional, float rotary_start_angle,
                                    float rotary_end_angle, juce::Slider& slider) = 0;

    /** Paints a linear slider's track. */
    virtual bool draw_linear_slider_background(juce::Slider::LookAndFeelMethods& laf, juce::Graphics& g, int x,
                                               int y, int width, int height, float slider_pos,
                                               float min_slider_pos, float max_slider_pos,
                                               juce::Slider::SliderStyle style, juce::Slider& slider) = 0;

    /** Paints a linear slider's thumb. */
    virtual bool draw_linear_slider_thumb(juce::Slider::LookAndFeelMethods& laf, juce::Graphics& g, int x, int y,
                                          int width, int height, float slider_pos, float min_slider_pos,
                                          float max_slider_pos, juce::Slider::SliderStyle style,
                                          juce::Slider& slider) = 0;

    /** Paints a button's background from the skin's button pictures. */
    virtual bool draw_button_background(juce::Graphics& g, juce::Button& button, bool highlighted, bool down) = 0;

    /** Paints a flat button body (see Base_Skin). */
    virtual bool draw_flat_button(juce::Graphics& g, juce::Rectangle<float> bounds, bool on, bool highlighted,
                                  bool down, bool plain_style, bool enabled, bool page_button, bool in_header,
                                  juce::Colour colour) = 0;

    /** Paints a page (is_section false) or section background into `content`, covering it with
        opaque colours (a section draws nothing else below it); false leaves it to the caller. */
    virtual bool paint_background(juce::Graphics& g, juce::Rectangle<int> bounds, juce::Rectangle<int> content,
                                  bool is_section) = 0;

    /** Paints a section's header strip in the section colour. */
    virtual bool paint_section_header(juce::Graphics& g, juce::Rectangle<float> header, juce::Colour colour) = 0;

    /** Paints a section title with its LED; `marked` lights the LED, `lit` draws the B-state ring. */
    virtual bool draw_section_title(juce::Graphics& g, juce::Rectangle<float> bounds, juce::String text,
                                    juce::Font font, juce::Justification justification, juce::Colour colour,
                                    bool marked, bool lit) = 0;

    /** The clickable area around a section title's LED. */
    virtual juce::Rectangle<float> get_title_led_area(juce::Rectangle<float> bounds, juce::String text,
                                                      juce::Font font, juce::Justification justification) = 0;

    /** The text colour of a button, or nothing to leave it to the look-and-feel. */
    virtual std::optional<juce::Colour> get_button_text_colour(bool on, bool plain_style, juce::Colour colour) = 0;
};

/** Stores build_skin_list as the skin-list builder, hands the look-and-feel's slider drawing to
    the skins, and answers true (also done once when the library loads). */
bool register_skin_builder();

/** Appends the seven skins 0 to 6 to `list`, each with `corner_size`. */
void build_skin_list(juce::Array<Skin>& list, bool is_plugin, int corner_size);

} // namespace qvr_app
