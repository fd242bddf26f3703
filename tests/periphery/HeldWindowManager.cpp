/*
 * Holds back the map and configure requests of one X window so that a test can let them through
 * one by one. Connection::read() empties the server's queue, keeping the held window's requests in
 * `waiting` and carrying out the others at once. held(), holds_a_map_request() and release_one()
 * all read first, so they work on the current queue. Requests are sorted by the window known at
 * the time of reading, so hold() has to come before that.
 */
#include "HeldWindowManager.h"

#include <X11/Xlib.h>

#include <deque>

namespace tq_test
{
namespace
{
// An Xlib error handler gets no user data, so the refusal reaches the constructor through this
// variable.
bool access_refused = false;

int note_refusal(Display*, XErrorEvent* event)
{
    if (event->error_code == BadAccess)
        access_refused = true;
    return 0;
}

/** Carries out a request the server handed over, as it was made. */
void carry_out(Display* display, const XEvent& request)
{
    if (request.type == MapRequest)
    {
        XMapWindow(display, request.xmaprequest.window);
        return;
    }
    const auto& asked = request.xconfigurerequest;
    XWindowChanges changes{};
    changes.x = asked.x;
    changes.y = asked.y;
    changes.width = asked.width;
    changes.height = asked.height;
    changes.border_width = asked.border_width;
    changes.sibling = asked.above;
    changes.stack_mode = asked.detail;
    // value_mask is passed on unchanged: of the fields copied above, the server applies only those
    // the program asked for.
    XConfigureWindow(display, asked.window, (unsigned int)asked.value_mask, &changes);
}
} // namespace

struct Held_Window_Manager::Connection
{
    Display* display = nullptr;
    bool redirected = false;
    Window held_window = 0;
    std::deque<XEvent> waiting;

    /** Reads what the server handed over; requests of other windows go through at once. */
    void read()
    {
        // The round trip brings the events the server has already produced into the queue that
        // XPending() counts.
        XSync(display, False);
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != ConfigureRequest && event.type != MapRequest)
                continue;
            const auto window =
                event.type == MapRequest ? event.xmaprequest.window : event.xconfigurerequest.window;
            if (window == held_window)
                waiting.push_back(event);
            else
                carry_out(display, event);
        }
        XSync(display, False);
    }
};

Held_Window_Manager::Held_Window_Manager() : x(std::make_unique<Connection>())
{
    x->display = XOpenDisplay(nullptr);
    if (x->display == nullptr)
        return;
    // Only one client may have the redirection: the server refuses it (BadAccess) to a second.
    access_refused = false;
    // Flushes out errors of earlier requests, so that they are not taken for a refusal of the
    // redirection.
    XSync(x->display, False);
    auto* earlier = XSetErrorHandler(note_refusal);
    XSelectInput(x->display, DefaultRootWindow(x->display), SubstructureRedirectMask);
    // X errors arrive asynchronously; this waits for a BadAccess while note_refusal is still
    // installed.
    XSync(x->display, False);
    XSetErrorHandler(earlier);
    x->redirected = !access_refused;
}

Held_Window_Manager::~Held_Window_Manager()
{
    if (x->display == nullptr)
        return;
    if (x->redirected)
    {
        // Collects late requests too, then carries all out, oldest first, so no window is left
        // waiting. Closing the connection ends the redirection.
        x->read();
        for (const auto& request : x->waiting)
            carry_out(x->display, request);
        XSync(x->display, False);
    }
    XCloseDisplay(x->display);
}

bool Held_Window_Manager::took_the_screen() const
{
    return x->redirected;
}

void Held_Window_Manager::hold(unsigned long window)
{
    x->held_window = (Window)window;
}

int Held_Window_Manager::held()
{
    if (!x->redirected)
        return 0;
    x->read();
    return (int)x->waiting.size();
}

bool Held_Window_Manager::holds_a_map_request()
{
    // Called for its reading; the count is not needed.
    held();
    for (const auto& request : x->waiting)
        if (request.type == MapRequest)
            return true;
    return false;
}

bool Held_Window_Manager::release_one()
{
    if (held() == 0)
        return false;
    carry_out(x->display, x->waiting.front());
    x->waiting.pop_front();
    XSync(x->display, False);
    return true;
}

std::pair<int, int> Held_Window_Manager::server_size()
{
    Window root = 0;
    int left = 0, top = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    // XGetGeometry() returns 0 on failure.
    if (x->display == nullptr || x->held_window == 0 ||
        XGetGeometry(x->display, x->held_window, &root, &left, &top, &width, &height, &border, &depth) == 0)
        return {0, 0};
    return {(int)width, (int)height};
}

} // namespace tq_test
