// The presets bar's buttons and combos: which flow each starts, with the Ctrl and Shift variants.
#include "browser/Presets_UI.h"

#include "core/AppState.h"
#include "midi/MIDIProcessor.h"
#include "platform/Modifiers.h"
#include "presets/Presets.h"
#include "shell/AudioApp_Base.h"
#include "window/MainGUI_Base.h"

namespace qvr_gui
{
void Presets_UI::buttonClicked(juce::Button* b)
{
    const bool ctrl = qvr_platform::modifiers().ctrl_down();
    const bool shift = qvr_platform::modifiers().shift_down();
    auto* file_app = dynamic_cast<qvr_audio_app::AudioApp_Base*>(app);
    const bool has_bank_range = has_banks && banks_combo.getSelectedItemIndex() >= 0;
    const int first = has_bank_range ? presets_per_bank * banks_combo.getSelectedItemIndex() : -1;
    const int count = has_bank_range ? presets_per_bank : -1;

    if (b == store_button.get())
    {
        if (ctrl)
        {
            store_edit_buffer(get_current_name(), -1, false);
            refresh_edited_marks();
        }
        else
            store_popup_menu();
    }
    else if (b == store_to_button.get())
    {
        // The click has switched the button: on, the Store menu opens and the preset combo
        // takes the target; off, the mode ends with nothing stored.
        if (store_to_button->getToggleState())
            store_popup_menu();
        else
            leave_store_to_mode();
    }
    else if (b == reload_button.get())
        select_preset(-1, true, false, false);
    else if (b == backup_button.get())
        backup();
    else if (b == restore_button.get())
        restore();
    else if (b == load_bank_button.get() && touch())
    {
        // The preset viewer's toggles choose the kind of file on touch layouts.
        const bool browse = setting("has_patch_browse");
        const int bank = current_bank;
        juce::Component::SafePointer<Presets_UI> safe(this);
        can_change_preset(
            [safe, bank, browse](bool ok)
            {
                if (safe != nullptr && ok)
                    safe->load_bank_now(false, false, bank, browse, false, true);
            });
    }
    else if (b == save_bank_button.get() && touch())
        save_bank_files(true, false, has_banks ? banks_combo.getSelectedItemIndex() : -1);
    else if (b == load_bank_button.get())
    {
        const bool combined = setting("combine_preset_buttons");
        const bool folder = combined ? ctrl && load_bank_button->lpo_text.isNotEmpty() : shift;
        juce::Component::SafePointer<Presets_UI> safe(this);
        can_change_preset(
            [safe, file_app, folder](bool ok)
            {
                if (safe == nullptr || !ok || file_app == nullptr)
                    return;
                file_app->load_bank_command(safe->presets, folder, false, -1);
            });
    }
    else if (b == save_bank_button.get())
    {
        const bool combined = setting("combine_preset_buttons");
        const bool folder = combined ? ctrl && save_bank_button->lpo_text.isNotEmpty() : shift;
        const bool as_sysex = combined && shift && save_bank_button->lpo_text2.isNotEmpty();
        if (as_sysex && options.save_sysex_bank_hook)
            options.save_sysex_bank_hook(presets, banks_combo.getSelectedItemIndex());
        else if (file_app != nullptr)
            file_app->save_bank_command(presets, folder, as_sysex, first, count);
    }
    else if (b == load_sysex_patch_button.get() || b == load_button.get())
        load_popup_menu();
    else if (b == save_sysex_patch_button.get() || b == save_button.get())
        save_popup_menu();
    else if (b == load_sysex_bank_button.get())
    {
        if (presets == nullptr)
            return;
        juce::Component::SafePointer<Presets_UI> safe(this);
        presets->load_sysex_bank(shift, store_part, preset_listener, -1,
                                 [safe](int loaded)
                                 {
                                     if (safe != nullptr && loaded != 0)
                                         safe->update_preset_names(true);
                                 });
    }
    else if (b == save_sysex_bank_button.get())
    {
        if (file_app != nullptr)
            file_app->save_bank_command(presets, shift, true, -1, -1);
    }
    else if (b == init_button.get())
        init_popup_menu();
    else if (b == fetch_button.get())
    {
        if (ctrl)
            fetch_patch(false, -1);
        else
            fetch_popup_menu();
    }
    else if (b == plus_button.get())
        inc_preset(false);
    else if (b == minus_button.get())
        dec_preset(false);
    else if (b == upload_button.get())
    {
        if (ctrl)
            upload_menu_choice({});
        else
            upload_popup_menu();
    }
    else if (b == send_button.get())
    {
        if (shift || presets == nullptr || midi == nullptr)
            return;
        if (auto* edit = presets->get_work_preset(0))
        {
            edit->capture_live_values(store_part);
            if (app != nullptr)
                if (auto* gui = app->get_main_gui())
                    gui->store_gui_data(edit);
            midi->send_preset(edit, -1, -1);
        }
        set_alert(false);
    }
    else if (b == audition_button.get())
        show_audition();
    else if (b == upload_all_button.get())
        upload_patch(true, -1, -1, -1, {});
    else if (b == fetch_all_button.get())
        fetch_patch(true, -1);
    else if (b == init_all_button.get())
        init_patch(true, -1, {}, {});
    else if (b == tablet_button.get())
        set_expanded(tablet_button->getToggleState());
    else if (b == extract_sounds_button.get())
        extract_sounds();
    else if (b == extract_pattern_button.get())
    {
        // This synthesizer sends no pattern dumps: there is nothing to request.
    }
    else if (!preset_buttons.isEmpty() && b == preset_buttons.getLast())
    {
        preset_buttons_open = false;
        resized();
    }
}

void Presets_UI::rename_from_combo()
{
    // A name typed into the combo renames the current preset, in memory only (nothing is
    // stored to disk): its name, the name field of its image and its entry in the combo.
    auto* p = preset_at(current_slot());
    const auto name = legal_name(names_combo.getText(), max_name_length());
    if (p == nullptr || name.isEmpty())
    {
        update_preset_names(numbered_names); // the combo shows the current entry again
        return;
    }
    p->set_name(name, !options.tables); // a tuning table has no patch image
    set_current_name(name);
    presets->names_changed(false);
    // Rebuilt for the shown bank: the renamed entry is the current index's place in it.
    update_preset_names(numbered_names);
}

void Presets_UI::comboBoxChanged(juce::ComboBox* box)
{
    juce::Component::SafePointer<Presets_UI> safe(this);
    if (box == &names_combo)
    {
        if (names_combo.getSelectedItemIndex() == -1)
        {
            rename_from_combo();
            return;
        }
        const int entry = names_combo.getSelectedItemIndex();
        if (in_store_to_mode())
        {
            // The chosen slot is the target: nothing is loaded, so no discard check.
            const int base = has_banks ? current_bank * presets_per_bank : 0;
            store_current_to(base + entry, false);
            refresh_edited_marks();
            return;
        }
        gate(
            [safe, entry](bool ok)
            {
                if (safe != nullptr)
                    safe->preset_chosen(ok, entry);
            },
            false);
    }
    else if (box == &banks_combo)
    {
        if (banks_combo.getSelectedItemIndex() == -1)
            return;
        const int bank = banks_combo.getSelectedItemIndex();
        if (in_store_to_mode())
        {
            // Only the bank's slots are shown, to choose the target among them.
            current_bank = bank;
            update_preset_names(numbered_names);
            return;
        }
        gate(
            [safe, bank](bool ok)
            {
                if (safe != nullptr)
                    safe->bank_chosen(ok, bank);
            },
            true);
    }
}

} // namespace qvr_gui
