// The presets bar's store and name flows: the Store menu, the name dialog, storing into another
// slot under the current name and the rename dialog offered to other components.
#include "browser/Presets_UI.h"

#include "core/AppState.h"
#include "core/Layout.h"
#include "platform/Dialogs.h"
#include "presets/Presets.h"
#include "window/MainGUI_Base.h"
#include "window/SynthMain_Base.h"

namespace qvr_gui
{

juce::String Presets_UI::legal_name(const juce::String& text, int max_length)
{
    // The name travels in 7-bit SysEx images and in file names: printable ASCII only.
    juce::String out;
    for (auto c : text)
        if (c >= 0x20 && c <= 0x7e)
            out += juce::String::charToString(c);
    return out.substring(0, juce::jmax(0, max_length)).trimEnd();
}

int Presets_UI::max_name_length() const
{
    return 16;
}

juce::String Presets_UI::offered_name() const
{
    if (window_link != nullptr && !options.tables)
        if (auto* page = dynamic_cast<SynthMain_Base*>(window_link->get_synth_page(-1)))
        {
            const auto edited = page->patch_name_editor.getText();
            if (edited.isNotEmpty() && edited != current_name)
                return edited;
        }
    return current_name;
}

juce::PopupMenu Presets_UI::build_store_menu(const juce::String& offered)
{
    juce::PopupMenu menu;
    const bool has_current = presets != nullptr && current_index >= 0 && current_index < presets->size();
    menu.addItem(1, "Store: " + (has_current ? presets->get_slot_label(current_index, offered) : current_slot_label()),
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
            for (int i = 0; i < per && b * per + i < presets->size(); ++i)
                bank_menu.addItem(100 + b * per + i, presets->get_slot_label(b * per + i, {}));
            menu.addSubMenu(has_banks ? "Bank " + presets->get_bank_name(b) : presets->get_list_name(), bank_menu);
        }
    }
    return menu;
}

void Presets_UI::store_menu_result(int id, const juce::String& offered)
{
    if (id == 0)
        return; // Store To mode, when on, stays: the preset combo takes the target
    if (in_store_to_mode())
        leave_store_to_mode();
    if (id >= 100000)
        store_preset(id - 100000, true);
    else if (id >= 100)
        store_preset(id - 100, false);
    else if (id == 1)
        store_edit_buffer(offered, -1, false);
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
                            auto* p = safe->preset_at(safe->current_index);
                            if (p == nullptr || name.isEmpty())
                                return;
                            p->set_name(name, true);
                            safe->current_name = name;
                            safe->update_preset_name(name, safe->current_index);
                            safe->save_slot(safe->current_index);
                        });
    }
    if (auto* t = table(); t != nullptr && !options.tables)
        t->update_dirty_state(true, nullptr);
}

void Presets_UI::store_popup_menu()
{
    const auto offered = window_link != nullptr ? offered_name() : current_name;
    juce::Component::SafePointer<Presets_UI> safe(this);
    build_store_menu(offered).showMenuAsync(juce::PopupMenu::Options(),
                                            [safe, offered](int id)
                                            {
                                                if (safe != nullptr)
                                                    safe->store_menu_result(id, offered);
                                            });
}

void Presets_UI::store_preset(int index, bool to_user_store)
{
    if (presets == nullptr)
        return;
    auto title = "Store " + presets->get_item_name();
    if (index != -1)
    {
        auto* p = preset_at(index);
        if (p == nullptr)
            return;
        title << " " << (has_banks ? presets->get_slot_label(index, "x").upToFirstOccurrenceOf(":", false, false)
                                   : p->get_number_label(-1, true));
    }
    const int limit = max_name_length();
    juce::Component::SafePointer<Presets_UI> safe(this);
    qvr_platform::dialogs().ask_text(
        title, "Please enter name", "Patchname", offered_name().substring(0, limit), "Ok", "Cancel",
        [safe, index, to_user_store, limit](int result, juce::String text)
        {
            if (safe == nullptr || result != 1)
                return;
            const auto name = legal_name(text, limit);
            if (name.isEmpty())
                return; // nothing printable was typed: the slot keeps its name
            auto& bar = *safe;
            bar.store_edit_buffer(name, index, to_user_store);
            if (index != -1 && !to_user_store)
            {
                bar.current_index = index;
                bar.current_name = name;
                bar.show_preset_index(index);
            }
            if (bar.preset_listener != nullptr)
                bar.preset_listener->preset_changed(bar.part, bar.current_index, bar.current_name, false, false);
            if (auto* t = bar.table(); t != nullptr && !bar.options.tables)
                t->update_dirty_state(true, nullptr);
        });
}

void Presets_UI::store_current_to(int index, bool to_user_store)
{
    auto* current = preset_at(current_index);
    if (current == nullptr || preset_at(index) == nullptr)
    {
        leave_store_to_mode(); // nothing to store: the combos show the current preset again
        return;
    }
    store_edit_buffer(current->get_name(), index, to_user_store);
    current_index = index;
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
    if (has_banks && presets_per_bank > 0 && current_index >= 0 && current_bank != current_index / presets_per_bank)
    {
        current_bank = current_index / presets_per_bank;
        banks_combo.setSelectedItemIndex(current_bank, juce::dontSendNotification);
        update_preset_names(numbered_names);
    }
}

void Presets_UI::get_preset_name(const juce::String& title, int max_length,
                                 std::function<void(const juce::String&)> on_name)
{
    if (!on_name)
        return;
    qvr_platform::dialogs().ask_text(title, qvr_audio_app::Layout::phone.load() ? juce::String() : "Please enter new name",
                                     "Name", current_name, "Ok", "Cancel",
                                     [on_name, max_length](int result, juce::String text)
                                     {
                                         if (result == 1)
                                             on_name(legal_name(text, max_length));
                                     });
}

} // namespace qvr_gui
