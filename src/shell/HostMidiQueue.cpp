/*
 * Collects messages from several threads under a spin lock and hands them to the audio thread in
 * one batch. Appending only notes whether time order was broken; draining sorts if needed, then
 * resets that note and the atomic count.
 */
#include "shell/HostMidiQueue.h"

#include <algorithm>

namespace qvr_audio_app
{

HostMidiQueue::HostMidiQueue(size_t max_messages) : capacity(juce::jmax((size_t)1, max_messages))
{
    queue.reserve(capacity);
}

bool HostMidiQueue::append(const juce::MidiMessage& message)
{
    Entry entry{message, 0};
    const juce::SpinLock::ScopedLockType guard(lock);
    if (queue.size() >= capacity)
    {
        dropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    // Comparing with the last entry is enough: while in_order holds, the last one has the latest
    // time.
    if (!queue.empty() && message.getTimeStamp() < queue.back().message.getTimeStamp())
        in_order = false;
    entry.sequence = next_sequence++;
    queue.push_back(std::move(entry));
    queued.store(queue.size(), std::memory_order_release);
    return true;
}

bool HostMidiQueue::drain_into(juce::MidiBuffer& buffer) noexcept
{
    if (queued.load(std::memory_order_acquire) == 0)
        return true;
    const juce::SpinLock::ScopedTryLockType guard(lock);
    if (!guard.isLocked())
        return false;
    if (!in_order)
        std::sort(queue.begin(), queue.end(),
                  [](const Entry& a, const Entry& b)
                  {
                      const double ta = a.message.getTimeStamp(), tb = b.message.getTimeStamp();
                      // std::sort is not stable, so sequence breaks ties: times 5, 3, 5 numbered
                      // 0, 1, 2 drain as 1, 0, 2.
                      return ta < tb || (ta == tb && a.sequence < b.sequence);
                  });
    for (const auto& entry : queue)
        buffer.addEvent(entry.message, 0);
    queue.clear();
    in_order = true;
    queued.store(0, std::memory_order_release);
    return true;
}

size_t HostMidiQueue::size() const
{
    const juce::SpinLock::ScopedLockType guard(lock);
    return queue.size();
}

} // namespace qvr_audio_app
