// The presets bar's store and name flows: the Store menu, the name dialog, storing into another
// slot under the current name and the rename dialog offered to other components.
#include "browser/Presets_UI.h"

#include "browser/PresetBrowser.h"
#include "core/AppState.h"
#include "core/Layout.h"
#include "midi/MIDIProcessor.h"
#include "midi/mts/TuningTable.h"
#include "platform/Dialogs.h"
#include "presets/Presets.h"
#include "window/MainGUI_Base.h"
#include "window/SynthMain_Base.h"

namespace qvr_gui
{

// Turns a choice in the Store menu, or a target slot, into a stored or renamed preset. The menu's
// item ids carry the target slot to the result handler, which stores into the current slot at once
// and asks for a name before storing elsewhere or renaming. Names from the dialogs are reduced to
// legal characters before use. Dialog and menu callbacks hold a safe pointer, as the bar may be
// gone when the answer comes. The old name is read before a store or rename replaces it, because
// sending the new name needs both.
juce::String Presets_UI::legal_name(const juce::String& text, int max_length)
{
    // The name travels in 7-bit SysEx images and in file names: printable ASCII only.
    juce::String out;
    for (auto c : text)
        if (c >= 0x20 && c <= 0x7e)
            out += juce::String::charToString(c);
    // The trim follows the cut, since cutting can leave a space at the end: "Pad One" with a limit
    // of 4 becomes "Pad ", then "Pad". Text of spaces alone, or a limit of zero or less, gives an
    // empty name, so callers must check for it.
    return out.substring(0, juce::jmax(0, max_length)).trimEnd();
}

int Presets_UI::max_name_length() const
{
    constexpr int fallback = qvr_midi::TuningData::TuningTable::name_length; // 16, as the patch name
    if (options.tables || midi == nullptr)
        return fallback;
    auto* sysex = midi->get_sysex_processor();
    if (sysex == nullptr)
        return fallback;
    // Held until the function returns, so the format is looked up and its length read under the
    // same lock.
    auto lock = sysex->lock_formats();
    const auto* format = sysex->get_formats().get_sysex_format(part, store_part);
    // A length of zero would make legal_name cut every name to nothing, so it takes the fallback
    // too.
    return format != nullptr && format->name_length > 0 ? format->name_length : fallback;
}

qvr_midi::Presets* Presets_UI::get_user_store() const
{
    auto* browser = get_user_bank_browser();
    return browser != nullptr && !options.tables ? browser->get_user_store() : nullptr;
}

// Looks in the side panel first, then at the Organiser page; a page of another type counts as
// absent. The user store and its file writing both come through here, so they use the same
// browser. Callers must expect null.
PresetBrowser* Presets_UI::get_user_bank_browser() const
{
    if (window_link == nullptr || options.tables)
        return nullptr;
    if (auto* panel = window_link->get_side_panel())
        if (auto* browser = dynamic_cast<PresetBrowser*>(panel->get_page("Browser")))
            return browser;
    return dynamic_cast<PresetBrowser*>(window_link->get_place_page("Organiser"));
}

void Presets_UI::write_user_bank()
{
    // The list writes the store into the file of the bank it shows (its "Path").
    if (auto* browser = get_user_bank_browser())
        browser->get_left_list().store_user_bank(false);
}

// Text typed into the synth page's name field wins over the current name: with "Pad" current and
// "Pad 2" in the field, "Pad 2" is offered. An empty field falls back to "Pad".
juce::String Presets_UI::offered_name() const
{
    if (window_link != nullptr && !options.tables)
        if (auto* page = dynamic_cast<SynthMain_Base*>(window_link->get_synth_page(-1)))
        {
            const auto edited = page->patch_name_editor.getText();
            if (edited.isNotEmpty() && edited != get_current_name())
                return edited;
        }
    return get_current_name();
}

// Slot ids are 100 plus the slot index, and user slots count from user_store_base_id. With 128
// slots per bank, slot 5 of bank index 2 gets id 361, which store_menu_result turns back into slot
// 261. Any change to the numbering must be made in both places.
juce::PopupMenu Presets_UI::build_store_menu(const juce::String& offered)
{
    juce::PopupMenu menu;
    const int current = current_slot();
    const bool has_current = current >= 0;
    menu.addItem(1,
                 "Store: " + (has_current ? presets->get_slot_label(current, offered) : current_slot_label()),
                 has_current);
    menu.addSeparator();
    menu.addItem(3, "Rename", has_current);
    menu.addSeparator();
    if (presets != nullptr)
    {
        const int per = has_banks ? presets_per_bank : presets->size();
        for (int b = 0; b < (has_banks ? num_banks : 1); ++b)
        {
            juce::PopupMenu bank_menu;
            // The second condition ends a partly filled last bank at the store's end: 300 slots in
            // banks of 128 leave 44 in the third.
            for (int i = 0; i < per && b * per + i < presets->size(); ++i)
                bank_menu.addItem(100 + b * per + i, presets->get_slot_label(b * per + i, {}));
            menu.addSubMenu(has_banks ? "Bank " + presets->get_bank_name(b) : presets->get_list_name(), bank_menu);
        }
    }
    // The user bank of the window's browser (its first bank), on the main window's bar only.
    if (auto* user = get_user_store())
    {
        juce::PopupMenu user_menu;
        // At least one slot is taken when the bank size is zero, but not more than the store
        // holds. Being the first bank, its entry number is also the slot index.
        const int first_bank = juce::jmin(user->size(), juce::jmax(1, user->get_per_bank()));
        for (int i = 0; i < first_bank; ++i)
            user_menu.addItem(user_store_base_id + i, user->get_slot_label(i, {}));
        menu.addSubMenu("User", user_menu);
    }
    return menu;
}

void Presets_UI::store_menu_result(int id, const juce::String& offered)
{
    if (id == 0)
        return; // Store To mode, when on, stays: the preset combo takes the target
    if (in_store_to_mode())
        leave_store_to_mode();
    // Tested before the 100 range, which user ids would also satisfy.
    if (id >= user_store_base_id)
        store_preset(id - user_store_base_id, true);
    else if (id >= 100)
        store_preset(id - 100, false);
    else if (id == 1)
    {
        // Read first, because a successful store replaces the current name.
        const auto old_name = offered_name();
        if (store_edit_buffer(offered, -1, false))
            send_new_name(old_name);
    }
    else if (id == 3)
    {
        // A rename names the current slot's preset; the stored patch keeps its values.
        juce::Component::SafePointer<Presets_UI> safe(this);
        get_preset_name("Rename " + (presets != nullptr ? presets->get_item_name() : juce::String("Patch")),
                        max_name_length(),
                        [safe](const juce::String& name)
                        {
                            if (safe == nullptr || safe->presets == nullptr)
                                return;
                            // The slot is looked up when the dialog is answered, so the rename
                            // applies to whichever preset is current then.
                            auto* p = safe->preset_at(safe->current_slot());
                            if (p == nullptr || name.isEmpty())
                                return;
                            const auto old_name = safe->offered_name();
                            // The entry takes its name before save_slot, so that the save works
                            // from the renamed entry.
                            p->set_name(name, true);
                            safe->set_current_name(name);
                            safe->update_preset_name(name, safe->current_slot());
                            safe->save_slot(safe->current_slot());
                            // The window's name field shows the new name; the edit buffer's
                            // own state (edited or not) stays what it was.
                            if (safe->preset_listener != nullptr)
                            {
                                auto* t = safe->table();
                                safe->preset_listener->preset_changed(safe->part, safe->current_slot(), name,
                                                                      false, t != nullptr && t->is_edited());
                            }
                            safe->send_new_name(old_name);
                        });
    }
    refresh_edited_marks();
}

void Presets_UI::store_popup_menu()
{
    // Worked out once, so the name shown in the menu is the one stored when its Store item is
    // picked.
    const auto offered = window_link != nullptr ? offered_name() : get_current_name();
    juce::Component::SafePointer<Presets_UI> safe(this);
    qvr_platform::dialogs().show_menu(build_store_menu(offered),
                                      [safe, offered](int id)
                                      {
                                          if (safe != nullptr)
                                              safe->store_menu_result(id, offered);
                                      });
}

// An index of -1 stands for the current slot and adds no number to the title. An index outside the
// store ends here, before a dialog opens.
void Presets_UI::store_preset(int index, bool to_user_store)
{
    to_user_store = to_user_store && !options.tables;
    auto* target_store = to_user_store ? get_user_store() : presets;
    if (target_store == nullptr)
        return;
    auto title = "Store " + target_store->get_item_name();
    if (index != -1)
    {
        auto* p = index >= 0 && index < target_store->size() ? target_store->get_preset(index, false, true, false)
                                                             : nullptr;
        if (p == nullptr)
            return;
        // Only the part of the label before the colon is used, so the "x" passed as a name stays
        // out of the title.
        title << " "
              << (has_banks && !to_user_store
                      ? target_store->get_slot_label(index, "x").upToFirstOccurrenceOf(":", false, false)
                      : p->get_number_label(-1, true));
    }
    const int limit = max_name_length();
    juce::Component::SafePointer<Presets_UI> safe(this);
    qvr_platform::dialogs().ask_name(
        title, "Please enter name", "Patchname", legal_name(offered_name(), limit), limit, "Ok", "Cancel",
        [safe, index, to_user_store, limit](int result, juce::String text)
        {
            if (safe == nullptr || result != 1)
                return;
            const auto name = legal_name(text, limit);
            if (name.isEmpty())
                return; // nothing printable was typed: the slot keeps its name
            auto& bar = *safe;
            const auto old_name = bar.offered_name();
            if (!bar.store_edit_buffer(name, index, to_user_store) || to_user_store)
                return; // the bar's current preset and its name stay (a user entry, or not stored)
            if (index != -1)
            {
                bar.set_current_slot(index);
                // Set again after the store: relisting the names there, while the old slot was
                // still current, can put that slot's name back as the current one.
                bar.set_current_name(name);
                bar.show_preset_index(index);
            }
            if (bar.preset_listener != nullptr)
                bar.preset_listener->preset_changed(bar.part, bar.current_slot(), bar.get_current_name(),
                                                    false, false);
            bar.send_new_name(old_name);
            bar.refresh_edited_marks();
        });
}

// Stores without a dialog, under the name of the current slot's entry rather than text typed in
// the name field.
void Presets_UI::store_current_to(int index, bool to_user_store)
{
    auto* current = preset_at(current_slot());
    if (current == nullptr || preset_at(index) == nullptr)
    {
        leave_store_to_mode(); // nothing to store: the combos show the current preset again
        return;
    }
    if (!store_edit_buffer(current->get_name(), index, to_user_store))
    {
        leave_store_to_mode(); // not stored: the combos show the current preset again
        return;
    }
    // Must precede the relisting, which takes the current name and the combo's selection from the
    // current slot.
    set_current_slot(index);
    update_preset_names(numbered_names);
    store_to_button->setToggleState(false, juce::dontSendNotification);
}

bool Presets_UI::in_store_to_mode() const
{
    return store_to_button != nullptr && store_to_button->getToggleState();
}

void Presets_UI::leave_store_to_mode()
{
    store_to_button->setToggleState(false, juce::dontSendNotification);
    // A bank shown for choosing a target gives way to the current preset's bank again.
    const int current = current_slot();
    if (has_banks && presets_per_bank > 0 && current >= 0 && current_bank != current / presets_per_bank)
    {
        current_bank = current / presets_per_bank;
        // Set before the names are listed, because update_preset_names prefers this combo's
        // selection to current_bank. With 128 per bank and slot 130 current, a shown bank 3 goes
        // back to bank 1.
        banks_combo.setSelectedItemIndex(current_bank, juce::dontSendNotification);
        update_preset_names(numbered_names);
    }
}

// Cancelling leaves on_name uncalled. Ok can pass an empty string when nothing printable was
// typed, so the receiver must check, and must also guard its own lifetime.
void Presets_UI::get_preset_name(const juce::String& title, int max_length,
                                 std::function<void(const juce::String&)> on_name)
{
    if (!on_name)
        return;
    const auto message = qvr_audio_app::Layout::phone.load() ? juce::String() : juce::String("Please enter new name");
    qvr_platform::dialogs().ask_name(title, message, "Name", get_current_name(), max_length, "Ok", "Cancel",
                                     [on_name, max_length](int result, juce::String text)
                                     {
                                         if (result == 1)
                                             on_name(legal_name(text, max_length));
                                     });
}

} // namespace qvr_gui
