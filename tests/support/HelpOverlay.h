#pragma once
// What the main window shows of its help: the numbered lines in white over the pages, which are
// dimmed under them.

#include "window/MainGUI_Base.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tq_test
{

/** Whether `window`, painted as it is now, shows its help: white text where the first line is
    drawn (80 pixels in, under the status bar) and the synth page dimmed beside the lines (no
    pixel of its left edge brighter than half). */
inline bool help_shown(qvr_gui::MainGUI_Base& window)
{
    if (window.getWidth() < 400 || window.getHeight() < 400)
        return false;
    juce::Image image(juce::Image::RGB, window.getWidth(), window.getHeight(), true);
    {
        juce::Graphics g(image);
        window.paintEntireComponent(g, true);
    }
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    const int top = window.get_status_bar_height();
    int white = 0;
    for (int y = top + 10; y < top + 30; ++y)
        for (int x = 80; x < juce::jmin(800, window.getWidth()); ++x)
        {
            const auto c = pixels.getPixelColour(x, y);
            white += c.getRed() > 240 && c.getGreen() > 240 && c.getBlue() > 240 ? 1 : 0;
        }
    if (white < 20)
        return false;
    // Left of the lines (they start 80 pixels in): the synth page, dimmed.
    const auto page = window.get_page_rect().getIntersection(window.getLocalBounds());
    if (page.getHeight() < 100)
        return false;
    for (int y = page.getY() + 30; y < page.getBottom() - 10; ++y)
        for (int x = page.getX(); x < page.getX() + 75; ++x)
            if (pixels.getPixelColour(x, y).getBrightness() > 0.5f)
                return false;
    return true;
}

} // namespace tq_test
