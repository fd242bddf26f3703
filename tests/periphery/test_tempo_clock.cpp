/*
 * Drives a tempo clock by calling its timer callback by hand and records what reaches its client.
 * On each callback the clock reads the process-wide tempo, passes a valid change on to the client
 * and the timer, and hands the client a numbered tick while it is running. The last tempo and the
 * mark for the first tick are shared by the clocks of the process, while the tick counter belongs
 * to one clock. The fixture therefore resets the shared state around each test.
 */
#include "core/ProcessWide.h"
#include "shell/TempoClock.h"

#include <gtest/gtest.h>

using qvr_audio_app::ProcessWide;
using qvr_audio_app::TempoClock;

namespace
{
/** A clock client that records what the clock hands it. */
struct RecordingClient : qvr_app::Sequencer_Interface
{
    struct Tick
    {
        unsigned number;
        bool first;
        unsigned period_us;
        bool operator==(const Tick& o) const
        {
            return number == o.number && first == o.first && period_us == o.period_us;
        }
    };

    void set_tempo(int bpm) override { tempos.push_back(bpm); }
    bool is_running() const override { return running; }
    void tick(unsigned number, bool first, unsigned period_us, int a, int b) override
    {
        ticks.push_back({number, first, period_us});
        // Stays set once any tick has passed a nonzero extra argument.
        extra_nonzero |= a != 0 || b != 0;
    }
    void load_xml(const juce::XmlElement&) override {}
    void save_xml(juce::XmlElement&) override {}

    bool running = true;
    std::vector<int> tempos;
    std::vector<Tick> ticks;
    bool extra_nonzero = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RecordingClient; failures then show the fields instead of raw bytes.
void PrintTo(const RecordingClient::Tick& t, std::ostream* os)
{
    *os << "{" << t.number << ", " << t.first << ", " << t.period_us << "}";
}

/** One application's side of the clock: its client, MIDI processor presence and timer. */
struct Owner
{
    // The flags are read at each call and not when the host is made, so a test can detach the
    // client or the MIDI processor after building the clock. The owner must outlive the clock
    // because the functions capture this.
    TempoClock::Host host()
    {
        return {[this] { return client_attached ? &client : nullptr; }, [this] { return has_midi; },
                [this](int ms) { restarts.push_back(ms); }};
    }

