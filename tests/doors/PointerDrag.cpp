// A drag with the display's own pointer (XTest): the button stays down at the X server all the
// way, as JUCE checks while it drags. Compiled last of its batch: Xlib's macros must not reach the
// files after it.
#include "ProductWindow.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tq_product
{

bool drag_on_display(juce::Component& from, juce::Component& to, int steps)
{
    auto* peer = from.getPeer();
    if (peer == nullptr || to.getPeer() != peer || !from.isShowing() || !to.isShowing())
        return false;
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor))
    {
        XCloseDisplay(display);
        return false;
    }
    const auto window = (::Window)(juce::pointer_sized_uint)peer->getNativeHandle();
    auto* top = &peer->getComponent();
    const double scale = peer->getPlatformScaleFactor();
    const auto start =
        (top->getLocalPoint(&from, from.getLocalBounds().getCentre()).toDouble() * scale).roundToInt();
    const auto end =
        (top->getLocalPoint(&to, to.getLocalBounds().getCentre()).toDouble() * scale).roundToInt();
    // Each event has reached the X server when XSync returns and the program's connection holds
    // it: the message loop handles it, and what it sets off, until nothing more waits.
    auto move = [&](juce::Point<int> at)
    {
        XWarpPointer(display, 0, window, 0, 0, 0, 0, at.x, at.y);
        XSync(display, False);
        drain();
    };
    move(start);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    drain();
    for (int step = 1; step <= steps; ++step)
        move(start + (end - start) * step / steps);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    drain();
    XCloseDisplay(display);
    return true;
}

} // namespace tq_product
