#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** The plug-in's look-and-feel. The framework's look-and-feel creation installs it and sets its
    colours. Slider drawing is handed to the skins' slider drawing once the skin library has
    installed it (qvr_app::register_skin_builder does): each piece is offered to the current skin
    first, and what the skin declines goes to its fallback renderer or the shared Orig_Skin.
    Without it the framework draws. */
class TonquillLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TonquillLookAndFeel() = default;
    TonquillLookAndFeel(const TonquillLookAndFeel&) = delete;
    TonquillLookAndFeel& operator=(const TonquillLookAndFeel&) = delete;

    /** Slider drawing through the skins (implemented by the skin library). */
    class Slider_Drawing
    {
    public:
        virtual ~Slider_Drawing() = default;
        /** The skin's whole-slider painter; otherwise background then thumb (bar styles: the
            framework's bar). */
        virtual void draw_linear_slider(TonquillLookAndFeel& laf, juce::Graphics& g, int x, int y, int width,
                                        int height, float slider_pos, float min_slider_pos, float max_slider_pos,
                                        juce::Slider::SliderStyle style, juce::Slider& slider) = 0;
        /** The skin's track painter, else its fallback's. */
        virtual void draw_linear_slider_background(TonquillLookAndFeel& laf, juce::Graphics& g, int x, int y,
                                                   int width, int height, float slider_pos, float min_slider_pos,
                                                   float max_slider_pos, juce::Slider::SliderStyle style,
                                                   juce::Slider& slider) = 0;
        /** The skin's thumb painter, else its fallback's. */
        virtual void draw_linear_slider_thumb(TonquillLookAndFeel& laf, juce::Graphics& g, int x, int y, int width,
                                              int height, float slider_pos, float min_slider_pos,
                                              float max_slider_pos, juce::Slider::SliderStyle style,
                                              juce::Slider& slider) = 0;
        /** The skin's knob painter, else its fallback's. */
        virtual void draw_rotary_slider(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                                        float rotary_start_angle, float rotary_end_angle, juce::Slider& slider) = 0;
    };

    /** The installed slider drawing (null until the skin library installs it). */
    static Slider_Drawing*& slider_drawing()
    {
        static Slider_Drawing* drawing = nullptr;
        return drawing;
    }

    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                          float min_slider_pos, float max_slider_pos, juce::Slider::SliderStyle style,
                          juce::Slider& slider) override
    {
        if (auto* drawing = slider_drawing())
            drawing->draw_linear_slider(*this, g, x, y, width, height, slider_pos, min_slider_pos, max_slider_pos,
                                        style, slider);
        else
            juce::LookAndFeel_V4::drawLinearSlider(g, x, y, width, height, slider_pos, min_slider_pos,
                                                   max_slider_pos, style, slider);
    }

    void drawLinearSliderBackground(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                                    float min_slider_pos, float max_slider_pos, juce::Slider::SliderStyle style,
                                    juce::Slider& slider) override
    {
        if (auto* drawing = slider_drawing())
            drawing->draw_linear_slider_background(*this, g, x, y, width, height, slider_pos, min_slider_pos,
                                                   max_slider_pos, style, slider);
        else
            juce::LookAndFeel_V4::drawLinearSliderBackground(g, x, y, width, height, slider_pos, min_slider_pos,
                                                             max_slider_pos, style, slider);
    }

    void drawLinearSliderThumb(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                               float min_slider_pos, float max_slider_pos, juce::Slider::SliderStyle style,
                               juce::Slider& slider) override
    {
        if (auto* drawing = slider_drawing())
            drawing->draw_linear_slider_thumb(*this, g, x, y, width, height, slider_pos, min_slider_pos,
                                              max_slider_pos, style, slider);
        else
            juce::LookAndFeel_V4::drawLinearSliderThumb(g, x, y, width, height, slider_pos, min_slider_pos,
                                                        max_slider_pos, style, slider);
    }

    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                          float rotary_start_angle, float rotary_end_angle, juce::Slider& slider) override
    {
        if (auto* drawing = slider_drawing())
            drawing->draw_rotary_slider(g, x, y, width, height, slider_pos, rotary_start_angle, rotary_end_angle,
                                        slider);
        else
            juce::LookAndFeel_V4::drawRotarySlider(g, x, y, width, height, slider_pos, rotary_start_angle,
                                                   rotary_end_angle, slider);
    }

    /** min(7, height / 2, width / 2) + 2. */
    int getSliderThumbRadius(juce::Slider& slider) override
    {
        return juce::jmin(7, slider.getHeight() / 2, slider.getWidth() / 2) + 2;
    }

    /** The framework's bar drawing (the bar styles no skin draws). */
    void draw_framework_linear_slider(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                                      float min_slider_pos, float max_slider_pos, juce::Slider::SliderStyle style,
                                      juce::Slider& slider)
    {
        juce::LookAndFeel_V4::drawLinearSlider(g, x, y, width, height, slider_pos, min_slider_pos, max_slider_pos,
                                               style, slider);
    }
};

} // namespace qvr_gui
