// Compiled on its own, outside the batches: it needs the toolkit's X11 declarations, which the
// toolkit's header gives only when asked for before its first inclusion.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/DisplayQueue.h"

namespace qvr_gui
{

#if JUCE_LINUX || JUCE_BSD
namespace
{
/** Looks at the display connection's queue while a deadline lies ahead. Deleted with the
    toolkit's other singletons when the last window of the program or plug-in goes. */
class Queue_Watch : public juce::Timer, public juce::DeletedAtShutdown
{
public:
    ~Queue_Watch() override
    {
        stopTimer();
        clearSingletonInstance();
    }

    void watch_for(int ms)
    {
        until = juce::jmax(until, juce::Time::getMillisecondCounter() + (juce::uint32)juce::jmax(0, ms));
        if (!isTimerRunning())
            startTimer(25);
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(Queue_Watch)

private:
    void timerCallback() override
    {
        wake_if_events_wait();
        if (juce::Time::getMillisecondCounter() >= until)
            stopTimer();
    }

    /** Sends the program's first window a message of no meaning when the queue holds an event:
        its arrival makes the connection readable, and the toolkit then delivers the whole queue. */
    static void wake_if_events_wait()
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
        XEvent wake{};
        wake.xclient.type = ClientMessage;
        wake.xclient.display = display;
        wake.xclient.window = target;
        wake.xclient.message_type = x->xInternAtom(display, "TONQUILL_WAKE", False);
        wake.xclient.format = 32;
        x->xSendEvent(display, target, False, NoEventMask, &wake);
        x->xFlush(display);
    }

    juce::uint32 until = 0;
};

JUCE_IMPLEMENT_SINGLETON(Queue_Watch)
} // namespace

void deliver_queued_display_events_for(int ms)
{
    Queue_Watch::getInstance()->watch_for(ms);
}
#else
void deliver_queued_display_events_for(int) {}
#endif

} // namespace qvr_gui
