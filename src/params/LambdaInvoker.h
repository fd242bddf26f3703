#pragma once

#include <juce_events/juce_events.h>
#include "platform/Border.h"

#include <functional>
#include <memory>

namespace qvr_midi
{

/** A one-shot timer: each start fires the callback once, on the message thread. */
class MyLambdaInvoker : public juce::Timer
{
public:
    MyLambdaInvoker() = default;
    ~MyLambdaInvoker() override { stopTimer(); }

    MyLambdaInvoker(const MyLambdaInvoker&) = delete;
    MyLambdaInvoker& operator=(const MyLambdaInvoker&) = delete;

    /** Replaces the callback (call while the timer is stopped). */
    void set_callback(std::function<void()> fn) { callback = std::move(fn); }

    /** Stops the timer, then calls the callback (nothing when none is set). The callback may
        replace itself and start the timer again. */
    void timerCallback() override
    {
        qvr_platform::at_border("deferred call timer", [&]
        {
            stopTimer();
            if (auto fn = callback)
                fn();
        });
    }

    /** The invoker in `slot`, made there first when the slot is empty. */
    static MyLambdaInvoker* create(std::unique_ptr<MyLambdaInvoker>& slot)
    {
        if (slot == nullptr)
            slot = std::make_unique<MyLambdaInvoker>();
        return slot.get();
    }

private:
    std::function<void()> callback;
};

} // namespace qvr_midi
