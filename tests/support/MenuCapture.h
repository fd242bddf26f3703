#pragma once
// The pop-up menus the product shows, caught at the dialog layer instead of the screen: what each
// menu offered, and the item the test's user picks.

#include "platform/Dialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tq_test
{

/** While alive, the menus the product shows through the dialog layer are not put on the screen:
    each is recorded and answered at once with the id `pick` gives it (`choice` when no `pick` is
    set; 0: the menu was dismissed). Every other dialog goes to the dialogs that were installed
    before, which come back when this goes. */
class Menu_Capture : public qvr_platform::Dialogs
{
public:
    explicit Menu_Capture(int choice = 0);
    ~Menu_Capture() override;

    Menu_Capture(const Menu_Capture&) = delete;
    Menu_Capture& operator=(const Menu_Capture&) = delete;

    /** The id answered when `pick` is not set. */
    int choice;
    /** Picks the id for a shown menu (empty: `choice`). */
    std::function<int(const juce::PopupMenu& menu)> pick;
    /** Every menu shown so far, oldest first. */
    std::vector<juce::PopupMenu> menus;

    void show_menu(const juce::PopupMenu& menu, MenuChosen on_chosen) override;

    void show_message(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      const juce::String& button_text, std::function<void()> on_close) override;
    void ask_ok_cancel(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                       const juce::String& ok_text, const juce::String& cancel_text,
                       std::function<void(bool ok)> on_answer) override;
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
    void ask_choice(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                    const juce::StringArray& buttons, std::function<void(int button)> on_answer) override;
    void run_with_progress(std::unique_ptr<qvr_platform::ProgressTask> task) override;
    void choose_file_to_save(const juce::String& title, const juce::File& start, const juce::String& pattern,
                             FileChosen on_chosen) override;
    void choose_file_to_load(const juce::String& title, const juce::File& start, const juce::String& pattern,
                             FileChosen on_chosen) override;
    void choose_files_to_load(const juce::String& title, const juce::File& start, const juce::String& pattern,
                              FilesChosen on_chosen) override;
    void choose_folder(const juce::String& title, const juce::File& start, const juce::String& pattern,
                       FileChosen on_chosen) override;

private:
    qvr_platform::Dialogs& before;
    qvr_platform::ScopedDialogs installed;
};

} // namespace tq_test
