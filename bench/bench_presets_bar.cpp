// Bank transfers started from the presets bar against the simulated instrument on threaded
// in-memory devices: the wall time of a bank upload against its configured pacing (count x
// "bulk_upload_interval"), and of a bank fetch. The jobs run on a thread of their own while the
// message thread keeps dispatching, as behind the progress window.
#if TQ_BENCH_HAS_SIM

#include "BenchSupport.h"
#include "SynthSimulator.h"

#include "browser/Presets_UI.h"
#include "core/AppState.h"
#include "device/VireAudioProcessor.h"
#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "platform/Dialogs.h"
#include "doubles/InMemoryMidiDevices.h"
#include "presets/BulkPresetLaunch.h"
#include "presets/Presets.h"
#include "shell/AudioApp_Base.h"

#include <benchmark/benchmark.h>

#include <atomic>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
/** Dispatches messages until `done` or the time-out. */
bool pump_until(const std::function<bool()>& done, int timeout_ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeout_ms;
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    return true;
}

/** Answers every question with OK and records nothing. */
struct Yes_Dialogs : qvr_platform::Dialogs
{
    void show_message(juce::MessageBoxIconType, const juce::String&, const juce::String&, const juce::String&,
                      std::function<void()>) override
    {
    }
    void ask_ok_cancel(juce::MessageBoxIconType, const juce::String&, const juce::String&, const juce::String&,
                       const juce::String&, std::function<void(bool)> on_answer) override
    {
        on_answer(true);
    }
    void run_with_progress(std::unique_ptr<qvr_platform::ProgressTask>) override {}
};

/** A job on a thread of its own; `done` is set on the message thread once it completed. */
struct Job_Thread : juce::Thread
{
    Job_Thread(std::unique_ptr<qvr_gui::BulkPresetJob> j, std::shared_ptr<qvr_gui::Bulk_Owner> o, qvr_gui::BulkPresetJob::Completion c,
               std::atomic<int>& d)
        : juce::Thread("Bench Bulk"), job(std::move(j)), owner(std::move(o)), completion(std::move(c)), done(d)
    {
    }
    void run() override
    {
        qvr_gui::Thread_Runner runner(*this, {});
        job->run(runner);
        juce::MessageManager::callAsync(
            [this]
            {
                qvr_gui::complete_bulk_job(*job, job->was_cancelled(), owner.get(), completion);
                ++done;
            });
    }
    std::unique_ptr<qvr_gui::BulkPresetJob> job;
    std::shared_ptr<qvr_gui::Bulk_Owner> owner;
    qvr_gui::BulkPresetJob::Completion completion;
    std::atomic<int>& done;
};

struct Bar_Bench
{
    Bar_Bench()
        : devices(qvr_platform::InMemoryMidiDevices::Delivery::threaded), scoped(devices),
          processor(tq_bench::make_vire_processor()), scoped_dialogs(dialogs)
    {
        app = dynamic_cast<qvr_audio_app::AudioApp_Base*>(
            dynamic_cast<qvr_tq::Vire::AudioProcessor&>(*processor).get_app());
        sim = std::make_unique<tq_sim::Synth_Simulator>(devices, "Vire", tq_sim::Mode::vire);
        sim->start_release_thread();
        auto& midi = *app->get_midi_processor();
        midi.get_port(0)->refresh_devices(true, false);
        midi.get_port(0)->open_input_by_name("Vire", true);
        midi.get_port(0)->open_output_by_name("Vire", true);
        pump_until([&] { return midi.is_connected(); }, 5000);
        pump_until([&] { return midi.get_sysex_processor()->outstanding_requests() == 0; }, 5000);
        midi.start();
        qvr_gui::set_bulk_launcher(
            [this](std::unique_ptr<qvr_gui::BulkPresetJob> job, const juce::String&, std::shared_ptr<qvr_gui::Bulk_Owner> owner,
                   qvr_gui::BulkPresetJob::Completion completion)
            {
                threads.add(new Job_Thread(std::move(job), std::move(owner), std::move(completion), done))->startThread();
            });
        bar = std::make_unique<qvr_gui::Presets_UI>(app->get_presets());
        bar->set_links(app, &midi);
        bar->set_presets(nullptr, app->get_presets(), qvr_gui::Presets_UI::Options(), {});
    }

    ~Bar_Bench()
    {
        for (auto* t : threads)
            t->stopThread(10000);
        threads.clear();
        qvr_gui::set_bulk_launcher({});
        bar.reset();
        processor.reset();
        sim.reset();
    }

    /** Runs one transfer started by `start` and answers its wall time in milliseconds. */
    double time_transfer(const std::function<void()>& start)
    {
        const int before = done.load();
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        start();
        pump_until([&] { return done.load() > before; }, 120000);
        return juce::Time::getMillisecondCounterHiRes() - t0;
    }

    qvr_platform::InMemoryMidiDevices devices;
    qvr_platform::ScopedMidiDeviceService scoped;
    std::unique_ptr<juce::AudioProcessor> processor;
    Yes_Dialogs dialogs;
    qvr_platform::ScopedDialogs scoped_dialogs;
    qvr_audio_app::AudioApp_Base* app = nullptr;
    std::unique_ptr<tq_sim::Synth_Simulator> sim;
    std::unique_ptr<qvr_gui::Presets_UI> bar;
    juce::OwnedArray<Job_Thread> threads;
    std::atomic<int> done{0};
};

/** Bank A into bank C (128 uploads) at the interval given as the argument, in milliseconds. */
void BM_PresetsBar_UploadBankPacing(benchmark::State& state)
{
    Bar_Bench b;
    const int interval = (int) state.range(0);
    b.app->get_app_state()->set_property("bulk_upload_interval", interval);
    double ratio = 0, overhead = 0;
    for (auto _ : state)
    {
        const double ms = b.time_transfer([&] { b.bar->upload_multiple(0, 2, {}, false); });
        state.SetIterationTime(ms / 1000.0);
        ratio = ms / (128.0 * interval);
        overhead = (ms - 128.0 * interval) / 128.0;
    }
    state.counters["paced_ms"] = 128.0 * interval;
    state.counters["ratio"] = ratio;
    // What each upload costs beyond its interval (encoding, sending, waking up).
    state.counters["overhead_ms_per_upload"] = overhead;
}
BENCHMARK(BM_PresetsBar_UploadBankPacing)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

/** Bank B fetched (128 requests, each after the previous reply, "bulk_fetch_interval" 0). */
void BM_PresetsBar_FetchBank(benchmark::State& state)
{
    Bar_Bench b;
    for (auto _ : state)
        state.SetIterationTime(b.time_transfer([&] { b.bar->fetch_patch(false, 1); }) / 1000.0);
}
BENCHMARK(BM_PresetsBar_FetchBank)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

#endif
