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

/** An alert window that asks for a text: the text field chosen with focus_field() takes the
    keyboard focus when the window shows and whenever the window becomes the active one, so that
    the user can type at once. A window asks the window manager for the focus when it appears and
    gets it only once it is on the screen: the field's first grab comes to nothing while the
    window is not active yet. */
class Prompt_Window : public juce::AlertWindow
{
public:
    using juce::AlertWindow::AlertWindow;

    /** Makes the text field named `name` (added before) the one that takes the keyboard focus,
        first in the window's focus order, with the caret after its text (focusing it selects
        nothing). */
    void focus_field(const juce::String& name);

    /** Shows the window modally (deleted when it closes; `callback` gets the result) and gives
        the chosen field the keyboard focus. */
    void show_modal(juce::ModalComponentManager::Callback* callback);

protected:
    void activeWindowStatusChanged() override;

private:
    void take_focus();

    juce::Component::SafePointer<juce::TextEditor> field;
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
    /** A text prompt with buttons of the caller's choosing. */
    struct Text_Prompt
    {
        juce::String title;        ///< the window's title
        juce::String message;      ///< the text above the field
        juce::String field;        ///< the text field's name
        juce::String initial;      ///< what the field holds when the prompt opens
        juce::StringArray buttons; ///< the buttons from the left; Return chooses the first
        juce::Array<int> results;  ///< each button's result, in the order of `buttons`
        /** White text on a black field, and dark grey buttons, instead of the look-and-feel's. */
        bool white_on_black = false;
        /** Opens 50 pixels below the top of the main display (where a tablet's on-screen keyboard
            leaves it in sight) instead of centred, 30 pixels above the middle. */
        bool near_top = false;
    };
    /** Shows `prompt`; `on_answer` gets the result of the button chosen and the field's text.
        Without an override the prompt counts as cancelled (result 0). */
    virtual void ask_prompt(const Text_Prompt& prompt,
                            std::function<void(int result, juce::String text)> on_answer);

    /** What a question's answer is when the user left it without choosing a button: Escape, or
        closing its window. A caller acts on the buttons it offers, so this changes nothing. */
    static constexpr int closed = -1;
    /** A question with two or more buttons (`buttons`, in order from the left); `on_answer` gets
        the index of the button chosen, or `closed` (Escape, or the window closed). No button
        answers to Escape or Return: a button is chosen only by clicking it. Without an override
        the question counts as closed. */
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

    /** What a pop-up menu hands back: the id of the item chosen, 0 when it was dismissed. */
    using MenuChosen = std::function<void(int id)>;

    /** Shows `menu` at the mouse; `on_chosen` runs later on the message thread. Without an
        override it is JUCE's pop-up menu. */
    virtual void show_menu(const juce::PopupMenu& menu, MenuChosen on_chosen);
};

/** The dialogs in use: the installed ones, or JUCE's. */
Dialogs& dialogs();

/** Installs `replacement` for the whole process (tests); nullptr restores JUCE's dialogs. The
    replacement must outlive its use. Answers the dialogs installed before (null: JUCE's). */
Dialogs* set_dialogs(Dialogs* replacement) noexcept;

/** Installs dialogs for the lifetime of this object; the dialogs installed before come back
    when it goes. */
class ScopedDialogs
{
public:
    explicit ScopedDialogs(Dialogs& replacement) noexcept : previous(set_dialogs(&replacement)) {}
    ~ScopedDialogs() { set_dialogs(previous); }
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    Dialogs* previous;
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
    void ask_prompt(const Text_Prompt& prompt,
                    std::function<void(int result, juce::String text)> on_answer) override;
};

/** Makes `editor` a name field: it takes at most `max_length` characters (0 or less: any number), all of
    them printable ASCII; typing anything else, or more, adds nothing. */
void restrict_to_name(juce::TextEditor& editor, int max_length);

} // namespace qvr_platform
