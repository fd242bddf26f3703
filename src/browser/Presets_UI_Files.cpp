// The presets bar's Load and Save menus and the file operations behind them: single presets,
// banks, SysEx banks and folders, through the file layer's choosers.
#include "browser/Presets_UI.h"
#include "platform/Dialogs.h"

#include "browser/PresetViewer.h"
#include "core/Layout.h"
#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "params/Parameters.h"
#include "presets/FileIO.h"
#include "presets/Presets.h"
#include "window/MainGUI_Base.h"

namespace qvr_gui
{
using qvr_midi::FileIO;

namespace
{
/** Builds a menu whose separators appear only between two groups that both hold entries. */
struct Menu_Builder
{
    juce::PopupMenu menu;
    bool pending = false;

    void separator() { pending = true; }
    juce::PopupMenu& next()
    {
        if (pending && menu.getNumItems() > 0)
            menu.addSeparator();
        pending = false;
        return menu;
    }
    void item(int id, const juce::String& text) { next().addItem(id, text); }
    /** The extra items of one group (ids 1000 + position in the list). */
    void items(const std::vector<Presets_UI::Options::MenuItem>& list, bool top)
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].top == top)
                item(1000 + (int)i, list[i].text);
    }
};

void run_item(const std::vector<Presets_UI::Options::MenuItem>& items, int id)
{
    const auto i = (size_t)(id - 1000);
    if (i < items.size() && items[i].action)
        items[i].action();
}

/** Gives `edit`, which holds a SysEx dump just read, what the dump does not hold as `slot` holds
    it: the values outside the image (the D-Ozaras' among them), the XY assignments, the D-Ozara
    names and the motion and step-sequence data. */
void take_data_beside_dump(qvr_midi::Preset& edit, const qvr_midi::Preset& slot, const qvr_midi::Parameters& table)
{
    auto values = edit.get_values();
    const auto held = slot.get_values();
    for (const auto* p : table.get_parameter_list())
    {
        if (p == nullptr || !p->not_in_patch)
            continue;
        if (auto it = values.ints.find(p->path); it != values.ints.end())
            values.ints.erase(it);
        if (auto it = held.ints.find(p->path); it != held.ints.end())
            values.ints[p->path] = it->second;
        if (auto it = values.texts.find(p->path); it != values.texts.end())
            values.texts.erase(it);
        if (auto it = held.texts.find(p->path); it != held.texts.end())
            values.texts[p->path] = it->second;
    }
    edit.set_values(values);
    edit.copy_editor_data(slot);
}
} // namespace

//==================================================================================================
// Menus

void Presets_UI::add_bank_menu(juce::PopupMenu& menu, const juce::String& text, int base_id, bool with_all) const
{
    if (presets == nullptr || presets->get_num_banks() < 2)
    {
        menu.addItem(base_id, text);
        return;
    }
    juce::PopupMenu banks;
    if (with_all)
        banks.addItem(base_id, "All");
    const int first = base_id + (with_all ? 1 : 0);
    for (int n = 0; n < presets->get_num_banks(); ++n)
        banks.addItem(first + n, "Bank " + presets->get_bank_name(n));
    menu.addSubMenu(text, banks);
}

juce::PopupMenu Presets_UI::build_load_menu() const
{
    Menu_Builder m;
    if (options.has_load_single)
        m.item(1, options.tables ? "Load Table" : "Load Patch");
    if (options.has_sysex_files)
        m.item(2, "Load Sysex Patch");
    else if (options.load_sysex_patch_hook)
        m.item(2, options.load_sysex_patch_text);
    m.items(options.load_items, true);
    m.separator();
    add_bank_menu(m.next(), options.tables ? "Load All Tables..." : "Load Bank", 100, false);
    if (options.has_sysex_files)
        add_bank_menu(m.next(), "Load Sysex Bank", 200, false);
    else if (options.load_sysex_bank_hook)
    {
        if (options.load_sysex_bank_menu)
            add_bank_menu(m.next(), options.load_sysex_bank_text, 200, false);
        else
            m.item(200, options.load_sysex_bank_text);
    }
    m.separator();
    if (options.has_load_folder)
        add_bank_menu(m.next(), "Load Folder", 300, false);
    if (options.has_sysex_files)
        add_bank_menu(m.next(), "Load Sysex Folder", 400, false);
    m.separator();
    m.items(options.load_items, false);
    return m.menu;
}

