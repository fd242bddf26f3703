// Values of a parameter: setting, dirty tracking, awaiting marks, host echoes and the threads that
// notifications take.
#include "ParamTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using qvr_midi::Parameter;

namespace
{
// Held through a shared_ptr, so a test can still read it after the parameter that filled it is
// gone. Calls from a foreign thread are counted rather than asserted here, and the test checks the
// count at the end.
struct Recorded
{
    std::vector<int> values;
    int off_message_thread = 0;
};

// Captures the shared pointer by value: each copy of the callback, including those in a copied
// parameter, appends to the same record and keeps it alive.
Parameter::ValueCallback recorder(std::shared_ptr<Recorded> r)
{
    return [r](int v)
    {
        if (!juce::MessageManager::existsAndIsCurrentThread())
            ++r->off_message_thread;
        r->values.push_back(v);
        return true;
    };
}

// Listens at table level, where recorder() listens on one parameter. Comparing the two shows which
// changes reach the table and which stay with the parameter.
struct DirtyListener : qvr_midi::Parameters::Listener
{
    // Does not look at the thread, so off_message_thread speaks for dirty state calls alone.
    void value_changed(Parameter*, int value) override { values.push_back(value); }
    void dirty_state_changed(bool dirty, qvr_app::Parameter_Interface*) override
    {
        if (!juce::MessageManager::existsAndIsCurrentThread())
            ++off_message_thread;
        states.push_back(dirty);
    }
    std::vector<int> values;
    std::vector<bool> states;
    int off_message_thread = 0;
};
} // namespace

// An int argument is taken as the value itself and a double as a position from 0 to 1 across the
// range, so the literal's type picks the meaning: set_val(2) is value 2, set_val(0.5) is half way.
TEST(ParameterValues, SetValRefusesOutOfRangeAndRoundsHalfToEven)
{
    auto p = Parameter("/a/b").set_max(3);
    EXPECT_FALSE(p.set_val(5, false, false));
    EXPECT_EQ(p.value.load(), 0);
    EXPECT_TRUE(p.set_val(0.5, false, false));
    EXPECT_EQ(p.value.load(), 2); // 1.5 rounds to 2
    // Positions past 1 and NaN are refused and leave the value at 2, which the next line depends
    // on. A refusal and an unchanged value both answer false, so a caller cannot tell them apart
    // by the result.
    EXPECT_FALSE(p.set_val(1.2, false, false));
    EXPECT_FALSE(p.set_val(std::nan(""), false, false));
    EXPECT_FALSE(p.set_val(2, false, false)) << "an unchanged value answers false";

    // The first parameter cannot tell half-to-even from half-up, as 1.5 gives 2 either way. With a
    // maximum of 5 the position 0.5 is 2.5, which half-up would turn into 3.
    auto q = Parameter("/a/c").set_max(5);
    EXPECT_TRUE(q.set_val(0.5, false, false));
    EXPECT_EQ(q.value.load(), 2); // 2.5 rounds to 2
    EXPECT_EQ(q.previous_value.load(), 0);
}

TEST(ParameterValues, DirtyFollowsTheStoredValueAndText)
{
    auto p = Parameter("/a/b");
    p.stored_value = 10;
    p.store_val(11);
    EXPECT_TRUE(p.is_dirty());
    // is_dirty() and the atomic flag are both checked: store_val() has to refresh the flag as
    // well.
    EXPECT_TRUE(p.dirty.load());
    p.store_val(10);
    EXPECT_FALSE(p.is_dirty());

    // From here a difference no longer counts: 50 against the stored 10 would otherwise be dirty.
    p.set_no_dirty();
    p.store_val(50);
    EXPECT_FALSE(p.is_dirty());

    auto t = Parameter("/patch/name").set_text(16);
    // Text parameters are compared through stored_text, not stored_value.
    t.stored_text = juce::String("Init");
    EXPECT_TRUE(t.set_val(juce::String("Lead"), false, false));
    EXPECT_TRUE(t.is_dirty());
    EXPECT_FALSE(t.set_val(juce::String("Lead"), false, true)) << "same text: unchanged";
    EXPECT_TRUE(t.sent.load()) << "but still marked as sent when asked";
}

