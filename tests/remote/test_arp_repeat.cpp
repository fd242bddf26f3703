// The arpeggiator repeat clock, driven tick by tick: step lengths, orders, octaves, step flags,
// swing, cycles, pending changes, channels of note-offs, pads and the clock switch.
#include "ArpTestSupport.h"
#include "MidiRig.h"

#include "midi/MIDIProcessor.h"
#include "core/Layout.h"

#include <gtest/gtest.h>

using qvr_midi::ArpRepeat;
using tq_test::RecordingArp;

namespace
{
// Gives the gaps between neighbouring ticks, one fewer than there are ticks. Starting at index 1
// lets an empty list or a single tick yield an empty result without ever reading before the front.
std::vector<long> intervals(const std::vector<long>& ticks)
{
    std::vector<long> out;
    for (size_t i = 1; i < ticks.size(); ++i)
        out.push_back(ticks[i] - ticks[i - 1]);
    return out;
}
} // namespace

TEST(ArpRepeat, StepLengthsInEveryLayout)
{
    struct Case
    {
        int tempo, rate, step, fraction, gate_percent, gate;
    };
    // The step is 60000 / tempo divided by the steps per beat of the rate index, split into whole
    // milliseconds and thousandths. At 90 beats per minute a beat lasts 666.667 ms; rate 12 cuts
    // it into 24 steps of 27.777 ms, hence 27 and 777. The gate is a percentage of the step with
    // the remainder dropped: 50 % of 125 ms is 62, not 62.5.
    const Case cases[] = {
        {120, 7, 125, 0, 50, 62},   {120, 4, 333, 333, 50, 166}, {120, 3, 500, 0, 80, 400},
        {90, 12, 27, 777, 100, 27}, {60, 0, 4000, 0, 25, 1000},
    };
    for (const auto& c : cases)
    {
        RecordingArp arp;
        ASSERT_TRUE(arp.set_tempo(c.tempo));
        // The first argument picks the table, true for rows and false for pads, so row 2 and pad 5
        // are set independently and must reach the same step length.
        ASSERT_TRUE(arp.set_rate(true, 2, c.rate, false));
        arp.set_gate(true, 2, c.gate_percent);
        const auto row = arp.get_row(2);
        EXPECT_EQ(row.step_length, c.step) << c.tempo << " " << c.rate;
        EXPECT_EQ(row.fraction, c.fraction);
        EXPECT_EQ(row.gate_length, c.gate);
        ASSERT_TRUE(arp.set_rate(false, 5, c.rate, false));
        EXPECT_EQ(arp.get_pad(5).step_length, c.step);
    }
    RecordingArp fresh; // built with lengths: 120 beats per minute, rate index 3
    EXPECT_EQ(fresh.get_row(0).step_length, 500);
    EXPECT_EQ(fresh.get_pad(15).step_length, 500);

    // The tablet and phone layouts start with faster rows and longer gates.
    qvr_audio_app::Layout::tablet = true;
    // The layout flags take effect while an arpeggiator is being built, so `mobile` must exist
    // before switch 11 is set and `switched` after it. The values are read only after the reset,
    // which shows that they were stored at construction.
    RecordingArp mobile;
    qvr_audio_app::Layout::set_switch(11, true);
    RecordingArp switched;
    // The layout flags are shared state that outlives this test. Left set, they would change the
    // starting lengths of every arpeggiator built afterwards.
    qvr_audio_app::Layout::reset();
    EXPECT_EQ(mobile.get_row(0).step_length, 125);
    EXPECT_EQ(mobile.get_row(0).gate_length, 100);
    EXPECT_EQ(mobile.get_pad(0).gate_length, 400);
    EXPECT_EQ(switched.get_row(0).rate_index, 5);
}

