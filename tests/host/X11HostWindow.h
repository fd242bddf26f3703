#pragma once

#include "XlibErrors.h"

#include <string>

namespace tq_host
{

using tq_test::prepare_xlib;
using tq_test::x_error_count;
using tq_test::x_error_summary;

/** A native top-level X11 window of our own, as a VST2 host creates one to embed an editor. It
    names its process (_NET_WM_PID) and takes the window manager's close requests
    (WM_DELETE_WINDOW), as a host's window does. */
class X11HostWindow
{
public:
    X11HostWindow(int width, int height, const std::string& title = "Tonquill-Vire test host");
    ~X11HostWindow();

    X11HostWindow(const X11HostWindow&) = delete;
    X11HostWindow& operator=(const X11HostWindow&) = delete;

    /** False when no display could be opened. */
    bool is_open() const noexcept { return display != nullptr; }

    /** The window id to hand to the plug-in (effEditOpen's pointer argument). */
    void* handle() const noexcept;

    /** Handles every queued X event of this connection. */
    void process_events();

    /** Sets the window's size, as a host does after the plug-in asks for one. */
    void resize(int width, int height);

    /** The number of child windows (the embedded editor's window while it is open). */
    int child_count();

    /** Whether the window manager has asked the window to close (the user's close box), as seen
        by process_events. */
    bool close_requested() const noexcept { return close_request; }

private:
    void* display = nullptr;
    unsigned long window = 0;
    unsigned long delete_atom = 0;
    bool close_request = false;
};

/** Sends the X window `window` a note to draw the area (x, y, width, height) again, from a
    display connection of its own, as the server sends one when a window above it closes, and
    waits until the server has handled the request. Answers false without a display. */
bool send_expose(unsigned long window, int x, int y, int width, int height);

} // namespace tq_host
