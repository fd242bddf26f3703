// The display's own pointer and keyboard (XTest): every input of a journey goes to the X server,
// which hands it to the window under the pointer or to the window the window manager focused, as
// a user's hand does. Compiled last in its batch: X11's macros clash with JUCE's and GoogleTest's
// names.
#include "JourneyRig.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace tq_journey::on_display
{
namespace
{
long sync_count = 0;
double sync_time_ms = 0;

/** The test's own connection to the display, opened once; it must offer XTest. */
Display* display()
{
    static Display* const opened = []
    {
        auto* d = XOpenDisplay(nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        if (d != nullptr && !XTestQueryExtension(d, &event, &error, &major, &minor))
        {
            XCloseDisplay(d);
            d = nullptr;
        }
        return d;
    }();
    if (opened == nullptr)
        throw Journey_Failure("the display cannot be reached, or offers no XTest for the user's input");
    return opened;
}

/** Waits until the X server has handled everything sent so far. */
void sync(Display* d)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();
    XSync(d, False);
    ++sync_count;
    sync_time_ms += juce::Time::getMillisecondCounterHiRes() - started;
}

void send_key(Display* d, KeySym sym, bool down)
{
    const auto code = XKeysymToKeycode(d, sym);
    if (code == 0)
        throw Journey_Failure(
            ("the display's keyboard has no key for " + juce::String(XKeysymToString(sym))).toStdString());
    XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
}

/** Sends the window manager the request `type` about the window of `top`, as a pager, a title bar
    or a task bar sends it for the user: `first` and `second` are the request's first two values
    (which of them is the time and which says the user asked differs between requests). */
void ask_window_manager(juce::Component& top, const char* type, long first, long second)
{
    auto* peer = top.getPeer();
    if (peer == nullptr)
        throw Journey_Failure(("the window \"" + top.getName() + "\" is not on the display").toStdString());
    auto* d = display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = (::Window)(juce::pointer_sized_uint)peer->getNativeHandle();
    event.xclient.message_type = XInternAtom(d, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    sync(d);
}

/** The source a request names when a user's hand made it (a pager, a title bar, a task bar). */
constexpr long from_the_user = 2;
} // namespace

void move(juce::Point<int> screen)
{
    auto* d = display();
    const auto at = juce::Desktop::getInstance().getDisplays().logicalToPhysical(screen);
    XTestFakeMotionEvent(d, DefaultScreen(d), at.x, at.y, CurrentTime);
    sync(d);
}

void button(int number, bool down)
{
    auto* d = display();
    XTestFakeButtonEvent(d, (unsigned)number, down ? True : False, CurrentTime);
    sync(d);
}

void key(const juce::String& name, bool down)
{
    auto* d = display();
    const auto sym = XStringToKeysym(name.toRawUTF8());
    if (sym == NoSymbol)
        throw Journey_Failure(("no key is named \"" + name + "\" on the display's keyboard").toStdString());
    send_key(d, sym, down);
    sync(d);
}

bool needs_shift(juce::juce_wchar c)
{
    auto* d = display();
    const auto code = XKeysymToKeycode(d, (KeySym)c);
    return code != 0 && XkbKeycodeToKeysym(d, code, 0, 0) != (KeySym)c;
}

void character(juce::juce_wchar c, bool down)
{
    // Printable Latin-1 characters are their own key symbols.
    if (c < 0x20 || c > 0xff || c == 0x7f)
        throw Journey_Failure(
            ("the display's keyboard cannot type the character " + juce::String((int)c)).toStdString());
    auto* d = display();
    send_key(d, (KeySym)c, down);
    sync(d);
}

void close_window(juce::Component& top)
{
    // A click on the window manager's close box: the window manager asks the program to close
    // the window (WM_DELETE_WINDOW).
    ask_window_manager(top, "_NET_CLOSE_WINDOW", CurrentTime, from_the_user);
}

void activate_window(juce::Component& top)
{
    // A click on the window's entry in a task bar: the window manager activates the window.
    ask_window_manager(top, "_NET_ACTIVE_WINDOW", from_the_user, CurrentTime);
}

bool placed(juce::Component& top)
{
    // Mapped by the window manager, where the program believes it is and as large (the window
    // manager may still move a window it has just put on the screen, and a window that grows
    // covers its new part once the window manager has granted the new size: until then a click
    // there lands on what lies beneath, the desktop).
    auto* peer = top.getPeer();
    if (peer == nullptr)
        return false;
    auto* d = display();
    const auto window = (::Window)(juce::pointer_sized_uint)peer->getNativeHandle();
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(d, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    sync(d);
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto believed = displays.logicalToPhysical(top.getScreenBounds());
    return believed == juce::Rectangle<int>(x, y, attributes.width, attributes.height);
}

bool program_window_active()
{
    auto* d = display();
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    ::Window active = None;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
        data != nullptr && count == 1 && format == 32)
        active = (::Window) * (unsigned long*)data;
    if (data != nullptr)
        XFree(data);
    // The window manager's word may be behind the X server's: a window of the program that closed
    // leaves the focus to the window manager's own window for a moment before the property says
    // so, and a press meanwhile only activates the window again.
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    sync(d);
    if (active == None || focus != active)
        return false;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* peer = desktop.getComponent(i)->getPeer();
            peer != nullptr && (::Window)(juce::pointer_sized_uint)peer->getNativeHandle() == active)
            return true;
    return false;
}

void release_all()
{
    // A journey that ended half-way through a click or a drag (a failure, a killed program) may
    // leave a button or a modifier held at the X server, which the next program would then see.
    auto* d = display();
    ::Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
    const unsigned int buttons[] = {Button1Mask, Button2Mask, Button3Mask};
    for (unsigned int b = 0; b < 3; ++b)
        if ((mask & buttons[b]) != 0)
            XTestFakeButtonEvent(d, b + 1, False, CurrentTime);
    char keys[32] = {};
    XQueryKeymap(d, keys);
    for (int code = 8; code < 256; ++code)
        if ((keys[code / 8] & (1 << (code % 8))) != 0)
            XTestFakeKeyEvent(d, (unsigned)code, False, CurrentTime);
    sync(d);
}

long syncs()
{
    return sync_count;
}

double sync_ms()
{
    return sync_time_ms;
}

} // namespace tq_journey::on_display