TEST(ArpRepeat, TheEnginesClockPlaysOnPortZeroOnThePartsChannel)
{
    tq_test::MidiRig rig;
    rig.connect();
    ASSERT_TRUE(rig.midi().set_midi_channel(0, 0, 3, false));
    auto& arp = rig.midi().get_arp();
    tq_test::SwitchClock clock;
    arp.set_clock(&clock);
    arp.set_rate(true, 0, 7, false);
    arp.set_notes(0, {60}, {}, true, 0);
    arp.hiResTimerCallback();
    // Channel 3 appears as 2 in the low half of the status byte, 3c is note 60, and 64 is velocity
    // 100, which is used because no velocities were given.
    EXPECT_EQ(rig.sent(), juce::StringArray({"92 3c 64"}));
    arp.set_notes(0, {}, {}, true, 0);
    // Releasing the keys ends the sounding note at once, without another tick. Only the note-off
    // is listed, so each call of `sent` covers what came since the previous one.
    EXPECT_EQ(rig.sent(), juce::StringArray({"82 3c 00"}));
    // `clock` is declared after `rig` and is destroyed first, while the arpeggiator lives on
    // inside the rig. Detaching it here keeps the arpeggiator from holding a pointer to a dead
    // clock.
    arp.set_clock(nullptr);
}

TEST(ArpRepeat, AbsurdTemposAndRatesAreRefused)
{
    RecordingArp arp;
    for (int tempo : {0, -120, 1000, 100000})
        EXPECT_FALSE(arp.set_tempo(tempo)) << tempo;
    // A refused value must leave the old one in force, so the tempo is still the 120 the object
    // was built with.
    EXPECT_EQ(arp.get_tempo(), 120);
    // Valid rate indices run from 0 to 12. The values just outside both ends are tried, as an
    // immediate change on a row and as a deferred one on a pad.
    for (int rate : {-1, 13, 99})
    {
        EXPECT_FALSE(arp.set_rate(true, 0, rate, false)) << rate;
        EXPECT_FALSE(arp.set_rate(false, 0, rate, true)) << rate;
    }
    EXPECT_EQ(arp.get_row(0).rate_index, 3);
    EXPECT_EQ(arp.get_row(0).step_length, 500);
    // An index outside the table gives zero steps per beat, so a step length must not be divided
    // by this result before the index has been checked.
    EXPECT_EQ(ArpRepeat::steps_per_beat(13), 0.0);
    EXPECT_FALSE(arp.set_rate(true, 16, 3, false)); // no row 17
}

TEST(ArpRepeat, FractionsCarryIntoEveryThirdStep)
{
    RecordingArp arp;
    arp.set_rate(true, 0, 4, false); // 333 ms and 333 µs per step
    arp.set_notes(0, {60}, {}, true, 0);
    // The first note falls on tick 1 and nine more steps follow. The leftover grows by 333 µs per
    // step: 999 after three steps is still short of a millisecond, 1332 after the fourth makes
    // that step 334 ms and leaves 332. Steps five to seven bring it to 1331, so the seventh is 334
    // ms too. The nine gaps add up to 2999 ms, which puts the last note on tick 3000 of the 3001
    // run here.
    arp.run(1 + 333 * 9 + 3);
    EXPECT_EQ(intervals(RecordingArp::note_on_ticks(arp.take())),
              (std::vector<long>{333, 333, 333, 334, 333, 333, 334, 333, 333}));
}

TEST(ArpRepeat, SequenceSortsDistinctNotesButModeFifteenKeepsThePlayedOrder)
{
    for (int mode = 0; mode <= 15; ++mode)
    {
        RecordingArp arp;
        arp.set_mode(0, mode, true);
        arp.set_notes(0, {64, 60, 67, 60}, {}, true, 0);
        // The input is out of order and holds 60 twice, so sorting and removing duplicates both
        // show: modes 0 to 14 give three notes, mode 15 keeps all four as played.
        const auto expected = mode == 15 ? std::vector<int>{64, 60, 67, 60} : std::vector<int>{60, 64, 67};
        EXPECT_EQ(arp.get_row(0).sequence_notes, expected) << "mode " << mode;
    }
}

TEST(ArpRepeat, OctavesExtendTheHeldNotes)
{
    RecordingArp arp;
    arp.set_octaves(0, 1, true, 0);
    arp.set_notes(0, {60, 64}, {}, true, 0);
    EXPECT_EQ(arp.get_row(0).sequence_notes, (std::vector<int>{60, 64, 72, 76}));
    // The held notes stay the bare keys. Octave copies exist only in the sequence, otherwise a
    // later change of octaves would extend copies of copies.
    EXPECT_EQ(arp.get_row(0).held_notes, (std::vector<int>{60, 64}));

    // A note above 127 repeats the previous value (visible in the played order of mode 15).
    arp.set_mode(0, 15, true);
    arp.set_notes(0, {120, 125}, {}, true, 0);
    // The octave setting from above still applies. 120 + 12 = 132 and 125 + 12 = 137 both exceed
    // 127, so each takes the entry before it, which is 125 both times.
    EXPECT_EQ(arp.get_row(0).sequence_notes, (std::vector<int>{120, 125, 125, 125}));
}

