#include "controls/TonquillLookAndFeel.h"

#include "controls/skins/SkinDispatch.h"

namespace qvr_gui
{

void TonquillLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                                           float min_slider_pos, float max_slider_pos,
                                           juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto skin = qvr_app::get_current_skin();
    if (skin.renderer != nullptr && skin.renderer->draw_linear_slider(*this, g, x, y, width, height, slider_pos,
                                                                      min_slider_pos, max_slider_pos, style, slider))
        return;
    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        juce::LookAndFeel_V4::drawLinearSlider(g, x, y, width, height, slider_pos, min_slider_pos, max_slider_pos,
                                               style, slider);
        return;
    }
    drawLinearSliderBackground(g, x, y, width, height, slider_pos, min_slider_pos, max_slider_pos, style, slider);
    drawLinearSliderThumb(g, x, y, width, height, slider_pos, min_slider_pos, max_slider_pos, style, slider);
}

void TonquillLookAndFeel::drawLinearSliderBackground(juce::Graphics& g, int x, int y, int width, int height,
                                                     float slider_pos, float min_slider_pos, float max_slider_pos,
                                                     juce::Slider::SliderStyle style, juce::Slider& slider)
{
    paint_with_skin([&](qvr_app::Skin_Renderer& skin) {
        return skin.draw_linear_slider_background(*this, g, x, y, width, height, slider_pos, min_slider_pos,
                                                  max_slider_pos, style, slider);
    });
}

void TonquillLookAndFeel::drawLinearSliderThumb(juce::Graphics& g, int x, int y, int width, int height,
                                                float slider_pos, float min_slider_pos, float max_slider_pos,
                                                juce::Slider::SliderStyle style, juce::Slider& slider)
{
    paint_with_skin([&](qvr_app::Skin_Renderer& skin) {
        return skin.draw_linear_slider_thumb(*this, g, x, y, width, height, slider_pos, min_slider_pos,
                                             max_slider_pos, style, slider);
    });
}

void TonquillLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                                           float rotary_start_angle, float rotary_end_angle, juce::Slider& slider)
{
    paint_with_skin([&](qvr_app::Skin_Renderer& skin) {
        return skin.draw_rotary_slider(g, x, y, width, height, slider_pos, rotary_start_angle, rotary_end_angle,
                                       slider);
    });
}

int TonquillLookAndFeel::getSliderThumbRadius(juce::Slider& slider)
{
    return juce::jmin(7, slider.getHeight() / 2, slider.getWidth() / 2) + 2;
}

} // namespace qvr_gui
