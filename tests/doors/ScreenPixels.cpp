// The product window on the X server: its native bounds, paint put straight into it, and the
// user's input sent through XTest. Compiled last of its batch: Xlib's macros must not reach the
// files after it.
#include "ProductWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace tq_product
{

bool ask_window_bounds(juce::Component& top, juce::Point<int> offset, juce::Point<int> size)
{
    auto* peer = top.getPeer();
    if (peer == nullptr || !top.isShowing())
        return false;
    const auto now = native_window_bounds(top);
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr || now.isEmpty())
        return false;
    const auto window = (::Window)(juce::pointer_sized_uint)peer->getNativeHandle();
    XMoveResizeWindow(display, window, now.getX() + offset.getX(), now.getY() + offset.getY(),
                      (unsigned)size.getX(), (unsigned)size.getY());
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

juce::Rectangle<int> native_window_bounds(juce::Component& top)
{
    auto* peer = top.getPeer();
    if (peer == nullptr || !top.isShowing())
        return {};
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    const auto window = (::Window)(juce::pointer_sized_uint)peer->getNativeHandle();
    ::Window root = 0, child = 0;
    int x = 0, y = 0, screen_x = 0, screen_y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    juce::Rectangle<int> out;
    if (XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) != 0 &&
        XTranslateCoordinates(display, window, root, 0, 0, &screen_x, &screen_y, &child) != 0)
        out = {screen_x, screen_y, (int)width, (int)height};
    XCloseDisplay(display);
    return out;
}

bool scribble_and_expose(juce::Component& c, juce::Rectangle<int> local, juce::Colour colour)
{
    auto* peer = c.getPeer();
    if (peer == nullptr || !c.isShowing())
        return false;
    auto* top = &peer->getComponent();
    const auto area = (top->getLocalArea(&c, local).getIntersection(top->getLocalBounds()).toDouble() *
                       peer->getPlatformScaleFactor())
                          .getSmallestIntegerContainer();
    if (area.isEmpty())
        return false;
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const auto window = (::Window)(juce::pointer_sized_uint)peer->getNativeHandle();
    auto gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, colour.getARGB() & 0xffffffu);
    XFillRectangle(display, window, gc, area.getX(), area.getY(), (unsigned)area.getWidth(),
                   (unsigned)area.getHeight());
    XFreeGC(display, gc);
    // The window keeps no background of its own: the clear leaves the pixels and only sends the
    // note to draw the area again.
    XClearArea(display, window, area.getX(), area.getY(), (unsigned)area.getWidth(),
               (unsigned)area.getHeight(), True);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

namespace
{
/** The display for the test's own input, opened once. */
Display* input_display()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

bool has_xtest(Display* display)
{
    int event = 0, error = 0, major = 0, minor = 0;
    return display != nullptr && XTestQueryExtension(display, &event, &error, &major, &minor) != 0;
}

void send_key(Display* display, const juce::String& name, bool down)
{
    const auto code = XKeysymToKeycode(display, XStringToKeysym(name.toRawUTF8()));
    if (code != 0)
        XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    XSync(display, False);
}
} // namespace

bool user_click(juce::Component& c, const juce::StringArray& keys, std::optional<juce::Point<int>> local)
{
    auto* display = input_display();
    if (!c.isShowing() || !has_xtest(display))
        return false;
    // What the input before set off has run, as it has before a user's next click.
    tq_test::drain_messages(5000);
    wait_until_menu_takes_clicks(c);
    const auto at = c.localPointToGlobal(local.value_or(c.getLocalBounds().getCentre()));
    // Each event has reached the X server when XSync returns; the user's hand takes its time
    // between them (the pointer rests before the press, the button is held a moment), and the
    // message loop handles what each sets off until nothing more waits.
    XTestFakeMotionEvent(display, DefaultScreen(display), at.x, at.y, CurrentTime);
    XSync(display, False);
    Product_Window::settle(80);
    for (const auto& key : keys)
        send_key(display, key, true);
    drain();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    Product_Window::settle(60);
    drain();
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    drain();
    for (int i = keys.size(); --i >= 0;)
        send_key(display, keys[i], false);
    drain();
    return true;
}

