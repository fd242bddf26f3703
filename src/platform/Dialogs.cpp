/*
 * Puts messages, questions, file choosers, menus and progress windows behind one replaceable
 * object: dialogs() answers the installed Dialogs or a built-in JuceDialogs. The base class's
 * defaults mostly show nothing and answer as if the user had cancelled, while JuceDialogs opens
 * real windows. Questions return at once and are answered later through a callback, which may be
 * empty. Text prompts are Prompt_Window objects, prepared in order: field, buttons, focus_field(),
 * show_modal(). Windows and the progress runner are deleted when they close or finish, so callers
 * own none of them.
 */
#include "platform/Dialogs.h"
#include "platform/Border.h"

#include "platform/FileChoosers.h"
#include "platform/Screen.h"

#include <atomic>

namespace qvr_platform
{
namespace
{
// Null selects the built-in dialogs; the pointer is not owned, so a replacement must stay alive
// while it is installed.
std::atomic<Dialogs*> installed_dialogs{nullptr};

/** Whether a window of this program stays above the others: its prompts must too, or they open
    behind it. */
bool any_window_always_on_top()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c != nullptr && c->isAlwaysOnTop())
            return true;
    return false;
}

/** Readies a prompt `window` (laid out for its message and buttons, not yet shown): above the
    program's other windows when one of them stays on top. Its window tells the window manager
    that its size is fixed (minimum = maximum), so no other program resizes it. */
void prepare_prompt(juce::Component& window)
{
    window.setAlwaysOnTop(any_window_always_on_top());
}

/** Shows an alert of the look-and-feel with up to three buttons, modally; deleted when it closes. */
void show_alert(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                const juce::StringArray& buttons, std::function<void(int result)> on_result)
{
    // As JUCE's own message and OK/Cancel boxes: the look-and-feel makes the window (the first
    // button answers 1 and takes Return, the last answers 0 and takes Escape).
    auto* window = juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow(
        title, message, buttons[0], buttons[1], buttons[2], icon, buttons.size(), nullptr);
    prepare_prompt(*window);
    window->enterModalState(true, juce::ModalCallbackFunction::create(std::move(on_result)), true);
}

/** Runs a task under JUCE's progress window and deletes itself when the task has completed. */
class ProgressWindowRunner : public juce::ThreadWithProgressWindow,
                             private ProgressControl,
                             private juce::Thread::Listener
{
public:
    // The base class is initialised before `task`, so the title is read while `work` still holds
    // the object.
    explicit ProgressWindowRunner(std::unique_ptr<ProgressTask> work)
        // A cancelling time-out of -1 waits for the task instead of killing its thread.
        : juce::ThreadWithProgressWindow(work->get_title(), true, true, -1), task(std::move(work))
    {
        addListener(this);
    }

    ~ProgressWindowRunner() override { removeListener(this); }

    void run() override
    {
        // An exception from the task ends only its work: the thread still finishes normally, and
        // threadComplete() still runs and frees the runner.
        at_border("progress task thread", [this] { task->run(*this); });
    }

    void threadComplete(bool cancelled) override
    {
        // JUCE calls this on the message thread once the worker has stopped, so the task can be
        // told and then destroyed with its runner. Nothing may touch a member after the delete.
        task->threadComplete(cancelled);
        delete this;
    }

private:
    // Through these calls the task, on its own thread, reaches the window; should_exit() turns
    // true when the user cancels, and a task that wants to stop early must poll it.
    bool should_exit() const override { return threadShouldExit(); }
    void set_progress(double p) override { setProgress(p); }
    void set_status(const juce::String& text) override { setStatusMessage(text); }
    // Lets the task hear of a cancel at once rather than at its next poll.
    void exitSignalSent() override { task->stop_requested(); }

    std::unique_ptr<ProgressTask> task;
};
/** The font height and top indent of a prompt's text field, whose 22 pixels they fill. */
constexpr float prompt_field_font_height = 16.0f;
constexpr int prompt_field_top_indent = 2;

/** An alert window with one text field, an OK (result 1, Return) and a Cancel button (result 0);
    `setup` prepares the field. The window deletes itself when it closes. */
