#pragma once

#include "presets/BulkPresetJob.h"

#include <memory>

namespace qvr_gui
{

/** The window a bulk job was started from, opaque to the job and its launcher: the GUI wraps its
    component in one (bulk_owner_of, presets/gui/BulkOwner.h), over which the progress window is
    shown. After an initialise or a fetch the owner is told that the store changed; an owner
    whose window has gone ignores it. Message thread. */
class Bulk_Owner
{
public:
    virtual ~Bulk_Owner() = default;
    /** The job changed the store (the window gets the command message 0). */
    virtual void store_changed() = 0;
};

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
                                         std::shared_ptr<Bulk_Owner> owner, BulkPresetJob::Completion completion)>;

/** Registers the launcher for the whole process (an empty one: plain threads). */
void set_bulk_launcher(Bulk_Launcher launcher);

/** Starts a job on its own thread, behind the registered progress window when there is one. Once
    the job has ended, on the message thread: the job's part in the SysEx processor is ended, the
    completion is called once with (success, command, message), and after an initialise or a
    fetch the owner (may be null) is told that the store changed. Message thread. */
void launch_bulk_job(std::unique_ptr<BulkPresetJob> job, const juce::String& title,
                     std::shared_ptr<Bulk_Owner> owner, BulkPresetJob::Completion completion);

/** The end of every launched job (message thread): finish, completion, then the owner (may be
    null) told after a job that changed the store. */
void complete_bulk_job(BulkPresetJob& job, bool cancelled, Bulk_Owner* owner,
                       const BulkPresetJob::Completion& completion);

} // namespace qvr_gui
