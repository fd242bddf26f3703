#pragma once
// A window manager of a test's own, on a display where none runs: it holds what one window asks
// of it until the test lets it through. No Xlib type appears here (Xlib's macros clash with JUCE's
// names in the batched compiles): only HeldWindowManager.cpp includes Xlib.

#include <memory>
#include <utility>

namespace tq_test
{

/** Takes the screen's redirection on its own connection to $DISPLAY, as a window manager does:
    from then on the X server does not move, resize or show a program's top-level window itself,
    but hands each such request to this object. Requests for the window given to hold() wait
    until release_one() lets the oldest of them through (as asked: a window manager that answers
    late, but in order); those of every other window go through at once. The destructor lets the
    held ones through and gives the redirection back. */
class Held_Window_Manager
{
public:
    Held_Window_Manager();
    ~Held_Window_Manager();

    Held_Window_Manager(const Held_Window_Manager&) = delete;
    Held_Window_Manager& operator=(const Held_Window_Manager&) = delete;

    /** Whether it has the redirection (false: no display, or another window manager runs). */
    bool took_the_screen() const;

    /** Holds the requests of `window` (an X window id) from now on. */
    void hold(unsigned long window);

    /** Reads the requests the server handed over so far; answers how many of the held window's
        wait, and whether one of them is the request to show it. */
    int held();
    bool holds_a_map_request();

    /** Lets the oldest held request through and waits until the server has carried it out;
        false when none waits. */
    bool release_one();

    /** The held window's width and height as the server has them (0 by 0 when it cannot say). */
    std::pair<int, int> server_size();

private:
    struct Connection;
    std::unique_ptr<Connection> x;
};

} // namespace tq_test
