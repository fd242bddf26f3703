// The presets bar's initialisation of patches: the Init menu, the confirmation, one slot (also
// through the main window's init hook) or a bulk task over a bank, the store or a list.
#include "browser/Presets_UI.h"

#include "core/AppState.h"
#include "midi/MIDIProcessor.h"
#include "platform/Dialogs.h"
#include "presets/Presets.h"

namespace qvr_gui
{

// The same menu shape serves slots and banks, so init_menu_result has to agree with the ids that
// build_slot_and_bank_menu gives its items.
juce::PopupMenu Presets_UI::build_init_menu()
{
    return build_slot_and_bank_menu();
}

// Id 1 is the current slot, id 2 the whole store, and ids from 3 up are banks counted from zero,
// so id 5 gives bank 2. Any other id, 0 among them, falls through and changes nothing.
void Presets_UI::init_menu_result(int id)
{
    if (id == 1)
        init_patch(false, -1, {}, {});
    else if (id == 2)
        init_patch(true, -1, {}, {});
    else if (id >= 3 && id < 3 + num_banks)
        init_patch(false, id - 3, {}, {});
}

void Presets_UI::init_popup_menu()
{
    // The menu's answer may come after the bar has been deleted; the SafePointer then reads as
    // null and the answer is dropped.
    juce::Component::SafePointer<Presets_UI> safe(this);
    qvr_platform::dialogs().show_menu(build_init_menu(),
                                      [safe](int id)
                                      {
                                          if (safe != nullptr)
                                              safe->init_menu_result(id);
                                      });
}

// Starts a chain of callbacks: can_change_preset may stop it, confirm_init asks where needed, and
// run_init does the work. A refusal at either step ends the chain without calling done. The lambda
// holds copies of entries and done, so the caller's list need not outlive this call.
void Presets_UI::init_patch(bool all, int bank, const std::vector<int>& entries, std::function<void()> done)
{
    juce::Component::SafePointer<Presets_UI> safe(this);
    can_change_preset(
        [safe, all, bank, entries, done](bool ok)
        {
            if (safe != nullptr && ok)
                safe->confirm_init(all, bank, entries, done);
        });
}

void Presets_UI::confirm_init(bool all, int bank, std::vector<int> entries, std::function<void()> done)
{
    // Read before the question and carried along, so a change of the setting while the dialog is
    // open does not affect this run.
    const bool browse = setting("has_patch_browse");
    // Lists chosen elsewhere are confirmed like banks: they overwrite stored patches too.
    if (all || bank != -1 || !entries.empty())
    {
        const auto label = entries.empty() ? request_label(all, bank)
                                           : juce::String((int)entries.size()) + " " + presets->get_list_name();
        juce::Component::SafePointer<Presets_UI> safe(this);
        qvr_platform::dialogs().ask_ok_cancel(
            juce::MessageBoxIconType::QuestionIcon, "Initialise " + label,
            "Continuing will initialise " + (all ? label.toLowerCase() : label) + " on " + synth_name() +
                "\nDo you wish to continue?",
            "Continue", "Cancel",
            [safe, all, bank, entries, done, browse](bool ok)
            {
                if (safe != nullptr && ok)
                    safe->run_init(all, bank, entries, done, browse);
            });
        return;
    }
    // Reached only for the current slot (all false, bank -1, no entries), which gets no question
    // here.
    run_init(all, bank, entries, std::move(done), browse);
}

// The listener is given the zero-based slot while the label counts from one: slot 0 shows as "1".
void Presets_UI::notify_listener_changed()
{
    if (preset_listener != nullptr)
        preset_listener->preset_changed(part, current_slot(), get_current_name(), false, false);
    patch_num_label.setText(juce::String(current_slot() + 1), juce::dontSendNotification);
}

// Takes one of three routes: the current slot through init_hook, the current slot directly, or a
// BulkPresetJob for a bank, the store or a list. On the first two routes init_one does the work;
// the job's result goes to init_done.
void Presets_UI::run_init(bool all, int bank, const std::vector<int>& entries, std::function<void()> done, bool browse)
{
    if (presets == nullptr)
        return;
    if (!all && bank == -1 && entries.empty())
    {
        if (init_hook)
        {
            juce::Component::SafePointer<Presets_UI> safe(this);
            init_hook(
                [safe, done](int choice)
                {
                    // With the bar gone there is no slot left to initialise, so done is not called
                    // either.
                    if (safe == nullptr)
                        return;
                    // The slot is looked up when the answer arrives, not when the question was
                    // put, so it is the slot selected at that moment that is initialised.
                    safe->init_one(choice, safe->current_slot());
                    safe->notify_listener_changed();
                    if (done)
                        done();
                });
            // Runs as soon as init_hook returns, whether or not a choice has been made; the
            // callback notifies again once init_one has finished.
            notify_listener_changed();
            return;
        }
        // No part was chosen and no slot named: init_one reads these as every part and the current
        // slot.
        init_one(-1, -1);
        if (browse && browser_refresh)
            browser_refresh();
        notify_listener_changed();
        if (auto* t = table())
            t->update_dirty_state(true, nullptr);
        if (done)
            done();
        return;
    }
    // One bank counts presets_per_bank. The whole store, or a store without banks, counts every
    // preset. A list ignores n: five entries show "(5)" in the title and go to the job's other
    // constructor.
    const int n = !all && has_banks && entries.empty() ? presets_per_bank : presets->size();
    const auto label = entries.empty() ? request_label(all, bank) : juce::String((int)entries.size()) + " " + presets->get_list_name();
    const auto title = "Initialising " + label + " (" + juce::String(entries.empty() ? n : (int)entries.size()) + ")";
    std::unique_ptr<BulkPresetJob> job;
    if (entries.empty())
        job = std::make_unique<BulkPresetJob>(app, midi, presets, BulkPresetJob::Cmd::init, n, part,
                                              !all && has_banks ? bank : -1, -1);
    else
        job = std::make_unique<BulkPresetJob>(app, midi, presets, BulkPresetJob::Cmd::init, part, entries);
    juce::Component::SafePointer<Presets_UI> safe(this);
    launch(std::move(job), title,
           [safe, done, browse](bool success, BulkPresetJob::Cmd, const juce::String&)
           {
               if (safe != nullptr)
                   safe->init_done(success, done, browse);
           });
}

// A failed job stops here, so done reports success only. Names are refreshed before the browser
// and the listener are told.
void Presets_UI::init_done(bool success, std::function<void()> done, bool browse)
{
    if (!success)
        return;
    update_preset_names(true);
    if (options.auto_save_whole_store && app != nullptr)
        app->auto_save_presets(-1, true, false, false);
    if (browse && browser_refresh)
        browser_refresh();
    notify_listener_changed();
    if (done)
        done();
}

// Resets the preset object first, then loads it into the controls, passes it to the MIDI side and
// saves the slot. Both callers in run_init notify the listener afterwards, since this method does
// not.
void Presets_UI::init_one(int choice, int index)
{
    // Resolved once at the top, so the save at the end goes to the slot that was reset.
    if (index == -1)
        index = current_slot();
    auto* p = preset_at(index);
    if (p == nullptr)
        return;
    // A multi store (kind 2) initialises the part the window's question chose: only that part's
    // values go back to their defaults; the multi keeps its name and its other part.
    if (choice >= 0 && init_hook && presets->get_kind() == 2)
    {
        set_current_name(p->get_name());
        // Must come before init, which then resets the chosen part on top of the captured values;
        // in the other order the capture could undo the reset.
        p->capture_live_values(store_part);
        p->init({}, false, false, false, choice, -1);
    }
    else
    {
        // The choice names the part to reset; -1 (no question asked, or "All") every part.
        set_current_name("Init " + presets->get_item_name());
        // jmax turns anything below -1 into -1, so -3 resets every part while 1 still means part
        // 1.
        p->init(get_current_name(), false, false, false, juce::jmax(-1, choice), -1);
        p->set_name(get_current_name(), true);
    }
    qvr_midi::Preset::LoadOptions load;
    load.reset_preset_val = true;
    if (is_multi(p))
    {
        // A part of a multi: applied to its multi part and loaded through the parameter table.
        p->load_gui(multi_apply_part(), nullptr, load);
        p->encode_sysex(0, false);
        if (auto* t = table())
            t->load_from_preset(p, part, multi_part, true);
        if (midi != nullptr && !options.tables)
            midi->reset_sent_values(part == 3 ? 1 : 0);
        if (auto* t = table())
            t->refresh_controls(true);
        save_slot(index);
        update_preset_names(true);
        return;
    }
    p->load_gui(store_part, preset_listener, load);
    // With options.tables set, no preset is sent and the parameter table is left alone; the tuning
    // is stored through midi instead.
    if (options.tables)
    {
        if (midi != nullptr)
            midi->store_live_tuning(-1, true);
    }
    else if (midi != nullptr)
    {
        midi->send_preset(p, part, store_part);
        midi->reset_sent_values(part == 3 ? 1 : 0);
    }
    if (!options.tables)
        if (auto* t = table())
            t->refresh_controls(true);
    // Saving comes after the load and send, and the names are refreshed last so that the lists
    // show the slot's new name.
    save_slot(index);
    update_preset_names(true);
}

} // namespace qvr_gui