TEST(ArpRepeat, OrdersOfEveryMode)
{
    // `order` lists positions in the sequence, not note numbers. `ends` decides whether a pattern
    // that runs there and back strikes its turning points twice.
    struct Case
    {
        int mode, notes;
        bool ends;
        std::vector<int> order;
    };
    // Modes that return drop the first and last group of the way back unless `ends` is set. Mode 2
    // with three notes goes 0 1 2 and returns 2 1 0; without the ends only the 1 remains. In modes
    // 6, 9 and 12 the group is a pair, or the lone middle note when mode 6 has an odd count: five
    // notes return as 2, 1 3, 0 4, of which 1 3 is kept. Mode 16 has no pattern and gives an empty
    // order, and one note must still give a playable order.
    const Case cases[] = {
        {0, 3, false, {0, 1, 2}},
        {1, 3, false, {2, 1, 0}},
        {2, 3, false, {0, 1, 2, 1}},
        {2, 3, true, {0, 1, 2, 2, 1, 0}},
        {3, 3, false, {2, 1, 0, 1}},
        {3, 3, true, {2, 1, 0, 0, 1, 2}},
        {4, 5, false, {0, 4, 1, 3, 2}},
        {4, 4, false, {0, 3, 1, 2}},
        {5, 5, false, {2, 1, 3, 0, 4}},
        {5, 4, false, {1, 2, 0, 3}},
        {6, 5, false, {0, 4, 1, 3, 2, 1, 3}},
        {6, 5, true, {0, 4, 1, 3, 2, 2, 1, 3, 0, 4}},
        {6, 6, false, {0, 5, 1, 4, 2, 3, 1, 4}},
        {7, 4, false, {0, 3, 1, 3, 2, 3}},
        {8, 4, false, {2, 3, 1, 3, 0, 3}},
        {9, 4, false, {0, 3, 1, 3, 2, 3, 1, 3}},
        {9, 4, true, {0, 3, 1, 3, 2, 3, 2, 3, 1, 3, 0, 3}},
        {10, 4, false, {0, 1, 0, 2, 0, 3}},
        {11, 4, false, {0, 3, 0, 2, 0, 1}},
        {12, 4, false, {0, 1, 0, 2, 0, 3, 0, 2}},
        {12, 4, true, {0, 1, 0, 2, 0, 3, 0, 3, 0, 2, 0, 1}},
        {15, 3, false, {0, 1, 2}},
        {16, 3, false, {}},
        {2, 1, false, {0}},
        {6, 1, true, {0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("mode " + juce::String(c.mode) + ", " + juce::String(c.notes) + " notes" +
                     (c.ends ? ", repeat ends" : ""));
        RecordingArp arp;
        arp.set_mode(3, c.mode, true);
        arp.set_repeat_ends(3, c.ends);
        std::vector<int> notes;
        for (int i = 0; i < c.notes; ++i)
            notes.push_back(60 + i);
        // The notes rise by one from 60, so sorting changes nothing and position i always stands
        // for note 60 + i.
        arp.set_notes(3, notes, {}, true, 0);
        EXPECT_EQ(arp.get_row(3).order, c.order);
    }
}

TEST(ArpRepeat, RandomOrdersStayInsideTheSequence)
{
    // With octaves the sequence already holds the copies: a random position beyond it would
    // play note 0.
    for (int seed = 1; seed <= 20; ++seed)
        for (int mode : {13, 14})
        {
            RecordingArp arp;
            // Replaces the seed set by the constructor, so twenty different but repeatable random
            // orders are tried for each mode.
            arp.set_random_seed(seed);
            arp.set_mode(0, mode, true);
            arp.set_octaves(0, 2, true, 0);
            arp.set_notes(0, {60, 64}, {}, true, 0);
            const auto row = arp.get_row(0);
            // Two keys with two extra octaves make 2 * 3 = 6 entries. Multiplying by the octaves a
            // second time would give positions up to 17, and those beyond 5 have no note.
            ASSERT_EQ(row.sequence_notes.size(), 6u);
            EXPECT_EQ(row.order.size(), 6u);
            for (int entry : row.order)
                EXPECT_TRUE(entry >= 0 && entry < 6) << "mode " << mode << " seed " << seed;
            // At the default 500 ms per step this plays 13 steps: the six-step order twice and the
            // first step of a third round, so the wrap is covered as well.
            arp.run(1 + 500 * 12);
            for (int note : RecordingArp::note_ons(arp.take()))
                EXPECT_NE(note, 0);
        }
}

TEST(ArpRepeat, StepFlagsAndHoldOnRests)
{
    struct Case
    {
        bool hold;
        std::vector<int> played;
    };
    // Step 1 is silent. Without hold the sequence moves on during the rest and 64 is lost in the
    // first round; with hold it waits, and 64 sounds on the step after the rest.
    const Case cases[] = {{false, {60, 67, 60, 64}}, {true, {60, 64, 67, 60}}};
    for (const auto& c : cases)
    {
        RecordingArp arp;
        arp.set_rate(true, 0, 7, false); // 125 ms
        std::vector<bool> flags(16, true);
        flags[1] = false;
        EXPECT_EQ(arp.set_step_flags(0, flags), 16);
        arp.set_hold_on_rests(0, c.hold);
        arp.set_notes(0, {60, 64, 67}, {}, true, 0);
        // Steps fall on ticks 1, 126, 251, 376 and 501. Five steps with one rest leave four notes.
        arp.run(1 + 125 * 4);
        EXPECT_EQ(RecordingArp::note_ons(arp.take()), c.played) << "hold " << c.hold;
    }
}

TEST(ArpRepeat, SwingCycleLengthAndVelocities)
{
    RecordingArp swung;
    swung.set_rate(true, 0, 7, false);
    swung.set_swing(true, 0, 75);
    swung.set_notes(0, {60}, {}, true, 0);
    // Swing 75 moves every second note by a quarter of the 125 ms step: 156.25 and 93.75 ms, cut
    // to 156 and 93. A pair therefore lasts 249 ms, and the run has to add up these cut values to
    // end exactly on the fifth note.
    swung.run(1 + 156 + 93 + 156 + 93);
    EXPECT_EQ(intervals(RecordingArp::note_on_ticks(swung.take())), (std::vector<long>{156, 93, 156, 93}));

    RecordingArp cycled;
    cycled.set_rate(true, 0, 7, false);
    // The cycle restarts after three steps although four notes are held, so 65 is never reached.
    cycled.set_cycle_length(0, 3);
    cycled.set_notes(0, {60, 62, 64, 65}, {}, true, 0);
    cycled.run(1 + 125 * 5);
    EXPECT_EQ(RecordingArp::note_ons(cycled.take()), (std::vector<int>{60, 62, 64, 60, 62, 64}));

    RecordingArp loud;
    loud.set_rate(true, 0, 7, false);
    loud.set_notes(0, {64, 60}, {90, 200}, true, 0);
    loud.run(1 + 125);
    std::vector<int> velocities;
    for (const auto& n : loud.take())
        if (n.on())
            velocities.push_back(n.velocity);
    // The velocities belong to the notes as passed in, so sorting has to move both together: 60
    // comes first with its 200 limited to 127, then 64 with 90.
    EXPECT_EQ(velocities, (std::vector<int>{127, 90})); // 60 came with 200
}

TEST(ArpRepeat, PendingModeAndOctavesWaitForTheWrap)
{
    RecordingArp arp;
    arp.set_rate(true, 0, 7, false);
    arp.set_notes(0, {60, 62, 64}, {}, true, 0);
    // One tick plays the first note and puts the row inside a cycle. The changes that follow have
    // false as their flag, so they must wait for the end of that cycle.
    arp.run(1);
    arp.set_mode(0, 1, false);
    EXPECT_EQ(arp.get_row(0).pending_mode, 1);
    arp.run(125 * 5);
    EXPECT_EQ(RecordingArp::note_ons(arp.take()), (std::vector<int>{60, 62, 64, 64, 62, 60}));

    RecordingArp oct;
    oct.set_rate(true, 0, 7, false);
    oct.set_notes(0, {60, 62}, {}, true, 0);
    oct.run(1);
    oct.set_octaves(0, 1, false, 0);
    // The extended sequence is prepared right away but kept apart from the one being played. The
    // old pair 60 62 comes round until the wrap, and only then do the copies 72 and 74 join in.
    EXPECT_EQ(oct.get_row(0).pending_notes, (std::vector<int>{60, 62, 72, 74}));
    oct.run(125 * 5);
    EXPECT_EQ(RecordingArp::note_ons(oct.take()), (std::vector<int>{60, 62, 60, 62, 72, 74}));
    EXPECT_EQ(oct.get_row(0).held_notes, (std::vector<int>{60, 62}));
}

TEST(ArpRepeat, NoteOffsGoToTheChannelOfTheirNoteOns)
{
    RecordingArp arp;
    arp.part_channels[0] = 5; // row 0 plays on channel 5
    arp.set_rate(true, 0, 7, false);
    arp.set_notes(0, {60, 64}, {}, true, 0);
    arp.run(1);
    arp.part_channels[0] = 7; // the part moves to channel 7 while 60 sounds
    // Up to tick 126 this covers the end of 60's gate and the start of 64. The note-off has to use
    // the channel remembered from the note-on, or 60 would hang on channel 5.
    arp.run(125);
    auto sent = arp.take();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].status, 0x94);
    EXPECT_EQ(sent[1].status, 0x94); // the gate's note-off of 60
    EXPECT_EQ(sent[1].note, 60);
    EXPECT_EQ(sent[1].velocity, 0);
    EXPECT_EQ(sent[2].status, 0x96); // 64 on the new channel

    // Releasing every key ends every sounding note on its own channel.
    arp.set_notes(0, {}, {}, true, 0);
    sent = arp.take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].status, 0x96);
    EXPECT_EQ(sent[0].note, 64);
    EXPECT_EQ(sent[0].velocity, 0);
    EXPECT_FALSE(arp.get_row(0).active);
    EXPECT_FALSE(arp.is_running());

    // A part without a channel plays on channel 1, and row 16's part channel 16 on 0x9F.
    RecordingArp other;
    other.part_channels[15] = 16;
    other.set_notes(0, {60}, {}, true, 0);
    other.set_notes(15, {60}, {}, true, 0);
    other.run(1);
    sent = other.take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].status, 0x90);
    EXPECT_EQ(sent[1].status, 0x9F);
}