TEST(ParameterValues, TextListenersGetMinusOneAndTheTableIsNotTold)
{
    tq_test::TableFixture f;
    DirtyListener table_listener;
    f.table.add_listener(&table_listener);
    auto& p = f.add(Parameter("/patch/name").set_text(16));
    auto r = std::make_shared<Recorded>();
    p.add_value_listener(recorder(r));
    // Called on the test's own thread, so the listeners have run by the time it returns and no
    // messages need pumping. A text has no number to report, hence the -1.
    p.set_val(juce::String("Bass"), true, false);
    EXPECT_EQ(r->values, (std::vector<int>{-1}));
    EXPECT_TRUE(table_listener.values.empty());
    EXPECT_EQ(table_listener.states, (std::vector<bool>{true}));
    // The listener is declared after the fixture and so is destroyed first; without this the table
    // would keep a pointer to a dead object.
    f.table.remove_listener(&table_listener);
}

TEST(ParameterValues, SetFromMidiStoresWithoutListenersAndUpdatesTheDirtyState)
{
    tq_test::TableFixture f;
    auto& p = f.add(Parameter("/a/b").set_cc(7));
    auto r = std::make_shared<Recorded>();
    p.add_value_listener(recorder(r));

    // The result tells whether the value changed: true for the first 40, false for the repeat.
    EXPECT_TRUE(p.set_from_midi(40, true, false));
    EXPECT_FALSE(p.set_from_midi(40, true, false));
    EXPECT_EQ(p.value.load(), 40);
    EXPECT_TRUE(r->values.empty());
    EXPECT_TRUE(f.table.is_edited()) << "the dirty state sees the value just received";

    // With "midi_sets_dirty" off a value marked as coming from MIDI leaves the dirty state alone.
    f.table.set_defaults(false, false, juce::dontSendNotification, -1, {});
    // Brings the edited state back to clean, so that whatever is_edited() says afterwards comes
    // from the next MIDI value alone.
    f.table.update_dirty_state(false, nullptr);
    ASSERT_FALSE(f.table.is_edited());
    f.engine.sets_dirty = false;
    p.from_midi = true;
    // 41 differs from 40, so the call still answers true: the value is stored and only the dirty
    // state is held back.
    EXPECT_TRUE(p.set_from_midi(41, true, false));
    EXPECT_FALSE(f.table.is_edited());
}

TEST(ParameterValues, NumbersOutsideTheAcceptedRangeNeverLeaveTheRange)
{
    // 0 is a value of the range: an unaccepted number reads as 0.
    auto zero = Parameter("/a/b").set_cc(1).set_max(100);
    // Starts away from 0, so that falling to 0 counts as a change and answers true.
    zero.store_val(50);
    EXPECT_TRUE(zero.set_from_midi(120, false, false));
    EXPECT_EQ(zero.value.load(), 0);

    // 0 is no value of the range: the number is bounded like any other.
    auto chance = Parameter("/arp/chance").set_cc(1).set_range(10, 100);
    // With a range of 10 to 100, reading 127 as 0 would leave the range, so it becomes 100. The
    // second 127 is bounded to 100 again and compared after that, which is why it answers false.
    chance.clamp_to_max = true;
    chance.store_val(50);
    EXPECT_TRUE(chance.set_from_midi(127, false, false));
    EXPECT_EQ(chance.value.load(), 100);
    EXPECT_FALSE(chance.set_from_midi(127, false, false));
}

TEST(ParameterValues, NormalisedPositions)
{
    auto p = Parameter("/a/b").set_max(100);
    p.store_val(50);
    EXPECT_DOUBLE_EQ(p.get_normalised(), 0.5);
    // The three-argument form takes a value, a minimum and a maximum instead of the parameter's
    // own: 50 in 20..80 is (50 - 20) / 60 = 0.5. Values outside are held at 0 or 1.
    EXPECT_DOUBLE_EQ(p.get_normalised(80, 20, 80), 1.0);
    EXPECT_DOUBLE_EQ(p.get_normalised(10, 20, 80), 0.0);
    EXPECT_DOUBLE_EQ(p.get_normalised(90, 20, 80), 1.0);
    EXPECT_DOUBLE_EQ(p.get_normalised(50, 20, 80), 0.5);
}

