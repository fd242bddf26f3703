/*
 * Checks three helpers whose results depend on time or order: the millisecond clock, the ring that
 * recognises a recently sent controller message, and the queue that passes host MIDI into a
 * juce::MidiBuffer. Clock differences and ring lookups get explicit times, so no test has to
 * sleep. The queue tests append messages, drain them into a buffer and read the order and content
 * back from there. The last test appends from several threads while it drains.
 */
#include "midi/SynthControllerRing.h"
#include "platform/Clock.h"
#include "shell/HostMidiQueue.h"

#include <gtest/gtest.h>

#include <thread>

using qvr_platform::elapsed_ms;
using qvr_platform::within_ms;

TEST(Clock, DifferencesAreUnsignedAndSurviveWrapAround)
{
    struct Case
    {
        uint32_t now, then, elapsed;
    };
    // The subtraction is modulo 2^32: from 0xFFFFFFF0 it takes 16 steps to reach zero and 5 more
    // to reach 5, hence 21.
    const Case cases[] = {
        {1000, 500, 500},
        {5, 0xFFFFFFF0u, 21}, // the counter wrapped between the two readings
        {0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(elapsed_ms(c.now, c.then), c.elapsed) << c.now << " - " << c.then;

    // The window is half open: 499 ms after the start is inside, 500 ms is not. The last check
    // wraps, with 256 + 10 = 266 ms elapsed.
    EXPECT_TRUE(within_ms(1499, 1000, 500));
    EXPECT_FALSE(within_ms(1500, 1000, 500));
    EXPECT_TRUE(within_ms(10, 0xFFFFFF00u, 500));
}

TEST(Clock, InstalledClockReplacesTheSystemOneUntilRemoved)
{
    // Lives outside the block so that it can still be changed after the ScopedClock is gone.
    qvr_platform::ManualClock clock(42);
    {
        qvr_platform::ScopedClock scoped(clock);
        EXPECT_EQ(qvr_platform::millis(), 42u);
        clock.advance(8);
        EXPECT_EQ(qvr_platform::millis(), 50u);
    }
    clock.set(7);
    EXPECT_NE(qvr_platform::millis(), 7u);
}

TEST(SynthControllerRing, MatchesOnlyInsideTheEchoWindowAndConsumesTheEntry)
{
    struct Case
    {
        uint32_t sent_at, asked_at;
        bool matches;
    };
    const Case cases[] = {
        {1000, 1000, true},
        {1000, 1499, true},
        {1000, 1500, false},
        {0xFFFFFF00u, 0xFFFFFF00u + 499u, true}, // across the counter's wrap-around
    };
    for (const auto& c : cases)
    {
        qvr_midi::SynthControllerRing ring;
        ring.add(c.sent_at, 1, 7, 100);
        EXPECT_EQ(ring.take_match(c.asked_at, 1, 7, 100), c.matches) << c.sent_at << " / " << c.asked_at;
        // Holds for the expired row too, because asking again at the same time is still outside
        // the window.
        EXPECT_FALSE(ring.take_match(c.asked_at, 1, 7, 100)) << "a matched entry is consumed";
    }
}

TEST(SynthControllerRing, ChannelControllerAndValueMustAllMatch)
{
    // One entry serves all four lookups, so the test also shows that a near miss does not consume
    // it.
    qvr_midi::SynthControllerRing ring;
    ring.add(0, 1, 7, 100);
    EXPECT_FALSE(ring.take_match(10, 2, 7, 100));
    EXPECT_FALSE(ring.take_match(10, 1, 8, 100));
    EXPECT_FALSE(ring.take_match(10, 1, 7, 101));
    EXPECT_TRUE(ring.take_match(10, 1, 7, 100));
}

TEST(SynthControllerRing, OverwritesTheOldestEntryWhenFull)
{
    qvr_midi::SynthControllerRing ring;
    // One add more than fits. The last entry, 256, has controller 256 % 120 = 16 and takes the
    // place of entry 0; entry 1 is then the oldest one left.
    for (int i = 0; i < qvr_midi::SynthControllerRing::size + 1; ++i)
        ring.add(0, 1, i % 120, i);
    EXPECT_FALSE(ring.take_match(1, 1, 0, 0)) << "entry 0 was overwritten by entry 256";
    EXPECT_TRUE(ring.take_match(1, 1, 256 % 120, 256));
    EXPECT_TRUE(ring.take_match(1, 1, 1, 1));
}

namespace
{
juce::MidiMessage cc_at(int cc, double time)
{
    auto m = juce::MidiMessage::controllerEvent(1, cc, 0);
    m.setTimeStamp(time);
    return m;
}

// Works as the order check: the events share sample position 0, and a MidiBuffer keeps insertion
// order for equal positions, so iteration shows the order in which the queue emptied. The drain is
// expected to succeed, so call it only when no other thread is appending.
std::vector<int> drained_controllers(qvr_audio_app::HostMidiQueue& queue)
{
    juce::MidiBuffer buffer;
    EXPECT_TRUE(queue.drain_into(buffer));
    std::vector<int> out;
    for (const auto metadata : buffer)
    {
        EXPECT_EQ(metadata.samplePosition, 0);
        out.push_back(metadata.getMessage().getControllerNumber());
    }
    return out;
}
} // namespace

TEST(HostMidiQueue, DrainsInTimeStampOrderWithEqualStampsInArrivalOrder)
{
    qvr_audio_app::HostMidiQueue queue;
    queue.append(cc_at(1, 5.0));
    queue.append(cc_at(2, 1.0));
    queue.append(cc_at(3, 5.0));
    queue.append(cc_at(4, 0.0));
    EXPECT_EQ(drained_controllers(queue), (std::vector<int>{4, 2, 1, 3}));
    EXPECT_EQ(queue.size(), 0u);
}

TEST(HostMidiQueue, HoldsAtMostItsCapacityAndDropsTheRest)
{
    qvr_audio_app::HostMidiQueue queue(4);
    // The stamps fall from 6.0 to 1.0, so the two refused messages are the earliest ones. A full
    // queue turns newcomers away whatever their stamp, and the four it kept drain in reverse order
    // of arrival.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(queue.append(cc_at(i, 6.0 - i)), i < 4) << i;
    EXPECT_EQ(queue.size(), 4u);
    EXPECT_EQ(queue.get_dropped(), 2u);
    EXPECT_EQ(drained_controllers(queue), (std::vector<int>{3, 2, 1, 0}));
    EXPECT_TRUE(queue.append(cc_at(9, 0.0))) << "a drain makes room again";
    EXPECT_EQ(qvr_audio_app::HostMidiQueue().get_capacity(), 4096u);
}

TEST(HostMidiQueue, KeepsLongMessagesIntact)
{
    qvr_audio_app::HostMidiQueue queue;
    std::vector<juce::uint8> body(300);
    // SysEx data bytes must stay below 0x80, hence the mask.
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = (juce::uint8) (i & 0x7F);
    queue.append(juce::MidiMessage::createSysExMessage(body.data(), (int) body.size()));
    juce::MidiBuffer buffer;
    ASSERT_TRUE(queue.drain_into(buffer));
    ASSERT_EQ(buffer.getNumEvents(), 1);
    const auto message = buffer.begin().operator*().getMessage();
    ASSERT_EQ(message.getSysExDataSize(), 300);
    EXPECT_EQ(std::memcmp(message.getSysExData(), body.data(), body.size()), 0);
}

TEST(HostMidiQueue, ConcurrentAppendsLoseNothingAndTheDrainNeverWaits)
{
    constexpr int per_thread = 2000;
    qvr_audio_app::HostMidiQueue queue(3 * per_thread); // room for all: nothing is dropped as full
    std::atomic<bool> go{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t)
        writers.emplace_back(
            [&, t]
            {
                while (!go)
                    std::this_thread::yield();
                for (int i = 0; i < per_thread; ++i)
                    queue.append(juce::MidiMessage::controllerEvent(t + 1, i % 128, 0));
            });

    int received = 0;
    go = true;
    juce::MidiBuffer buffer;
    // The round limit makes a lost message fail the count below instead of looping forever.
    for (int rounds = 0; rounds < 100000 && received < 3 * per_thread; ++rounds)
    {
        buffer.clear();
        queue.drain_into(buffer); // may answer false while an append holds the lock
        received += buffer.getNumEvents();
    }
    for (auto& w : writers)
        w.join();
    // With the writers joined nothing can hold the lock, so this drain collects whatever the loop
    // left behind.
    buffer.clear();
    queue.drain_into(buffer);
    received += buffer.getNumEvents();
    EXPECT_EQ(received, 3 * per_thread);
}
