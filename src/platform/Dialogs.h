#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qvr_platform
{

/** What a task running under a progress window may ask of the window (any thread). */
class ProgressControl
{
public:
    virtual ~ProgressControl() = default;
    /** True once the user cancelled or the window is closing: the task should return soon. */
    virtual bool should_exit() const = 0;
    /** Sets the progress bar, 0.0 to 1.0. */
    virtual void set_progress(double progress) = 0;
    /** Sets the status text shown above the bar. */
    virtual void set_status(const juce::String& text) {}
};

/** Work that runs on its own thread while a progress window with a Cancel button shows. */
class ProgressTask
{
public:
    virtual ~ProgressTask() = default;
    /** The window's title. */
    virtual juce::String get_title() const = 0;
    /** The work, on the task's own thread. */
    virtual void run(ProgressControl& control) = 0;
    /** Called on the thread that asks the task to stop (the message thread, when the user
        cancels) so that blocking work such as a network read can be broken off. */
    virtual void stop_requested() {}
    /** On the message thread after run() has returned; `cancelled` when the user cancelled.
        The dialog layer deletes the task afterwards. */
    virtual void threadComplete(bool cancelled) = 0;
};

/** The dialogs every subsystem shows: notices, OK/Cancel questions and progress windows. All
    calls are made on the message thread and return at once; answers arrive later on the
    message thread. The JUCE implementation shows real windows; a scripted one stands in for
    tests. */
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    /** A notice with one button (JUCE's default button when `button_text` is empty);
        `on_close`, when given, runs once it is dismissed. */
    virtual void show_message(juce::MessageBoxIconType icon, const juce::String& title,
                              const juce::String& message, const juce::String& button_text,
                              std::function<void()> on_close) = 0;

    /** A question with an OK and a Cancel button; `on_answer` gets true for OK. */
    virtual void ask_ok_cancel(juce::MessageBoxIconType icon, const juce::String& title,
                               const juce::String& message, const juce::String& ok_text,
                               const juce::String& cancel_text, std::function<void(bool ok)> on_answer) = 0;

    /** A prompt with one text field `field` (holding `initial`) and an OK button (result 1, also
        the Return key) and a Cancel button (result 0); `on_answer` gets the result and the text.
        Without an override the prompt counts as cancelled. */
    virtual void ask_text(const juce::String& title, const juce::String& message, const juce::String& field,
                          const juce::String& initial, const juce::String& ok_text, const juce::String& cancel_text,
                          std::function<void(int result, juce::String text)> on_answer);
    /** A prompt for a name: as ask_text, but the field takes at most `max_length` characters
        (0 or less: any number), all of them printable ASCII; other characters and more of them cannot be
        typed. Without an override it is ask_text's prompt. */
    virtual void ask_name(const juce::String& title, const juce::String& message, const juce::String& field,
                          const juce::String& initial, int max_length, const juce::String& ok_text,
                          const juce::String& cancel_text,
                          std::function<void(int result, juce::String text)> on_answer);
    /** The prompt of ask_text with a third button `extra_text` after the other two (result 2, no
        shortcut). Without an override it is ask_text's prompt, without the third button. */
    virtual void ask_text_with_extra(const juce::String& title, const juce::String& message,
                                     const juce::String& field, const juce::String& initial,
                                     const juce::String& ok_text, const juce::String& cancel_text,
                                     const juce::String& extra_text,
                                     std::function<void(int result, juce::String text)> on_answer);
    /** A question with two or three buttons (`buttons`, in order from the left); `on_answer` gets
        the index of the button chosen. Without an override the last button counts as chosen. */
    virtual void ask_choice(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                            const juce::StringArray& buttons, std::function<void(int button)> on_answer);

    /** Starts `task` on its own thread under a progress window titled by the task. */
    virtual void run_with_progress(std::unique_ptr<ProgressTask> task) = 0;

    /** What a file chooser hands back: the chosen file, or an empty File when cancelled. */
    using FileChosen = std::function<void(const juce::File& chosen)>;

    /** Asks for a file to write: `start` is the proposed file (or folder), `pattern` the
        wildcard ("*.xml"); the user is warned before an existing file is replaced. `on_chosen`
        runs later on the message thread. Without an override the chooser counts as cancelled. */
    virtual void choose_file_to_save(const juce::String& title, const juce::File& start,
                                     const juce::String& pattern, FileChosen on_chosen);

    /** Asks for an existing file to read, as choose_file_to_save. */
    virtual void choose_file_to_load(const juce::String& title, const juce::File& start,
                                     const juce::String& pattern, FileChosen on_chosen);

    /** What a chooser of several files hands back: the chosen files in the chooser's order, none
        when cancelled. */
    using FilesChosen = std::function<void(const juce::Array<juce::File>& chosen)>;

    /** Asks for one or more existing files to read, as choose_file_to_save. */
    virtual void choose_files_to_load(const juce::String& title, const juce::File& start,
                                      const juce::String& pattern, FilesChosen on_chosen);

    /** Asks for an existing folder (folders selectable, files not), as choose_file_to_save. */
    virtual void choose_folder(const juce::String& title, const juce::File& start, const juce::String& pattern,
                               FileChosen on_chosen);
};

/** The dialogs in use: the installed ones, or JUCE's. */
Dialogs& dialogs();

/** Installs `replacement` for the whole process (tests); nullptr restores JUCE's dialogs. The
    replacement must outlive its use. */
void set_dialogs(Dialogs* replacement) noexcept;

/** Installs dialogs for the lifetime of this object. */
class ScopedDialogs
{
public:
    explicit ScopedDialogs(Dialogs& replacement) noexcept { set_dialogs(&replacement); }
    ~ScopedDialogs() { set_dialogs(nullptr); }
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;
};

/** Real dialogs: JUCE alert windows, JUCE's thread with a progress window and the choosers of
    file_choosers (platform/FileChoosers.h). */
class JuceDialogs : public Dialogs
{
public:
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
    void ask_text(const juce::String& title, const juce::String& message, const juce::String& field,
                  const juce::String& initial, const juce::String& ok_text, const juce::String& cancel_text,
                  std::function<void(int result, juce::String text)> on_answer) override;
    void ask_name(const juce::String& title, const juce::String& message, const juce::String& field,
                  const juce::String& initial, int max_length, const juce::String& ok_text,
                  const juce::String& cancel_text,
                  std::function<void(int result, juce::String text)> on_answer) override;
    void ask_text_with_extra(const juce::String& title, const juce::String& message,
                             const juce::String& field, const juce::String& initial,
                             const juce::String& ok_text, const juce::String& cancel_text,
                             const juce::String& extra_text,
                             std::function<void(int result, juce::String text)> on_answer) override;
};

/** Makes `editor` a name field: it takes at most `max_length` characters (0 or less: any number), all of
    them printable ASCII; typing anything else, or more, adds nothing. */
void restrict_to_name(juce::TextEditor& editor, int max_length);

} // namespace qvr_platform
