/*
 * Lowers a caption's font height so that its lines, split at line breaks only, share its height; a
 * caption without height keeps the wanted size.
 */
#include "pages/CaptionFit.h"

namespace qvr_gui
{

void fit_caption_height(juce::Label& caption, float wanted)
{
    float height = wanted;
    if (caption.getHeight() > 0)
    {
        const int lines = juce::jmax(1, juce::StringArray::fromLines(caption.getText()).size());
        height = juce::jmin(height, (float)caption.getHeight() / (float)lines);
    }
    if (caption.getFont().getHeight() != height)
        caption.setFont(caption.getFont().withHeight(height));
}

} // namespace qvr_gui
