// What the display shows of an area of the screen, whatever window shows it, read back from the X
// server. Compiled last of its batch: Xlib's macros must not reach the files after it.
#include "LegibilityCheck.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tq_legibility
{

juce::Image screen_area(juce::Rectangle<int> area)
{
    static Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    const auto screen = juce::Rectangle<int>(0, 0, DisplayWidth(display, DefaultScreen(display)),
                                             DisplayHeight(display, DefaultScreen(display)));
    const auto shown = area.getIntersection(screen);
    if (shown.isEmpty())
        return {};
    XSync(display, False);
    auto* x = XGetImage(display, DefaultRootWindow(display), shown.getX(), shown.getY(),
                        (unsigned)shown.getWidth(), (unsigned)shown.getHeight(), AllPlanes, ZPixmap);
    if (x == nullptr)
        return {};
    // The part of the area off the screen stays black.
    juce::Image out(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Image::BitmapData pixels(out, juce::Image::BitmapData::writeOnly);
        const int dx = shown.getX() - area.getX(), dy = shown.getY() - area.getY();
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int xx = 0; xx < shown.getWidth(); ++xx)
                pixels.setPixelColour(dx + xx, dy + y,
                                      juce::Colour((juce::uint32)(XGetPixel(x, xx, y) | 0xff000000u)));
    }
    XDestroyImage(x);
    return out;
}

} // namespace tq_legibility
