#include "controls/TextPictures.h"

#include "controls/PaintCache.h"

namespace qvr_gui
{
namespace
{
/** The pictures of every text drawn through draw_fitted_text in the process (the message
    thread's). */
Picture_Cache& text_pictures()
{
    static Picture_Cache pictures;
    return pictures;
}

juce::uint64 text_key(const juce::String& text, const juce::Font& font, juce::Colour colour,
                      juce::Justification justification, int max_lines, float minimum_horizontal_scale)
{
    auto key = picture_key(0x7e47u, (juce::uint64)text.hashCode64());
    key = picture_key(key, (juce::uint64)font.getTypefaceName().hashCode64());
    key = picture_key(key, (juce::uint64)font.getTypefaceStyle().hashCode64());
    key = picture_key(key, font.getHeight());
    key = picture_key(key, font.getHorizontalScale());
    key = picture_key(key, font.getExtraKerningFactor());
    key = picture_key(key, (juce::uint64)font.getStyleFlags());
    key = picture_key(key, (juce::uint64)colour.getARGB());
    key = picture_key(key, (juce::uint64)justification.getFlags());
    key = picture_key(key, (juce::uint64)max_lines);
    return picture_key(key, minimum_horizontal_scale);
}
/** Draws the picture of a text in `area` (drawn by `paint` the first time) under `key`. */
void draw_text_picture(juce::Graphics& g, juce::Rectangle<int> area, juce::uint64 key,
                       const std::function<void(juce::Graphics&)>& paint)
{
    // Glyph edges may reach a little beyond the area; only the covered part of the picture is
    // kept, so the margin costs nothing when it is drawn.
    text_pictures().draw(g, area.expanded(2).toFloat(), key, paint);
}
} // namespace

void draw_fitted_text(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                      const juce::Font& font, juce::Colour colour, juce::Justification justification,
                      int max_lines, float minimum_horizontal_scale)
{
    if (text.isEmpty() || area.isEmpty() || colour.isTransparent())
        return;
    draw_text_picture(
        g, area, text_key(text, font, colour, justification, max_lines, minimum_horizontal_scale),
        [&](juce::Graphics& painter)
        {
            painter.setColour(colour);
            painter.setFont(font);
            painter.drawFittedText(text, area, justification, max_lines, minimum_horizontal_scale);
        });
}

void draw_text(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
               juce::Colour colour, juce::Justification justification, bool use_ellipses_if_too_big)
{
    if (text.isEmpty() || area.isEmpty() || colour.isTransparent())
        return;
    // A line count of 0 and the ellipsis flag as squash tell these texts from fitted ones.
    draw_text_picture(g, area,
                      text_key(text, font, colour, justification, 0, use_ellipses_if_too_big ? -1.0f : -2.0f),
                      [&](juce::Graphics& painter)
                      {
                          painter.setColour(colour);
                          painter.setFont(font);
                          painter.drawText(text, area, justification, use_ellipses_if_too_big);
                      });
}

} // namespace qvr_gui