TEST(ParameterValues, HostEchoListKeepsTheSixteenNewest)
{
    Parameter p("/a/b");
    for (int i = 0; i < 18; ++i)
        p.add_host_echo(i, 1000 + i);
    auto echoes = p.get_host_echoes();
    ASSERT_EQ(echoes.size(), 16u);
    // Eighteen echoes went in, so 0 and 1 have dropped out at the front.
    EXPECT_EQ(echoes.front().first, 2);
    EXPECT_EQ(echoes.back().first, 17);

    // The list is already full: the size stays 16 with 99 at index 14 and 17 still last, so an
    // insertion also costs an older entry.
    p.insert_host_echo(99, 5);
    echoes = p.get_host_echoes();
    ASSERT_EQ(echoes.size(), 16u);
    EXPECT_EQ(echoes[14].first, 99) << "inserted before the last entry";
    EXPECT_EQ(echoes.back().first, 17);

    EXPECT_FALSE(p.is_host_callback(3));
    // Thread and value must both match for a call to count as the host's own write coming back: 3
    // is refused before they are set, and 4 after.
    p.host_write_thread = juce::Thread::getCurrentThreadId();
    p.host_write_value = 3;
    EXPECT_TRUE(p.is_host_callback(3));
    EXPECT_FALSE(p.is_host_callback(4));
}

// Time line with a 100 ms time-out: first mark at 0, second at about 60, check at about 130, when
// the first time-out is past and the second, due at about 160, is not.
TEST(ParameterValues, AwaitingLastsUntilTheTimeOutAfterTheNewestMark)
{
    tq_test::TableFixture f;
    f.table.set_awaiting_timeout(100);
    auto& p = f.add(Parameter("/a/b"));

    p.set_awaiting_update(true, true);
    EXPECT_TRUE(p.is_awaiting_update());
    EXPECT_TRUE(p.sent.load());
    EXPECT_EQ(f.engine.controller_applied, 1);
    tq_test::pump_messages(60); // the time between the two marks: a pace, not a wait
    // Read before the mark is set, so the span measured below can never come out shorter than the
    // mark's real life.
    const double second_mark = juce::Time::getMillisecondCounterHiRes();
    p.set_awaiting_update(false, true);
    // 130 ms after the first mark, its time-out has run: a bounded wait, as the mark must stay.
    tq_test::pump_messages(70);
    EXPECT_TRUE(p.is_awaiting_update()) << "the first mark's time-out must not clear a newer mark";

    ASSERT_TRUE(tq_test::pump_messages_until([&] { return !p.is_awaiting_update(); }, 3000));
    EXPECT_GE(juce::Time::getMillisecondCounterHiRes() - second_mark, 99.0);

    p.set_awaiting_update(false, true);
    // False as second argument takes the mark away at once, without the time-out.
    p.set_awaiting_update(false, false);
    EXPECT_FALSE(p.is_awaiting_update());
}

TEST(ParameterValues, NotifyOnUpdateSetsTheOneShotMark)
{
    Parameter p("/a/b");
    p.notify_on_update = true;
    // Clearing the awaiting state is what turns the standing wish notify_on_update into the mark
    // notify_once.
    p.set_awaiting_update(false, false);
    EXPECT_TRUE(p.notify_once.load());
}

