// Bulk fetches against the simulated instrument: whole banks into their own slots, the progress
// the window shows, Cancel, a silent instrument, and requests that end with the job.
#include "BulkSupport.h"

#include "midi/sysex/Sysex_Processor.h"

using qvr_gui::BulkPresetJob;
using Cmd = qvr_gui::BulkPresetJob::Cmd;
using tq_test::Bulk_Fixture;
using tq_test::Drain_Runner;

TEST(BulkFetch, AWholeBankLandsInItsOwnSlotsWithTheWindowsCount)
{
    // Each pass builds a new fixture, so presets stored by one bank cannot satisfy the checks for
    // the next. Bank 3 covers indexes 384 to 511.
    for (int bank : {0, 1, 3})
    {
        SCOPED_TRACE("bank " + std::to_string(bank));
        Bulk_Fixture f;
        Drain_Runner runner(f.s);
        auto job = f.job(Cmd::fetch, 128, bank, -1);

        ASSERT_TRUE(job->run(runner)) << job->get_message();

        // Exactly one 0x41 message per slot: a skipped or repeated request changes the count.
        EXPECT_EQ(f.s.sim->count_received(0x41), 128);
        for (int slot = 0; slot < 128; ++slot)
        {
            const int index = bank * 128 + slot;
            ASSERT_EQ(f.preset(index).get_name(), "P" + juce::String(index));
            // The name alone could match while the rest of the patch is damaged, so the whole
            // image is compared with the instrument's.
            ASSERT_EQ(f.image_of(index), f.s.sim->patch(index));
        }
        // The other banks keep their presets.
        const int other = bank == 0 ? 128 : 0;
        // Default names count from 1 while indexes count from 0, so index 128 is "Init P129". Bank
        // 0 is checked against slot 128, the others against slot 0.
        EXPECT_EQ(f.preset(other).get_name(), "Init P" + juce::String(other + 1));

        // The window counts the items: one line per item, then the final line.
        ASSERT_EQ(runner.seen.size(), 129u);
        // Entry 5 is reported while the sixth item is in progress: the text counts from 1, but the
        // position counts finished items. In the same way entry 64 gives 64 / 128 = 0.5.
        EXPECT_EQ(runner.seen[5].status, "Fetching 6 of 128");
        EXPECT_EQ(runner.seen[5].position, 5);
        EXPECT_DOUBLE_EQ(runner.seen[64].fraction, 0.5);
        EXPECT_EQ(runner.seen.back().status, "Fetched 128 patches");
        EXPECT_EQ(runner.seen.back().position, 128);
        EXPECT_DOUBLE_EQ(runner.seen.back().fraction, 1.0);
        EXPECT_EQ(runner.timed_out_ms, 0);
        EXPECT_EQ(f.s.sysex().outstanding_requests(), 0);
    }
}

TEST(BulkFetch, CancelStopsInTheWaitingItemAndKeepsWhatArrived)
{
    Bulk_Fixture f;
    Drain_Runner runner(f.s);
    runner.cancel_in_wait = 11; // "Cancel" while the 11th request waits
    auto job = f.job(Cmd::fetch, 128, 0, -1);

    EXPECT_FALSE(job->run(runner));

    EXPECT_TRUE(job->was_cancelled());
    EXPECT_EQ(job->get_message(), "Cancelled after 10 of 128 patches");
    EXPECT_EQ(runner.waits, 11);       // no wait after the cancel
    EXPECT_EQ(runner.timed_out_ms, 0); // and none ran its time out
    // The 11th request had already gone out when the cancel came, so the instrument saw 11
    // although only 10 patches were stored.
    EXPECT_EQ(f.s.sim->count_received(0x41), 11);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f.preset(i).get_name(), "P" + juce::String(i));

    // The reply to the cancelled request arrives late: it is not taken.
    f.s.sim->drain();
    EXPECT_EQ(f.preset(10).get_name(), "Init P11");
    EXPECT_EQ(f.s.sysex().outstanding_requests(), 0);
}

TEST(BulkFetch, ASilentInstrumentEndsTheJobWithAMessageAfterTheTimeOut)
{
    Bulk_Fixture f;
    f.s.sim->set_silent(true);
    Drain_Runner runner(f.s);
    auto job = f.job(Cmd::fetch, 128, 1, -1);

    EXPECT_FALSE(job->run(runner));

    EXPECT_FALSE(job->was_cancelled());
    // Index 128 is the first slot of bank 1, which the message writes as B001.
    EXPECT_EQ(job->get_message(), "No reply from the synthesizer for patch B001 within 5 seconds");
    EXPECT_EQ(runner.seen.back().status, job->get_message());
    // The job gives up at the first unanswered request. Going on would cost a full time-out for
    // each of the other 127 slots.
    EXPECT_EQ(runner.waits, 1);
    EXPECT_EQ(runner.timed_out_ms, BulkPresetJob::reply_timeout_ms);
    EXPECT_EQ(f.s.sim->count_received(0x41), 1);
    EXPECT_EQ(f.preset(128).get_name(), "Init P129");
    EXPECT_EQ(f.s.sysex().outstanding_requests(), 0);
}

