#pragma once
// What the tests that put the plug-in's editor on a real (virtual) X display share: the reason
// they are skipped without one, the desktop window that holds the editor as a host's or a
// stand-alone frame does, and the reading of drawn pictures.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace tq_test
{

/** Why a test that needs a display cannot run: empty when DISPLAY names one. Used as
    `if (const auto why = tq_test::display_missing(); why.isNotEmpty()) GTEST_SKIP() << why;`. */
inline juce::String display_missing()
{
    return std::getenv("DISPLAY") == nullptr
               ? juce::String("needs a display (scripts/test.sh runs this under Xvfb)")
               : juce::String();
}

/** A desktop window holding `editor` (not owned) at (60, 50), with JUCE's own title bar; its close
    button does nothing. */
class Editor_Frame : public juce::DocumentWindow
{
public:
    explicit Editor_Frame(juce::Component& editor)
        : juce::DocumentWindow("Tonquill-Vire", juce::Colours::black, juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar(false);
        setContentNonOwned(&editor, true);
        setTopLeftPosition(60, 50);
    }
    void closeButtonPressed() override {}
};

/** Whether two pictures have the same size and the same pixels. */
inline bool same_pixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

/** The top-left corner of the first `side` × `side` square of `colour` in `image` (rows from the
    top, then columns from the left), or (-1, -1). */
inline juce::Point<int> square_in(const juce::Image& image, juce::Colour colour, int side)
{
    for (int y = 0; y + side <= image.getHeight(); ++y)
        for (int x = 0; x + side <= image.getWidth(); ++x)
        {
            bool all = true;
            for (int dy = 0; dy < side && all; ++dy)
                for (int dx = 0; dx < side && all; ++dx)
                    all = image.getPixelAt(x + dx, y + dy).getARGB() == colour.getARGB();
            if (all)
                return {x, y};
        }
    return {-1, -1};
}

} // namespace tq_test