void open_prompt(const juce::String& title, const juce::String& message, const juce::String& field,
                 const juce::String& initial, const juce::String& ok_text, const juce::String& cancel_text,
                 const juce::String& extra_text, std::function<void(int, juce::String)> on_answer,
                 const std::function<void(juce::TextEditor&)>& setup)
{
    auto* window = new Prompt_Window(title, message, juce::MessageBoxIconType::NoIcon);
    window->addTextEditor(field, initial);
    if (auto* editor = window->getTextEditor(field))
    {
        // JUCE's alert lays a text field out 22 pixels high, less than the look-and-feel's message
        // font, which would cut off the descenders of what is typed ("j", "g", "_"): the field
        // writes in a font that fits it.
        const juce::Font font(prompt_field_font_height);
        // setFont() affects text entered later; applyFontToAllText() restyles the initial text,
        // which is already in the field.
        editor->setFont(font);
        editor->applyFontToAllText(font);
        editor->setIndents(editor->getLeftIndent(), prompt_field_top_indent);
        // The field, not the first button, takes the keyboard when the prompt opens
        // (focus_field below puts the caret after the offered name).
        if (setup)
            setup(*editor);
    }
    window->addButton(ok_text, 1, juce::KeyPress(juce::KeyPress::returnKey));
    window->addButton(cancel_text, 0, juce::KeyPress(juce::KeyPress::escapeKey));
    // The extra button exists only when it has a text, and answers 2 without a key of its own.
    if (extra_text.isNotEmpty())
        window->addButton(extra_text, 2);
    // This must come before show_modal(), whose take_focus() does nothing while no field is set.
    window->focus_field(field);
    window->show_modal(juce::ModalCallbackFunction::create(
        [window, field, on_answer = std::move(on_answer)](int result)
        {
            // The window still exists here, since JUCE deletes it after its callbacks; the text is
            // taken out before on_answer runs.
            const auto text = window->getTextEditorContents(field);
            if (on_answer)
                on_answer(result, text);
        }));
}
} // namespace

void Prompt_Window::focus_field(const juce::String& name)
{
    // An unknown name leaves `field` null, and the window then opens without moving the focus to a
    // field.
    field = getTextEditor(name);
    if (field == nullptr)
        return;
    field->setExplicitFocusOrder(1);
    // The caret waits after the name offered: typing adds to it (backspace takes from it).
    field->setSelectAllWhenFocused(false);
    field->setCaretPosition(field->getTotalNumChars());
}

// Enters the modal state, which makes the window visible, before taking the focus, because
// take_focus() acts only on a field that is showing. JUCE owns `callback` from then on and deletes
// the window at the end.
void Prompt_Window::show_modal(juce::ModalComponentManager::Callback* callback)
{
    prepare_prompt(*this);
    enterModalState(true, callback, true);
    take_focus();
}

// A window manager may activate the window only after show_modal() has returned, when the first
// attempt has had no effect; each activation therefore gives the keyboard back to the field.
void Prompt_Window::activeWindowStatusChanged()
{
    juce::AlertWindow::activeWindowStatusChanged();
    if (isActiveWindow())
        take_focus();
}

void Prompt_Window::take_focus()
{
    if (field != nullptr && field->isShowing() && !field->hasKeyboardFocus(false))
        field->grabKeyboardFocus();
}

// The installed pointer is looked up at each call, so a replacement takes effect for the next
// dialog, while one already open stays as it is.
Dialogs& dialogs()
{
    static JuceDialogs juce_dialogs;
    auto* d = installed_dialogs.load();
    return d != nullptr ? *d : juce_dialogs;
}

// Answers the previous pointer, so a caller can put it back afterwards; null means the built-in
// dialogs were in use.
Dialogs* set_dialogs(Dialogs* replacement) noexcept
{
    return installed_dialogs.exchange(replacement);
}

