/*
 * Stands in for real dialogs: a call records what would be shown, takes the next scripted answer
 * from the queue for its kind of dialog, and posts the callback to the message thread. The answer
 * is taken during the call, not when the callback runs, so a test must queue it before the dialog
 * is asked for. Progress tasks run in a Runner, which posts its own completion and is then removed
 * and finished by finish_runner(). Posted callbacks hold a weak reference to `alive` and do
 * nothing once this object is gone. `mutex` guards the records, queues, runners and status, and is
 * not recursive.
 */
#include "doubles/ScriptedDialogs.h"
#include "platform/Border.h"

namespace qvr_platform
{

/** A progress task on its own thread. */
class ScriptedDialogs::Runner : public juce::Thread, private ProgressControl
{
public:
    Runner(ScriptedDialogs& owner, std::unique_ptr<ProgressTask> work)
        : juce::Thread("ScriptedProgress"), dialogs(owner), task(std::move(work))
    {
    }

    // Waits without a time limit, and does so here rather than in the base class, because run()
    // uses the task and flag that are destroyed right after this body.
    ~Runner() override { stopThread(-1); }

    // Completion is posted, so the task's threadComplete() runs on the message thread and not on
    // this one. The plain `this` is covered by the token: the dialogs object owns its runners, and
    // finish_runner() looks the pointer up before using it.
    void run() override
    {
        at_border("progress task thread", [this] { task->run(*this); });
        std::weak_ptr<int> token = dialogs.alive;
        juce::MessageManager::callAsync(
            [token, this]
            {
                if (token.lock() != nullptr)
                    dialogs.finish_runner(this);
            });
    }

    // Asks the task to stop but does not wait for it. cancel_progress() holds the dialogs' mutex
    // during this call, so stop_requested() must not open a dialog or set a status on the same
    // thread: it would block on that mutex.
    void cancel()
    {
        cancelled = true;
        signalThreadShouldExit();
        task->stop_requested();
    }

    // The thread is joined first, since it may still be leaving run() when its posted message
    // arrives; after that nothing else uses the task, and it can be freed here.
    void complete()
    {
        stopThread(-1);
        task->threadComplete(cancelled.load());
        task.reset();
    }

private:
    bool should_exit() const override { return threadShouldExit(); }
    void set_progress(double p) override { dialogs.progress = p; }
    void set_status(const juce::String& text) override
    {
        std::lock_guard<std::mutex> lock(dialogs.mutex);
        dialogs.status = text;
    }

    ScriptedDialogs& dialogs;
    std::unique_ptr<ProgressTask> task;
    std::atomic<bool> cancelled{false};
};

ScriptedDialogs::ScriptedDialogs() = default;

// Dropping the token first turns callbacks still waiting in the message queue into no-ops.
// cancel_progress() must come before the lock because it takes the same mutex. Runners cleared
// here are joined, but their tasks get no threadComplete().
ScriptedDialogs::~ScriptedDialogs()
{
    alive.reset();
    cancel_progress();
    std::lock_guard<std::mutex> lock(mutex);
    runners.clear();
}

void ScriptedDialogs::queue_answer(bool ok)
{
    std::lock_guard<std::mutex> lock(mutex);
    answers.push_back(ok);
}

std::vector<ScriptedDialogs::Record> ScriptedDialogs::get_records() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return records;
}

juce::String ScriptedDialogs::last_status() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return status;
}

size_t ScriptedDialogs::count() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return records.size();
}

// Cancelled runners stay in the list until their posted completion is handled, so the message loop
// must still run before completed_progress_tasks() counts them.
void ScriptedDialogs::cancel_progress()
{
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& r : runners)
        r->cancel();
}

void ScriptedDialogs::add_record(Record record)
{
    std::lock_guard<std::mutex> lock(mutex);
    records.push_back(std::move(record));
}

// An empty button text is recorded as "OK", so tests see a label in the record either way. The
// callback may be empty.
void ScriptedDialogs::show_message(juce::MessageBoxIconType icon, const juce::String& title,
                                   const juce::String& message, const juce::String& button_text,
                                   std::function<void()> on_close)
{
    add_record(
        {Kind::message, icon, title, message, {button_text.isEmpty() ? juce::String("OK") : button_text}});
    std::weak_ptr<int> token = alive;
    juce::MessageManager::callAsync(
        [token, on_close = std::move(on_close)]
        {
            if (token.lock() != nullptr && on_close)
                on_close();
        });
}

// After one queue_answer(false), the first question gets false and the second gets the default
// answer, which is true unless changed.
void ScriptedDialogs::ask_ok_cancel(juce::MessageBoxIconType icon, const juce::String& title,
                                    const juce::String& message, const juce::String& ok_text,
                                    const juce::String& cancel_text, std::function<void(bool ok)> on_answer)
{
    add_record({Kind::question, icon, title, message, {ok_text, cancel_text}});
    bool answer = default_answer;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!answers.empty())
        {
            answer = answers.front();
            answers.pop_front();
        }
    }
    std::weak_ptr<int> token = alive;
    juce::MessageManager::callAsync(
        [token, answer, on_answer = std::move(on_answer)]
        {
            if (token.lock() != nullptr && on_answer)
                on_answer(answer);
        });
}

void ScriptedDialogs::queue_choice(int button)
{
    std::lock_guard<std::mutex> lock(mutex);
    choices.push_back(button);
}

void ScriptedDialogs::queue_text(int result, const juce::String& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    texts.emplace_back(result, text);
}

