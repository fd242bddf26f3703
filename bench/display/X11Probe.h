#pragma once
// What the X server shows of a host's window, asked over a connection of the benchmark's own (the
// host's JUCE and the plug-in's JUCE each have theirs): the windows below it and a few lines of
// pixels. No Xlib type appears here: Xlib's macros (None, Bool, Status) clash with JUCE's names in
// the batched compiles, so only X11Probe.cpp includes Xlib.

namespace tq_bench
{

class X11Probe
{
public:
    /** Opens a connection to $DISPLAY, installs the Xlib error handler that counts errors
        instead of ending the process (tq_test::count_x_errors), and shows the backdrop: a window
        over the whole screen, below every window shown later, whose background is one colour that
        no editor uses. The host's and the plug-in's windows have no background of their own, so
        until something paints them they show what was on the screen before: the backdrop. */
    X11Probe();
    ~X11Probe();

    X11Probe(const X11Probe&) = delete;
    X11Probe& operator=(const X11Probe&) = delete;

    bool ok() const noexcept { return display != nullptr; }

    /** The plug-in's window inside a host window: the first window two levels below `top` (the
        host's top-level window holds the embedding window, which holds the plug-in's), or 0.
        `viewable` tells whether it is mapped with all its ancestors (the server shows it). */
    unsigned long embedded_window(unsigned long top, bool& viewable);

    /** The size of `window` (false when it is gone). */
    bool size_of(unsigned long window, int& width, int& height);

    /** How many pixels of `window` along two rows (at a third and two thirds of its height) and
        one column (at half its width), inside `width` by `height`, still show the backdrop's
        colour as the server shows them; -1 when the window cannot be read. */
    int backdrop_pixels(unsigned long window, int width, int height);

private:
    void* display = nullptr;
    unsigned long backdrop = 0;
};

} // namespace tq_bench
