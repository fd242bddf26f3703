// Bulk uploads against the simulated instrument: every patch stored in its memory, the store's copy
// moved along only after a confirmed upload, and a disconnected instrument.
#include "BulkSupport.h"

using qvr_gui::BulkPresetJob;
using Cmd = qvr_gui::BulkPresetJob::Cmd;
using tq_test::Bulk_Fixture;
using tq_test::Drain_Runner;

namespace
{
/** Gives store presets [first, first + n) names of their own (and so images of their own). */
void rename(Bulk_Fixture& f, int first, int n)
{
    for (int i = first; i < first + n; ++i)
        f.preset(i).set_name("Up" + juce::String(i), true);
}
} // namespace

TEST(BulkUpload, EveryPatchIsStoredInTheInstrumentsMemory)
{
    struct Case
    {
        int source_bank, target_bank, count;
        bool sync;
        int first_target;   // slot of item 0 on the instrument
        bool store_follows; // the store's target entries become copies
    };
    const Case cases[] = {
        {-1, -1, 8, true, 0, false},   // no banks: offset 0, nothing copied whatever the setting
        {0, 2, 128, true, 256, true},  // bank A to bank C, the store follows
        {0, 2, 128, false, 256, false} // the same without the setting
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.source_bank) + " -> " + std::to_string(c.target_bank));
        Bulk_Fixture f;
        rename(f, 0, c.count);
        f.s.app->get_app_state()->set_property("sync_editor_on_upload", c.sync);
        Drain_Runner runner(f.s);
        auto job = f.job(Cmd::upload, c.count, c.source_bank, c.target_bank);

        ASSERT_TRUE(job->run(runner)) << job->get_message();

        EXPECT_EQ(f.s.sim->count_received(0x01), c.count);
        for (int i = 0; i < c.count; ++i)
        {
            const int target = c.first_target + i;
            const auto stored = f.s.sim->patch(target);
            ASSERT_EQ(stored, f.encoded_image_of(i)) << "slot " << target;
            if (c.first_target != 0)
            {
                ASSERT_EQ(f.preset(target).get_name(),
                          c.store_follows ? "Up" + juce::String(i) : "Init P" + juce::String(target + 1));
            }
        }
        EXPECT_EQ(runner.paused_ms, c.count * 100); // "bulk_upload_interval" between items
        EXPECT_EQ(runner.seen.back().status, "Uploaded " + juce::String(c.count) + " patches");
    }
}

TEST(BulkUpload, ADisconnectedInstrumentFailsWithAMessageAndTheStoreStaysAsItWas)
{
    Bulk_Fixture f;
    rename(f, 0, 4);
    f.s.app->get_app_state()->set_property("sync_editor_on_upload", true);
    f.s.midi().get_port(0)->close_output(false);
    f.s.midi().get_port(0)->close_input(false);
    f.s.sim->clear_received();
    Drain_Runner runner(f.s);
    auto job = f.job(Cmd::upload, 4, 0, 2);

    EXPECT_FALSE(job->run(runner));

    EXPECT_TRUE(job->get_message().startsWith("The synthesizer is not connected")) << job->get_message();
    EXPECT_EQ(f.s.sim->count_received(0x01), 0);
    EXPECT_EQ(f.preset(256).get_name(), "Init P257");
    EXPECT_EQ(runner.waits, 0);
}

TEST(BulkUpload, TheSecondUploadOperationIsRefusedAtOnce)
{
    Bulk_Fixture f;
    Drain_Runner runner(f.s);
    auto job = f.job(Cmd::upload_secondary, 4, -1, -1);
    EXPECT_FALSE(job->run(runner));
    EXPECT_EQ(job->get_message(), "This synthesizer has no second upload operation");
    EXPECT_EQ(runner.timed_out_ms, 0);
}