void JuceDialogs::show_message(juce::MessageBoxIconType icon, const juce::String& title,
                               const juce::String& message, const juce::String& button_text,
                               std::function<void()> on_close)
{
    show_alert(icon, title, message, {button_text.isEmpty() ? TRANS("OK") : button_text},
               [on_close = std::move(on_close)](int)
               {
                   if (on_close)
                       on_close();
               });
}

void JuceDialogs::ask_ok_cancel(juce::MessageBoxIconType icon, const juce::String& title,
                                const juce::String& message, const juce::String& ok_text,
                                const juce::String& cancel_text, std::function<void(bool ok)> on_answer)
{
    show_alert(icon, title, message,
               {ok_text.isEmpty() ? TRANS("OK") : ok_text, cancel_text.isEmpty() ? TRANS("Cancel") : cancel_text},
               [on_answer = std::move(on_answer)](int result)
               {
                   // OK is the first button and answers 1; Cancel, as the last, and Escape both
                   // answer 0, which becomes false.
                   if (on_answer)
                       on_answer(result != 0);
               });
}

void Dialogs::ask_choice(juce::MessageBoxIconType, const juce::String&, const juce::String&,
                         const juce::StringArray&, std::function<void(int button)> on_answer)
{
    // Without a window the answer is `closed`. It is posted to the message loop, so the callback
    // runs after this call has returned, the same order a real window gives.
    juce::MessageManager::callAsync(
        [on_answer = std::move(on_answer)]
        {
            if (on_answer)
                on_answer(closed);
        });
}

void JuceDialogs::ask_choice(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                             const juce::StringArray& buttons, std::function<void(int button)> on_answer)
{
    // JUCE's own question box gives Escape, and closing the window, the result of its last
    // button, and shows at most three buttons: this window numbers every button from 1 and keeps
    // 0 for Escape and closing, which no button shares.
    auto* window = new juce::AlertWindow(title, message, icon);
    // Three buttons give the results 1, 2 and 3, which the callback turns back into the indexes 0,
    // 1 and 2; 0 remains for `closed`.
    for (int i = 0; i < buttons.size(); ++i)
        window->addButton(buttons[i], i + 1);
    window->setEscapeKeyCancels(true);
    prepare_prompt(*window);
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [on_answer = std::move(on_answer)](int result)
                                {
                                    if (on_answer)
                                        on_answer(result > 0 ? result - 1 : closed);
                                }),
                            true);
}

void JuceDialogs::run_with_progress(std::unique_ptr<ProgressTask> task)
{
    // launchThread() returns at once and the runner deletes itself in threadComplete(), so no
    // pointer to it is kept. A null task is ignored.
    if (task != nullptr)
        (new ProgressWindowRunner(std::move(task)))->launchThread();
}

void Dialogs::choose_file_to_save(const juce::String&, const juce::File&, const juce::String&,
                                  FileChosen on_chosen)
{
    // An empty File stands for a cancelled choice, as in launch_chooser().
    juce::MessageManager::callAsync(
        [on_chosen = std::move(on_chosen)]
        {
            if (on_chosen)
                on_chosen({});
        });
}

void Dialogs::choose_file_to_load(const juce::String&, const juce::File&, const juce::String&,
                                  FileChosen on_chosen)
{
    juce::MessageManager::callAsync(
        [on_chosen = std::move(on_chosen)]
        {
            if (on_chosen)
                on_chosen({});
        });
}

void Dialogs::ask_text(const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                       const juce::String&, const juce::String&, std::function<void(int, juce::String)> on_answer)
{
    // The answer is that of the Cancel button: result 0 and an empty text.
    juce::MessageManager::callAsync(
        [on_answer = std::move(on_answer)]
        {
            if (on_answer)
                on_answer(0, {});
        });
}

void Dialogs::ask_name(const juce::String& title, const juce::String& message, const juce::String& field,
                       const juce::String& initial, int, const juce::String& ok_text, const juce::String& cancel_text,
                       std::function<void(int, juce::String)> on_answer)
{
    // The length limit is dropped here: the text that comes back is whatever ask_text() answers,
    // and may be longer.
    ask_text(title, message, field, initial, ok_text, cancel_text, std::move(on_answer));
}

