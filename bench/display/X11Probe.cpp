#include "X11Probe.h"

#include "XlibErrors.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tq_bench
{
namespace
{
/** The backdrop's colour (red, green, blue): a magenta no editor paints. */
constexpr unsigned long backdrop_rgb = 0xff01fe;

Display* as_display(void* display)
{
    return static_cast<Display*>(display);
}

/** Adds how many pixels of one rectangle of `window` show the backdrop to `count`; false when it
    cannot be read. Only red, green and blue count: a window of 32 bits has alpha above them. */
bool count_backdrop(Display* d, Window window, int x, int y, int w, int h, int& count)
{
    XImage* image = XGetImage(d, window, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            count += (XGetPixel(image, col, row) & 0xffffff) == backdrop_rgb ? 1 : 0;
    XDestroyImage(image);
    return true;
}
} // namespace

X11Probe::X11Probe()
{
    tq_test::count_x_errors();
    auto* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return;
    display = d;
    const int screen = DefaultScreen(d);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = backdrop_rgb; // a TrueColor screen of 24 bits: the pixel is the colour
    attributes.override_redirect = True;
    backdrop = XCreateWindow(d, RootWindow(d, screen), 0, 0, (unsigned)DisplayWidth(d, screen),
                             (unsigned)DisplayHeight(d, screen), 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixel | CWOverrideRedirect, &attributes);
    XMapWindow(d, backdrop);
    XSync(d, False);
}

X11Probe::~X11Probe()
{
    if (display == nullptr)
        return;
    XDestroyWindow(as_display(display), backdrop);
    XCloseDisplay(as_display(display));
}

unsigned long X11Probe::embedded_window(unsigned long top, bool& viewable)
{
    viewable = false;
    auto* d = as_display(display);
    for (auto holder : tq_test::x_children(display, top))
        for (auto plugin : tq_test::x_children(display, holder))
        {
            XWindowAttributes attributes;
            viewable = XGetWindowAttributes(d, plugin, &attributes) != 0 && attributes.map_state == IsViewable;
            return plugin;
        }
    return 0;
}

bool X11Probe::size_of(unsigned long window, int& width, int& height)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(as_display(display), (Window)window, &attributes) == 0)
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

int X11Probe::backdrop_pixels(unsigned long window, int width, int height)
{
    if (width <= 0 || height <= 0)
        return -1;
    auto* d = as_display(display);
    const auto w = (Window)window;
    int count = 0;
    if (!count_backdrop(d, w, 0, height / 3, width, 1, count) || !count_backdrop(d, w, 0, 2 * height / 3, width, 1, count) ||
        !count_backdrop(d, w, width / 2, 0, 1, height, count))
        return -1;
    return count;
}

} // namespace tq_bench
