// The arpeggiator under two threads: ticks on one, every kind of change on the other (run this
// file under ThreadSanitizer), and the real high-resolution clock switched on and off.
#include "ArpTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

using tq_test::RecordingArp;

namespace
{
/** True when every note that was switched on has been switched off since. */
testing::AssertionResult nothing_hangs(const std::vector<tq_test::SentNote>& sent)
{
    std::map<std::pair<int, int>, bool> sounding;
    for (const auto& n : sent)
        sounding[{n.status, n.note}] = n.on();
    for (const auto& [key, on] : sounding)
        if (on)
            return testing::AssertionFailure()
                   << "status " << key.first << " note " << key.second << " hangs";
    return testing::AssertionSuccess();
}
} // namespace

TEST(ArpRepeatThreads, TicksAndChangesRunTogether)
{
    RecordingArp arp;
    arp.set_tempo(999); // short steps: many notes per tick run
    for (int row = 0; row < 4; ++row)
        arp.set_rate(true, row, 12, false);
    arp.set_rate(false, 0, 12, false);

    std::atomic<bool> stop{false};
    std::thread ticker(
        [&]
        {
            while (!stop)
                arp.run(1);
        });

    // Ticks run between the changes: every few changes wait for the next tick.
    auto next_tick = [&arp]
    {
        const long seen = arp.ticks.load();
        while (arp.ticks.load() == seen)
            std::this_thread::yield();
    };
    const std::vector<int> major{0, 2, 4, 5, 7, 9, 11, 12};
    for (int i = 0; i < 3000; ++i)
    {
        if (i % 4 == 0)
            next_tick();
        const int row = i % 4;
        switch (i % 12)
        {
        case 0:
            arp.set_notes(row, {60 + i % 5, 64, 67}, {100, 90, 80}, true, i % 3);
            break;
        case 1:
            arp.set_mode(row, i % 17, i % 2 == 0);
            break;
        case 2:
            arp.set_octaves(row, i % 3, i % 2 == 0, 0);
            break;
        case 3:
            arp.set_rate(true, row, i % 13, i % 2 == 0);
            break;
        case 4:
            arp.set_pad(i % 3, i % 5 == 0 ? -1 : 36 + i % 8, 100, 0);
            break;
        case 5:
            arp.set_step_flags(row, std::vector<bool>(16, i % 3 != 0));
            break;
        case 6:
            arp.transpose_row(row, 0, i % 2 == 0 ? 1 : -1, major);
            break;
        case 7:
            arp.shuffle_notes(row);
            break;
        case 8:
            arp.set_notes(row, {}, {}, true, 0);
            break;
        case 9:
            arp.set_tempo(900 + i % 99);
            break;
        case 10:
            arp.set_gate(true, row, 10 + i % 90);
            break;
        default:
            (void)arp.get_row(row);
            break;
        }
    }
    stop = true;
    ticker.join();
    tq_test::settle(); // clock switches a tick asked for

    arp.set_running(false);
    const auto sent = arp.take();
    EXPECT_GT(sent.size(), 0u);
    EXPECT_TRUE(nothing_hangs(sent));
}

TEST(ArpRepeatThreads, HighResolutionClockStartsAndStops)
{
    RecordingArp arp;
    arp.set_clock(nullptr); // the object's own 1 ms timer
    arp.set_tempo(999);
    arp.set_rate(true, 0, 12, false); // 2 ms steps
    arp.set_notes(0, {60, 64}, {}, true, 0);
    EXPECT_TRUE(arp.isTimerRunning());
    EXPECT_EQ(arp.getTimerInterval(), 1);

    std::vector<tq_test::SentNote> sent;
    EXPECT_TRUE(tq_test::pump_messages_until(
        [&]
        {
            auto more = arp.take();
            sent.insert(sent.end(), more.begin(), more.end());
            return RecordingArp::note_ons(sent).size() >= 5;
        },
        5000));

    arp.set_notes(0, {}, {}, true, 0);
    EXPECT_FALSE(arp.isTimerRunning());
    EXPECT_FALSE(arp.is_clock_running());
    auto rest = arp.take();
    sent.insert(sent.end(), rest.begin(), rest.end());
    EXPECT_TRUE(nothing_hangs(sent));
}
