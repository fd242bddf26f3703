// Change gestures around the editor's writes to host parameters.
#include "params/Host_Gestures.h"
#include "platform/Border.h"

#include "platform/Clock.h"

namespace qvr_midi
{

// Each editor write on the message thread refreshes a time stamp in the map, and the repeating
// timer compares those stamps with the clock to decide which gestures have ended. Writes start the
// timer and the timer stops itself once the map is empty, so an idle editor costs no ticks. One
// lock covers the map in writes, ticks and queries. The destructor stops the timer before it
// clears the map.
Host_Gestures::~Host_Gestures()
{
    stopTimer();
    const juce::ScopedLock guard(lock);
    last_writes.clear(); // forgotten, not ended: the host parameters may already be going away
}

void Host_Gestures::set_value_with_gesture(juce::AudioProcessorParameter* parameter, float normalised)
{
    if (parameter == nullptr)
        return;
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        parameter->setValueNotifyingHost(normalised);
        return;
    }
    {
        const juce::ScopedLock guard(lock);
        auto found = last_writes.find(parameter);
        if (found == last_writes.end())
        {
            // The begin call comes before the value is sent, so the host sees the first write
            // inside the gesture.
            parameter->beginChangeGesture();
            last_writes.emplace(parameter, qvr_platform::millis());
        }
        else
        {
            found->second = qvr_platform::millis();
        }
    }
    parameter->setValueNotifyingHost(normalised);
    // Starting a running timer restarts its countdown, so a dense stream of writes would keep
    // postponing the tick that closes other parameters' gestures.
    if (!isTimerRunning())
        startTimer(period_ms);
}

void Host_Gestures::timerCallback()
{
    qvr_platform::at_border("host gesture timer", [&]
    {
        const juce::ScopedLock guard(lock);
        const auto now = qvr_platform::millis();
        for (auto it = last_writes.begin(); it != last_writes.end();)
        {
            // With a last write at 1000, a tick at 1290 sees 290 and keeps the gesture; the tick
            // at 1340 sees 340 and ends it.
            if (qvr_platform::elapsed_ms(now, it->second) >= close_after_ms)
            {
                it->first->endChangeGesture();
                it = last_writes.erase(it);
            }
            else
                ++it;
        }
        if (last_writes.empty())
            stopTimer();
    });
}

bool Host_Gestures::is_open(const juce::AudioProcessorParameter* parameter) const
{
    const juce::ScopedLock guard(lock);
    return last_writes.count(const_cast<juce::AudioProcessorParameter*>(parameter)) > 0;
}

int Host_Gestures::get_num_open() const
{
    const juce::ScopedLock guard(lock);
    return (int)last_writes.size();
}

} // namespace qvr_midi
