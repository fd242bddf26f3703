// V-Mods and the LFO clock: modulated values on the wire, channels, sources, the clock's steps.
#include "ParamExtSupport.h"

#include "platform/Clock.h"

using qvr_midi::Parameter;
using qvr_midi::VMod;
using tq_test::Bench;

namespace
{
// Checks how a modulation route turns source values into CC messages while its target's stored
// value stays put, and how the LFO clock feeds such a route. The fixture registers one target on
// CC 74 (4a on the wire) holding 40. A test points a route at it, sets the depth, passes source
// values in by hand or by ticking the clock, and compares the bytes the rig recorded. These
// comparisons rely on each read of bench.rig.sent() returning just what went out since the
// previous read.
struct VModFixture : public ::testing::Test
{
    VModFixture()
    {
        target = &bench.add_cc("/osc0/drift", 74, 0);
        target->set_val(40);
    }

    VMod& vmod(int n) { return *bench.rig.midi().get_vmod(n); }

    Bench bench;
    Parameter* target = nullptr;
};
} // namespace

TEST_F(VModFixture, TheTargetsValuePlusTheScaledSourceValueGoesOutAndTheTargetStays)
{
    auto& v = vmod(0);
    v.target = target;
    struct Case
    {
        int depth, source;
        const char* bytes; // nullptr: nothing new goes out
    };
    // Row order matters: source 200 has just put the plain 40 (28) on the wire, so the depth 0
    // rows, which yield 40 again, send nothing. Moved to the front, they would have no such
    // message before them.
    const Case cases[] = {
        {127, 30, "b0 4a 46"},                          // 40 + 30
        {127, -40, "b0 4a 00"}, {64, 100, "b0 4a 5a"},  // 40 + 50 (50.39)
        {127, 200, "b0 4a 28"},                         // outside a signed byte: the target's own value
        {0, 100, nullptr},                              // depth 0: unchanged, already sent
        {0, -100, nullptr},     {127, 120, "b0 4a 7f"}, // 160 stays at the top of the range
    };
    for (const auto& c : cases)
    {
        v.depth = c.depth;
        v.lfo_changed(c.source);
        // Read once into a local, because the failure text below needs the same messages and a
        // second read would not return them.
        const auto sent = bench.rig.sent();
        if (c.bytes != nullptr)
            EXPECT_EQ(sent, juce::StringArray({c.bytes})) << c.depth << " " << c.source;
        else
            EXPECT_TRUE(sent.isEmpty()) << c.depth << " " << c.source << ": " << sent.joinIntoString("|");
        // The raw source is remembered even when it was not usable, as with 200.
        EXPECT_EQ(v.last_lfo_value.load(), c.source);
        EXPECT_EQ(target->get_value(), 40) << "the stored value never changes";
    }
}

TEST_F(VModFixture, DepthZeroSendsTheTargetsOwnValue)
{
    auto& v = vmod(1);
    v.target = target;
    v.depth = 0; // as after construction
    // Called directly and with nothing sent before, so the unmodulated value does go out here,
    // unlike the depth 0 rows of the table test.
    EXPECT_TRUE(v.send_mod(90));
    EXPECT_EQ(bench.rig.sent(), juce::StringArray({"b0 4a 28"})) << "40, not 40 - 128";
}

TEST_F(VModFixture, AValuePastTheRangeStaysAtItsEndAlsoWithATransmittedRange)
{
    auto& ranged = bench.add(Parameter("/filter/cutoff").set_cc(20).set_range_midi(0, 100, 0, 127));
    ranged.set_val(90);
    auto& v = vmod(0);
    v.target = &ranged;
    v.depth = 127;
    // 90 + 50 lies past the value maximum 100, which this record transmits as 127 (7f).
    v.lfo_changed(50);
    EXPECT_EQ(bench.rig.sent(), juce::StringArray({"b0 14 7f"}));
}

TEST_F(VModFixture, ItSendsOnPort0sChannelOfTheTargetsPart)
{
    auto& port = bench.rig.port(0);
    // Channels count from 1 and the status byte from 0: channel 3 gives b2, 5 gives b4 and 9 gives
    // b8. Parts -1 and 7 have no channel set here and fall back to the port's own 3.
    port.channel = 3;
    port.set_midi_channel(0, 5, false);
    port.set_midi_channel(1, 9, false);
    auto& v = vmod(0);
    v.target = target;
    v.depth = 127;
    struct Case
    {
        int part;
        const char* bytes;
    };
    for (const auto& c :
         {Case{0, "b4 4a 29"}, Case{1, "b8 4a 2a"}, Case{-1, "b2 4a 2b"}, Case{7, "b2 4a 2c"}})
    {
        target->part = c.part;
        // Each row uses a different source, 1 to 4, since a number equal to the last one sent
        // would not go out again. The results are 41 to 44, or 29 to 2c.
        v.lfo_changed(c.part == 0 ? 1 : c.part == 1 ? 2 : c.part == -1 ? 3 : 4);
        EXPECT_EQ(bench.rig.sent(), juce::StringArray({c.bytes})) << "part " << c.part;
    }
}