void Dialogs::ask_text_with_extra(const juce::String& title, const juce::String& message,
                                  const juce::String& field, const juce::String& initial,
                                  const juce::String& ok_text, const juce::String& cancel_text,
                                  const juce::String&, std::function<void(int, juce::String)> on_answer)
{
    ask_text(title, message, field, initial, ok_text, cancel_text, std::move(on_answer));
}

void Dialogs::ask_prompt(const Text_Prompt&, std::function<void(int, juce::String)> on_answer)
{
    // No part of the prompt is passed on: a class that overrides ask_text() alone receives empty
    // strings here and must override this method as well to see the prompt.
    ask_text({}, {}, {}, {}, {}, {}, std::move(on_answer));
}

void restrict_to_name(juce::TextEditor& editor, int max_length)
{
    // The allowed set is the 95 printable ASCII characters, from space (0x20) to tilde (0x7e).
    juce::String printable;
    for (juce::juce_wchar c = 0x20; c <= 0x7e; ++c)
        printable += juce::String::charToString(c);
    // JUCE takes a length of 0 as no limit, so a negative max_length also means unlimited.
    editor.setInputRestrictions(juce::jmax(0, max_length), printable);
}

void JuceDialogs::ask_text(const juce::String& title, const juce::String& message, const juce::String& field,
                           const juce::String& initial, const juce::String& ok_text, const juce::String& cancel_text,
                           std::function<void(int, juce::String)> on_answer)
{
    open_prompt(title, message, field, initial, ok_text, cancel_text, {}, std::move(on_answer), {});
}

void JuceDialogs::ask_name(const juce::String& title, const juce::String& message, const juce::String& field,
                           const juce::String& initial, int max_length, const juce::String& ok_text,
                           const juce::String& cancel_text, std::function<void(int, juce::String)> on_answer)
{
    // The restriction is applied through `setup`, before the window is shown, so it is in force
    // when the user starts typing.
    open_prompt(title, message, field, initial, ok_text, cancel_text, {}, std::move(on_answer),
                [max_length](juce::TextEditor& editor) { restrict_to_name(editor, max_length); });
}

void JuceDialogs::ask_text_with_extra(const juce::String& title, const juce::String& message,
                                      const juce::String& field, const juce::String& initial,
                                      const juce::String& ok_text, const juce::String& cancel_text,
                                      const juce::String& extra_text,
                                      std::function<void(int, juce::String)> on_answer)
{
    open_prompt(title, message, field, initial, ok_text, cancel_text, extra_text, std::move(on_answer), {});
}

void JuceDialogs::ask_prompt(const Text_Prompt& prompt, std::function<void(int, juce::String)> on_answer)
{
    auto* window = new Prompt_Window(prompt.title, prompt.message, juce::MessageBoxIconType::NoIcon);
    window->addTextEditor(prompt.field, prompt.initial, {});
    if (auto* editor = window->getTextEditor(prompt.field); editor != nullptr && prompt.white_on_black)
    {
        editor->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xff000000u));
        editor->setColour(juce::TextEditor::textColourId, juce::Colour(0xffffffffu));
        editor->setColour(juce::TextEditor::highlightColourId, juce::Colour(0xffffffffu));
        editor->setColour(juce::TextEditor::highlightedTextColourId, juce::Colour(0xff000000u));
        editor->setColour(juce::TextEditor::outlineColourId, juce::Colour(0xffffffffu));
        // textColourId applies to text added later, so the initial text is recoloured separately.
        editor->applyColourToAllText(juce::Colour(0xffffffffu));
    }
    // `buttons` and `results` are paired by index, so both lists need the same order and length.
    // The first button alone takes Return.
    for (int b = 0; b < prompt.buttons.size(); ++b)
        window->addButton(prompt.buttons[b], prompt.results[b],
                          b == 0 ? juce::KeyPress(juce::KeyPress::returnKey) : juce::KeyPress());
    // The buttons are children of the window only after the loop above; the cast passes over the
    // text field and other children.
    if (prompt.white_on_black)
        for (auto* child : window->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*>(child))
                button->setColour(juce::TextButton::buttonColourId, juce::Colour(0xff505050u));
    // This waits until the buttons are in, because adding one lays the window out again and can
    // change its height. In an area centred at y 540, a window 200 high goes to 540 - 100 - 30 =
    // 410. An empty area keeps the position JUCE chose.
    if (const auto area = screen().main_user_area(); !area.isEmpty())
    {
        const int y = prompt.near_top ? 50 : area.getCentreY() - window->getHeight() / 2 - 30;
        window->setTopLeftPosition(area.getCentreX() - window->getWidth() / 2, y);
    }
    window->focus_field(prompt.field);
    // The field name is copied because `prompt` is only a reference and may be gone when the
    // answer comes.
    window->show_modal(juce::ModalCallbackFunction::create(
        [window, field = prompt.field, on_answer = std::move(on_answer)](int result)
        {
            const auto text = window->getTextEditorContents(field);
            if (on_answer)
                on_answer(result, text);
        }));
}

