// A list of the preset browser: the User source's bank files and the Files source's transfer.
#include "browser/PresetBrowserSelectionComponent.h"

#include "browser/FileBrowserComponent.h"
#include "browser/UserBanks.h"
#include "platform/Dialogs.h"
#include "presets/Presets.h"

namespace qvr_gui
{

namespace
{
/** The user bank combo's grid: up to four columns of cells 20 high. */
SelectionComponent::Options bank_options()
{
    SelectionComponent::Options o;
    o.cell_height = 20;
    return o;
}
} // namespace

// Refills the bank combo from the folder and then settles which bank is chosen: a given name
// first, else nothing when clear_choice is set, else the text the combo shows now. A choice found
// in the new list loads through the combo's change. Otherwise the first bank is shown, and it is
// loaded only when load_first is set.
void PresetBrowserSelectionComponent::list_user_banks(bool load_first, bool clear_choice, const juce::String& name)
{
    const auto names = User_Banks::list(User_Banks::get_folder(get_app()));
    // Taken before the combo is refilled below, so the present choice can be looked up in the new
    // list.
    const auto chosen = name.isNotEmpty() ? name : clear_choice ? juce::String() : user_bank_combo.getText();

    // Nine names give 4 columns and (9 + 3) / 4 = 3 rows. With no names both limits hold at 1,
    // which also keeps the division away from zero.
    const int columns = juce::jlimit(1, 4, names.size());
    user_bank_combo.set_items(columns, juce::jmax(1, (names.size() + columns - 1) / columns), names, bank_options());
    if (names.isEmpty())
        user_bank_combo.clear(juce::dontSendNotification);
    delete_button.setEnabled(!names.isEmpty());

    if (chosen.isNotEmpty() && names.contains(chosen))
    {
        // Chosen through the combo, whose change loads it (later, on the message thread).
        user_bank_combo.setSelectedId(0, juce::dontSendNotification);
        // A JUCE combo sends no change when its selection stays as it was. The silent reset to id
        // 0 above makes this a change even when the same bank is chosen again, so the bank is
        // reloaded.
        user_bank_combo.setText(chosen, juce::sendNotificationAsync);
        return;
    }
    if (!names.isEmpty())
    {
        user_bank_combo.setSelectedItemIndex(0, juce::dontSendNotification);
        // The selection above was silent, so no change will load this bank and the call has to be
        // direct.
        if (load_first)
            load_user_bank(names[0]);
    }
}

void PresetBrowserSelectionComponent::load_user_bank(const juce::String& name)
{
    if (user_store == nullptr)
        return;
    // A bank that could not be read leaves "Path" and "Save" alone, so that the next "Save"
    // cannot write the previous bank's patches over it.
    if (!User_Banks::load(get_app(), user_store, name))
        return;
    // From here on the label holds the name that store_user_bank and the Save button write to, so
    // it may only change after a successful load.
    path_label.setText(name, juce::dontSendNotification);
    save_button.setEnabled(true);
    if (source == source_user)
        refresh_list();
}

// Writes the store under the name in the path label without asking and without relisting the
// folder. The Save button takes a longer way, because the name may have been edited to that of
// another bank.
void PresetBrowserSelectionComponent::store_user_bank(bool report)
{
    User_Banks::save(get_app(), user_store, path_label.getText(), report);
}

void PresetBrowserSelectionComponent::user_bank_button(juce::Button* button)
{
    // The answers may arrive after this component is gone, so the callbacks hold a SafePointer and
    // test it before touching a member.
    juce::Component::SafePointer<PresetBrowserSelectionComponent> safe(this);
    auto& dialogs = qvr_platform::dialogs();
    if (button == &new_button)
    {
        dialogs.ask_ok_cancel(juce::MessageBoxIconType::QuestionIcon, "Init Bank",
                              "Do you wish to erase all patches in the user bank?", "Ok", "Cancel",
                              [safe](bool ok)
                              {
                                  if (!ok || safe == nullptr)
                                      return;
                                  if (safe->browser_listener != nullptr)
                                      safe->browser_listener->init_user_entries({});
                                  safe->refresh_list();
                                  safe->grid.repaint();
                              });
    }
    else if (button == &delete_button)
    {
        // Copied into the callback, so the bank removed is the one named in the question even if
        // the combo has moved on since.
        const auto bank = user_bank_combo.getText();
        if (bank.isEmpty())
            return;
        dialogs.ask_ok_cancel(juce::MessageBoxIconType::QuestionIcon, "Delete Bank",
                              "Do you wish to erase bank: " + bank + "?", "Ok", "Cancel",
                              [safe, bank](bool ok)
                              {
                                  if (!ok || safe == nullptr)
                                      return;
                                  User_Banks::remove(safe->get_app(), bank);
                                  // clear_choice keeps the combo's old text, the bank just
                                  // removed, from being looked up again. The first remaining bank
                                  // is chosen and loaded instead.
                                  safe->list_user_banks(true, true, {});
                              });
    }
    else if (button == &save_button)
    {
        const auto typed = path_label.getText();
        const auto bank = typed.isNotEmpty() ? typed : juce::String(User_Banks::default_name);
        // Shared by the direct save and the confirmed one. Since the latter runs later, the
        // component and its store are tested again here. The folder is relisted only after a
        // successful save, with the saved bank as the choice.
        auto save = [safe, bank]
        {
            if (safe == nullptr || safe->user_store == nullptr)
                return;
            if (User_Banks::save(safe->get_app(), safe->user_store, bank, true))
                safe->list_user_banks(false, false, bank);
        };
        // Another bank of that name is replaced only when the user agrees; the loaded bank
        // itself is saved straight away.
        const auto file = User_Banks::file_for(User_Banks::get_folder(get_app()), bank);
        if (file.existsAsFile() && bank != user_bank_combo.getText())
            dialogs.ask_ok_cancel(juce::MessageBoxIconType::QuestionIcon, "Save Bank",
                                  "Do you wish to replace bank: " + bank + "?", "Ok", "Cancel",
                                  [save](bool ok)
                                  {
                                      if (ok)
                                          save();
                                  });
        else
            save();
    }
    else if (button == &export_button)
    {
        if (listener != nullptr)
            listener->export_bank(path_label.getText(), user_store);
    }
    else if (button == &transfer_button)
    {
        if (auto* files = dynamic_cast<Files_View*>(file_list.get()))
            files->browser.do_transfer(selected_store_index);
    }
}

} // namespace qvr_gui
