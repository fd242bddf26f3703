// The presets bar's fetch from the synthesizer: the Fetch menu, the confirmation, one request or
// a bulk task, and the end of a bulk fetch; the long press of the bar's buttons.
#include "browser/Presets_UI.h"

#include "core/AppState.h"
#include "midi/MIDIProcessor.h"
#include "platform/Dialogs.h"
#include "presets/gui/BulkOwner.h"
#include "presets/Presets.h"
#include "window/MainGUI_Base.h"
#include "window/StatusBar.h"

namespace qvr_gui
{

juce::String Presets_UI::request_label(bool all, int bank) const
{
    if (presets == nullptr)
        return {};
    if (all)
        return "All " + presets->get_list_name();
    return "Bank " + presets->get_bank_name(bank);
}

juce::String Presets_UI::current_slot_label() const
{
    if (presets == nullptr || current_slot() < 0 || current_slot() >= presets->size())
        return "(no current " + (presets != nullptr ? presets->get_item_name() : juce::String("patch")).toLowerCase() + ")";
    return presets->get_slot_label(current_slot(), {});
}

juce::PopupMenu Presets_UI::build_slot_and_bank_menu() const
{
    juce::PopupMenu menu;
    menu.addItem(1, current_slot_label(), current_slot() >= 0);
    menu.addSeparator();
    menu.addItem(2, "All");
    if (has_banks && presets != nullptr)
    {
        menu.addSeparator();
        for (int i = 0; i < num_banks; ++i)
            menu.addItem(3 + i, "Bank " + presets->get_bank_name(i));
    }
    return menu;
}

juce::PopupMenu Presets_UI::build_fetch_menu()
{
    return build_slot_and_bank_menu();
}

void Presets_UI::fetch_menu_result(int id)
{
    if (id == 1)
        fetch_patch(false, -1);
    else if (id == 2)
        fetch_patch(true, -1);
    else if (id >= 3 && id < 3 + num_banks)
        fetch_patch(false, id - 3);
}

void Presets_UI::fetch_popup_menu()
{
    juce::Component::SafePointer<Presets_UI> safe(this);
    qvr_platform::dialogs().show_menu(build_fetch_menu(),
                                      [safe](int id)
                                      {
                                          if (safe != nullptr)
                                              safe->fetch_menu_result(id);
                                      });
}

void Presets_UI::fetch_patch(bool all, int bank)
{
    juce::Component::SafePointer<Presets_UI> safe(this);
    can_change_preset(
        [safe, all, bank](bool ok)
        {
            // A cancelled discard prompt keeps the edits: nothing is fetched.
            if (safe != nullptr && ok)
                safe->confirm_fetch(all, bank);
        });
}

void Presets_UI::confirm_fetch(bool all, int bank)
{
    if (!all && bank == -1)
    {
        start_fetch(all, bank);
        return;
    }
    const auto label = request_label(all, bank);
    juce::Component::SafePointer<Presets_UI> safe(this);
    qvr_platform::dialogs().ask_ok_cancel(
        juce::MessageBoxIconType::QuestionIcon, "Fetch " + label,
        "Continuing will fetch and overwrite " + (all ? label.toLowerCase() : label) + " from " + synth_name() +
            "\nDo you wish to continue?",
        "Continue", "Cancel",
        [safe, all, bank](bool ok)
        {
            if (safe != nullptr && ok)
                safe->start_fetch(all, bank);
        });
}

void Presets_UI::start_fetch(bool all, int bank)
{
    if (presets == nullptr || midi == nullptr)
        return;
    if (!all && bank == -1)
    {
        if (options.tables)
        {
            if (current_slot() >= 0)
                midi->send_sysex_data(
                    0, {0xF0, 0x7E, 0x00, 0x08, 0x00, (juce::uint8)(current_slot() + 1), 0xF7});
            return;
        }
        part = presets->get_kind();
        // The edit buffer: the engine applies the dump and tells the window. A request that could
        // not go out (no synthesizer's port open) would leave the user waiting for nothing.
        if (!midi->fetch(part, 0, -1))
            if (auto* bar = window_link != nullptr ? window_link->get_status_bar() : nullptr)
                bar->show_message("Fetch: no " + synth_name() + " connected (Settings: Synth MIDI)");
        return;
    }
    using Cmd = BulkPresetJob::Cmd;
    const bool bank_fetch = !all && has_banks;
    const Cmd command = options.tables ? Cmd::fetch_tuning : options.fetch_all_at_once && !has_banks ? Cmd::fetch_with_progress : Cmd::fetch;
    int count = bank_fetch ? presets_per_bank : presets->size();
    count /= juce::jmax(1, options.count_divisor);
    const bool browse = setting("has_patch_browse");
    const auto label = request_label(all, bank);
    auto job = std::make_unique<BulkPresetJob>(app, midi, presets, command, count, part,
                                               bank_fetch ? bank : -1, -1);
    auto* raw = job.get();
    juce::Component::SafePointer<Presets_UI> safe(this);
    launch(std::move(job), "Fetching " + label + " (" + juce::String(count) + ")",
           [safe, raw, count, bank_fetch, bank, browse](bool success, Cmd, const juce::String&)
           {
               if (safe != nullptr)
                   safe->fetch_done(success, raw->get_progress().position, count, bank_fetch, bank, browse);
           });
}

void Presets_UI::launch(std::unique_ptr<BulkPresetJob> job, const juce::String& title, BulkPresetJob::Completion done)
{
    launch_bulk_job(std::move(job), title, bulk_owner_of(this), std::move(done));
}

void Presets_UI::fetch_done(bool success, int done, int requested, bool bank_fetch, int bank, bool browse)
{
    const auto list = presets != nullptr ? presets->get_list_name() : juce::String("Patches");
    const int divisor = juce::jmax(1, options.count_divisor);
    if (!success)
    {
        qvr_platform::dialogs().show_message(juce::MessageBoxIconType::WarningIcon, "Fetch " + list,
                                             "Failed to fetch all " + list + " from " + synth_name() + " (" +
                                                 juce::String(divisor * done) + "/" +
                                                 juce::String(divisor * requested) + ")",
                                             {}, {});
        return;
    }
    update_preset_names(true);
    if (app == nullptr)
        return;
    if (options.auto_save_whole_store)
    {
        app->auto_save_presets(-1, true, false, false);
        return;
    }
    if (!setting("new_auto_save"))
    {
        app->auto_save_presets(-1, false, false, false);
        if (browse && browser_refresh)
            browser_refresh();
        return;
    }
    juce::Component::SafePointer<Presets_UI> safe(this);
    launch(std::make_unique<BulkPresetJob>(app, midi, presets, BulkPresetJob::Cmd::auto_save, divisor * requested,
                                           part, bank_fetch ? bank : -1, -1),
           "Saving " + list,
           [safe, browse](bool, BulkPresetJob::Cmd, const juce::String&)
           {
               // Whatever the saving's result: the browser shows the fetched names.
               if (safe != nullptr && browse && safe->browser_refresh)
                   safe->browser_refresh();
           });
}

bool Presets_UI::long_press_clicked(juce::Component* source)
{
    const int b = banks_combo.getSelectedItemIndex();
    if (source == init_all_button.get())
        init_patch(false, b, {}, {});
    else if (source == fetch_all_button.get())
        fetch_patch(false, b);
    else if (source == upload_all_button.get())
        upload_patch(false, -1, b, -1, {});
    else if (source == store_button.get())
        store_preset(-1, false);
    return true;
}

} // namespace qvr_gui
