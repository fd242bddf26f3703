#pragma once
// Texts the controls draw unchanged at every repaint (labels, button captions), kept as pictures.

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** Draws `text` as g.drawFittedText would in `font` and `colour`, from a picture kept for the same
    text, font, colour, justification, line count, squash and area size (with its place within a
    pixel and the context's pixel scale). A repaint then copies the text's pixels once instead of
    laying the text out and filling every glyph again. Message thread. */
void draw_fitted_text(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                      const juce::Font& font, juce::Colour colour, juce::Justification justification,
                      int max_lines, float minimum_horizontal_scale);

/** Draws `text` as g.drawText would (one line, no ellipsis unless asked) in `font` and `colour`,
    from a kept picture as draw_fitted_text does. Message thread. */
void draw_text(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
               juce::Colour colour, juce::Justification justification, bool use_ellipses_if_too_big);

} // namespace qvr_gui
