/*
 * Drives and reads an X display over one Xlib connection, opened in the constructor and closed in
 * the destructor. What it reports comes from window properties, the window tree and the root
 * window's pixels, asked of the server afresh on each call. Input leaves as XTest events followed
 * by sync(), so the server has handled them before the next pause starts. find_window() supplies
 * the id that the other window methods take. Apart from wait_until(), the methods hand the
 * connection to Xlib unchecked, so is_open() must be true first.
 */
#include "X11Desktop.h"

#include "X11HostWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace tq_walk
{
namespace
{
// The header keeps the connection as void* and so needs no Xlib include; this cast gives the type
// back.
Display* as_display(void* display)
{
    return static_cast<Display*>(display);
}

/** The user's hand between two input events (the program watched runs in a process of its own:
    its state cannot be awaited here). A pace, not a wait. */
void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace

X11Desktop::X11Desktop()
{
    tq_host::prepare_xlib();
    auto* d = XOpenDisplay(nullptr);
    // A failed open leaves display null and xtest false, which is how is_open() and has_xtest()
    // tell the caller.
    if (d == nullptr)
        return;
    display = d;
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    xtest = XTestQueryExtension(d, &event_base, &error_base, &major, &minor) != 0;
}

X11Desktop::~X11Desktop()
{
    if (display != nullptr)
        XCloseDisplay(as_display(display));
}

unsigned long X11Desktop::atom(const char* name)
{
    // False creates an atom the server does not know yet, so the result can be used in a request
    // even when no program has set that property.
    return XInternAtom(as_display(display), name, False);
}

juce::Rectangle<int> X11Desktop::screen() const
{
    auto* d = as_display(display);
    return {0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
}

juce::Rectangle<int> X11Desktop::user_area()
{
    const auto root = DefaultRootWindow(as_display(display));
    // Position, then size. The property holds four such values for each virtual desktop, and
    // indices 0 to 3 are those of the first.
    long values[4];
    for (int i = 0; i < 4; ++i)
        values[i] = cardinal_property(root, "_NET_WORKAREA", i);
    // A missing property yields -1 for each value, so this test covers it along with an empty
    // area.
    if (values[2] <= 0 || values[3] <= 0)
        return screen();
    return {(int)values[0], (int)values[1], (int)values[2], (int)values[3]};
}

// Reads one item of a 32-bit property of any type, window ids included. The answer is -1 when the
// property is missing, has another format or has no item at `index`; callers rely on that. The
// request covers 16 items, so indices above 15 also give -1.
long X11Desktop::cardinal_property(Window window, const char* name, int index)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(as_display(display), window, atom(name), 0, 16, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr)
    {
        // Xlib hands over 32-bit items as an array of long, even where long has 64 bits, hence the
        // cast to long*. A negative index turns into a huge unsigned number and fails the test.
        if (format == 32 && (unsigned long)index < count)
            value = reinterpret_cast<long*>(data)[index];
        XFree(data);
    }
    return value;
}

std::string X11Desktop::window_manager()
{
    const auto check =
        (Window)cardinal_property(DefaultRootWindow(as_display(display)), "_NET_SUPPORTING_WM_CHECK");
    // Either no such property (-1) or no window in it (0): no window manager has announced itself.
    if (check == (Window)-1 || check == 0)
        return {};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Stays when the window manager's check window carries no name, so that the answer differs
    // from the empty one for no window manager.
    std::string name = "(unnamed)";
    if (XGetWindowProperty(as_display(display), check, atom("_NET_WM_NAME"), 0, 64, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr)
    {
        name.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return name;
}

std::string X11Desktop::title(Window window)
{
    // WM_NAME may be of any text type (JUCE writes UTF8_STRING); XFetchName reads only STRING.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string result;
    // The length counts units of four bytes: up to 1024 bytes of title are read.
    if (XGetWindowProperty(as_display(display), window, XA_WM_NAME, 0, 256, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr)
    {
        // Text comes in 8-bit items, so `count` is the length in bytes.
        if (format == 8)
            result.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return result;
}

bool X11Desktop::exists(Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(as_display(display), window, &attributes) != 0;
}

// Walks the window tree depth first, again and again through wait_until(), until a window passes
// all the tests.
X11Desktop::Window X11Desktop::find_window(int pid, const std::string& wanted_title, int timeout_ms)
{
    auto* d = as_display(display);
    const auto wm_state = atom("WM_STATE");
    Window found = 0;
    // Client windows carry WM_STATE; a window manager puts them one or two levels below the root.
    std::function<void(Window, int)> visit = [&](Window parent, int depth)
    {
        Window root = 0, up = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // XQueryTree answers 0 when the window has gone since its parent listed it; that branch is
        // then skipped.
        if (found != 0 || XQueryTree(d, parent, &root, &up, &children, &count) == 0)
            return;
        for (unsigned int i = 0; i < count && found == 0; ++i)
        {
            const auto child = children[i];
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            // The call succeeds for a missing property too; only a type other than None shows that
            // WM_STATE is there.
            const bool managed = XGetWindowProperty(d, child, wm_state, 0, 2, False, AnyPropertyType, &type,
                                                    &format, &items, &after, &data) == Success &&
                                 type != None;
            if (data != nullptr)
                XFree(data);
            // A client window is tested but not searched, whether it matches or not. Other windows
            // are searched, down to four levels below the root.
            if (managed)
            {
                XWindowAttributes attributes;
                // A window without a process id gives -1 and matches no real process. IsViewable
                // requires the ancestors to be mapped as well. An empty wanted title matches any
                // title.
                if (cardinal_property(child, "_NET_WM_PID") == pid &&
                    XGetWindowAttributes(d, child, &attributes) != 0 && attributes.map_state == IsViewable &&
                    title(child).find(wanted_title) != std::string::npos)
                    found = child;
            }
            else if (depth < 3)
                visit(child, depth + 1);
        }
        if (children != nullptr)
            XFree(children);
    };
    wait_until(
        [&]
        {
            visit(DefaultRootWindow(d), 0);
            return found != 0;
        },
        timeout_ms);
    return found;
}

juce::Rectangle<int> X11Desktop::bounds(Window window)
{
    auto* d = as_display(display);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(d, window, &attributes) == 0)
        return {};
    int x = 0, y = 0;
    ::Window child = 0;
    // The attributes give a position relative to the parent, which may be the window manager's
    // frame, so the client's origin is translated to the root. A client at (4, 24) inside a frame
    // at (100, 100) gives (104, 124).
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

juce::Rectangle<int> X11Desktop::largest_descendant(Window window)
{
    auto* d = as_display(display);
    juce::Rectangle<int> largest;
    std::function<void(Window)> visit = [&](Window parent)
    {
        ::Window root = 0, up = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(d, parent, &root, &up, &children, &count) == 0)
            return;
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes;
            // Nothing below an unmapped window can be viewable, so its whole subtree is passed
            // over.
            if (XGetWindowAttributes(d, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
                continue;
            const auto area = bounds(children[i]);
            // Only a larger area replaces the one held, so a parent wins over a child that just
            // fills it.
            if (area.getWidth() * area.getHeight() > largest.getWidth() * largest.getHeight())
                largest = area;
            visit(children[i]);
        }
        if (children != nullptr)
            XFree(children);
    };
    visit(window);
    return largest;
}

juce::Rectangle<int> X11Desktop::outer_bounds(Window window)
{
    const auto client = bounds(window);
    long sides[4]; // left, right, top, bottom
    // A missing property (-1) counts as no border. BorderSize takes top, left, bottom, right,
    // hence the reordering below. With sides 4, 4, 24, 4 a client of 800 x 600 at (104, 124)
    // becomes 808 x 628 at (100, 100).
    for (int side = 0; side < 4; ++side)
        sides[side] = juce::jmax(0L, cardinal_property(window, "_NET_FRAME_EXTENTS", side));
    return juce::BorderSize<int>((int)sides[2], (int)sides[0], (int)sides[3], (int)sides[1]).addedTo(client);
}

bool X11Desktop::has_frame(Window window)
{
    for (int side = 0; side < 4; ++side)
        if (cardinal_property(window, "_NET_FRAME_EXTENTS", side) > 0)
            return true;
    return false;
}

juce::Image X11Desktop::grab(juce::Rectangle<int> area)
{
    // XGetImage fails for an area reaching off the screen. The picture has the clipped size: an
    // area 100 wide starting at x = -10 comes back 90 wide, its first column being screen column
    // 0.
    area = area.getIntersection(screen());
    if (area.isEmpty())
        return {};
    auto* d = as_display(display);
    auto* image = XGetImage(d, DefaultRootWindow(d), area.getX(), area.getY(), (unsigned)area.getWidth(),
                            (unsigned)area.getHeight(), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    // Left uncleared, as the loops below write every pixel.
    juce::Image picture(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    {
        const juce::Image::BitmapData pixels(picture, juce::Image::BitmapData::writeOnly);
        // Pixels of 32 bits laid out as 0xRRGGBB are read straight from memory; other layouts go
        // through XGetPixel, one call a pixel.
        const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 &&
                            image->green_mask == 0xff00 && image->blue_mask == 0xff;
        for (int y = 0; y < area.getHeight(); ++y)
        {
            auto* line = reinterpret_cast<juce::PixelRGB*>(pixels.getLinePointer(y));
            // Rows are stepped in bytes, since a row's length in memory is the server's choice and
            // may include padding.
            const auto* source =
                reinterpret_cast<const juce::uint32*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < area.getWidth(); ++x)
            {
                // For example, 0x123456 is split into red 0x12, green 0x34 and blue 0x56.
                const auto value = direct ? source[x] : (juce::uint32)XGetPixel(image, x, y);
                line[x].setARGB(0xff, (juce::uint8)((value & image->red_mask) >> 16),
                                (juce::uint8)((value & image->green_mask) >> 8),
                                (juce::uint8)(value & image->blue_mask));
            }
        }
    }
    XDestroyImage(image);
    return picture;
}

void X11Desktop::move_to(juce::Point<int> position)
{
    auto* d = as_display(display);
    XTestFakeMotionEvent(d, DefaultScreen(d), position.x, position.y, CurrentTime);
    sync();
}

void X11Desktop::click(juce::Point<int> position, int button)
{
    // A button event carries no position: it lands wherever the pointer is, so the move comes
    // first.
    move_to(position);
    pause(60);
    XTestFakeButtonEvent(as_display(display), (unsigned)button, True, CurrentTime);
    sync();
    pause(60);
    XTestFakeButtonEvent(as_display(display), (unsigned)button, False, CurrentTime);
    sync();
}

void X11Desktop::drag(juce::Point<int> from, juce::Point<int> to)
{
    move_to(from);
    pause(60);
    XTestFakeButtonEvent(as_display(display), 1, True, CurrentTime);
    sync();
    const int steps = 12;
    for (int i = 1; i <= steps; ++i)
    {
        pause(40);
        // Multiplying before dividing makes the last step land exactly on `to`. From 100 to 150
        // the first step gives 100 + 50 / 12 = 104 and the twelfth 100 + 600 / 12 = 150.
        move_to(from + (to - from) * i / steps);
    }
    pause(200);
    XTestFakeButtonEvent(as_display(display), 1, False, CurrentTime);
    sync();
}

void X11Desktop::wheel(juce::Point<int> position, int steps)
{
    move_to(position);
    // X reports the wheel as buttons, 4 for up and 5 for down, with one press and release a notch:
    // -3 sends button 5 three times, and 0 only moves the pointer.
    const unsigned button = steps > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(steps); ++i)
    {
        pause(60);
        XTestFakeButtonEvent(as_display(display), button, True, CurrentTime);
        XTestFakeButtonEvent(as_display(display), button, False, CurrentTime);
        sync();
    }
}

void X11Desktop::key(const std::string& name)
{
    auto* d = as_display(display);
    const auto code = XKeysymToKeycode(d, XStringToKeysym(name.c_str()));
    // An unknown name, or a key the keyboard map lacks, has keycode 0, and nothing is sent. No
    // modifier is pressed along with the key.
    if (code == 0)
        return;
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    sync();
    pause(40);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    sync();
}

void X11Desktop::close(Window window)
{
    auto* d = as_display(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("_NET_CLOSE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // the request comes from the user
    // The message goes to the root window with these two masks because that is where a window
    // manager listens; it then acts on the window named in the event.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    sync();
}

void X11Desktop::sync()
{
    XSync(as_display(display), False);
}

bool X11Desktop::wait_until(const std::function<bool()>& done, int timeout_ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done())
    {
        // `done` is asked once more after the deadline, so a change during the last pause still
        // counts. It is also asked at least once, even with a timeout of 0.
        if (std::chrono::steady_clock::now() > end)
            return done();
        pause(50);
    }
    return true;
}

} // namespace tq_walk
