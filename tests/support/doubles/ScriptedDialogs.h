#pragma once

#include "platform/Dialogs.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

namespace qvr_platform
{

/** Dialogs for tests: records every dialog (kind, icon, title, message, buttons) and answers
    questions from a script, OK unless told otherwise. Answers and notices close on the message
    thread after the call returns, as real dialogs do, so tests pump the message loop. Progress
    tasks run on a thread of their own; cancel_progress() cancels the running ones. */
class ScriptedDialogs : public Dialogs
{
public:
    enum class Kind
    {
        message,
        question,
        progress,
        save_chooser,
        load_chooser,
        folder_chooser,
        files_chooser,
        text_prompt
    };

    /** One dialog that was shown. A chooser's message is the full path of its start file and its
        one button text the wildcard. */
    struct Record
    {
        Kind kind;
        juce::MessageBoxIconType icon;
        juce::String title, message;
        juce::StringArray buttons;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    /** Queues the answer for the next question not yet answered (true = OK). */
    void queue_answer(bool ok);

    /** Queues what the next file chooser not yet answered hands back (an empty File: the user
        cancels). Once the queue is empty, choosers are cancelled. */
    void queue_file(const juce::File& file);

    /** Queues what the next chooser of several files not yet answered hands back (empty: the
        user cancels). Once the queue is empty, such choosers are cancelled. */
    void queue_files(const juce::Array<juce::File>& chosen);

    /** Queues the button index for the next choice question not yet answered (Dialogs::closed:
        the user pressed Escape or closed it); once the queue is empty, the first button is
        chosen. */
    void queue_choice(int button);

    /** Queues what the next text prompt (ask_prompt) not yet answered hands back: the result of
        the button chosen and the field's text. Once the queue is empty, prompts are cancelled
        (result 0, no text). */
    void queue_text(int result, const juce::String& text);

    /** The answer once the queue is empty. */
    void set_default_answer(bool ok) noexcept { default_answer = ok; }

    /** Every dialog shown so far, oldest first. */
    std::vector<Record> get_records() const;

    /** The number of dialogs shown so far. */
    size_t count() const;

    /** Asks the running progress tasks to stop, as the Cancel button does. */
    void cancel_progress();

    /** The number of progress tasks whose completion has run. */
    int completed_progress_tasks() const noexcept { return completed.load(); }

    /** The last progress value any task reported. */
    double last_progress() const noexcept { return progress.load(); }

    /** The last status text any task set. */
    juce::String last_status() const;

    void show_message(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      const juce::String& button_text, std::function<void()> on_close) override;
    void ask_ok_cancel(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                       const juce::String& ok_text, const juce::String& cancel_text,
                       std::function<void(bool ok)> on_answer) override;
    void ask_choice(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                    const juce::StringArray& buttons, std::function<void(int button)> on_answer) override;
    void run_with_progress(std::unique_ptr<ProgressTask> task) override;
    void choose_files_to_load(const juce::String& title, const juce::File& start, const juce::String& pattern,
                              FilesChosen on_chosen) override;
    void choose_file_to_save(const juce::String& title, const juce::File& start, const juce::String& pattern,
                             FileChosen on_chosen) override;
    void choose_file_to_load(const juce::String& title, const juce::File& start, const juce::String& pattern,
                             FileChosen on_chosen) override;
    void choose_folder(const juce::String& title, const juce::File& start, const juce::String& pattern,
                       FileChosen on_chosen) override;
    void ask_prompt(const Text_Prompt& prompt,
                    std::function<void(int result, juce::String text)> on_answer) override;

private:
    void answer_chooser(Kind kind, const juce::String& title, const juce::File& start,
                        const juce::String& pattern, FileChosen on_chosen);

    class Runner;

    void add_record(Record record);
    void finish_runner(Runner* runner);

    mutable std::mutex mutex;
    std::vector<Record> records;
    std::deque<bool> answers;
    std::deque<juce::File> files;
    std::deque<juce::Array<juce::File>> file_lists;
    std::deque<int> choices;
    std::deque<std::pair<int, juce::String>> texts;
    bool default_answer = true;
    std::vector<std::unique_ptr<Runner>> runners;
    std::atomic<int> completed{0};
    std::atomic<double> progress{0.0};
    juce::String status;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

} // namespace qvr_platform