TEST(ArpRepeat, ClockRunsWhileSomethingPlays)
{
    RecordingArp arp;
    EXPECT_FALSE(arp.is_clock_running());
    arp.set_notes(0, {60}, {}, true, 0);
    EXPECT_TRUE(arp.is_running());
    EXPECT_TRUE(arp.is_clock_running());
    EXPECT_EQ(arp.clock.starts.load(), 1);
    EXPECT_EQ(arp.clock.period.load(), 1);
    arp.set_pad(0, 36, 100, 0);
    // The clock is already running for the row, so adding a pad must not start it a second time.
    EXPECT_EQ(arp.clock.starts.load(), 1);
    arp.set_notes(0, {}, {}, true, 0);
    EXPECT_TRUE(arp.is_running()); // the pad still plays
    arp.set_pad(0, -1, -1, 0);
    EXPECT_FALSE(arp.is_running());
    EXPECT_FALSE(arp.is_clock_running());
    EXPECT_EQ(arp.clock.stops.load(), 1);

    // set_running(false) ends sounding notes instead of leaving them hanging.
    arp.set_notes(1, {62}, {}, true, 0);
    arp.run(1);
    arp.take();
    arp.set_running(false);
    auto sent = arp.take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].note, 62);
    EXPECT_EQ(sent[0].velocity, 0);
    // `run` calls the timer callback directly even though the clock is stopped, so the silence
    // comes from the arpeggiator's own state and not from missing ticks. 600 ticks are longer than
    // one 500 ms step.
    arp.run(600);
    EXPECT_TRUE(arp.take().empty());
}

