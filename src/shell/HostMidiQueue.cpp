#include "shell/HostMidiQueue.h"

#include <algorithm>

namespace qvr_audio_app
{

HostMidiQueue::HostMidiQueue(size_t reserved)
{
    queue.reserve(reserved);
}

void HostMidiQueue::append(const juce::MidiMessage& message)
{
    const juce::SpinLock::ScopedLockType guard(lock);
    auto later = std::upper_bound(queue.begin(), queue.end(), message.getTimeStamp(),
                                  [](double time, const juce::MidiMessage& queued)
                                  { return time < queued.getTimeStamp(); });
    queue.insert(later, message);
    queued.store(queue.size(), std::memory_order_release);
}

bool HostMidiQueue::drain_into(juce::MidiBuffer& buffer) noexcept
{
    if (queued.load(std::memory_order_acquire) == 0)
        return true;
    const juce::SpinLock::ScopedTryLockType guard(lock);
    if (!guard.isLocked())
        return false;
    for (const auto& message : queue)
        buffer.addEvent(message, 0);
    queue.clear();
    queued.store(0, std::memory_order_release);
    return true;
}

size_t HostMidiQueue::size() const
{
    const juce::SpinLock::ScopedLockType guard(lock);
    return queue.size();
}

} // namespace qvr_audio_app