juce::PopupMenu Presets_UI::build_save_menu() const
{
    Menu_Builder m;
    m.item(1, options.tables ? "Save Table..." : "Save Patch...");
    if (options.has_sysex_files)
        m.item(2, "Save Sysex Patch...");
    m.items(options.save_items, true);
    m.separator();
    add_bank_menu(m.next(), options.tables ? "Save All Tables..." : "Save Bank...", 100, false);
    const bool sysex_saves = options.has_sysex_files && options.has_sysex_save;
    if (sysex_saves)
        add_bank_menu(m.next(), "Save Sysex Bank...", 200, false);
    else if (options.save_sysex_bank_hook)
        add_bank_menu(m.next(), options.save_sysex_bank_text + "...", 200, options.save_sysex_bank_all);
    m.separator();
    add_bank_menu(m.next(), "Save Folder...", 300, false);
    if (sysex_saves)
        add_bank_menu(m.next(), "Save Sysex Folder...", 400, false);
    m.separator();
    m.items(options.save_items, false);
    return m.menu;
}

void Presets_UI::load_menu_result(int id)
{
    if (id <= 0)
        return;
    if (id >= 1000)
        run_item(options.load_items, id);
    else if (id >= 400)
        process_load_bank(false, true, id - 400);
    else if (id >= 300)
        process_load_bank(true, true, id - 300);
    else if (id >= 200)
        process_load_bank(false, false, id - 200);
    else if (id >= 100)
        process_load_bank(true, false, id - 100);
    else if (id == 1)
        process_load_preset(true);
    else if (id == 2)
        process_load_preset(false);
}

void Presets_UI::save_menu_result(int id)
{
    if (id <= 0)
        return;
    if (id >= 1000)
        run_item(options.save_items, id);
    else if (id >= 400)
        save_bank_files(false, true, id - 400);
    else if (id >= 300)
        save_bank_files(true, true, id - 300);
    else if (id >= 200)
    {
        const bool hook_menu = !(options.has_sysex_files && options.has_sysex_save);
        save_bank_files(false, false, id - 200 - (hook_menu && options.save_sysex_bank_all ? 1 : 0));
    }
    else if (id >= 100)
        save_bank_files(true, false, id - 100);
    else if (id == 1)
        save_single_file(true);
    else if (id == 2)
        save_single_file(false);
}

void Presets_UI::load_popup_menu()
{
    juce::Component::SafePointer<Presets_UI> safe(this);
    qvr_platform::dialogs().show_menu(build_load_menu(),
                                      [safe](int id)
                                      {
                                          if (safe != nullptr)
                                              safe->load_menu_result(id);
                                      });
}

void Presets_UI::save_popup_menu()
{
    juce::Component::SafePointer<Presets_UI> safe(this);
    qvr_platform::dialogs().show_menu(build_save_menu(),
                                      [safe](int id)
                                      {
                                          if (safe != nullptr)
                                              safe->save_menu_result(id);
                                      });
}

//==================================================================================================
// Loading

void Presets_UI::apply_and_send(qvr_midi::Preset& edit, int apply_part, bool all_parameters)
{
    qvr_midi::Preset::LoadOptions load;
    load.reset_preset_val = true;
    load.force = all_parameters;
    // A patch file carries the settings outside the SysEx image too (the D-Ozaras among them):
    // the edit buffer applies them all.
    load.include_unpatched = all_parameters;
    edit.load_gui(apply_part, preset_listener, load);
    if (all_parameters && !options.tables)
    {
        edit.load_vmacros();
        // The D-Ozara panel and the performance view's sliders show the names the file gave.
        if (auto* window = app != nullptr ? dynamic_cast<MainGUI_Base*>(app->get_main_gui()) : nullptr)
            window->show_vmacro_assignments();
    }
    edit.encode_sysex(0, false);
    if (midi != nullptr && !options.tables)
        midi->send_preset(&edit, -1, -1);
    if (auto* t = table(); t != nullptr && !options.tables)
        t->update_dirty_state(true, nullptr);
}

