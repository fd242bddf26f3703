/*
 * Routes the look-and-feel's slider drawing to the current skin. One stateless object is installed
 * in TonquillLookAndFeel's slot and receives the draw calls. Rotary sliders and the two parts of
 * linear sliders go through paint_with_skin, while a whole linear slider is first offered to the
 * current skin and split into parts if declined.
 */
#include "controls/TonquillLookAndFeel.h"
#include "controls/skins/SkinDispatch.h"

namespace qvr_gui
{
namespace
{
/** The look-and-feel's slider drawing through the current skin and the fallback rule. */
class Skin_Slider_Drawing final : public TonquillLookAndFeel::Slider_Drawing
{
public:
    void draw_linear_slider(TonquillLookAndFeel& laf, juce::Graphics& g, int x, int y, int width, int height,
                            float slider_pos, float min_slider_pos, float max_slider_pos,
                            juce::Slider::SliderStyle style, juce::Slider& slider) override
    {
        // The local copy keeps the renderer alive during the call. The skin's fallback is not
        // asked for a whole slider; it gets its turn with the separate parts.
        const auto skin = qvr_app::get_current_skin();
        if (skin.renderer != nullptr && skin.renderer->draw_linear_slider(laf, g, x, y, width, height, slider_pos,
                                                                          min_slider_pos, max_slider_pos, style,
                                                                          slider))
            return;
        // Bars are left to the framework's own drawing and are not split into background and
        // thumb.
        if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
        {
            laf.draw_framework_linear_slider(g, x, y, width, height, slider_pos, min_slider_pos, max_slider_pos,
                                             style, slider);
            return;
        }
        // The background has to be painted first, or it would cover the thumb.
        laf.drawLinearSliderBackground(g, x, y, width, height, slider_pos, min_slider_pos, max_slider_pos, style,
                                       slider);
        laf.drawLinearSliderThumb(g, x, y, width, height, slider_pos, min_slider_pos, max_slider_pos, style, slider);
    }

    void draw_linear_slider_background(TonquillLookAndFeel& laf, juce::Graphics& g, int x, int y, int width,
                                       int height, float slider_pos, float min_slider_pos, float max_slider_pos,
                                       juce::Slider::SliderStyle style, juce::Slider& slider) override
    {
        // The lambda may run twice, first for the current skin and then for the fallback. A
        // renderer should therefore decide to decline before it paints, or both drawings would end
        // up on top of each other. Capturing by reference is fine because paint_with_skin calls it
        // before returning.
        paint_with_skin([&](qvr_app::Skin_Renderer& skin) {
            return skin.draw_linear_slider_background(laf, g, x, y, width, height, slider_pos, min_slider_pos,
                                                      max_slider_pos, style, slider);
        });
    }

    void draw_linear_slider_thumb(TonquillLookAndFeel& laf, juce::Graphics& g, int x, int y, int width, int height,
                                  float slider_pos, float min_slider_pos, float max_slider_pos,
                                  juce::Slider::SliderStyle style, juce::Slider& slider) override
    {
        paint_with_skin([&](qvr_app::Skin_Renderer& skin) {
            return skin.draw_linear_slider_thumb(laf, g, x, y, width, height, slider_pos, min_slider_pos,
                                                 max_slider_pos, style, slider);
        });
    }

    void draw_rotary_slider(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                            float rotary_start_angle, float rotary_end_angle, juce::Slider& slider) override
    {
        paint_with_skin([&](qvr_app::Skin_Renderer& skin) {
            return skin.draw_rotary_slider(g, x, y, width, height, slider_pos, rotary_start_angle, rotary_end_angle,
                                           slider);
        });
    }
};
} // namespace

void install_skin_slider_drawing()
{
    // The slot holds a plain pointer, so the object is static to outlive this call. Installing
    // again stores the same address.
    static Skin_Slider_Drawing drawing;
    TonquillLookAndFeel::slider_drawing() = &drawing;
}

} // namespace qvr_gui
