/*
 * Keeps recently sent controllers in a ring so that each can absorb one echo. add writes at next,
 * take_match frees the entry it matches, and live counts the entries in use, which lets an empty
 * ring answer without the lock.
 */
#include "midi/SynthControllerRing.h"

#include "platform/Clock.h"

namespace qvr_midi
{

void SynthControllerRing::add(uint32_t time_ms, int channel, int controller, int value) noexcept
{
    const juce::SpinLock::ScopedLockType guard(lock);
    // Adds the new entry and subtracts the one overwritten: replacing a used entry gives 1 - 1 =
    // 0, so live never passes size.
    live += (channel != 0 ? 1 : 0) - (entries[(size_t) next].channel != 0 ? 1 : 0);
    entries[(size_t) next] = {time_ms, channel, controller, value};
    next = (next + 1) % size;
}

bool SynthControllerRing::take_match(uint32_t now_ms, int channel, int controller, int value) noexcept
{
    if (empty())
        return false;
    const juce::SpinLock::ScopedLockType guard(lock);
    // Checked again, because the ring may have been emptied between the unlocked test and the
    // lock.
    if (live.load(std::memory_order_relaxed) == 0)
        return false;
    for (auto& entry : entries)
    {
        if (entry.channel == channel && entry.controller == controller && entry.value == value
            && qvr_platform::within_ms(now_ms, entry.time, echo_window_ms))
        {
            entry.channel = 0;
            --live;
            return true;
        }
    }
    return false;
}

void SynthControllerRing::clear() noexcept
{
    const juce::SpinLock::ScopedLockType guard(lock);
    entries.fill({});
    next = 0;
    live = 0;
}

} // namespace qvr_midi
