/*
 * Counts X errors in process-wide state instead of letting them end the program, and lists a
 * window's children; the handler fills a total and a map by kind, which the two query functions
 * read.
 */
#include "XlibErrors.h"

#include <X11/Xlib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

namespace tq_test
{
namespace
{
std::atomic<int> errors{0};
std::mutex kinds_lock;
std::map<std::pair<int, int>, int> kinds; // (error code, request code) -> count

int record_error(Display*, XErrorEvent* event)
{
    // The total is atomic, so x_error_count() can read it without the lock that guards the map.
    ++errors;
    std::lock_guard<std::mutex> guard(kinds_lock);
    ++kinds[{event->error_code, event->request_code}];
    return 0;
}
} // namespace

void prepare_xlib()
{
    static const bool threads = XInitThreads() != 0;
    (void)threads;
    count_x_errors();
}

void count_x_errors()
{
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

std::vector<unsigned long> x_children(void* display, unsigned long window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<unsigned long> result;
    // XQueryTree returns zero on failure, and a window without children leaves the list null; both
    // give an empty result.
    if (XQueryTree(static_cast<Display*>(display), (Window)window, &root, &parent, &children, &count) != 0 &&
        children != nullptr)
    {
        result.assign(children, children + count);
        XFree(children);
    }
    return result;
}

} // namespace tq_test
