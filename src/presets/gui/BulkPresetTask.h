#pragma once

#include "presets/gui/BulkOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** A bulk job behind a modal progress window with a progress bar, a status line ("Fetching 3 of
    128") and "Cancel". The window's thread runs the job; when it has ended the window closes and
    threadComplete, on the message thread, ends the job, calls the completion once, tells the
    owner after an initialise or a fetch, and deletes the task. */
class BulkPresetTask : public juce::ThreadWithProgressWindow
{
public:
    using Cmd = BulkPresetJob::Cmd;

    /** The window over a job, shown over the owner's component; `owner` (may be null) is told
        when the job changed the store. */
    BulkPresetTask(std::unique_ptr<BulkPresetJob> job, const juce::String& title, std::shared_ptr<Bulk_Owner> owner);
    ~BulkPresetTask() override;

    BulkPresetTask(const BulkPresetTask&) = delete;
    BulkPresetTask& operator=(const BulkPresetTask&) = delete;

    /** Keeps the completion and starts the thread with the window shown. From here the task owns
        itself: threadComplete deletes it. */
    void launch(BulkPresetJob::Completion completion);

    /** The thread body: the job's items. */
    void run() override;
    /** On the message thread once the thread has ended (or was stopped by "Cancel"). */
    void threadComplete(bool user_pressed_cancel) override;

    /** The job (its progress is what the window shows). */
    BulkPresetJob& get_job() noexcept { return *job; }
    /** The status line shown last. */
    juce::String get_status() const;

private:
    std::unique_ptr<BulkPresetJob> job;
    std::shared_ptr<Bulk_Owner> owner;
    BulkPresetJob::Completion completion;
    mutable std::mutex status_mutex;
    juce::String status;
};

/** Makes launch_bulk_job show the progress window (the plug-in registers it at start). */
void register_bulk_task_window();

} // namespace qvr_gui
