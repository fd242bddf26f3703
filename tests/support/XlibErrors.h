#pragma once
// Xlib for programs that host windows of their own (the display tests, the product walk and the
// hosted editor's benchmarks): an error handler that counts X errors instead of ending the
// process, and the window-tree query they share. No Xlib type appears here: Xlib's macros (None,
// Bool, Status) clash with JUCE's names in the batched compiles, so only XlibErrors.cpp includes
// Xlib.

#include <string>
#include <vector>

namespace tq_test
{

/** Makes Xlib safe for a test host: thread support first (as real hosts do), then the counting
    error handler. Without a window manager, JUCE outside a JUCEApplication (which installs no
    handler of its own) can provoke errors such as BadAtom, which Xlib's default handler turns
    into an exit. Call before any other Xlib use; later calls only put the handler back. */
void prepare_xlib();

/** Installs the counting error handler (again: each copy of JUCE installs its own when it first
    opens the display), without touching Xlib's thread support. */
void count_x_errors();

/** X errors counted since the start, and a summary by error and request code. */
int x_error_count();
std::string x_error_summary();

/** The child windows of `window` on the connection `display` (an Xlib Display), bottom to top;
    empty when the server cannot be asked. */
std::vector<unsigned long> x_children(void* display, unsigned long window);

} // namespace tq_test
