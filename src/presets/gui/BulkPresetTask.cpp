// The progress window of a bulk job.
#include "presets/gui/BulkPresetTask.h"
#include "platform/Border.h"

namespace qvr_gui
{

// The base is initialised before the members, so component_of still sees the owner before it is
// moved from.
BulkPresetTask::BulkPresetTask(std::unique_ptr<BulkPresetJob> j, const juce::String& title,
                               std::shared_ptr<Bulk_Owner> o)
    : juce::ThreadWithProgressWindow(title, true, true, 10000, "Cancel", component_of(o.get())), job(std::move(j)),
      owner(std::move(o))
{
}

BulkPresetTask::~BulkPresetTask()
{
    // The thread uses the job, the status and its mutex, so it has to end before those members are
    // destroyed. The wait is limited to 10 seconds.
    stopThread(10000);
}

void BulkPresetTask::launch(BulkPresetJob::Completion done)
{
    // Stored before the start because launchThread returns at once and threadComplete uses it
    // later.
    completion = std::move(done);
    launchThread();
}

void BulkPresetTask::run()
{
    Thread_Runner runner(*this,
                         [this](const Bulk_Progress& progress)
                         {
                             setProgress(progress.fraction);
                             setStatusMessage(progress.status);
                             // The report runs on the job's thread while get_status may be called
                             // from another, so the string is guarded on both sides.
                             std::lock_guard<std::mutex> lock(status_mutex);
                             status = progress.status;
                         });
    qvr_platform::at_border("bulk job thread", [&] { job->run(runner); });
}

void BulkPresetTask::threadComplete(bool user_pressed_cancel)
{
    complete_bulk_job(*job, user_pressed_cancel || job->was_cancelled(), owner.get(), completion);
    // Must stay the last statement: no member may be touched afterwards. It also means the task
    // has to be created with `new`.
    delete this;
}

juce::String BulkPresetTask::get_status() const
{
    std::lock_guard<std::mutex> lock(status_mutex);
    return status;
}

void register_bulk_task_window()
{
    set_bulk_launcher(
        [](std::unique_ptr<BulkPresetJob> job, const juce::String& title, std::shared_ptr<Bulk_Owner> owner,
           BulkPresetJob::Completion completion)
        {
            auto* task = new BulkPresetTask(std::move(job), title, std::move(owner));
            task->launch(std::move(completion));
        });
}

} // namespace qvr_gui