TEST(ArpRepeat, PadsRepeatOnChannelTenAndReleaseWhenStopped)
{
    RecordingArp arp;
    arp.set_pad(0, 36, 90, 0); // 500 ms steps, 250 ms gate
    arp.run(600);
    auto sent = arp.take();
    // The note-on at tick 1 ends 250 ms later at tick 251, and the next step starts at 501. Its
    // own gate would end at 751, beyond the 600 ticks, so that note is still sounding below.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].tick, 1);
    EXPECT_EQ(sent[0].status, 0x99);
    EXPECT_EQ(sent[0].velocity, 90);
    EXPECT_EQ(sent[1].tick, 251);
    EXPECT_EQ(sent[1].velocity, 0);
    EXPECT_EQ(sent[2].tick, 501);

    arp.set_pad(0, -1, -1, 0); // the note sounds: it ends now
    sent = arp.take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].status, 0x99);
    EXPECT_EQ(sent[0].note, 36);
    EXPECT_EQ(sent[0].velocity, 0);
    EXPECT_FALSE(arp.get_pad(0).active);

    // A pad told "no note" never becomes active (it would repeat note 127).
    arp.set_pad(1, -1, 100, 0);
    EXPECT_FALSE(arp.get_pad(1).active);
    EXPECT_FALSE(arp.is_running());

    // A row without notes never plays, even when a pad starts the clock.
    arp.set_notes(2, {}, {}, true, 0);
    arp.set_pad(3, 38, 100, 0);
    arp.run(1000);
    for (const auto& n : arp.take())
        EXPECT_EQ(n.status, 0x99);
    EXPECT_FALSE(arp.get_row(2).active);
}