void Presets_UI::process_load_preset(bool xml)
{
    juce::Component::SafePointer<Presets_UI> safe(this);
    can_change_preset(
        [safe, xml](bool ok)
        {
            if (safe == nullptr || !ok || safe->presets == nullptr)
                return;
            auto* edit = safe->presets->get_work_preset(0);
            if (edit == nullptr)
                return;
            // A dump holds the patch's values alone. What it does not hold (the motion and step
            // data, the XY assignments, the D-Ozaras, the values outside the image) is the
            // current slot's as it is stored, as a pick of the slot gives it: the edits made since
            // were let go at the user's word, and the stored data are not those the edit buffer
            // held before the latest edits and stores. The patch loaded is then unedited. Without
            // a slot the pages keep what they show.
            auto apply_dump = [safe, edit]
            {
                if (safe == nullptr)
                    return;
                auto* slot = safe->preset_at(safe->current_slot());
                auto* t = safe->table();
                const bool beside = slot != nullptr && slot != edit && t != nullptr && !safe->options.tables;
                if (beside)
                    take_data_beside_dump(*edit, *slot, *t);
                else if (safe->app != nullptr)
                    if (auto* gui = safe->app->get_main_gui())
                        gui->store_gui_data(edit);
                safe->set_current_name(edit->get_name());
                safe->apply_and_send(*edit, safe->store_part, beside);
            };
            auto done = [safe, edit, apply_dump](bool all) -> FileIO::Completion
            {
                return [safe, edit, all, apply_dump](bool loaded)
                {
                    if (safe == nullptr || !loaded)
                        return;
                    if (!all)
                    {
                        apply_dump();
                        return;
                    }
                    safe->set_current_name(edit->get_name());
                    safe->apply_and_send(*edit, safe->store_part, all);
                };
            };
            if (!xml)
            {
                if (safe->options.load_sysex_patch_hook)
                {
                    if (safe->options.load_sysex_patch_hook(edit))
                    {
                        apply_dump();
                        return;
                    }
                }
                else if (safe->options.has_sysex_files)
                {
                    FileIO::load_single_sysex("syx", *edit, done(false));
                    return;
                }
            }
            // The chooser takes patch files of both kinds; a dump applies as a SysEx load does.
            FileIO::load_single("xml", *edit, done(true), done(false));
        });
}

void Presets_UI::process_load_bank(bool xml, bool folder, int bank)
{
    const bool sysex = !xml;
    const bool sysex_folder = folder && sysex;
    const bool browse = setting("has_patch_browse");
    juce::Component::SafePointer<Presets_UI> safe(this);
    can_change_preset(
        [safe, sysex, sysex_folder, bank, browse, folder](bool ok)
        {
            if (safe != nullptr && ok)
                safe->load_bank_now(sysex, sysex_folder, bank, browse, folder, false);
        });
}

void Presets_UI::apply_after_bank_load(qvr_midi::Preset* p)
{
    if (p == nullptr)
        return;
    // Patches apply to the store's part; only a part of a multi applies to the multi part.
    qvr_midi::Preset::LoadOptions load;
    load.reset_preset_val = true;
    auto* first = presets->get_preset(0);
    if (!is_multi(first) && !options.tables && p == preset_at(current_slot()))
    {
        // The bar's slot as the bank now holds it, applied as a pick applies it (its edits were
        // dropped on the user's word): the pages, the D-Ozaras and the synthesizer all take it,
        // so that the synthesizer does not keep the patch it had before.
        select_preset(current_slot(), true, false, false);
        return;
    }
    if (is_multi(first))
        p->load_gui(multi_apply_part(), nullptr, load);
    else
        p->load_gui(store_part, preset_listener, load);
    set_current_name(p->get_name());
    if (auto* t = table(); t != nullptr && !options.tables)
        t->update_dirty_state(true, nullptr);
}

