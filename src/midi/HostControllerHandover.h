#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace qvr_midi
{

/** Host controllers that the audio thread could not decode at once because the MIDI input path
    was busy (a SysEx scan holds the input lock). The audio thread is the only writer; whoever
    holds the input lock next reads them, in order. Lock-free and allocation-free; when full, new
    controllers are dropped and counted. */
class HostControllerHandover
{
public:
    static constexpr uint32_t capacity = 256;

    /** Audio thread: queues a three-byte message; false when full. */
    bool push(const juce::MidiMessage& message) noexcept
    {
        const auto* raw = message.getRawData();
        if (message.getRawDataSize() < 3)
            return false;
        const uint32_t tail = write.load(std::memory_order_relaxed);
        if (tail - read.load(std::memory_order_acquire) >= capacity)
        {
            dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        slots[tail % capacity] = (uint32_t)raw[0] << 16 | (uint32_t)raw[1] << 8 | raw[2];
        write.store(tail + 1, std::memory_order_release);
        return true;
    }

    /** Whether something waits (any thread). */
    bool empty() const noexcept
    {
        return read.load(std::memory_order_acquire) == write.load(std::memory_order_acquire);
    }

    /** Holder of the input lock: takes the oldest message; false when none. */
    bool pop(juce::MidiMessage& message) noexcept
    {
        const uint32_t head = read.load(std::memory_order_relaxed);
        if (head == write.load(std::memory_order_acquire))
            return false;
        const uint32_t packed = slots[head % capacity];
        read.store(head + 1, std::memory_order_release);
        message =
            juce::MidiMessage((int)(packed >> 16) & 0xFF, (int)(packed >> 8) & 0xFF, (int)packed & 0xFF);
        return true;
    }

    /** Controllers dropped because the handover was full. */
    uint32_t get_dropped() const noexcept { return dropped.load(std::memory_order_relaxed); }

private:
    std::array<uint32_t, capacity> slots{};
    std::atomic<uint32_t> write{0}, read{0}, dropped{0};
};

} // namespace qvr_midi
