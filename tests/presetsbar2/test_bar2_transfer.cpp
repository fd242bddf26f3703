// Bank transfers from the presets bar step by step against the simulated instrument: a fetch
// sends each request only once the previous one was answered, a dropped request ends a bank
// fetch after one reply time and leaves the rest of the store as it was, and a bank upload
// waits the configured interval between its dumps.
#include "BarRig.h"

#include "presets/Preset.h"

using tq_bar::Bar_Rig;

namespace
{
/** Runs launched jobs on the test thread and notes, at each wait, how many requests the
    instrument had received and how many replies it had sent (before delivering any). */
struct Watching_Runner : qvr_gui::BulkPresetJob::Runner
{
    explicit Watching_Runner(tq_sim::Synth_Simulator& s) : sim(s) {}
    bool should_exit() override { return false; }
    bool wait_for(juce::WaitableEvent& event, int ms) override
    {
        seen.emplace_back(sim.count_received(0x41), sim.replies_sent());
        sim.drain();
        if (event.wait(0))
            return true;
        timed_out_ms += ms;
        return false;
    }
    void pause(int ms) override { paused_ms += ms; }
    void progress_changed(const qvr_gui::Bulk_Progress&) override {}

    tq_sim::Synth_Simulator& sim;
    std::vector<std::pair<int, int>> seen;
    int timed_out_ms = 0, paused_ms = 0;
};
} // namespace

TEST(PresetsBarTransfer, ABankFetchSendsEachRequestOnlyAfterThePreviousReply)
{
    Bar_Rig r;
    Watching_Runner runner(*r.rig.sim);
    juce::StringArray titles;
    qvr_gui::set_bulk_launcher(
        [&](std::unique_ptr<qvr_gui::BulkPresetJob> job, const juce::String& title, std::shared_ptr<qvr_gui::Bulk_Owner> owner,
            qvr_gui::BulkPresetJob::Completion completion)
        {
            titles.add(title);
            job->run(runner);
            qvr_gui::complete_bulk_job(*job, false, owner.get(), completion);
        });
    r.take_sysex();
    const int replies_before = r.rig.sim->replies_sent();
    r.bar().fetch_patch(false, 1);
    r.settle();

    EXPECT_EQ(titles[0], "Fetching Bank B (128)");
    ASSERT_EQ(runner.seen.size(), 128u);
    for (int k = 0; k < 128; ++k)
    {
        // While request k + 1 waits for its reply, no further request has gone out; the
        // instrument answered each request at once, the answer arrives during the wait.
        EXPECT_EQ(runner.seen[(size_t) k].first, k + 1) << k;
        EXPECT_EQ(runner.seen[(size_t) k].second - replies_before, k + 1) << k;
    }
    EXPECT_EQ(runner.timed_out_ms, 0);
    EXPECT_EQ(runner.paused_ms, 0) << "\"bulk_fetch_interval\" is 0 by default";
    const auto requests = tq_bar::memory_requests(r.take_sysex());
    ASSERT_EQ(requests.size(), 128u);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(requests[(size_t) i], std::make_pair(2, i)) << i;
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(r.store().get_preset(128 + i)->get_name(), "Sim " + juce::String(129 + i).paddedLeft('0', 3));
    qvr_gui::set_bulk_launcher({});
}

TEST(PresetsBarTransfer, ADroppedRequestEndsABankFetchAfterOneReplyTimeAndKeepsTheRest)
{
    Bar_Rig r;
    for (int i = 0; i < 512; ++i)
        r.store().get_preset(i)->set_name("Old " + juce::String(i), false);
    r.rig.sim->drop_replies_to(0x41, 10, 1); // the tenth request goes unanswered
    r.bar().fetch_patch(false, 1);
    r.settle();

    EXPECT_EQ(r.jobs.titles, juce::StringArray({"Fetching Bank B (128)"}));
    EXPECT_EQ(r.jobs.timed_out_ms, qvr_gui::BulkPresetJob::reply_timeout_ms);
    EXPECT_EQ(tq_bar::memory_requests(r.take_sysex()).size(), 10u) << "no request after the dropped one";
    const auto records = r.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].kind, qvr_platform::ScriptedDialogs::Kind::message);
    EXPECT_EQ(records[1].title, "Fetch Patches");
    EXPECT_EQ(records[1].message, "Failed to fetch all Patches from Vire (9/128)");
    for (int i = 0; i < 512; ++i)
    {
        const bool fetched = i >= 128 && i < 128 + 9;
        ASSERT_EQ(r.store().get_preset(i)->get_name(),
                  fetched ? "Sim " + juce::String(i + 1).paddedLeft('0', 3) : "Old " + juce::String(i))
            << i;
    }
}

TEST(PresetsBarTransfer, ABankUploadWaitsTheConfiguredIntervalBetweenDumps)
{
    juce::StringPairArray settings;
    settings.set("bulk_upload_interval", "250");
    Bar_Rig r(settings);
    r.bar().upload_patch(false, -1, 0, 2, {}); // bank A to bank C
    r.settle();
    EXPECT_EQ(r.jobs.titles, juce::StringArray({"Uploading patches (128)"}));
    const auto uploads = Bar_Rig::dumps(r.take_sysex(), 0x01);
    ASSERT_EQ(uploads.size(), 128u);
    for (int i = 0; i < 128; ++i)
    {
        EXPECT_EQ(uploads[(size_t) i][12], 0x03) << i;
        EXPECT_EQ(uploads[(size_t) i][13], i) << i;
    }
    // One interval after every dump but the last at most.
    EXPECT_GE(r.jobs.paused_ms, 127 * 250);
    EXPECT_LE(r.jobs.paused_ms, 128 * 250);
    // The instrument's bank C now holds the store's bank A.
    for (int i = 0; i < 128; ++i)
    {
        const auto& dump = uploads[(size_t) i];
        EXPECT_EQ(r.rig.sim->patch(256 + i), std::vector<juce::uint8>(dump.begin() + 16, dump.end() - 1)) << i;
        EXPECT_EQ(Bar_Rig::dump_name(dump).trimEnd(), r.store().get_preset(i)->get_name()) << i;
    }
}

TEST(PresetsBarTransfer, ASingleInitResetsTheSlotToTheInitialPatch)
{
    Bar_Rig r;
    r.select(21);
    auto* table = r.rig.app->get_parameters();
    auto* res = table->find("/filter/res");
    ASSERT_NE(res, nullptr);
    const int other = res->default_value == res->min ? res->min + 7 : res->min;
    r.store().get_preset(21)->set_value("/filter/res", other, false);
    r.select(20);
    r.select(21);
    ASSERT_EQ(res->get_value(), other);
    r.take_sysex();
    r.bar().init_patch(false, -1, {}, {});
    r.settle();
    EXPECT_EQ(r.store().get_preset(21)->get_name(), "Init Patch");
    EXPECT_EQ(r.store().get_preset(21)->get_value("/filter/res"), res->default_value);
    EXPECT_EQ(res->get_value(), res->default_value);
    const auto sent = Bar_Rig::dumps(r.take_sysex(), 0x00);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Bar_Rig::dump_name(sent[0]), "Init Patch      ");
}
