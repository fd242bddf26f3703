#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** The plug-in's look-and-feel. The framework's look-and-feel creation installs it and sets its
    colours. Slider drawing is offered to the current skin first; what the skin declines goes to
    its fallback renderer or the shared Orig_Skin (see paint_with_skin). */
class TonquillLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TonquillLookAndFeel() = default;
    TonquillLookAndFeel(const TonquillLookAndFeel&) = delete;
    TonquillLookAndFeel& operator=(const TonquillLookAndFeel&) = delete;

    /** The skin's whole-slider painter; otherwise background then thumb (bar styles: the
        framework's bar). */
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                          float min_slider_pos, float max_slider_pos, juce::Slider::SliderStyle style,
                          juce::Slider& slider) override;

    /** The skin's track painter, else its fallback's. */
    void drawLinearSliderBackground(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                                    float min_slider_pos, float max_slider_pos, juce::Slider::SliderStyle style,
                                    juce::Slider& slider) override;

    /** The skin's thumb painter, else its fallback's. */
    void drawLinearSliderThumb(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                               float min_slider_pos, float max_slider_pos, juce::Slider::SliderStyle style,
                               juce::Slider& slider) override;

    /** The skin's knob painter, else its fallback's. */
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                          float rotary_start_angle, float rotary_end_angle, juce::Slider& slider) override;

    /** min(7, height / 2, width / 2) + 2. */
    int getSliderThumbRadius(juce::Slider& slider) override;
};

} // namespace qvr_gui
