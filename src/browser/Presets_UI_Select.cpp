// The presets bar's selection: applying and sending a preset, the combos and their names,
// stepping across banks, the discard prompt and writing the edit buffer into a slot.
#include "browser/Presets_UI.h"

#include "browser/PresetViewer.h"

#include "core/AppState.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "midi/MIDIProcessor.h"
#include "midi/VMacro.h"
#include "pages/UIComponent_Section.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "platform/Dialogs.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "window/MainGUI_Base.h"

#include <atomic>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace qvr_gui
{

namespace
{
/** A slot's entry and the parameters' stored values (the reference of the edited marks) as they
    were before a store, to be given back when the store cannot be written. */
class Slot_Before_Store
{
public:
    Slot_Before_Store(qvr_midi::Preset& entry, qvr_midi::Parameters* table, qvr_midi::MIDIProcessor* midi)
        : name(entry.get_name()), values("Patch")
    {
        entry.save_xml(values);
        if (table != nullptr)
            for (auto* p : table->get_parameter_list())
                stored.push_back(p != nullptr ? std::pair{p->get_stored_value(), p->get_stored_text()}
                                              : std::pair{0, juce::String()});
        for (int i = 0; midi != nullptr && i < 8; ++i)
            if (const auto* record = midi->get_vmacro(i))
                stored_names.add(record->stored_name);
    }

    void give_back(qvr_midi::Preset& entry, qvr_midi::Parameters* table, qvr_midi::MIDIProcessor* midi) const
    {
        for (int i = 0; midi != nullptr && i < stored_names.size(); ++i)
            if (auto* record = midi->get_vmacro(i))
                record->stored_name = stored_names[i];
        entry.reset_values(name);
        entry.load_xml(values);
        entry.set_name(name, true);
        if (table == nullptr)
            return;
        const auto& list = table->get_parameter_list();
        for (size_t i = 0; i < list.size() && i < stored.size(); ++i)
            if (auto* p = list[i])
            {
                p->stored_value = stored[i].first;
                p->stored_text.set(stored[i].second);
            }
        table->update_dirty_state(true, nullptr);
    }

private:
    juce::String name;
    juce::XmlElement values;
    std::vector<std::pair<int, juce::String>> stored;
    /** The D-Ozaras' names as the slot's patch held them. */
    juce::StringArray stored_names;
};
} // namespace
namespace
{
/** Set while a discard prompt of any bar is open. */
std::atomic<bool> discard_prompt_open{false};
} // namespace

bool Presets_UI::is_discard_prompt_open() noexcept
{
    return discard_prompt_open.load();
}

void Presets_UI::select_preset(int index, bool send, bool value, bool show)
{
    if (index == -1)
        index = current_slot();
    auto* p = preset_at(index);
    if (p == nullptr)
        return; // no current preset, or an index outside the store
    set_current_slot(index);
    selecting = true;
    if (window_link != nullptr)
        for (auto* section : window_link->sections)
            section->process_ab(false, true);
    p = presets->get_preset(index, true, true, false);
    if (is_multi(p))
    {
        apply_multi(*p, send, value);
        finish_selection(show);
        return;
    }
    patch_num_label.setText(juce::String(index + 1), juce::dontSendNotification);

    qvr_midi::Preset::LoadOptions load;
    load.force = value;
    load.reset_preset_val = true;
    p->load_gui(store_part, preset_listener, load);
    if (!options.tables)
    {
        p->load_vmacros();
        if (window_link != nullptr)
            window_link->show_vmacro_assignments();
    }
    set_current_name(p->get_name());
    // Sent once, and only when asked: an apply without sending leaves the synthesizer alone.
    if (send && midi != nullptr)
    {
        if (options.tables)
            midi->get_tuning_dumps().send_tuning_table(index, -1, false);
        else
            midi->send_preset(p, part, store_part);
    }
    // The pages that keep data of a preset show the new one's before the dirty state is taken.
    if (!options.tables && window_link != nullptr)
        window_link->preset_loaded(*p);
    if (!options.tables)
        if (auto* t = table())
        {
            t->refresh_controls(true);
            t->update_dirty_state(true, nullptr);
        }
    finish_selection(show);
}

void Presets_UI::apply_multi(qvr_midi::Preset& p, bool send, bool value)
{
    // A part of a multi: applied to its multi part with no listener, and sent through the
    // parameter table, which loads the whole image.
    qvr_midi::Preset::LoadOptions load;
    load.force = value;
    load.reset_preset_val = true;
    p.load_gui(multi_apply_part(), nullptr, load);
    set_current_name(p.get_name());
    auto* t = table();
    if (send && t != nullptr)
    {
        p.encode_sysex(0, false);
        t->load_from_preset(&p, part, multi_part, true);
    }
    // What a load into the edit buffer refreshes: the dirty state (told), the controls and the
    // names every presets bar shows.
    if (t != nullptr)
    {
        t->refresh_controls(true);
        t->update_dirty_state(true, nullptr);
    }
    if (window_link != nullptr)
        window_link->send_preset_names();
}

void Presets_UI::finish_selection(bool show)
{
    if (show)
        show_preset_index(-1);
    upload_preset_combo.setSelectedItemIndex(names_combo.getSelectedItemIndex(), juce::dontSendNotification);
    if (has_banks)
        upload_bank_combo.setSelectedItemIndex(banks_combo.getSelectedItemIndex(), juce::dontSendNotification);
    selecting = false;
    // What belonged to the previous edit buffer: a Map button's pick still waiting for its
    // control, and the randomiser's Undo.
    if (window_link != nullptr && !options.tables)
    {
        window_link->end_pending_mappings();
        if (auto* randomiser = window_link->get_randomiser())
            randomiser->forget_undo();
    }
}

void Presets_UI::set_selected_preset(int index, bool send, bool refresh)
{
    if (index == -1)
        index = current_slot();
    if (presets == nullptr || index < 0 || index >= presets->size())
        return;
    juce::Component::SafePointer<Presets_UI> safe(this);
    juce::MessageManager::callAsync(
        [safe, index, send]
        {
            if (safe == nullptr)
                return;
            if (!send)
                safe->select_combos(index, false);
            safe->select_preset(index, send, false, send);
        });
    if (refresh)
        postCommandMessage(1);
}

void Presets_UI::select_combos(int index, bool)
{
    // The combos follow the index without running their reactions: the preset is applied once.
    if (has_banks && presets_per_bank > 0)
    {
        const int bank = index / presets_per_bank;
        banks_combo.setSelectedItemIndex(bank, juce::dontSendNotification);
        if (bank != current_bank)
        {
            current_bank = bank;
            update_preset_names(true);
        }
        names_combo.setSelectedItemIndex(index % presets_per_bank, juce::dontSendNotification);
    }
    else
        names_combo.setSelectedItemIndex(index, juce::dontSendNotification);
}

void Presets_UI::show_preset_index(int index)
{
    if (index == -1)
        index = current_slot();
    if (index < 0)
        return;
    if (has_banks && presets_per_bank > 0)
    {
        const int bank = index / presets_per_bank;
        if (bank != current_bank)
        {
            current_bank = bank;
            banks_combo.setSelectedItemIndex(bank, juce::dontSendNotification);
            update_preset_names(true);
        }
        index %= presets_per_bank;
    }
    names_combo.setSelectedItemIndex(index, juce::dontSendNotification);
}

void Presets_UI::set_preset_combo(int entry)
{
    if (entry != -1)
        names_combo.setSelectedItemIndex(entry, juce::dontSendNotification);
}

void Presets_UI::update_preset_names(bool numbered)
{
    numbered_names = numbered;
    names_combo.clear(juce::dontSendNotification);
    if (presets == nullptr)
        return;
    const int count = presets->size();
    const int bank = has_banks ? juce::jmax(0, banks_combo.getSelectedItemIndex() >= 0 ? banks_combo.getSelectedItemIndex()
                                                                                       : current_bank)
                               : 0;
    const int first = has_banks ? presets_per_bank * bank : 0;
    const int n = juce::jlimit(0, has_banks ? presets_per_bank : count, count - first);
    const int current = current_slot();
    juce::StringArray entries;
    for (int i = 0; i < n; ++i)
    {
        auto* p = presets->get_preset(first + i);
        const auto name = p != nullptr ? p->get_name() : juce::String();
        if (first + i == current)
            set_current_name(name);
        entries.add(numbered ? presets->get_slot_label(first + i, {}) : name);
    }
    presets->names_changed(false);
    if (touch() && preset_viewer != nullptr)
        preset_viewer->refresh_cells(true, first);
    if (n == 0)
        return; // an empty store leaves the combo empty

    const bool tablet = qvr_audio_app::Layout::tablet.load(), phone = qvr_audio_app::Layout::phone.load();
    const int cols = options.tables ? 2 : tablet ? (n <= 64 ? 4 : 6) : phone ? 4 : 8;
    const int cap = tablet ? 24 : phone ? 12 : 20;
    const int rows = juce::jmin(cap, (int)std::ceil((float)n / (float)cols));
    SelectionComponent::Options grid;
    grid.font_height = 16;
    grid.justification = juce::Justification::centredLeft;
    grid.notify_on_build = false;
    // The grid opens inside the main window (the tuning bar has none: its combo's own menu).
    if (window_link != nullptr)
        names_combo.set_popup(window_link, cols, rows, entries, grid);
    else
        names_combo.set_items(cols, rows, entries, grid);
    if (current >= 0 && current >= first && current < first + n)
        names_combo.setSelectedItemIndex(current - first, juce::dontSendNotification);
    else
        names_combo.setSelectedItemIndex(-1, juce::dontSendNotification);
}

void Presets_UI::update_preset_name(const juce::String& name, int index)
{
    if (index == -1)
        index = current_slot();
    if (names_combo.getSelectedItemIndex() >= 0 && index == current_slot() && presets != nullptr)
    {
        const auto text = numbered_names ? presets->get_slot_label(index, name) : name;
        const int entry = names_combo.getSelectedItemIndex();
        names_combo.changeItemText(names_combo.getItemId(entry), text);
        names_combo.setText(text, juce::dontSendNotification);
    }
    if (presets != nullptr)
        presets->names_changed(false);
    update_preset_names(numbered_names);
}

void Presets_UI::show_store_names()
{
    // The entries' names change, the edit buffer's does not: a patch applied from a file or a
    // favourite keeps its own name, which the Store menu offers.
    const auto edit_name = get_current_name();
    update_preset_names(numbered_names);
    set_current_name(edit_name);
    show_preset_index(-1);
    const int current = current_slot();
    patch_num_label.setText(juce::String(current + 1), juce::dontSendNotification);
    upload_preset_combo.setSelectedItemIndex(names_combo.getSelectedItemIndex(), juce::dontSendNotification);
    if (has_banks)
        upload_bank_combo.setSelectedItemIndex(banks_combo.getSelectedItemIndex(),
                                               juce::dontSendNotification);
}

void Presets_UI::slot_renamed(int index)
{
    show_store_names();
    auto* renamed = preset_at(index);
    if (index != current_slot() || renamed == nullptr)
        return;
    // As the Store menu's "Rename": the status bar names the patch, which stays as edited as it
    // was, and the synthesizer's edit buffer (and a whole patch sent later) takes the new name.
    const auto old_name = get_current_name();
    set_current_name(renamed->get_name());
    if (preset_listener != nullptr)
    {
        auto* t = table();
        preset_listener->preset_changed(part, index, get_current_name(), false, t != nullptr && t->is_edited());
    }
    send_new_name(old_name);
}

void Presets_UI::slots_swapped(int a, int b)
{
    const int current = current_slot();
    if (current == a)
        set_current_slot(b);
    else if (current == b)
        set_current_slot(a);
    show_store_names();
}

void Presets_UI::gate(const std::function<void(bool)>& reaction, bool)
{
    if (change_hook)
        change_hook(reaction);
    else
        can_change_preset(reaction);
}

void Presets_UI::preset_chosen(bool ok, int entry)
{
    if (presets == nullptr)
        return;
    const int base = has_banks ? current_bank * presets_per_bank : 0;
    if (!ok)
    {
        names_combo.setSelectedItemIndex(current_slot() - base, juce::dontSendNotification);
        return;
    }
    if (entry < 0)
        return;
    const int chosen = base + entry;
    if (chosen == current_slot())
        return;
    names_combo.setSelectedItemIndex(entry, juce::dontSendNotification);
    set_current_slot(chosen);
    tell_program(chosen);
    select_preset(-1, true, false, false);
}

void Presets_UI::bank_chosen(bool ok, int bank)
{
    if (!ok)
    {
        banks_combo.setSelectedItemIndex(current_bank, juce::dontSendNotification);
        return;
    }
    if (bank < 0)
        return;
    const int chosen = juce::jmax(0, names_combo.getSelectedItemIndex()) + bank * presets_per_bank;
    if (chosen == current_slot() || presets == nullptr || chosen >= presets->size())
        return;
    const int old = current_slot();
    banks_combo.setSelectedItemIndex(bank, juce::dontSendNotification);
    set_current_slot(chosen);
    current_bank = bank;
    tell_program(chosen);
    update_preset_names(true);
    select_preset(-1, old != -1, false, false);
}

void Presets_UI::tell_program(int index)
{
    // The host's current program follows the user's choice of a patch.
    if (part == 1 && app != nullptr)
        app->set_current_program(index);
}

void Presets_UI::inc_preset(bool bank)
{
    step_preset(bank, true);
}

void Presets_UI::dec_preset(bool bank)
{
    step_preset(bank, false);
}

void Presets_UI::step_preset(bool bank, bool forward)
{
    juce::Component::SafePointer<Presets_UI> safe(this);
    can_change_preset(
        [safe, bank, forward](bool ok)
        {
            if (safe == nullptr || !ok || safe->presets == nullptr || safe->presets->size() == 0)
                return;
            auto& bar = *safe;
            const int count = bar.presets->size();
            int target;
            if (bar.has_banks && bank)
            {
                // The same slot in the next or previous bank, round the banks.
                const int shown = bar.banks_combo.getSelectedItemIndex();
                const int b = forward ? (juce::jmax(0, shown) + 1) % bar.num_banks
                                      : (shown <= 0 ? bar.num_banks : shown) - 1;
                target = b * bar.presets_per_bank + juce::jmax(0, bar.names_combo.getSelectedItemIndex());
            }
            else if (forward)
                target = bar.current_slot() < 0 ? 0 : (bar.current_slot() + 1) % count;
            else
                target = bar.current_slot() <= 0 ? count - 1 : bar.current_slot() - 1;
            // One selection: the combos follow without their reactions, the preset is applied
            // and sent once.
            bar.select_combos(target, false);
            bar.select_preset(target, true, false, true);
        });
}

void Presets_UI::can_change_preset(Continuation continuation)
{
    if (setting("ignore_discard_changes"))
    {
        continuation(true);
        return;
    }
    if (perform_mode())
    {
        continuation(true);
        return;
    }
    if (change_hook)
    {
        change_hook(std::move(continuation));
        return;
    }
    if (discard_prompt_open.load())
    {
        continuation(false); // answered, so that a combo takes its choice back
        return;
    }
    auto* t = table();
    if (t == nullptr || !t->is_edited())
    {
        continuation(true);
        return;
    }
    discard_prompt_open = true;
    const auto item = presets != nullptr ? presets->get_item_name() : juce::String("Patch");
    auto* application = app;
    qvr_platform::dialogs().ask_choice(
        juce::MessageBoxIconType::WarningIcon, "Discard Changes - " + item,
        "Changes made to this preset will be discarded if you continue", {"Ok", "Cancel", "Don't show this again"},
        [continuation, application](int button)
        {
            discard_prompt_open = false;
            // "Ok" (0) and "Don't show this again" (2) go on; "Cancel", Escape and closing the
            // prompt change nothing.
            const bool dont_ask_again = button == 2;
            if (dont_ask_again)
                if (auto* s = application != nullptr ? application->get_app_state() : nullptr)
                {
                    s->set_property("ignore_discard_changes", true);
                    s->save(true);
                }
            continuation(button == 0 || dont_ask_again);
        });
}

bool Presets_UI::store_edit_buffer(const juce::String& given, int index, bool to_user_store)
{
    to_user_store = to_user_store && !options.tables;
    if (index == -1)
        index = current_slot();
    auto* target_store = to_user_store ? get_user_store() : presets;
    if (target_store == nullptr || index < 0 || index >= target_store->size())
        return false;
    const auto name = legal_name(given, max_name_length());
    if (options.tables)
    {
        if (midi != nullptr)
        {
            midi->store_live_tuning(index, true);
            midi->rename_tuning_table(index, name);
        }
        if (auto* p = target_store->get_preset(index))
            p->set_name(name, false);
        set_current_name(name);
        update_preset_name(get_current_name(), index);
        if (alert_shown)
            postCommandMessage(4);
        return true;
    }
    auto* p = target_store->get_preset(index, false, true, false);
    if (p == nullptr)
        return false;
    // What the slot holds now, given back when its file cannot be written.
    std::optional<Slot_Before_Store> before;
    if (!to_user_store)
        before.emplace(*p, table(), midi);
    if (is_multi(p))
    {
        // A part of a multi takes the values of its multi part; it carries no editor data.
        p->capture_values(multi_apply_part(), false, true);
        p->set_name(name, true);
    }
    else
    {
        // Into the bar's store the patch becomes the slot's entry, the reference of the edited
        // marks. A copy for the user bank leaves the current slot's entry the reference, so that
        // an edit not stored there still shows as one.
        if (to_user_store)
            p->capture_live_values(store_part);
        else
            p->capture_values(store_part, false, true);
        p->set_name(name, true);
        if (app != nullptr)
            if (auto* gui = app->get_main_gui())
                gui->store_gui_data(p);
    }
    if (to_user_store)
    {
        // A user bank is a collection of its own: the bar's current preset, its name and its
        // combos stay as they are, and nothing goes to the synthesizer.
        write_user_bank();
        if (setting("has_patch_browse") && browser_refresh)
            browser_refresh();
        return true;
    }
    if (!save_slot(index))
    {
        // The slot's file still holds the old patch: so does the slot, and the edit stays an
        // edit. The write told the user why.
        if (before.has_value())
            before->give_back(*p, table(), midi);
        refresh_edited_marks();
        // Store's alert comes back after the alert-off the capture posted.
        if (auto* t = table(); t != nullptr && t->is_edited())
            postCommandMessage(3);
        return false;
    }
    set_current_name(name);
    update_preset_name(get_current_name(), index);
    if (setting("has_patch_browse") && browser_refresh)
        browser_refresh();
    if (setting("auto_upload") && midi != nullptr && presets_per_bank > 0)
        midi->upload(p, part, has_banks ? index / presets_per_bank : 0, has_banks ? index % presets_per_bank : index);
    return true;
}

bool Presets_UI::save_slot(int index)
{
    return app == nullptr || app->auto_save_presets(index, options.auto_save_whole_store, false, false);
}

} // namespace qvr_gui
