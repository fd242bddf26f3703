/*
 * Maps a component's bounds into its top-level window, scales them to physical pixels and copies
 * that rectangle from the window over an X connection opened for this one call. A missing peer, an
 * empty area, no connection or a failed read gives an invalid image.
 */
#include "ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tq_test
{

juce::Image screen_pixels(juce::Component& c)
{
    auto* peer = c.getPeer();
    if (peer == nullptr || !c.isShowing())
        return {};
    auto* top = &peer->getComponent();
    auto area = top->getLocalArea(&c, c.getLocalBounds()).getIntersection(top->getLocalBounds());
    // The peer's pixels are the top-level component's at the display's scale.
    const double scale = peer->getPlatformScaleFactor();
    // Rounded outwards so that partly covered pixels stay in: at scale 1.5, x from 3 to 10 becomes
    // 4.5 to 15, read as 4 to 15.
    area = (area.toDouble() * scale).getSmallestIntegerContainer();
    if (area.isEmpty())
        return {};
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    XSync(display, False);
    juce::Image out;
    if (auto* x =
            XGetImage(display, (::Window)(juce::pointer_sized_uint)peer->getNativeHandle(), area.getX(),
                      area.getY(), (unsigned)area.getWidth(), (unsigned)area.getHeight(), AllPlanes, ZPixmap))
    {
        out = juce::Image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        juce::Image::BitmapData pixels(out, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int xx = 0; xx < area.getWidth(); ++xx)
                pixels.setPixelColour(xx, y, juce::Colour((juce::uint32)(XGetPixel(x, xx, y) | 0xff000000u)));
        // Frees the pixel data along with the XImage.
        XDestroyImage(x);
    }
    XCloseDisplay(display);
    return out;
}

} // namespace tq_test
