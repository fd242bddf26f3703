#pragma once
// The desktop as a user sees and drives it: top-level windows found by the process that owns
// them, their place on the screen, their pixels, and clicks, drags, wheel steps and keys sent as
// real input events (XTest), so that they take the path a user's input takes through the X server,
// the window manager and the program.

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <string>

namespace tq_walk
{

class X11Desktop
{
public:
    /** Opens $DISPLAY. Xlib is readied first (tq_host::prepare_xlib): an X error never ends the
        test program. */
    X11Desktop();
    ~X11Desktop();

    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    bool is_open() const noexcept { return display != nullptr; }
    /** Whether the server offers XTest (the input the walk sends). */
    bool has_xtest() const noexcept { return xtest; }

    /** The screen's size. */
    juce::Rectangle<int> screen() const;

    /** The screen's user area: the work area the window manager leaves to windows
        (_NET_WORKAREA), the whole screen when it names none. */
    juce::Rectangle<int> user_area();

    /** The name of the window manager running on the display (EWMH), empty when there is none. */
    std::string window_manager();

    /** A top-level window: the X id of the program's own (client) window. */
    using Window = unsigned long;

    /** The mapped top-level window of process `pid` (its _NET_WM_PID) whose title contains
        `title`; 0 when none shows up within `timeout_ms`. */
    Window find_window(int pid, const std::string& title, int timeout_ms);

    /** The window's client area in screen coordinates (empty once the window has gone). */
    juce::Rectangle<int> bounds(Window window);

    /** The window as it takes room on the screen: its client area with the frame the window
        manager draws around it (_NET_FRAME_EXTENTS). */
    juce::Rectangle<int> outer_bounds(Window window);

    /** The largest mapped window inside `window` (an editor embedded in a host's window), in
        screen coordinates; empty when it has none. */
    juce::Rectangle<int> largest_descendant(Window window);

    /** Whether the window manager draws a frame around the window (its _NET_FRAME_EXTENTS). */
    bool has_frame(Window window);

    /** The window's title (WM_NAME). */
    std::string title(Window window);

    /** Whether the window still exists. */
    bool exists(Window window);

    /** The pixels of `area` (screen coordinates) as they are shown; an empty image when the area
        lies outside the screen. */
    juce::Image grab(juce::Rectangle<int> area);

    /** The client area of `window` as it is shown. */
    juce::Image grab(Window window) { return grab(bounds(window)); }

    /** Moves the pointer to a screen position. */
    void move_to(juce::Point<int> position);
    /** A click of `button` (1 left, 3 right) at a screen position. */
    void click(juce::Point<int> position, int button = 1);
    /** Presses the left button at `from`, moves in steps to `to` and releases it there. */
    void drag(juce::Point<int> from, juce::Point<int> to);
    /** `steps` wheel notches at a screen position: positive turns away from the user (up). */
    void wheel(juce::Point<int> position, int steps);
    /** Types a key given by its X key name ("Escape", "Return", "Down"). */
    void key(const std::string& name);

    /** Asks the window manager to close the window, as a click on its close box does: the
        program receives WM_DELETE_WINDOW. */
    void close(Window window);

    /** Sends every queued request to the server and waits until it has handled them. */
    void sync();

    /** Re-asks `done` every 50 ms until it answers true or `timeout_ms` passes; answers its last
        answer. */
    static bool wait_until(const std::function<bool()>& done, int timeout_ms);

private:
    unsigned long atom(const char* name);
    long cardinal_property(Window window, const char* name, int index = 0);

    void* display = nullptr;
    bool xtest = false;
};

} // namespace tq_walk