TEST(ArpRepeat, StartDelayAndDeferredRate)
{
    RecordingArp arp;
    arp.set_rate(true, 0, 7, false);
    arp.set_notes(0, {60}, {}, true, 40);
    EXPECT_FALSE(arp.get_row(0).active);
    arp.run(39);
    EXPECT_TRUE(arp.take().empty());
    // The countdown ends on tick 40 and the first note sounds on that same tick; tick 41 shows
    // that nothing else follows directly.
    arp.run(2);
    EXPECT_EQ(RecordingArp::note_on_ticks(arp.take()), (std::vector<long>{40}));

    // A deferred rate waits for the next start countdown.
    EXPECT_TRUE(arp.set_rate(true, 0, 3, true));
    EXPECT_EQ(arp.get_row(0).pending_rate, 3);
    EXPECT_EQ(arp.get_row(0).step_length, 125);
    arp.set_start_delay(true, 0, 5);
    arp.run(5);
    EXPECT_EQ(arp.get_row(0).step_length, 500);
    EXPECT_EQ(arp.get_row(0).pending_rate, -1);
}

TEST(ArpRepeat, TransposeMovesThroughTheScale)
{
    const std::vector<int> major{0, 2, 4, 5, 7, 9, 11, 12};
    struct Case
    {
        std::vector<int> notes;
        int steps;
        std::vector<int> expected;
    };
    // One step moves each note to its neighbour in the scale, so 64 goes to 65 but 60 to 62.
    // Twelve steps mean a whole octave, not twelve scale degrees. The last two cases stay as they
    // are: 61 is not in the scale, which also keeps 60 in place, and 127 + 12 lies above the MIDI
    // range.
    const Case cases[] = {
        {{60, 64, 67}, 1, {62, 65, 69}},   {{60, 64, 67}, -1, {59, 62, 65}}, {{60, 64, 67}, 12, {72, 76, 79}},
        {{60, 64, 67}, -12, {48, 52, 55}}, {{60, 61}, 1, {60, 61}},          {{127}, 12, {127}},
    };
    for (const auto& c : cases)
    {
        RecordingArp arp;
        arp.set_notes(0, c.notes, {}, true, 0);
        EXPECT_EQ(arp.transpose_row(0, 0, c.steps, major), c.expected) << c.steps;
    }

    // The next transposition starts from the last result.
    RecordingArp arp;
    arp.set_notes(0, {60, 64, 67}, {}, true, 0);
    arp.transpose_row(0, 0, 1, major);
    EXPECT_EQ(arp.transpose_row(0, 0, 1, major), (std::vector<int>{64, 67, 71}));
}

TEST(ArpRepeat, ShuffleKeepsTheNotes)
{
    RecordingArp arp;
    arp.set_notes(0, {60, 62, 64, 65, 67}, {}, true, 0);
    arp.shuffle_notes(0);
    auto shuffled = arp.get_row(0).sequence_notes;
    // A shuffle may happen to return the original order, so only the content is compared, after
    // sorting. The notes are distinct and rising, so a lost or doubled one would show.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (std::vector<int>{60, 62, 64, 65, 67}));
}
