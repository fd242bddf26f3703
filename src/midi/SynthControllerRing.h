#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace qvr_midi
{

/** The controllers the synthesizer sent most recently, so that the host's echo of them is not
    sent back. 256 fixed entries, the oldest overwritten first, under a spin lock that the MIDI
    input thread (writer) and the audio thread (reader) hold only for the entry work. */
class SynthControllerRing
{
public:
    static constexpr int size = 256;
    static constexpr uint32_t echo_window_ms = 500;

    /** Records a controller the synthesizer sent at `time_ms` (channel 1 to 16). */
    void add(uint32_t time_ms, int channel, int controller, int value) noexcept;

    /** Looks for an entry with this channel, controller and value less than 500 ms before
        `now_ms`; when found, consumes it (so a second identical echo is not matched) and answers
        true. */
    bool take_match(uint32_t now_ms, int channel, int controller, int value) noexcept;

    /** Whether no entry is in use (a look-up would find nothing). Any thread, without the lock. */
    bool empty() const noexcept { return live.load(std::memory_order_relaxed) == 0; }

    /** Frees every entry. */
    void clear() noexcept;

private:
    struct Entry
    {
        uint32_t time = 0;
        int32_t channel = 0; // 0 marks a free or consumed entry
        int32_t controller = 0;
        int32_t value = 0;
    };

    juce::SpinLock lock;
    std::array<Entry, size> entries{};
    int next = 0;
    std::atomic<int> live{0}; // entries not free (changed under the lock): without any, nothing is scanned
};

} // namespace qvr_midi