    RecordingClient client;
    bool client_attached = true;
    bool has_midi = true;
    std::vector<int> restarts;
};

class TempoClockTest : public ::testing::Test
{
protected:
    // Without this, a tempo or first-tick mark left by an earlier test would decide what the first
    // callback does here.
    void SetUp() override
    {
        TempoClock::reset_process_state();
        ProcessWide::tempo = 120;
    }
    void TearDown() override
    {
        TempoClock::reset_process_state();
        ProcessWide::tempo = 120;
    }
};

using Tick = RecordingClient::Tick;
} // namespace

TEST_F(TempoClockTest, TicksAtOneEighthBeatAndAppliesTempoChanges)
{
    Owner owner;
    TempoClock clock(owner.host());

    clock.on_timer();
    clock.on_timer();
    // 120 bpm was the tempo at the first callback: no tempo call, the timer keeps its 62 ms.
    EXPECT_TRUE(owner.client.tempos.empty());
    EXPECT_TRUE(owner.restarts.empty());
    EXPECT_EQ(owner.client.ticks, (std::vector<Tick>{{0, true, 62500}, {1, false, 62500}}));

    // The first callback after the change calls set_tempo, restarts the timer and ticks with the
    // new period. The second finds the tempo unchanged, so both lists hold a single entry.
    ProcessWide::tempo = 100;
    clock.on_timer();
    clock.on_timer();
    EXPECT_EQ(owner.client.tempos, (std::vector<int>{100}));
    EXPECT_EQ(owner.restarts, (std::vector<int>{75}));
    EXPECT_EQ(owner.client.ticks.back(), (Tick{3, false, 75000}));
    // The counter is the number of the last tick, starting from -1: four ticks leave it at 3.
    EXPECT_EQ(clock.get_tick_counter(), 3);
    EXPECT_FALSE(owner.client.extra_nonzero);
}

TEST_F(TempoClockTest, PeriodsForTempos)
{
    struct Case
    {
        int bpm, timer_ms;
        unsigned tick_us;
    };
    // A tick lasts 7500000 / bpm microseconds, and the timer takes whole milliseconds, both
    // rounded down. For 999 bpm that gives 7507.5, so 7507 us and 7 ms.
    const Case cases[] = {{120, 62, 62500},  {100, 75, 75000}, {1, 7500, 7500000},
                          {60, 125, 125000}, {999, 7, 7507},   {1000, 7, 7500}};
    for (const auto& c : cases)
    {
        EXPECT_TRUE(TempoClock::is_valid_tempo(c.bpm));
        EXPECT_EQ(TempoClock::timer_period_ms(c.bpm), c.timer_ms) << c.bpm;
        EXPECT_EQ(TempoClock::tick_period_us(c.bpm), c.tick_us) << c.bpm;
    }
    // Valid tempos run from 1 to 1000; the extreme integers guard the range check itself.
    for (int bad :
         {0, -1, -120, 1001, 7501, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()})
        EXPECT_FALSE(TempoClock::is_valid_tempo(bad)) << bad;
}

TEST_F(TempoClockTest, RefusedTemposKeepTheLastOne)
{
    Owner owner;
    TempoClock clock(owner.host());
    clock.on_timer();

    for (int bad : {0, -40, 1001, 7501, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()})
    {
        // A refused value is ignored, not clamped: ticks go on with the 62500 us of 120 bpm, and
        // neither client nor timer hears of it.
        ProcessWide::tempo = bad;
        clock.on_timer();
        EXPECT_EQ(owner.client.ticks.back().period_us, 62500u) << bad;
    }
    EXPECT_TRUE(owner.client.tempos.empty());
    EXPECT_TRUE(owner.restarts.empty());
    EXPECT_EQ(TempoClock::get_last_tempo(), 120);

    // A valid tempo after the refused ones is taken up at once.
    ProcessWide::tempo = 1000;
    clock.on_timer();
    EXPECT_EQ(owner.restarts, (std::vector<int>{7}));
    EXPECT_EQ(owner.client.ticks.back().period_us, 7500u);
}

TEST_F(TempoClockTest, InvalidTempoAtTheFirstCallbackFallsBackTo120)
{
    // Set before the first callback, when there is no earlier tempo to keep.
    ProcessWide::tempo = 0;
    Owner owner;
    TempoClock clock(owner.host());
    clock.on_timer();
    EXPECT_EQ(TempoClock::get_last_tempo(), 120);
    EXPECT_EQ(owner.client.ticks, (std::vector<Tick>{{0, true, 62500}}));
}

TEST_F(TempoClockTest, StopAndStartMarksTheNextTickFirstAndTheCounterContinues)
{
    Owner owner;
    TempoClock clock(owner.host());
    clock.on_timer();
    clock.on_timer();

    // Callbacks while the client is stopped do not advance the counter, so the tick after the
    // restart is number 2 and not 4.
    owner.client.running = false;
    clock.on_timer();
    clock.on_timer();
    EXPECT_EQ(owner.client.ticks.size(), 2u);

    owner.client.running = true;
    clock.on_timer();
    clock.on_timer();
    EXPECT_EQ(owner.client.ticks,
              (std::vector<Tick>{{0, true, 62500}, {1, false, 62500}, {2, true, 62500}, {3, false, 62500}}));
}

TEST_F(TempoClockTest, NothingHappensWithoutClientOrMidiProcessor)
{
    Owner owner;
    TempoClock clock(owner.host());

    owner.client_attached = false;
    // This tempo would be a change if it were processed; both callbacks must return before
    // reaching that step.
    ProcessWide::tempo = 90;
    clock.on_timer();
    owner.client_attached = true;
    owner.has_midi = false;
    clock.on_timer();

    EXPECT_TRUE(owner.client.ticks.empty());
    EXPECT_TRUE(owner.client.tempos.empty());
    EXPECT_TRUE(owner.restarts.empty());
    EXPECT_EQ(clock.get_tick_counter(), -1);

    TempoClock empty({});
    empty.on_timer(); // no functions at all: nothing to call, nothing breaks
    EXPECT_EQ(empty.get_tick_counter(), -1);
}

TEST_F(TempoClockTest, FirstTickStateIsSharedByInstancesAndCountersAreNot)
{
    Owner a, b;
    TempoClock clock_a(a.host()), clock_b(b.host());
    // This clock's first tick uses up the shared mark, so clock_b starts at number 0 but without
    // the first flag.
    clock_a.on_timer();
    clock_a.on_timer();
    clock_b.on_timer();
    EXPECT_EQ(a.client.ticks.front(), (Tick{0, true, 62500}));
    EXPECT_EQ(b.client.ticks, (std::vector<Tick>{{0, false, 62500}}));
    EXPECT_EQ(clock_a.get_tick_counter(), 1);
    EXPECT_EQ(clock_b.get_tick_counter(), 0);
}