// Without a queued text the answer stays at result 0 and an empty string, which stands for a
// cancelled prompt.
void ScriptedDialogs::ask_prompt(const Text_Prompt& prompt, std::function<void(int, juce::String)> on_answer)
{
    add_record(
        {Kind::text_prompt, juce::MessageBoxIconType::NoIcon, prompt.title, prompt.message, prompt.buttons});
    std::pair<int, juce::String> answer{0, {}};
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!texts.empty())
        {
            answer = texts.front();
            texts.pop_front();
        }
    }
    std::weak_ptr<int> token = alive;
    juce::MessageManager::callAsync(
        [token, answer, on_answer = std::move(on_answer)]
        {
            if (token.lock() != nullptr && on_answer)
                on_answer(answer.first, answer.second);
        });
}

// Recorded as a question, like ask_ok_cancel(), but answered from `choices`, so queue_answer() has
// no effect here. The queued index is passed on without a check against the number of buttons.
void ScriptedDialogs::ask_choice(juce::MessageBoxIconType icon, const juce::String& title,
                                 const juce::String& message, const juce::StringArray& buttons,
                                 std::function<void(int button)> on_answer)
{
    add_record({Kind::question, icon, title, message, buttons});
    int answer = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!choices.empty())
        {
            answer = choices.front();
            choices.pop_front();
        }
    }
    std::weak_ptr<int> token = alive;
    juce::MessageManager::callAsync(
        [token, answer, on_answer = std::move(on_answer)]
        {
            if (token.lock() != nullptr && on_answer)
                on_answer(answer);
        });
}

// A null task is ignored and leaves no record. The runner joins the list before its thread starts,
// because finish_runner() must find it there even if the task ends at once; the plain pointer is
// kept since the owning one is moved away.
void ScriptedDialogs::run_with_progress(std::unique_ptr<ProgressTask> task)
{
    if (task == nullptr)
        return;
    add_record({Kind::progress, juce::MessageBoxIconType::NoIcon, task->get_title(), {}, {"Cancel"}});
    auto runner = std::make_unique<Runner>(*this, std::move(task));
    auto* started = runner.get();
    {
        std::lock_guard<std::mutex> lock(mutex);
        runners.push_back(std::move(runner));
    }
    started->startThread();
}

void ScriptedDialogs::queue_file(const juce::File& file)
{
    std::lock_guard<std::mutex> lock(mutex);
    files.push_back(file);
}

void ScriptedDialogs::queue_files(const juce::Array<juce::File>& chosen)
{
    std::lock_guard<std::mutex> lock(mutex);
    file_lists.push_back(chosen);
}

// Uses its own queue of lists, so files queued with queue_file() do not answer it.
void ScriptedDialogs::choose_files_to_load(const juce::String& title, const juce::File& start,
                                           const juce::String& pattern, FilesChosen on_chosen)
{
    add_record({Kind::files_chooser, juce::MessageBoxIconType::NoIcon, title, start.getFullPathName(), {pattern}});
    juce::Array<juce::File> answer;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!file_lists.empty())
        {
            answer = file_lists.front();
            file_lists.pop_front();
        }
    }
    std::weak_ptr<int> token = alive;
    juce::MessageManager::callAsync(
        [token, answer, on_chosen = std::move(on_chosen)]
        {
            if (token.lock() != nullptr && on_chosen)
                on_chosen(answer);
        });
}

void ScriptedDialogs::choose_file_to_save(const juce::String& title, const juce::File& start,
                                          const juce::String& pattern, FileChosen on_chosen)
{
    answer_chooser(Kind::save_chooser, title, start, pattern, std::move(on_chosen));
}

void ScriptedDialogs::choose_file_to_load(const juce::String& title, const juce::File& start,
                                          const juce::String& pattern, FileChosen on_chosen)
{
    answer_chooser(Kind::load_chooser, title, start, pattern, std::move(on_chosen));
}

void ScriptedDialogs::choose_folder(const juce::String& title, const juce::File& start,
                                    const juce::String& pattern, FileChosen on_chosen)
{
    answer_chooser(Kind::folder_chooser, title, start, pattern, std::move(on_chosen));
}

// The save, load and folder choosers share one queue and are answered in the order they are asked,
// whatever their kind. With files A and B queued, a save chooser gets A, a folder chooser after it
// gets B, and a third chooser gets an empty File.
void ScriptedDialogs::answer_chooser(Kind kind, const juce::String& title, const juce::File& start,
                                     const juce::String& pattern, FileChosen on_chosen)
{
    add_record({kind, juce::MessageBoxIconType::NoIcon, title, start.getFullPathName(), {pattern}});
    juce::File answer;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!files.empty())
        {
            answer = files.front();
            files.pop_front();
        }
    }
    std::weak_ptr<int> token = alive;
    juce::MessageManager::callAsync(
        [token, answer, on_chosen = std::move(on_chosen)]
        {
            if (token.lock() != nullptr && on_chosen)
                on_chosen(answer);
        });
}

// Takes the runner out of the list under the lock, so cancel_progress() can no longer reach it
// once complete() frees its task. complete() runs unlocked because threadComplete() may open
// another dialog, which needs the mutex. The count rises after that, so a test that sees it knows
// the completion has returned.
void ScriptedDialogs::finish_runner(Runner* runner)
{
    std::unique_ptr<Runner> done;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = runners.begin(); it != runners.end(); ++it)
            if (it->get() == runner)
            {
                done = std::move(*it);
                runners.erase(it);
                break;
            }
    }
    if (done != nullptr)
    {
        done->complete();
        ++completed;
    }
}

} // namespace qvr_platform
