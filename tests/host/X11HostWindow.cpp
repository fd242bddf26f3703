#include "X11HostWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

namespace tq_host
{
namespace
{
std::atomic<int> errors{0};
std::mutex kinds_lock;
std::map<std::pair<int, int>, int> kinds; // (error code, request code) -> count

int record_error(Display*, XErrorEvent* event)
{
    ++errors;
    std::lock_guard<std::mutex> guard(kinds_lock);
    ++kinds[{event->error_code, event->request_code}];
    return 0;
}

Display* as_display(void* display)
{
    return static_cast<Display*>(display);
}
} // namespace

void prepare_xlib()
{
    static const bool threads = XInitThreads() != 0;
    (void) threads;
    XSetErrorHandler(record_error);
}

int x_error_count()
{
    return errors.load();
}

std::string x_error_summary()
{
    std::lock_guard<std::mutex> guard(kinds_lock);
    std::string text;
    for (const auto& [kind, count] : kinds)
        text += "error " + std::to_string(kind.first) + " on request " + std::to_string(kind.second) + ": " +
                std::to_string(count) + "; ";
    return text;
}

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
    XChangeProperty(d, window, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    auto protocol = XInternAtom(d, "WM_DELETE_WINDOW", False);
    delete_atom = protocol;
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
    auto* d = as_display(display);
    XSync(d, False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, window, &root, &parent, &children, &count) == 0)
        return -1;
    if (children != nullptr)
        XFree(children);
    return (int) count;
}

} // namespace tq_host
