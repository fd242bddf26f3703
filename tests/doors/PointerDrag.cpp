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
    auto move = [&](juce::Point<int> at)
    {
        XWarpPointer(display, 0, window, 0, 0, 0, 0, at.x, at.y);
        XFlush(display);
        tq_test::pump_messages(30);
    };
    move(start);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    tq_test::pump_messages(100);
    for (int step = 1; step <= steps; ++step)
        move(start + (end - start) * step / steps);
    tq_test::pump_messages(100);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    tq_test::pump_messages(300);
    XCloseDisplay(display);
    return true;
}

} // namespace tq_product