void Dialogs::choose_files_to_load(const juce::String&, const juce::File&, const juce::String&,
                                   FilesChosen on_chosen)
{
    // An empty list stands for a cancelled choice.
    juce::MessageManager::callAsync(
        [on_chosen = std::move(on_chosen)]
        {
            if (on_chosen)
                on_chosen({});
        });
}

void Dialogs::choose_folder(const juce::String&, const juce::File&, const juce::String&, FileChosen on_chosen)
{
    juce::MessageManager::callAsync(
        [on_chosen = std::move(on_chosen)]
        {
            if (on_chosen)
                on_chosen({});
        });
}

void Dialogs::show_menu(const juce::PopupMenu& menu, MenuChosen on_chosen)
{
    // Unlike the defaults above, this one shows something. The menu is copied because the
    // parameter is const and showMenuAsync() needs a modifiable object; the callback gets the
    // chosen item's id, or 0 when the menu is dismissed.
    juce::PopupMenu shown(menu);
    shown.showMenuAsync(juce::PopupMenu::Options().withMousePosition(),
                        [on_chosen = std::move(on_chosen)](int id)
                        {
                            if (on_chosen)
                                on_chosen(id);
                        });
}

namespace
{
/** Shows a chooser of one item. */
void launch_chooser(const juce::String& title, const juce::File& start, const juce::String& pattern,
                    int flags, Dialogs::FileChosen on_chosen)
{
    file_choosers::launch(title, start, pattern, flags,
                          [on_chosen = std::move(on_chosen)](const juce::Array<juce::File>& chosen)
                          {
                              // An empty list becomes an empty File, so a caller recognises a
                              // cancelled choice by testing the File it gets.
                              if (on_chosen)
                                  on_chosen(chosen.isEmpty() ? juce::File() : chosen.getFirst());
                          });
}
} // namespace

void JuceDialogs::choose_file_to_save(const juce::String& title, const juce::File& start,
                                      const juce::String& pattern, FileChosen on_chosen)
{
    launch_chooser(title, start, pattern,
                   juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                       juce::FileBrowserComponent::warnAboutOverwriting,
                   std::move(on_chosen));
}

void JuceDialogs::choose_file_to_load(const juce::String& title, const juce::File& start,
                                      const juce::String& pattern, FileChosen on_chosen)
{
    launch_chooser(title, start, pattern,
                   juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                   std::move(on_chosen));
}

void JuceDialogs::choose_files_to_load(const juce::String& title, const juce::File& start,
                                       const juce::String& pattern, FilesChosen on_chosen)
{
    // The list goes to the caller as it is, without the reduction to one file that
    // launch_chooser() makes.
    file_choosers::launch(title, start, pattern,
                          juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
                              juce::FileBrowserComponent::canSelectMultipleItems,
                          std::move(on_chosen));
}

void JuceDialogs::choose_folder(const juce::String& title, const juce::File& start,
                                const juce::String& pattern, FileChosen on_chosen)
{
    // Selecting directories without canSelectFiles limits the choice to folders.
    launch_chooser(title, start, pattern,
                   juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                   std::move(on_chosen));
}

} // namespace qvr_platform
