#pragma once
// A plug-in instance connected to the simulated instrument, and a runner that drives a bulk job
// on the test thread: every wait first delivers what the instrument sent, so no test sleeps.

#include "IntegrationSupport.h"

#include "presets/BulkPresetJob.h"
#include "presets/Presets.h"

namespace tq_test
{

/** Runs a job synchronously: a wait delivers the instrument's replies, then answers whether the
    event was signalled; a wait that is not answered counts its whole time as passed. */
struct Drain_Runner : qvr_gui::BulkPresetJob::Runner
{
    explicit Drain_Runner(Sim_Instance& instance) : s(instance) {}

    bool should_exit() override { return stop; }
    bool wait_for(juce::WaitableEvent& event, int ms) override;
    void pause(int ms) override { paused_ms += ms; }
    void progress_changed(const qvr_gui::Bulk_Progress& progress) override { seen.push_back(progress); }

    Sim_Instance& s;
    bool stop = false;
    /** Presses "Cancel" during this wait (counted from 1) before anything is delivered; 0: never. */
    int cancel_in_wait = 0;
    int waits = 0;
    int timed_out_ms = 0;
    int paused_ms = 0;
    std::vector<qvr_gui::Bulk_Progress> seen;
};

/** A connected Vire instance whose instrument's memory holds "P<index>" patches. */
struct Bulk_Fixture
{
    Bulk_Fixture();

    qvr_midi::Presets& store() const { return *s.app->get_presets(); }
    qvr_midi::Preset& preset(int index) const { return store().get(index, false, true, false); }
    /** The preset's image bytes. */
    std::vector<juce::uint8> image_of(int index) const;
    /** The image the preset's values encode to: what sending or uploading it gives the
        instrument (the preset's own image keeps what it holds). */
    std::vector<juce::uint8> encoded_image_of(int index) const;
    /** A job of the range form over the patch store. */
    std::unique_ptr<qvr_gui::BulkPresetJob> job(qvr_gui::BulkPresetJob::Cmd command, int count,
                                                int source_bank, int target_bank) const;

    Sim_Instance s{qvr_tq::Vire::Mode::vire};
};

} // namespace tq_test