TEST(ParameterThreads, ListenersRunOnTheMessageThreadInOrder)
{
    tq_test::TableFixture f;
    DirtyListener table_listener;
    f.table.add_listener(&table_listener);
    auto& p = f.add(Parameter("/a/b"));
    auto r = std::make_shared<Recorded>();
    p.add_value_listener(recorder(r));

    std::thread midi_thread(
        [&p]
        {
            for (int v = 1; v <= 100; ++v)
                p.set_val(v, true, true);
        });
    // Joining before any message is pumped makes the next check meaningful: all 100 calls are
    // done, yet nothing has been delivered.
    midi_thread.join();
    EXPECT_TRUE(r->values.empty()) << "nothing reaches a listener before the message thread runs";

    // Waits for exactly 100 calls: quick successive values must each arrive and may not be merged
    // into the newest.
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return r->values.size() == 100; }));
    std::vector<int> expected;
    for (int v = 1; v <= 100; ++v)
        expected.push_back(v);
    EXPECT_EQ(r->values, expected);
    EXPECT_EQ(r->off_message_thread, 0);
    EXPECT_EQ(table_listener.values, expected);

    // The dirty state computed on the MIDI thread reaches the table's listeners on the message
    // thread.
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return !table_listener.states.empty(); }));
    EXPECT_EQ(table_listener.off_message_thread, 0);
    EXPECT_TRUE(table_listener.states.back());
    f.table.remove_listener(&table_listener);
}

TEST(ParameterThreads, CallbacksQueuedForADestroyedParameterDoNothing)
{
    auto r = std::make_shared<Recorded>();
    auto doomed = std::make_unique<Parameter>("/a/b");
    // The listener's record is shared with the copy made below, so one list shows whose callback
    // ran.
    doomed->add_value_listener(recorder(r));
    auto copy = std::make_unique<Parameter>("/a/c");
    *copy = *doomed; // the copy shares the listener but has its own alive token

    // Three callbacks are queued, two for the doomed parameter and one for the copy. The second
    // argument of set_val is false, yet the copy's own listener still gets its 7.
    std::thread midi_thread(
        [&]
        {
            doomed->set_val(5, false, true);
            doomed->set_awaiting_update(false, true);
            copy->set_val(7, false, true);
        });
    midi_thread.join();
    // Has to come after the join and before the pumping, so that the parameter dies while its
    // callbacks are still waiting in the queue.
    doomed.reset();

    tq_test::settle();
    EXPECT_EQ(r->values, (std::vector<int>{7})) << "only the copy's callback runs";
}

TEST(ParameterThreads, ValuesWrittenByTheMidiThreadAreReadSafely)
{
    tq_test::TableFixture f;
    std::vector<Parameter*> params;
    for (int i = 0; i < 8; ++i)
        params.push_back(&f.add(Parameter("/sec/p" + juce::String(i)).set_cc(i)));

    // The writer runs at a rate a MIDI port can carry (each awaiting mark posts a callback).
    std::atomic<bool> done{false};
    std::thread midi_thread(
        [&]
        {
            // 1500 rounds over 8 parameters queue up to 12000 awaiting callbacks, and the pauses
            // alone make the loop last at least 150 ms, which gives the reader below time to
            // overlap.
            for (int round = 0; round < 1500; ++round)
            {
                for (auto* p : params)
                {
                    p->set_from_midi(round % 128, true, false);
                    p->from_midi = true;
                    p->set_awaiting_update(false, true);
                }
                std::this_thread::sleep_for(std::chrono::microseconds(100)); // the port's pace
            }
            done = true;
        });

    long sum = 0;
    while (!done.load())
    {
        for (auto* p : params)
        {
            sum += p->value.load() + p->previous_value.load() + p->get_midi_val();
            sum += p->is_dirty() ? 1 : 0;
            // The exchange reads and clears in one step, so a mark the MIDI thread sets in between
            // is not lost.
            sum += p->from_midi.exchange(false) ? 1 : 0;
            // Written on this thread while the other one compares against it for the dirty state.
            p->stored_value = 3;
        }
        f.table.update_dirty_state(true, nullptr);
        f.table.refresh_controls(true);
        tq_test::pump_messages(1); // a turn of the message loop between the reads
    }
    midi_thread.join();
    // Runs the callbacks still queued while the table and its parameters exist.
    tq_test::settle();
    // The sum only gives the reads a use. What is tested is the overlapping access, not particular
    // numbers.
    EXPECT_GE(sum, 0);
}
