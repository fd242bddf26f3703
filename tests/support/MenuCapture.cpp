/*
 * Puts itself in front of the dialogs that are current when it is built and takes over one kind of
 * request, the pop-up menu. A menu is copied into a list and its callback runs inside the same
 * call, so the caller has its answer before show_menu() returns. The remaining overrides hand
 * their arguments, callbacks included, on to the earlier dialogs and answer nothing themselves.
 */
#include "MenuCapture.h"

namespace tq_test
{

// Members are initialised in the order the class declares them: `before` takes the current
// dialogs, then `installed` puts this object in their place. The other way round `before` could
// refer to this object, and a forwarded dialog would call itself without end.
Menu_Capture::Menu_Capture(int c) : choice(c), before(qvr_platform::dialogs()), installed(*this) {}

// `installed` is declared last and so destroyed first: the earlier dialogs are back before `menus`
// and `pick` go.
Menu_Capture::~Menu_Capture() = default;

void Menu_Capture::show_menu(const juce::PopupMenu& menu, MenuChosen on_chosen)
{
    // Recorded before the pick, so `pick` and the callback already find this menu at menus.back().
    menus.push_back(menu);
    // A set `pick` wins even when it gives 0: with `choice` 7 and a `pick` returning 0, the menu
    // counts as dismissed.
    const int id = pick ? pick(menu) : choice;
    // Calling an empty std::function would throw. The callback may open another menu and re-enter
    // here; that one is appended after this one.
    if (on_chosen)
        on_chosen(id);
}

void Menu_Capture::show_message(juce::MessageBoxIconType icon, const juce::String& title,
                                const juce::String& message, const juce::String& button_text,
                                std::function<void()> on_close)
{
    before.show_message(icon, title, message, button_text, std::move(on_close));
}

void Menu_Capture::ask_ok_cancel(juce::MessageBoxIconType icon, const juce::String& title,
                                 const juce::String& message, const juce::String& ok_text,
                                 const juce::String& cancel_text, std::function<void(bool ok)> on_answer)
{
    before.ask_ok_cancel(icon, title, message, ok_text, cancel_text, std::move(on_answer));
}

void Menu_Capture::ask_text(const juce::String& title, const juce::String& message, const juce::String& field,
                            const juce::String& initial, const juce::String& ok_text,
                            const juce::String& cancel_text,
                            std::function<void(int result, juce::String text)> on_answer)
{
    before.ask_text(title, message, field, initial, ok_text, cancel_text, std::move(on_answer));
}

void Menu_Capture::ask_name(const juce::String& title, const juce::String& message, const juce::String& field,
                            const juce::String& initial, int max_length, const juce::String& ok_text,
                            const juce::String& cancel_text,
                            std::function<void(int result, juce::String text)> on_answer)
{
    before.ask_name(title, message, field, initial, max_length, ok_text, cancel_text, std::move(on_answer));
}

void Menu_Capture::ask_text_with_extra(const juce::String& title, const juce::String& message,
                                       const juce::String& field, const juce::String& initial,
                                       const juce::String& ok_text, const juce::String& cancel_text,
                                       const juce::String& extra_text,
                                       std::function<void(int result, juce::String text)> on_answer)
{
    before.ask_text_with_extra(title, message, field, initial, ok_text, cancel_text, extra_text,
                               std::move(on_answer));
}

void Menu_Capture::ask_choice(juce::MessageBoxIconType icon, const juce::String& title,
                              const juce::String& message, const juce::StringArray& buttons,
                              std::function<void(int button)> on_answer)
{
    before.ask_choice(icon, title, message, buttons, std::move(on_answer));
}

void Menu_Capture::run_with_progress(std::unique_ptr<qvr_platform::ProgressTask> task)
{
    // Ownership of the task passes to the earlier dialogs here.
    before.run_with_progress(std::move(task));
}

void Menu_Capture::choose_file_to_save(const juce::String& title, const juce::File& start,
                                       const juce::String& pattern, FileChosen on_chosen)
{
    before.choose_file_to_save(title, start, pattern, std::move(on_chosen));
}

void Menu_Capture::choose_file_to_load(const juce::String& title, const juce::File& start,
                                       const juce::String& pattern, FileChosen on_chosen)
{
    before.choose_file_to_load(title, start, pattern, std::move(on_chosen));
}

void Menu_Capture::choose_files_to_load(const juce::String& title, const juce::File& start,
                                        const juce::String& pattern, FilesChosen on_chosen)
{
    before.choose_files_to_load(title, start, pattern, std::move(on_chosen));
}

void Menu_Capture::choose_folder(const juce::String& title, const juce::File& start,
                                 const juce::String& pattern, FileChosen on_chosen)
{
    before.choose_folder(title, start, pattern, std::move(on_chosen));
}

} // namespace tq_test
