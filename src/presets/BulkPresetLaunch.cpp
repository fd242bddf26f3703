// Starting bulk jobs: the registered progress window, or a plain thread without one.
#include "presets/BulkPresetLaunch.h"
#include "platform/Border.h"

namespace qvr_gui
{
namespace
{
// Starts a bulk job through the registered launcher or, without one, on a Bulk_Thread that deletes
// itself. Thread_Runner turns the thread's exit flag into the job's cancellation. After the run
// the thread posts to the message thread, where complete_bulk_job ends the job and reports the
// result. This mutex guards the launcher, which is both set and read under it.
std::mutex launcher_mutex;
Bulk_Launcher& registered_launcher()
{
    static Bulk_Launcher launcher;
    return launcher;
}

/** A job on a thread of its own, without a window; it deletes itself on the message thread. */
class Bulk_Thread : public juce::Thread
{
public:
    Bulk_Thread(std::unique_ptr<BulkPresetJob> j, std::shared_ptr<Bulk_Owner> o, BulkPresetJob::Completion c)
        : juce::Thread("Bulk Task"), job(std::move(j)), owner(std::move(o)), completion(std::move(c))
    {
    }

    ~Bulk_Thread() override { stopThread(10000); }

    void run() override
    {
        Thread_Runner runner(*this, {});
        qvr_platform::at_border("bulk job thread", [&] { job->run(runner); });
        juce::MessageManager::callAsync(
            [this]
            {
                // This callback can arrive while run is still returning, so the thread must have
                // ended before the object is deleted.
                stopThread(10000);
                complete_bulk_job(*job, job->was_cancelled(), owner.get(), completion);
                delete this;
            });
    }

private:
    std::unique_ptr<BulkPresetJob> job;
    std::shared_ptr<Bulk_Owner> owner;
    BulkPresetJob::Completion completion;
};
} // namespace

Thread_Runner::Thread_Runner(juce::Thread& t, std::function<void(const Bulk_Progress&)> progress)
    : thread(t), on_progress(std::move(progress))
{
}

bool Thread_Runner::should_exit()
{
    return thread.threadShouldExit();
}

bool Thread_Runner::wait_for(juce::WaitableEvent& event, int ms)
{
    // A wait of 50 ms is cut into 20, 20 and 10, with the stop request checked before each slice.
    // With ms at 0 the event is not looked at.
    for (int left = ms; left > 0 && !thread.threadShouldExit(); left -= slice_ms)
        if (event.wait(std::min(left, slice_ms)))
            return true;
    return false;
}

void Thread_Runner::pause(int ms)
{
    if (ms > 0 && !thread.threadShouldExit())
        thread.wait(ms); // woken early by a request to stop
}

void Thread_Runner::progress_changed(const Bulk_Progress& progress)
{
    if (on_progress)
        on_progress(progress);
}

void set_bulk_launcher(Bulk_Launcher launcher)
{
    std::lock_guard<std::mutex> lock(launcher_mutex);
    registered_launcher() = std::move(launcher);
}

void complete_bulk_job(BulkPresetJob& job, bool cancelled, Bulk_Owner* owner,
                       const BulkPresetJob::Completion& completion)
{
    // Comes first, so that no request of this job is still waiting when the completion runs.
    job.finish();
    if (completion)
        completion(job.is_ok() && !cancelled, job.get_command(), job.get_message());
    // Told after a failed or cancelled job too, since earlier items may already have changed the
    // store.
    if (owner != nullptr && job.changes_store())
        owner->store_changed();
}

void launch_bulk_job(std::unique_ptr<BulkPresetJob> job, const juce::String& title,
                     std::shared_ptr<Bulk_Owner> owner, BulkPresetJob::Completion completion)
{
    // The completion is not called in this case.
    if (job == nullptr)
        return;
    Bulk_Launcher launcher;
    {
        std::lock_guard<std::mutex> lock(launcher_mutex);
        // Copied so that the launcher runs without the lock and may itself register another.
        launcher = registered_launcher();
    }
    if (launcher)
    {
        launcher(std::move(job), title, std::move(owner), std::move(completion));
        return;
    }
    auto* thread = new Bulk_Thread(std::move(job), std::move(owner), std::move(completion));
    thread->startThread();
}

} // namespace qvr_gui