TEST(BulkFetch, DumpsNobodyAskedForAreNotStoredAfterABulkFetch)
{
    Bulk_Fixture f;
    Drain_Runner runner(f.s);
    ASSERT_TRUE(f.job(Cmd::fetch, 4, 0, -1)->run(runner));
    // The dumps below are unasked only if no request is still open at this point.
    EXPECT_EQ(f.s.sysex().pending_requests.load(), 0);

    // The instrument's own dump function sends memory slots and the edit buffer unasked.
    auto changed = tq_sim::Synth_Simulator::make_patch("Stray", 99);
    // Slot 2 lies inside the range just fetched (0 to 3) and slot 200 outside it, so both a
    // fetched preset and an untouched one are tested.
    f.s.sim->set_patch(2, changed);
    f.s.sim->set_patch(200, changed);
    f.s.sim->set_edit_patch(changed);
    f.s.sim->send_patch_dump(2);
    f.s.sim->send_patch_dump(200);
    f.s.sim->send_patch_dump(-1);
    f.s.sim->drain();

    EXPECT_EQ(f.preset(2).get_name(), "P2");
    EXPECT_EQ(f.preset(200).get_name(), "Init P201");
    EXPECT_NE(f.s.param("/patch/name").get_text(), "Stray");
}

TEST(BulkFetch, ListFormFetchesTheListedSlotsAndCountZeroSucceedsAtOnce)
{
    Bulk_Fixture f;
    Drain_Runner runner(f.s);
    BulkPresetJob listed(f.s.app, f.s.app->get_midi_processor(), &f.store(), Cmd::fetch_selected, 1,
                         std::vector<int>{7, 300, 511});
    ASSERT_TRUE(listed.run(runner)) << listed.get_message();
    for (int index : {7, 300, 511})
        EXPECT_EQ(f.preset(index).get_name(), "P" + juce::String(index));
    // Slot 8 follows a listed slot and must stay as it was, which shows that the list is not taken
    // as the start of a run.
    EXPECT_EQ(f.preset(8).get_name(), "Init P9");

    Drain_Runner idle(f.s);
    auto none = f.job(Cmd::fetch, 0, 0, -1);
    EXPECT_TRUE(none->run(idle));
    EXPECT_EQ(idle.waits, 0);
}

TEST(BulkFetch, BlockWiseFetchEndsUnsuccessfullyWithThisInstrument)
{
    Bulk_Fixture f;
    Drain_Runner runner(f.s);
    auto job = f.job(Cmd::fetch_with_progress, 4, -1, -1);
    EXPECT_FALSE(job->run(runner));
    EXPECT_EQ(job->get_message(), "The synthesizer sent no block-wise reply");
    // The total equals every poll running its full time, so the job fails only after the last
    // poll.
    EXPECT_EQ(runner.timed_out_ms, BulkPresetJob::block_polls * BulkPresetJob::block_poll_ms);
}

TEST(BulkFetch, TheApplicationRunsATaskOnItsOwnThreadWithoutAWindow)
{
    tq_test::Sim_Instance s(qvr_tq::Vire::Mode::vire, tq_test::Sim_Instance::Delivery::threaded);
    // The patches must be in the simulator before the fetch starts, and their "T" names differ
    // from the fixture's "P" names.
    for (int i = 0; i < 8; ++i)
        s.sim->set_patch(i, tq_sim::Synth_Simulator::make_patch("T" + juce::String(i), i + 3));
    s.connect();
    int calls = 0;
    bool success = false;
    juce::String text;
    // The callback writes to this function's locals by reference, so they have to outlive the
    // task. The test therefore waits for the call before it reads them.
    ASSERT_TRUE(s.app->start_bulk_task(Cmd::fetch, 8, "Fetching", 1, -1, -1,
                                       [&](bool ok, Cmd command, const juce::String& message)
                                       {
                                           ++calls;
                                           success = ok && command == Cmd::fetch;
                                           text = message;
                                       }));
    // The limit of 20000 makes a callback that never comes fail the test instead of hanging it.
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return calls > 0; }, 20000));
    EXPECT_TRUE(success) << text;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s.app->get_presets()->get(i, false, true, false).get_name(), "T" + juce::String(i));
    // Whatever is still queued gets a chance to run first, so a second completion call would show
    // in the count.
    tq_test::settle();
    EXPECT_EQ(calls, 1);
}
