// Compiled on its own, outside the batches: it needs the toolkit's X11 declarations, which the
// toolkit's header gives only when asked for before its first inclusion.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include "platform/Border.h"

#include "controls/DisplayQueue.h"

namespace qvr_gui
{

#if JUCE_LINUX || JUCE_BSD
namespace
{
/** Looks at the display connection's queue while the program shows a window. Deleted with the
    toolkit's other singletons when the last window of the program or plug-in goes. */
class Queue_Watch : public juce::Timer, public juce::DeletedAtShutdown
{
public:
    ~Queue_Watch() override
    {
        stopTimer();
        clearSingletonInstance();
    }

    void start()
    {
        if (!isTimerRunning())
            startTimer(25);
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(Queue_Watch)

private:
    void timerCallback() override
    {
        qvr_platform::at_border("display queue timer", [&]
        {
            if (juce::Desktop::getInstance().getNumComponents() == 0)
                stopTimer();
            else
                wake_if_events_wait();
        });
    }

    /** Sends the program's first window a message of no meaning when the queue holds an event:
        its arrival makes the connection readable, and the toolkit then delivers the whole queue. */
    void wake_if_events_wait()
    {
        auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
        auto* display = system != nullptr ? system->getDisplay() : nullptr;
        if (display == nullptr)
            return;
        auto* x = juce::X11Symbols::getInstance();
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            if (x->xEventsQueued(display, QueuedAlready) <= 0)
                return;
        }
        ::Window target = 0;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents() && target == 0; ++i)
            if (auto* peer = desktop.getComponent(i)->getPeer())
                target = (::Window)peer->getNativeHandle();
        if (target == 0)
            return;
        juce::XWindowSystemUtilities::ScopedXLock lock;
        if (wake_type == 0)
            wake_type = x->xInternAtom(display, "TONQUILL_WAKE", False);
        XEvent wake{};
        wake.xclient.type = ClientMessage;
        wake.xclient.display = display;
        wake.xclient.window = target;
        wake.xclient.message_type = wake_type;
        wake.xclient.format = 32;
        x->xSendEvent(display, target, False, NoEventMask, &wake);
        x->xFlush(display);
    }

    Atom wake_type = 0; // the message's type, asked of the server once
};

JUCE_IMPLEMENT_SINGLETON(Queue_Watch)
} // namespace

void watch_display_queue()
{
    Queue_Watch::getInstance()->start();
}
#else
void watch_display_queue() {}
#endif

} // namespace qvr_gui