TEST_F(VModFixture, SourcesAttachToOneLFOAndPauseOrEnvelopesSendNothing)
{
    auto& m = bench.rig.midi();
    auto& v = vmod(3);
    v.target = target;
    v.depth = 127;

    // Sources count from 1 but get_lfo from 0, so source 2 is get_lfo(1) and source 4 is
    // get_lfo(3).
    v.set_source(2, 0);
    EXPECT_TRUE(m.get_lfo(1)->listeners.contains(&v));
    v.set_source(2, 0);
    EXPECT_EQ(m.get_lfo(1)->listeners.size(), 1) << "attached once";
    v.set_source(4, 1);
    EXPECT_FALSE(m.get_lfo(1)->listeners.contains(&v));
    EXPECT_TRUE(m.get_lfo(3)->listeners.contains(&v));
    EXPECT_EQ(v.get_source(), std::make_pair(4, 1));
    // Source 6 must detach the route from the LFO it had without joining another LFO or an
    // envelope.
    v.set_source(6, 0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FALSE(m.get_lfo(i)->listeners.contains(&v));
        EXPECT_FALSE(m.get_env(i)->listeners.contains(&v));
    }

    v.paused = true;
    v.lfo_changed(10);
    v.env_changed(11);
    // A paused route drops the value before recording it, so both fields keep their initial 0.
    EXPECT_EQ(v.last_lfo_value.load(), 0);
    EXPECT_EQ(v.last_env_value.load(), 0);
    v.paused = false;
    v.env_changed(11);
    EXPECT_EQ(v.last_env_value.load(), 11);
    EXPECT_TRUE(bench.rig.sent().isEmpty());
}

TEST_F(VModFixture, TheClockStepsAnLFOThroughItsTableAndTheRouteSendsEachNewValue)
{
    auto& sources = bench.rig.midi().get_modulation();
    auto& v = vmod(0);
    v.target = target;
    v.depth = 127;
    // With the target at 0 and full depth, the number on the wire is the LFO value itself.
    target->set_val(0);
    v.set_source(1, 0); // LFO 1: ramp up, 1 cycle per second
    auto& clock = sources.get_clock();

    clock.restart();
    clock.tick(5000); // starts at point 0: value 0
    clock.tick(5250); // 256 points later: trunc(256 / 1024 * 127)
    clock.tick(5250); // no time, no new value
    clock.tick(5500); // point 512
    sources.set_lfo_offset(0, -20);
    clock.tick(5500); // same point, new offset
    sources.set_lfo_shape(0, 4);
    clock.tick(6500); // a full cycle later, point 512 of the square: 0 - 20, kept at 0
    // Six ticks give five messages: 0, 31 (1f), 63 (3f), 63 - 20 = 43 (2b), and 0. The repeated
    // tick at 5250 adds none, while the one at 5500 sends because the offset changed.
    EXPECT_EQ(bench.rig.sent(),
              juce::StringArray({"b0 4a 00", "b0 4a 1f", "b0 4a 3f", "b0 4a 2b", "b0 4a 00"}));

    // LFO 2 runs at three cycles per second: after 1.5 s at point 512, 100 ms later 307.2
    // points further.
    auto* lfo2 = bench.rig.midi().get_lfo(1);
    EXPECT_EQ(qvr_midi::LFOClock::current_value(*lfo2), 63);
    clock.tick(6600);
    // 512 + 307.2 is point 819, and 819 / 1024 * 127 = 101.6, cut to 101.
    EXPECT_EQ(qvr_midi::LFOClock::current_value(*lfo2), 101); // point 819
    EXPECT_EQ(lfo2->last_value, 101);
}

TEST_F(VModFixture, TheClockRunsOnItsOwnTimerUntilStopped)
{
    struct Counter : qvr_midi::LFO::Listener
    {
        void lfo_changed(int) override { ++calls; }
        // Atomic because the clock's timer increments it while the test thread polls.
        std::atomic<int> calls{0};
    } counter;
    auto& sources = bench.rig.midi().get_modulation();
    sources.get_lfo(2)->rate = 50.0f; // fast enough to change at every tick
    {
        const juce::ScopedLock lock(sources.get_lock());
        sources.get_lfo(2)->listeners.add(&counter);
    }
    sources.get_clock().start(1);
    EXPECT_TRUE(sources.get_clock().is_running());
    // The deadline turns a clock that never fires into a failed expectation instead of an endless
    // loop.
    const auto until = juce::Time::getMillisecondCounter() + 2000;
    while (counter.calls < 3 && juce::Time::getMillisecondCounter() < until)
        juce::Thread::sleep(2); // the poll's step
    sources.get_clock().stop();
    EXPECT_GE(counter.calls.load(), 3);
    const juce::ScopedLock lock(sources.get_lock());
    // The counter is a local and the LFO outlives it, so it has to leave the listener list before
    // the test returns.
    sources.get_lfo(2)->listeners.remove(&counter);
}
