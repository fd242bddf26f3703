#pragma once

#include <string>

namespace tq_host
{

/** Makes Xlib safe for a test host: thread support first (as real hosts do), then an error
    handler that records errors instead of ending the process. Without a window manager, JUCE
    outside a JUCEApplication (which installs no handler of its own) can provoke errors such as
    BadAtom, which Xlib's default handler turns into an exit. Call before any other Xlib use;
    later calls only put the handler back. */
void prepare_xlib();

/** X errors recorded by the handler since the start, and a summary by error and request code. */
int x_error_count();
std::string x_error_summary();

/** A native top-level X11 window of our own, as a VST2 host creates one to embed an editor. */
class X11HostWindow
{
public:
    X11HostWindow(int width, int height);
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

private:
    void* display = nullptr;
    unsigned long window = 0;
};

} // namespace tq_host
