#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

namespace qvr_audio_app
{

/** MIDI that the application wants the host to receive.

    Any thread may append (message thread, MIDI input thread, the audio thread itself); only the
    audio thread drains. Appends hold a spin lock for the copy only; the drain only tries the lock
    and, when an append holds it, leaves the messages for the next block, so the audio thread never
    waits. The queue holds at most its capacity (storage reserved up front and kept after a drain,
    so a drain of short messages does not allocate or free memory); an append to a full queue is
    dropped. An append costs the same however many messages wait: the order by time stamp is
    restored at the drain, and only when messages arrived out of order. */
class HostMidiQueue
{
public:
    /** A queue of at most `capacity` messages. */
    explicit HostMidiQueue(size_t capacity = 4096);

    HostMidiQueue(const HostMidiQueue&) = delete;
    HostMidiQueue& operator=(const HostMidiQueue&) = delete;

    /** Appends a copy; the drain hands the messages over ordered by time stamp, those with the same
        time stamp in the order they were appended. Answers false (dropping the message) when the
        queue is full. */
    bool append(const juce::MidiMessage& message);

    /** Moves every queued message into `buffer` at sample position 0, in queue order, then empties
        the queue. Answers false (and leaves the queue alone) when an append holds the lock. */
    bool drain_into(juce::MidiBuffer& buffer) noexcept;

    /** The number of queued messages (for tests and diagnostics). */
    size_t size() const;
    /** The most messages the queue holds. */
    size_t get_capacity() const noexcept { return capacity; }
    /** The number of messages dropped because the queue was full. */
    size_t get_dropped() const noexcept { return dropped.load(std::memory_order_relaxed); }

private:
    struct Entry
    {
        juce::MidiMessage message;
        juce::uint64 sequence = 0; // append order, for equal time stamps
    };

    const size_t capacity;
    mutable juce::SpinLock lock;
    std::vector<Entry> queue;
    juce::uint64 next_sequence = 0;
    bool in_order = true;
    std::atomic<size_t> queued{0}; // lets an empty drain skip the lock
    std::atomic<size_t> dropped{0};
};

} // namespace qvr_audio_app
