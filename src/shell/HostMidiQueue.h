#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

namespace qvr_audio_app
{

/** MIDI that the application wants the host to receive.

    Any thread may append (message thread, MIDI input thread, the audio thread itself); only the
    audio thread drains. Appends hold a spin lock for the insertion; the drain only tries the lock
    and, when an append holds it, leaves the messages for the next block, so the audio thread never
    waits. Storage is reserved up front and kept after a drain, so a drain of short messages does
    not allocate or free memory. */
class HostMidiQueue
{
public:
    explicit HostMidiQueue(size_t reserved = 1024);

    HostMidiQueue(const HostMidiQueue&) = delete;
    HostMidiQueue& operator=(const HostMidiQueue&) = delete;

    /** Appends a copy, ordered by the message's time stamp; a message with the same time stamp
        goes after those already queued. */
    void append(const juce::MidiMessage& message);

    /** Moves every queued message into `buffer` at sample position 0, in queue order, then empties
        the queue. Answers false (and leaves the queue alone) when an append holds the lock. */
    bool drain_into(juce::MidiBuffer& buffer) noexcept;

    /** The number of queued messages (for tests and diagnostics). */
    size_t size() const;

private:
    mutable juce::SpinLock lock;
    std::vector<juce::MidiMessage> queue;
    std::atomic<size_t> queued{0}; // lets an empty drain skip the lock

};

} // namespace qvr_audio_app
