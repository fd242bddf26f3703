#pragma once

#include "presets/BulkPresetJob.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** Waits of a bulk job on a juce::Thread: replies are awaited in short slices so that a request
    to stop (the window's "Cancel") ends the wait at once. */
class Thread_Runner : public BulkPresetJob::Runner
{
public:
    /** Runs on `thread`; `on_progress` is called on that thread with every change. */
    Thread_Runner(juce::Thread& thread, std::function<void(const Bulk_Progress&)> on_progress);

    bool should_exit() override;
    bool wait_for(juce::WaitableEvent& event, int ms) override;
    void pause(int ms) override;
    void progress_changed(const Bulk_Progress& progress) override;

    /** The longest single wait before the stop request is looked at again. */
    static constexpr int slice_ms = 20;

private:
    juce::Thread& thread;
    std::function<void(const Bulk_Progress&)> on_progress;
};

/** What starts a job behind a progress window: the GUI library registers one (the modal progress
    window with "Cancel"); without one a job runs on a plain thread without a window. */
using Bulk_Launcher = std::function<void(std::unique_ptr<BulkPresetJob> job, const juce::String& title,
                                         juce::Component* owner, BulkPresetJob::Completion completion)>;

/** Registers the launcher for the whole process (an empty one: plain threads). */
void set_bulk_launcher(Bulk_Launcher launcher);

/** Starts a job on its own thread, behind the registered progress window when there is one. Once
    the job has ended, on the message thread: the job's part in the SysEx processor is ended, the
    completion is called once with (success, command, message), and after an initialise or a
    fetch the command message 0 is posted to `owner` (when it still exists). Message thread. */
void launch_bulk_job(std::unique_ptr<BulkPresetJob> job, const juce::String& title, juce::Component* owner,
                     BulkPresetJob::Completion completion);

/** The end of every launched job (message thread): finish, completion, command 0 to the owner. */
void complete_bulk_job(BulkPresetJob& job, bool cancelled, juce::Component* owner,
                       const BulkPresetJob::Completion& completion);

} // namespace qvr_gui
