/*
 * Opens a display connection with a plain black top-level window on it, into which an editor can
 * be embedded. The constructor maps the window, and the other methods work on that same
 * connection, so they need is_open to be true. A close request arrives as a queued event and shows
 * in close_requested only after process_events has run. send_expose stands apart and uses a
 * short-lived connection of its own.
 */
#include "X11HostWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

namespace tq_host
{
namespace
{
Display* as_display(void* display)
{
    return static_cast<Display*>(display);
}
} // namespace

X11HostWindow::X11HostWindow(int width, int height, const std::string& title)
{
    auto* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return;
    display = d;
    window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, (unsigned) width, (unsigned) height, 0,
                                 BlackPixel(d, DefaultScreen(d)), BlackPixel(d, DefaultScreen(d)));
    XSelectInput(d, window, StructureNotifyMask | ExposureMask);
    XStoreName(d, window, title.c_str());
    const long pid = (long) getpid();
    // Xlib takes 32-bit format properties as an array of long, even where long has 64 bits, hence
    // the type of pid.
    XChangeProperty(d, window, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    auto protocol = XInternAtom(d, "WM_DELETE_WINDOW", False);
    delete_atom = protocol;
    // Without this registration a window manager would usually cut the connection instead of
    // sending a message.
    XSetWMProtocols(d, window, &protocol, 1);
    XMapWindow(d, window);
    XSync(d, False);
}

X11HostWindow::~X11HostWindow()
{
    if (display == nullptr)
        return;
    XDestroyWindow(as_display(display), window);
    XSync(as_display(display), False);
    XCloseDisplay(as_display(display));
}

void* X11HostWindow::handle() const noexcept
{
    return reinterpret_cast<void*>(window);
}

void X11HostWindow::process_events()
{
    auto* d = as_display(display);
    // The round trip brings in events caused by earlier requests before the queue is counted.
    XSync(d, False);
    while (XPending(d) > 0)
    {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == ClientMessage && (unsigned long) event.xclient.data.l[0] == delete_atom)
            close_request = true;
    }
}

void X11HostWindow::resize(int width, int height)
{
    XResizeWindow(as_display(display), window, (unsigned) width, (unsigned) height);
    XSync(as_display(display), False);
}

int X11HostWindow::child_count()
{
    XSync(as_display(display), False);
    return (int)tq_test::x_children(display, window).size();
}

bool send_expose(unsigned long window, int x, int y, int width, int height)
{
    auto* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return false;
    XEvent note{};
    note.xexpose.type = Expose;
    note.xexpose.display = d;
    note.xexpose.window = window;
    note.xexpose.x = x;
    note.xexpose.y = y;
    note.xexpose.width = width;
    note.xexpose.height = height;
    note.xexpose.count = 0;
    // A nonzero result means the request was encoded, not that a client received the event.
    const bool sent = XSendEvent(d, window, False, ExposureMask, &note) != 0;
    XSync(d, False);
    XCloseDisplay(d);
    return sent;
}

} // namespace tq_host
