// Holding a key of the display's own keyboard through XTest: the program asks the X server for the
// modifier keys held (a Shift-click), so a Shift held only in the events it is sent would not show.
// Compiled last in its batch: X11's macros clash with JUCE's and GoogleTest's names.
#include "JourneyRig.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace tq_journey
{

void hold_shift_on_display(bool down)
{
    static Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        throw Journey_Failure("the display cannot be reached for its keyboard");
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Shift_L), down ? True : False, CurrentTime);
    XSync(display, False);
}

} // namespace tq_journey