void Presets_UI::load_bank_now(bool sysex, bool sysex_folder, int bank, bool browse, bool folder, bool from_button)
{
    if (presets == nullptr)
        return;
    const bool touch_layout = touch();
    const bool single = touch_layout && preset_viewer != nullptr && preset_viewer->single_toggle.getToggleState();
    const bool sysex_on = touch_layout && preset_viewer != nullptr && preset_viewer->sysex_toggle.getToggleState();
    const bool folder_on = touch_layout && preset_viewer != nullptr && preset_viewer->folder_toggle.getToggleState();
    juce::Component::SafePointer<Presets_UI> safe(this);

    if (sysex || sysex_folder || (touch_layout && !single && (sysex_on || folder_on)))
    {
        if (sysex && options.load_sysex_bank_hook)
        {
            options.load_sysex_bank_hook(presets, from_button ? banks_combo.getSelectedItemIndex() : bank);
            update_preset_names(true);
            if (browse && browser_refresh)
                browser_refresh();
            return;
        }
        FileIO::load_sysex_bank("*.syx", presets, folder_on || sysex_folder, midi, false, bank,
                                [safe, browse](int loaded)
                                {
                                    if (safe == nullptr || loaded == 0)
                                        return;
                                    safe->update_preset_names(true);
                                    safe->apply_after_bank_load(safe->preset_at(safe->current_slot()));
                                    if (browse && safe->browser_refresh)
                                        safe->browser_refresh();
                                });
        return;
    }
    if (single)
    {
        // A touch single load goes into the edit buffer only; storing it is the user's choice.
        auto* edit = presets->get_work_preset(0);
        if (edit == nullptr)
            return;
        auto done = [safe, edit](bool all) -> FileIO::Completion
        {
            return [safe, edit, all](bool loaded)
            {
                if (safe == nullptr || !loaded)
                    return;
                safe->set_current_name(edit->get_name());
                safe->apply_and_send(*edit, safe->store_part, all);
            };
        };
        if (sysex_on)
            FileIO::load_single_sysex("syx", *edit, done(false));
        else
            FileIO::load_single("xml", *edit, done(true));
        return;
    }
    FileIO::load_bank("xml", app, presets, folder, true, bank,
                      [safe, browse](bool loaded)
                      {
                          if (safe == nullptr || !loaded || safe->presets == nullptr)
                              return;
                          safe->names_combo.clear(juce::dontSendNotification);
                          safe->update_preset_names(true);
                          safe->apply_after_bank_load(&safe->presets->get_current(false));
                          if (browse && safe->browser_refresh)
                              safe->browser_refresh();
                      },
                      true);
}

//==================================================================================================
// Saving

qvr_midi::Preset* Presets_UI::prepared_edit_buffer(bool with_index)
{
    auto* edit = presets != nullptr ? presets->get_work_preset(0) : nullptr;
    if (edit == nullptr)
        return nullptr;
    edit->capture_live_values(store_part);
    if (app != nullptr)
        if (auto* gui = app->get_main_gui())
            gui->store_gui_data(edit);
    edit->set_name(get_current_name(), false);
    if (with_index)
        edit->set_index(current_slot());
    return edit;
}

void Presets_UI::send_new_name(const juce::String& old_name)
{
    if (options.tables || midi == nullptr || get_current_name() == old_name)
        return;
    if (auto* edit = prepared_edit_buffer(false))
        midi->send_preset(edit, -1, -1);
    // The live values' image names the patch so too: a whole patch sent later from them (a
    // randomise, its undo, a paste) does not bring back the name the slot's entry had when it
    // was applied.
    if (auto* sysex = midi->get_sysex_processor())
        sysex->name_live_patch(-1, -1, get_current_name());
}

void Presets_UI::save_single_file(bool xml)
{
    auto* edit = prepared_edit_buffer(true);
    if (edit == nullptr)
        return;
    if (xml || !options.has_sysex_files)
        FileIO::save_single("xml", *edit, true, {});
    else
        FileIO::save_single_sysex("syx", midi, *edit, {});
}

void Presets_UI::save_bank_files(bool xml, bool folder, int bank)
{
    if (presets == nullptr)
        return;
    const bool range = has_banks && bank >= 0;
    const int first = range ? bank * presets_per_bank : -1;
    const int count = range ? presets_per_bank : -1;
    const bool touch_layout = touch() && preset_viewer != nullptr;
    const bool single = touch_layout && preset_viewer->single_toggle.getToggleState();
    const bool sysex_on = touch_layout && preset_viewer->sysex_toggle.getToggleState();
    const bool folder_on = touch_layout && preset_viewer->folder_toggle.getToggleState();
    if (xml)
    {
        if (!touch_layout || (!single && !sysex_on && !folder_on))
        {
            FileIO::save_bank("xml", app, presets, folder, true, first, count, {}, true);
            return;
        }
        if (single)
        {
            if (auto* edit = prepared_edit_buffer(false))
            {
                if (sysex_on)
                    FileIO::save_single_sysex("syx", midi, *edit, {});
                else
                    FileIO::save_single("xml", *edit, true, {});
            }
            return;
        }
    }
    else if (options.save_sysex_bank_hook)
    {
        options.save_sysex_bank_hook(presets, bank);
        return;
    }
    FileIO::save_sysex_bank("syx", presets, folder_on || (folder && !xml), midi, false, first, count, {});
}

} // namespace qvr_gui
