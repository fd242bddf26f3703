// A drag with the display's own pointer (XTest): the button stays down at the X server all the
// way, as JUCE checks while it drags. Compiled last of its batch: Xlib's macros must not reach the
// files after it.
#include "StartedProduct.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tq_product
{

namespace
{
/** Drags from `start` to `end` (pixels of the window `peer` shows) in `steps`. */
bool drag_in_window(juce::ComponentPeer& peer, juce::Point<int> start, juce::Point<int> end, int steps)
{
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor))
    {
        XCloseDisplay(display);
        return false;
    }
    // What the input before set off has run, as it has before a user's next drag.
    tq_test::drain_messages(5000);
    const auto window = (::Window)(juce::pointer_sized_uint)peer.getNativeHandle();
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
    steps = juce::jmax(1, steps);
    for (int step = 1; step <= steps; ++step)
        move(start + (end - start) * step / steps);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    drain();
    XCloseDisplay(display);
    return true;
}

/** The pixel of the window showing `c` at its point `local`. */
juce::Point<int> window_pixel(juce::ComponentPeer& peer, juce::Component& c, juce::Point<int> local)
{
    auto* top = &peer.getComponent();
    return (top->getLocalPoint(&c, local).toDouble() * peer.getPlatformScaleFactor()).roundToInt();
}
} // namespace

bool drag_on_display(juce::Component& from, juce::Component& to, int steps)
{
    auto* peer = from.getPeer();
    if (peer == nullptr || to.getPeer() != peer || !from.isShowing() || !to.isShowing())
        return false;
    return drag_in_window(*peer, window_pixel(*peer, from, from.getLocalBounds().getCentre()),
                          window_pixel(*peer, to, to.getLocalBounds().getCentre()), steps);
}

bool drag_on_display(juce::Component& c, juce::Point<int> from, juce::Point<int> to, int steps)
{
    auto* peer = c.getPeer();
    if (peer == nullptr || !c.isShowing())
        return false;
    return drag_in_window(*peer, window_pixel(*peer, c, from), window_pixel(*peer, c, to), steps);
}

} // namespace tq_product
