// The presets bar's upload to the synthesizer: the Upload menu, the writable-bank rule, the
// confirmations, the single upload of the edit buffer and the bulk upload.
#include "browser/Presets_UI.h"

#include "core/AppState.h"
#include "midi/MIDIProcessor.h"
#include "platform/Dialogs.h"
#include "presets/Presets.h"

namespace qvr_gui
{

// Turns an upload choice into a single transfer or a bulk job. The menu packs the choice into an
// item id and upload_request_for unpacks it with the same arithmetic, so the two must change
// together; upload_menu_choice then fills in the current slot. upload_patch settles the slot,
// refuses targets outside the writable banks and asks the user. A yes leads to upload_edit_buffer
// for one slot, or to upload_multiple for a bank, a list of entries or everything. Menu, dialogs
// and job answer through callbacks that hold a SafePointer, because the bar may be deleted before
// they run.
juce::PopupMenu Presets_UI::build_upload_menu()
{
    juce::PopupMenu menu;
    const auto label = current_slot_label();
    // Id 1 carries no slot number; upload_menu_choice looks up the current slot once the entry is
    // chosen.
    menu.addItem(1, label, current_slot() >= 0);
    menu.addSeparator();
    juce::PopupMenu slots;
    if (presets != nullptr)
    {
        const int per = has_banks ? presets_per_bank : presets->size();
        // Without banks the loop runs once over the whole list, and its items go straight into the
        // slots sub-menu.
        for (int b = 0; b < (has_banks ? num_banks : 1); ++b)
        {
            juce::PopupMenu bank_menu;
            // The id is 100000 plus the memory index: slot 44 of bank 2 with 128 presets per bank
            // gives 100300. The second bound ends a last bank that is only partly filled.
            for (int i = 0; i < per && b * per + i < presets->size(); ++i)
                (has_banks ? bank_menu : slots).addItem(100000 + b * per + i, presets->get_slot_label(b * per + i, {}));
            if (has_banks)
                slots.addSubMenu("Bank " + presets->get_bank_name(b), bank_menu);
        }
    }
    // The edit uploaded into another slot: the sub-menu is named for that, not after the current
    // slot (whose label is the entry above it).
    menu.addSubMenu("To Slot", slots);
    menu.addSeparator();
    menu.addItem(2, "All");
    if (has_banks && presets != nullptr)
    {
        menu.addSeparator();
        for (int i = 0; i < num_banks; ++i)
        {
            juce::PopupMenu targets;
            // Source bank i and target bank j share one id: i = 2 and j = 1 give 301. The target
            // has two decimal digits, so j must stay below 100, and the sum must stay below
            // 100000, where the slot ids begin.
            for (int j = 0; j < num_banks; ++j)
                targets.addItem(100 * (i + 1) + j, "To Bank " + presets->get_bank_name(j));
            menu.addSubMenu("Bank " + presets->get_bank_name(i), targets);
        }
    }
    return menu;
}

// The slot range is tested before the bank range, because a slot id would pass the test for bank
// ids as well. Id 1 succeeds with the request left at its defaults. Id 0, which JUCE passes for a
// dismissed menu, and ids 3 to 99 answer false.
bool Presets_UI::upload_request_for(int id, Upload_Request& request) const
{
    request = {};
    if (id <= 0 || presets == nullptr)
        return false;
    // The lower limit of 1 keeps an empty preset list from causing a division by zero below.
    const int per = juce::jmax(1, presets->get_num_banks() > 1 ? presets->size() / presets->get_num_banks() : presets->size());
    if (id == 2)
        request.all = true;
    else if (id >= 100000)
    {
        // Undoes the menu's sum: 100300 with 128 presets per bank gives slot 44 in bank 2. With a
        // single bank the divisor is the list size, so the bank comes out as 0.
        request.slot = (id - 100000) % per;
        request.target_bank = (id - 100000) / per;
    }
    else if (id >= 100)
    {
        request.source_bank = id / 100 - 1;
        // A bank sent to itself gets target -1, meaning no other bank: 302 is bank 2 onto bank 2
        // and gives -1, while 301 gives target 1.
        request.target_bank = id / 100 == id % 100 + 1 ? -1 : id % 100;
    }
    else if (id != 1)
        return false;
    return true;
}

void Presets_UI::upload_popup_menu()
{
    juce::Component::SafePointer<Presets_UI> safe(this);
    qvr_platform::dialogs().show_menu(build_upload_menu(),
                                      [safe](int id)
                                      {
                                          Upload_Request request;
                                          if (safe != nullptr && safe->upload_request_for(id, request))
                                              safe->upload_menu_choice(request);
                                      });
}

void Presets_UI::upload_menu_choice(const Upload_Request& r)
{
    if (r.all || r.source_bank != -1)
    {
        upload_patch(r.all, r.slot, r.source_bank, r.target_bank, {});
        return;
    }
    int slot = r.slot, target = r.target_bank;
    // Splits the memory index of the current slot: 300 with 128 presets per bank becomes slot 44
    // in bank 2. With no current slot the -1 is passed on, and upload_patch takes the slot from
    // its combo box.
    if (slot == -1 && current_slot() >= 0)
    {
        slot = has_banks ? current_slot() % presets_per_bank : current_slot();
        target = has_banks ? current_slot() / presets_per_bank : -1;
    }
    upload_patch(false, slot, -1, target, {});
}

// The scope is decided in a fixed order: all, then a non-empty entries list, then source_bank;
// otherwise the edit buffer goes to one slot. The entries are memory indices across the banks, not
// slots within one.
void Presets_UI::upload_patch(bool all, int slot, int source_bank, int target_bank, const std::vector<int>& entries)
{
    if (presets == nullptr)
        return;
    const auto list = presets->get_list_name();
    const auto label = all ? "All " + list
                           : entries.empty() ? "Bank " + presets->get_bank_name(source_bank)
                                             : juce::String((int)entries.size()) + " " + list;
    const auto target_text = all ? label.toLowerCase() : label;
    // Recorded before the combo box fills in slot, because upload_slot_text reads the combo box's
    // text when no slot was passed in.
    const bool slot_given = slot != -1;
    if (slot == -1)
        slot = upload_preset_combo.getSelectedItemIndex();
    const bool multi = all || source_bank != -1 || !entries.empty();
    if (!multi && slot < 0)
        return; // no slot chosen: nothing to upload into

    // Every memory index the upload would write must lie in the writable banks.
    if (has_banks && writable_banks != -1 && presets_per_bank > 0)
    {
        // A single target past the limit refuses the whole upload, including the part meant for
        // writable banks. With writable_banks = 2 and num_banks = 4, an upload of all collects 0
        // to 3 and is refused at 2; entry 300 with 128 presets per bank counts as bank 2 and is
        // refused too.
        std::vector<int> targets;
        if (all)
            for (int b = 0; b < num_banks; ++b)
                targets.push_back(b);
        else if (!entries.empty())
            for (int e : entries)
                targets.push_back(e / presets_per_bank);
        else if (multi)
            targets.push_back(target_bank != -1 ? target_bank : source_bank);
        else
            targets.push_back(target_bank != -1 ? target_bank : upload_bank_combo.getSelectedItemIndex());
        for (int t : targets)
            if (t >= writable_banks)
            {
                qvr_platform::dialogs().show_message(
                    juce::MessageBoxIconType::WarningIcon, "Upload",
                    "Only banks " + presets->get_bank_name(0) + " to " + presets->get_bank_name(writable_banks - 1) +
                        " are writable on " + synth_name(),
                    {}, {});
                return;
            }
    }

    juce::Component::SafePointer<Presets_UI> safe(this);
    const auto synth = synth_name();
    if (!multi)
    {
        const auto title = "Upload " + presets->get_item_name();
        const auto message = "Continuing will upload and overwrite " + upload_slot_text(slot, target_bank, slot_given) +
                             " on " + synth + " with the current contents of the edit buffer. Do you wish to proceed?";
        // Captures by value, since the answer may arrive after upload_patch has returned.
        // target_bank may still be -1 here; upload_edit_buffer resolves it.
        auto go = [safe, slot, target_bank](bool burn)
        {
            if (safe != nullptr)
                safe->upload_edit_buffer(slot, target_bank, burn);
        };
        if (options.offer_burn)
            qvr_platform::dialogs().ask_choice(juce::MessageBoxIconType::QuestionIcon, title, message,
                                               {"Upload", "Upload & Burn", "Cancel"},
                                               [go](int button)
                                               {
                                                   // Buttons count from 0 in the order listed, so 1
                                                   // asks for the burn; any other answer sends nothing.
                                                   if (button == 0 || button == 1)
                                                       go(button == 1);
                                               });
        else
            qvr_platform::dialogs().ask_ok_cancel(juce::MessageBoxIconType::QuestionIcon, title, message, "Upload",
                                                  "Cancel",
                                                  [go](bool ok)
                                                  {
                                                      if (ok)
                                                          go(false);
                                                  });
        return;
    }
    // A source bank named as its own target counts as a plain bank upload, and -1 is passed on as
    // its target.
    const bool bank_to_bank = source_bank != -1 && target_bank != -1 && target_bank != source_bank;
    const int target = bank_to_bank ? target_bank : -1;
    const auto text = bank_to_bank ? "Bank " + presets->get_bank_name(target_bank) + " with " + label : target_text;
    const auto title = "Upload " + label;
    // upload_multiple has no flag for everything: an upload of all relies on source_bank being -1
    // and entries being empty.
    auto go = [safe, source_bank, target, entries](bool burn)
    {
        if (safe != nullptr)
            safe->upload_multiple(source_bank, target, entries, burn);
    };
    if (options.offer_burn)
        qvr_platform::dialogs().ask_choice(
            juce::MessageBoxIconType::QuestionIcon, title,
            "Continuing will upload and overwrite " + text + " on " + synth + "\nDo you wish to proceed?",
            {"Upload", "Upload & Burn", "Cancel"},
            [go](int button)
            {
                if (button == 0 || button == 1)
                    go(button == 1);
            });
    else
        qvr_platform::dialogs().ask_ok_cancel(
            juce::MessageBoxIconType::QuestionIcon, title,
            "Continuing will upload and overwrite " + text + " on " + synth + "\n\nDo you wish to proceed?", "Upload",
            "Cancel",
            [go](bool ok)
            {
                if (ok)
                    go(false);
            });
}

juce::String Presets_UI::upload_slot_text(int slot, int target_bank, bool slot_given) const
{
    if (presets == nullptr)
        return {};
    int bank = has_banks ? (target_bank != -1 ? target_bank : upload_bank_combo.getSelectedItemIndex()) : -1;
    int number = slot;
    if (!slot_given)
    {
        // The combo box shows the number with the offset added, so it is taken off again to get
        // the slot within the bank. With offset 1, the text "5" in bank 2 of 128 presets gives
        // index 2 * 128 + 4 = 260.
        number = upload_preset_combo.getText().getIntValue();
        if (has_banks)
            number -= options.slot_number_offset;
    }
    const int index = has_banks ? juce::jmax(0, bank) * presets_per_bank + number : number;
    if (index >= 0 && index < presets->size())
        return presets->get_slot_label(index, {});
    return presets->get_bank_slot_text(bank, number, has_banks);
}

void Presets_UI::upload_edit_buffer(int slot, int target_bank, bool burn)
{
    if (presets == nullptr || midi == nullptr || slot < 0)
        return;
    if (options.tables)
    {
        // Tables are sent from the current slot rather than from the edit buffer, so without a
        // current slot nothing goes out.
        if (current_slot() >= 0)
            midi->get_tuning_dumps().send_tuning_table(current_slot(), slot, true);
        return;
    }
    juce::ignoreUnused(burn); // this synthesizer stores every upload; there is no separate burn
    auto* edit = presets->get_work_preset(0);
    if (edit == nullptr)
        return;
    // The edit image is completed in place before it is sent: the capture, the preset list, the
    // GUI data and the name all have to precede the upload call. The sync step further down copies
    // from this same image.
    edit->capture_live_values(store_part);
    if (auto* current = preset_at(current_slot()))
        qvr_midi::copy_preset_list(*edit, *current);
    if (app != nullptr)
        if (auto* gui = app->get_main_gui())
            gui->store_gui_data(edit);
    // The name goes into the image's name field: printable ASCII, padded by the format.
    edit->set_name(legal_name(get_current_name(), max_name_length()), true);
    if (target_bank == -1)
        target_bank = has_banks ? upload_bank_combo.getSelectedItemIndex() : 0;
    // The index counts across all banks: slot 44 in bank 2 of 128 presets is 300. A combo box
    // without a selection gives -1, which is raised to bank 0.
    const int index = has_banks ? slot + juce::jmax(0, target_bank) * presets_per_bank : slot;
    if (!midi->upload(edit, part, has_banks ? juce::jmax(0, target_bank) : 0, has_banks ? slot : index))
    {
        qvr_platform::dialogs().show_message(juce::MessageBoxIconType::WarningIcon, "Upload " + presets->get_item_name(),
                                             "Failed to upload the edit buffer to " + synth_name(), {}, {});
        // Leaving here keeps the stored slot as it was when the transfer fails.
        return;
    }
    if (setting("sync_editor_on_upload"))
        if (auto* stored = presets->get_preset(index, false, true, false))
        {
            stored->copy_from(*edit, false);
            qvr_midi::copy_preset_list(*stored, *edit);
            stored->set_name(legal_name(get_current_name(), max_name_length()), true);
            save_slot(index);
            // The edited marks are refreshed only when the overwritten slot is the current one;
            // the names are refreshed for any slot.
            if (index == current_slot())
                refresh_edited_marks();
            update_preset_names(numbered_names);
        }
}

void Presets_UI::upload_multiple(int source_bank, int target_bank, const std::vector<int>& entries, bool burn)
{
    if (presets == nullptr)
        return;
    using Cmd = BulkPresetJob::Cmd;
    // Four banks of 128 presets give 128 for a source bank and 512 without one; a list of entries
    // replaces the count with its own length.
    int n = has_banks && source_bank != -1 ? presets_per_bank : presets->size();
    // Tables take precedence over burn, so burn has no effect on a tuning upload.
    const Cmd command = options.tables ? Cmd::send_tuning : burn ? Cmd::upload_burn : Cmd::upload;
    std::unique_ptr<BulkPresetJob> job;
    if (entries.empty())
        job = std::make_unique<BulkPresetJob>(app, midi, presets, command, n, part, source_bank, target_bank);
    else
    {
        n = (int)entries.size();
        job = std::make_unique<BulkPresetJob>(app, midi, presets, command, part, entries);
    }
    juce::Component::SafePointer<Presets_UI> safe(this);
    launch(std::move(job), "Uploading patches (" + juce::String(n) + ")",
           [safe](bool success, Cmd, const juce::String&)
           {
               if (safe == nullptr)
                   return;
               if (!success)
               {
                   const auto list = safe->presets->get_list_name();
                   qvr_platform::dialogs().show_message(juce::MessageBoxIconType::WarningIcon, "Upload " + list,
                                                        "Failed to upload all " + list + " to " + safe->synth_name(),
                                                        {}, {});
               }
               // Runs after a failure as well as after a success.
               safe->update_preset_names(safe->numbered_names);
           });
}

} // namespace qvr_gui