bool activate_on_display(juce::Component& top)
{
    auto* display = input_display();
    auto* peer = top.getPeer();
    if (peer == nullptr || !top.isShowing() || !has_xtest(display))
        return false;
    // The window manager's frame around the window, as the toolkit reads it: its title bar lies
    // above the window.
    const auto frame = peer->getFrameSizeIfPresent();
    const int title = frame ? (*frame).getTop() : 0;
    const auto area = top.getScreenBounds();
    juce::Point<int> at{area.getCentreX(), area.getY() - title / 2};
    if (title <= 2)
    {
        // A window that draws its own title bar: a click on its left part (its buttons are at
        // the right) moves nothing, and the window manager activates the window it lands on.
        auto* own = dynamic_cast<juce::DocumentWindow*>(&top);
        const auto bar = own != nullptr ? own->getTitleBarArea() : juce::Rectangle<int>();
        if (bar.getHeight() <= 2)
            return false; // no title bar to click
        at = top.localPointToGlobal(juce::Point<int>(bar.getX() + bar.getWidth() / 4, bar.getCentreY()));
    }
    XTestFakeMotionEvent(display, DefaultScreen(display), at.x, at.y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    return true;
}

juce::String focus_report()
{
    juce::String out;
    if (auto* display = input_display())
    {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        out << "display focus: " << (focus == PointerRoot ? juce::String("pointer root")
                                     : focus == None      ? juce::String("none")
                                                          : "window 0x" + juce::String::toHexString((juce::int64)focus));
    }
    out << "; the program is " << (juce::Process::isForegroundProcess() ? "" : "not ") << "in front; its windows:";
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i))
        {
            auto* peer = window->getPeer();
            out << " [\"" << window->getName() << "\" 0x"
                << juce::String::toHexString((juce::int64)(juce::pointer_sized_int)(peer != nullptr ? peer->getNativeHandle() : nullptr))
                << (window->isShowing() ? " showing" : " hidden") << (window->isCurrentlyModal(false) ? " modal" : "")
                << (peer != nullptr && peer->isFocused() ? " focused" : "") << " at "
                << window->getScreenBounds().toString();
            // Where the X server has the window, which may differ from where the program thinks.
            if (auto* display = input_display(); display != nullptr && peer != nullptr)
            {
                const auto handle = (::Window)(juce::pointer_sized_uint)peer->getNativeHandle();
                XWindowAttributes a{};
                int x = 0, y = 0;
                ::Window child = 0;
                if (XGetWindowAttributes(display, handle, &a) != 0 &&
                    XTranslateCoordinates(display, handle, DefaultRootWindow(display), 0, 0, &x, &y, &child))
                    out << ", on the display " << x << " " << y << " " << a.width << " " << a.height
                        << (a.map_state == IsViewable ? "" : " unmapped");
            }
            out << "]";
        }
    // The pointer, and the window under it (the deepest that holds it).
    if (auto* display = input_display())
    {
        ::Window root = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned int mask = 0;
        ::Window under = DefaultRootWindow(display);
        if (XQueryPointer(display, under, &root, &child, &rx, &ry, &wx, &wy, &mask))
        {
            while (child != None)
            {
                under = child;
                if (!XQueryPointer(display, under, &root, &child, &rx, &ry, &wx, &wy, &mask))
                    break;
            }
            out << "; the pointer at " << rx << " " << ry << " over window 0x"
                << juce::String::toHexString((juce::int64)under) << (mask & Button1Mask ? ", left button down" : "");
        }
        // Whether another program holds the pointer (a window manager's grab).
        const auto grab = XGrabPointer(display, DefaultRootWindow(display), False, 0, GrabModeAsync, GrabModeAsync,
                                       None, None, CurrentTime);
        if (grab == GrabSuccess)
            XUngrabPointer(display, CurrentTime);
        XSync(display, False);
        // The windows mapped on the screen that the window manager does not frame (menus, pop-ups).
        ::Window root_back = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root_back, &parent, &children, &count))
        {
            for (unsigned int i = 0; i < count; ++i)
            {
                XWindowAttributes a{};
                if (XGetWindowAttributes(display, children[i], &a) != 0 && a.map_state == IsViewable &&
                    a.override_redirect)
                    out << "; unframed window 0x" << juce::String::toHexString((juce::int64)children[i]) << " at "
                        << a.x << " " << a.y << " " << a.width << " " << a.height;
            }
            if (children != nullptr)
                XFree(children);
        }
        out << (grab == GrabSuccess    ? ", no grab"
                : grab == AlreadyGrabbed ? ", the pointer grabbed by another program"
                : grab == GrabFrozen     ? ", the pointer frozen by another program's grab"
                                         : ", grab state " + juce::String(grab));
    }
    return out;
}

bool user_key(const juce::String& key)
{
    auto* display = input_display();
    if (!has_xtest(display))
        return false;
    send_key(display, key, true);
    drain();
    send_key(display, key, false);
    drain();
    return true;
}

bool user_type(const juce::String& text)
{
    for (auto character : text)
    {
        const auto name = character == ' ' ? juce::String("space") : juce::String::charToString(character);
        if (!user_key(name))
            return false;
    }
    return true;
}

} // namespace tq_product
