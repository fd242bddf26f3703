// A list of the preset browser: the right-hand menu of an entry, its actions, the rename dialog
// and deleting a scanned file.
#include "browser/PresetBrowserSelectionComponent.h"

#include "browser/Presets_UI.h"
#include "controls/UIControl.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/ProcessWide.h"
#include "platform/Dialogs.h"
#include "presets/Presets.h"
#include "shell/AudioApp_Base.h"

namespace qvr_gui
{

namespace
{
/** Menu item ids. */
enum Menu_Id
{
    // Ids start at 1 because menu_result takes 0 as no choice and hands negative ids to
    // menu_result_hook. It decodes the rest by range, so the blocks must stay in ascending order
    // and not overlap.
    id_rename = 1,
    id_copy = 2,
    id_paste = 3,
    id_delete_file = 4,
    id_rating = 16,           // 16 .. 21: five stars down to none
    // Room for 32 slots, ids 32 to 63, before the plugin favourites begin.
    id_favourite = 32,        // + slot
    id_plugin_favourite = 64, // + slot
    // Categories have ids 128 to 191, so a 65th would be read as a genre. Genres likewise have 64
    // ids before the Init block.
    id_category = 128,        // + category
    id_genre = 192,           // + genre
    id_init_selected = 256,
    id_init_all = 257,
    // Bank ids can run to 383; the next one would be read as an upload.
    id_init_bank = 258, // + bank
    id_upload_selected = 384,
    id_upload_all = 385,
    id_upload_bank = 386, // + bank
    // The last block is open-ended, so the number of packs is not limited by a following range.
    id_pack = 1024        // + named pack
};

/** The longest patch name the SysEx image holds. */
constexpr int max_patch_name = 16;
} // namespace

//==================================================================================================
// Building the menu

juce::PopupMenu PresetBrowserSelectionComponent::build_rhm(int row, const juce::String& text, std::vector<int>& rows)
{
    // The rows are handed back to the caller so that the result is applied to the rows the menu
    // was built for, even if the selection changes while it is open.
    rows = rows_for_menu(row);
    const int n = (int)rows.size();
    const bool one = n == 1;
    auto* a = get_app();
    auto* state = a != nullptr ? a->get_app_state() : nullptr;
    auto* db = get_db();
    auto* store = get_store();
    const bool in_store = source == source_internal || source == source_user;
    const bool browse = state != nullptr && state->get_flag("has_patch_browse");
    const bool db_categories = browse && db != nullptr && db->keeps_categories();
    const bool db_genres = browse && db != nullptr && db->keeps_genres();
    const bool upload = state != nullptr && state->get_flag("browser_has_upload");
    // Without a store this is 1, so the bank loops below, which use the store unchecked, run only
    // when there is one.
    const int banks = store != nullptr ? store->get_num_banks() : 1;

    juce::PopupMenu init_menu, upload_menu, category_menu, genre_menu, favourites_menu, plugin_menu;
    const juce::String count_suffix = n > 1 ? " (" + juce::String(n) + ")" : juce::String();
    // These submenus are filled only for a store with several banks. A single bank gets plain Init
    // items further down and no upload items.
    if (banks > 1)
    {
        init_menu.addItem(id_init_selected, "Init selected" + count_suffix);
        init_menu.addItem(id_init_all, "Init all");
        for (int b = 0; b < banks; ++b)
            init_menu.addItem(id_init_bank + b, "Init bank: " + store->get_bank_name(b));
        if (upload)
        {
            upload_menu.addItem(id_upload_selected, "Upload selected" + count_suffix);
            upload_menu.addItem(id_upload_all, "Upload all");
            for (int b = 0; b < banks; ++b)
                upload_menu.addItem(id_upload_bank + b, "Upload bank: " + store->get_bank_name(b));
        }
    }
    juce::String category_name, genre_name;
    if (db_categories)
    {
        // For one row an unset value of -1 is raised to 0, which ticks the first name. For several
        // rows -1 ticks nothing, and names[-1] gives an empty string, as JUCE's StringArray does
        // for an index out of range.
        const int current = one ? juce::jmax(0, get_entry_attribute(0, row, in_store)) : -1;
        const auto& names = db->get_category_names();
        for (int i = 0; i < names.size(); ++i)
            category_menu.addItem(id_category + i, names[i], true, i == current);
        category_name = names[current];
    }
    if (db_genres)
    {
        // Same rule as for the category: one row ticks its genre or the first name, several rows
        // tick none.
        const int current = one ? juce::jmax(0, get_entry_attribute(1, row, in_store)) : -1;
        const auto& names = db->get_genre_names();
        for (int i = 0; i < names.size(); ++i)
            genre_menu.addItem(id_genre + i, names[i], true, i == current);
        genre_name = names[current];
    }
    // A favourite slot takes a single preset, so the slots are listed only when the menu is for
    // one row.
    if (n <= 1 && a != nullptr)
    {
        if (auto* favourites = a->get_favourites())
            for (int i = 0; i < favourites->size(); ++i)
                if (auto* f = favourites->get_preset(i))
                    favourites_menu.addItem(id_favourite + i, "Store to favourite " + juce::String(i + 1) + ": " +
                                                                  f->get_name());
        // The second set of favourites exists in the menu only when running as a plugin, matching
        // the submenu added below.
        if (qvr_audio_app::ProcessWide::is_plugin())
            if (auto* favourites = a->get_favourites2())
                for (int i = 0; i < favourites->size(); ++i)
                    if (auto* f = favourites->get_preset(i))
                        plugin_menu.addItem(id_plugin_favourite + i, "Store to plugin favourite " +
                                                                         juce::String(i + 1) + ": " + f->get_name());
    }

    juce::PopupMenu menu;
    // Initialise, upload and rename act on store entries: only a store list offers them.
    if (organiser && in_store)
    {
        if (banks < 2)
        {
            menu.addItem(id_init_selected, "Init selected" + count_suffix);
            menu.addItem(id_init_all, "Init all");
            if (one)
                menu.addItem(id_rename, "Rename...");
            menu.addSeparator();
        }
        else
        {
            menu.addSubMenu("Init", init_menu);
            menu.addSeparator();
            if (upload)
            {
                menu.addSubMenu("Upload", upload_menu);
                menu.addSeparator();
            }
            if (one)
            {
                menu.addItem(id_rename, "Rename...");
                menu.addSeparator();
            }
        }
    }
    menu.addItem(id_copy, one ? "Copy: " + text : "Copy selected (" + juce::String(n) + ")");
    // Pasting writes into store entries, so external and file lists never offer it, though they
    // can fill the clipboard.
    if (in_store && clipboard.size() > 0)
        menu.addItem(id_paste, clipboard.size() == 1 ? "Paste: " + clipboard[0]->get_name()
                                                     : "Paste (" + juce::String(clipboard.size()) + ")");
    // delete_entry_file repeats the offset test when the choice arrives.
    if (source == source_external && one)
        if (const auto* entry = external_entry(row); entry != nullptr && entry->offset == -1)
            menu.addItem(id_delete_file, "Delete file...");
    menu.addSeparator();
    if (state != nullptr && state->get_flag("browser_has_rating"))
    {
        const int rating = one ? get_entry_attribute(2, row, in_store) : -1;
        const char* texts[] = {"Rating: *****", "Rating: ****", "Rating: ***", "Rating: **", "Rating: *",
                               "Rating: None"};
        for (int k = 0; k < 6; ++k)
        {
            // Five stars are stored as 4 and one star as 0. menu_result recovers the value as 20 -
            // id: "Rating: ***" has k = 2 and id 18, which gives 2 again. Changing id_rating means
            // changing that 20 too.
            const int value = 4 - k; // -1 for "None"
            menu.addItem(id_rating + k, texts[k], true, rating == value);
        }
        menu.addSeparator();
    }
    if (db_categories)
        menu.addSubMenu(one ? "Category: " + category_name : juce::String("Category"), category_menu);
    if (db_genres)
        menu.addSubMenu(one ? "Genre: " + genre_name : juce::String("Genre"), genre_menu);
    if (db_categories || db_genres)
        menu.addSeparator();
    if (n <= 1)
    {
        menu.addSubMenu("Favourites", favourites_menu);
        if (qvr_audio_app::ProcessWide::is_plugin())
            menu.addSubMenu("Plugin Favourites", plugin_menu);
    }
    if (organiser && in_store && db != nullptr)
    {
        // Counts only the packs with a name, so the id is not an index into get_pack_names. For
        // the names "", "A" and "B", "B" gets id 1025 and reaches add_to_pack as 1. The separator
        // appears only if there is at least one pack.
        int k = 0;
        for (const auto& pack : db->get_pack_names(false))
            if (pack.isNotEmpty())
            {
                if (k == 0)
                    menu.addSeparator();
                menu.addItem(id_pack + k++, pack);
            }
    }
    // The owner can append its own items last. Negative ids suit them, since those come back
    // through menu_result_hook and cannot collide with the blocks above.
    if (menu_items && one)
        menu_items(getName(), row, text, source == source_external ? external_entry(row) : nullptr, menu);
    return menu;
}

void PresetBrowserSelectionComponent::show_rhm(int row, const juce::String& text)
{
    // A replacement takes over completely: the standard menu is not built and menu_result is not
    // called from here.
    if (menu_replacement)
    {
        menu_replacement(row, text, source == source_external ? external_entry(row) : nullptr);
        return;
    }
    std::vector<int> rows;
    const auto menu = build_rhm(row, text, rows);
    // The result may arrive after this component has been deleted, so the callback holds a
    // SafePointer and its own copy of the rows.
    juce::Component::SafePointer<PresetBrowserSelectionComponent> safe(this);
    present_menu(menu,
                 [safe, rows, row](int id)
                 {
                     if (safe != nullptr)
                         safe->menu_result(id, rows, row);
                 });
}

//==================================================================================================
// Acting on the result

void PresetBrowserSelectionComponent::menu_result(int id, const std::vector<int>& rows, int clicked)
{
    // 0 is what a JUCE popup menu reports when it is closed without a choice.
    if (id == 0)
        return;
    if (id < 0)
    {
        if (menu_result_hook)
            menu_result_hook(id);
        return;
    }
    const bool in_store = source == source_internal || source == source_user;
    // Rows are turned into store indices before any action runs, because refreshing the list can
    // change which entry a row shows.
    const auto entries = store_indices(rows);
    juce::Component::SafePointer<PresetBrowserSelectionComponent> safe(this);
    // Handed to the listener to be called once its work is done, which may be after this component
    // is gone. The list is rebuilt before the browser listener hears of it.
    auto rebuild_and_tell = [safe]
    {
        if (safe == nullptr)
            return;
        safe->refresh_list();
        if (safe->browser_listener != nullptr)
            safe->browser_listener->list_changed(safe.getComponent());
    };

    if (id == id_rename)
    {
        // Rename acts on the clicked row alone; the menu offers it only for one row.
        if (const int index = store_index_of(clicked); index >= 0)
            rename(index);
    }
    else if (id == id_copy)
        copy_rows(rows);
    else if (id == id_paste)
        paste_rows(rows);
    else if (id == id_delete_file)
        delete_entry_file(clicked);
    else if (id >= id_rating && id <= id_rating + 5)
        set_entry_attribute(2, rows, 20 - id, in_store);
    else if (id >= id_favourite && id < id_category)
    {
        // One branch serves both kinds of favourite, split at 64: id 35 is slot 3 of the normal
        // favourites, id 70 is slot 6 of the plugin ones.
        const bool plugin = id >= id_plugin_favourite;
        // The right-clicked row's own preset goes into the slot.
        qvr_midi::Preset* preset = nullptr;
        if (in_store && !entries.empty())
        {
            if (auto* store = get_store())
                preset = store->get_preset(entries.front());
        }
        else if (source == source_external)
        {
            // A scanned file is read into the edit buffer (not applied, nothing sent), as a copy
            // reads it; a row whose entry is gone stores nothing rather than the live values.
            const auto* entry = external_entry(rows.empty() ? clicked : rows.front());
            if (entry == nullptr || listener == nullptr)
                return;
            // The false here, against true in select_entry, is what separates reading the file
            // from choosing it. The work preset must be fetched and used after this call.
            listener->preset_selected(entry, false);
            if (auto* store = get_store())
                preset = store->get_work_preset(0);
            if (preset == nullptr)
                return;
        }
        if (listener != nullptr)
            listener->store_to_favourite(id - (plugin ? id_plugin_favourite : id_favourite), plugin, preset);
    }
    else if (id >= id_category && id < id_genre)
        set_entry_attribute(0, rows, id - id_category, in_store);
    else if (id >= id_genre && id < id_init_selected)
        set_entry_attribute(1, rows, id - id_genre, in_store);
    else if (id >= id_init_selected && id < id_upload_selected)
    {
        if (!in_store)
            return;
        // In a user list, Init selected and Init all go to the browser listener, where Init all is
        // passed as an empty list. Bank ids go on to the listener branch below.
        if (source == source_user && id <= id_init_all)
        {
            if (browser_listener != nullptr)
                browser_listener->init_user_entries(id == id_init_selected ? entries : std::vector<int>());
            refresh_list();
            grid.refresh_from_provider(true);
        }
        else if (listener != nullptr)
        {
            // The three forms differ in their arguments: a list of entries, the all flag, or a
            // bank number, with -1 when no bank is meant. Id 260 initialises bank 2.
            if (id == id_init_selected)
                listener->init_presets(false, -1, entries, rebuild_and_tell);
            else if (id == id_init_all)
                listener->init_presets(true, -1, {}, rebuild_and_tell);
            else
                listener->init_presets(false, id - id_init_bank, {}, rebuild_and_tell);
        }
    }
    else if (id >= id_upload_selected && id < id_pack)
    {
        if (!in_store || listener == nullptr)
            return;
        // Uploading all or a bank only rebuilds this list afterwards. Unlike Init, it does not
        // report a change to the browser listener.
        auto rebuild = [safe]
        {
            if (safe != nullptr)
                safe->refresh_list();
        };
        // Decoded like Init: id 388 uploads bank 2. Uploading selected entries passes an empty
        // callback, so no rebuild follows.
        if (id == id_upload_selected)
            listener->upload_presets(false, -1, entries, false, {});
        else if (id == id_upload_all)
            listener->upload_presets(true, -1, {}, false, rebuild);
        else
            listener->upload_presets(false, id - id_upload_bank, {}, false, rebuild);
    }
    else if (id >= id_pack && listener != nullptr)
        listener->add_to_pack(id - id_pack, entries, {});
}

void PresetBrowserSelectionComponent::copy_rows(const std::vector<int>& rows)
{
    // Copies are created through AudioApp_Base. If the app is not one, the method leaves before
    // clearing, and the earlier clipboard survives.
    auto* a = dynamic_cast<qvr_audio_app::AudioApp_Base*>(get_app());
    if (a == nullptr)
        return;
    clipboard.clear();
    for (int r : rows)
    {
        qvr_midi::Preset* from = nullptr;
        // Every scanned file is read into the same edit buffer, so each must be copied out before
        // the next iteration overwrites it. Store rows are read directly from their entries.
        if (source == source_external)
        {
            // A scanned file goes through the edit buffer; a row whose entry is gone is skipped
            // rather than copying whatever the edit buffer held.
            const auto* entry = external_entry(r);
            if (entry == nullptr)
                continue;
            if (listener != nullptr)
                listener->preset_selected(entry, false);
            if (auto* store = get_store())
                from = store->get_work_preset(0);
        }
        else if (auto* store = get_store())
        {
            const int index = store_index_of(r);
            from = index >= 0 ? store->get_preset(index) : nullptr;
        }
        if (from == nullptr)
            continue;
        // The clipboard's size serves as the new preset's index, so the numbering has no gaps even
        // when rows are skipped.
        auto* copy = a->create_preset(clipboard.size(), from->get_name(), false);
        if (copy == nullptr)
            continue;
        copy->copy_from(*from, false);
        clipboard.add(copy);
    }
}

void PresetBrowserSelectionComponent::paste_rows(const std::vector<int>& rows)
{
    auto* store = get_store();
    const auto entries = store_indices(rows);
    if (store == nullptr || entries.empty())
        return;
    // Only the first row's entry matters; the clipboard then fills consecutive store entries,
    // whatever the other selected rows are. Three presets pasted with entries 10 and 20 selected
    // go to 10, 11 and 12.
    const int target = entries.front();
    for (int k = 0; k < clipboard.size(); ++k)
    {
        // The paste stops at the end of the store.
        auto* preset = store->get_preset(target + k);
        if (preset == nullptr)
            break;
        preset->copy_from(*clipboard[k], true);
        // Every changed entry is saved straight away, except in the user store, which this path
        // does not save.
        if (auto* a = get_app(); a != nullptr && store != user_store)
            a->auto_save_presets(target + k, false, true, false);
    }
    // One refresh after the loop is enough, and the browser listener is told once for the whole
    // paste.
    refresh_list();
    if (browser_listener != nullptr)
        browser_listener->list_changed(this);
}

//==================================================================================================
// Attributes

void PresetBrowserSelectionComponent::set_entry_attribute(int kind, const std::vector<int>& rows, int value,
                                                          bool in_store)
{
    // Kind 0 is the category, 1 the genre and 2 the rating, as in get_entry_attribute. Store lists
    // change the presets themselves, external lists change the database.
    auto* db = get_db();
    if (in_store)
    {
        auto* store = get_store();
        if (store == nullptr)
            return;
        // The indices are collected before anything is changed, and the list is refreshed only
        // after the loop, so rows cannot move under it.
        const auto entries = store_indices(rows);
        for (int index : entries)
        {
            auto* preset = store->get_preset(index);
            if (preset == nullptr)
                continue;
            // The flag is true when no database keeps categories. get_entry_attribute reads with
            // the same condition, and the two must stay alike for a value set here to be read
            // back.
            if (kind == 0)
                preset->set_category(value, db == nullptr || !db->keeps_categories(), false, true);
            else if (kind == 1)
                preset->set_genre(value, db == nullptr || !db->keeps_genres(), false, true);
            else
                preset->set_rating(value, false, true);
            // The listener is told about each entry by its store index.
            if (listener != nullptr)
            {
                if (kind == 0)
                    listener->category_changed(index, value);
                else if (kind == 1)
                    listener->genre_changed(index, value);
                else
                    listener->rating_changed(index, value);
            }
        }
        refresh_list();
        return;
    }
    // A file list has neither store entries nor database attributes, so nothing happens for it.
    if (db == nullptr || source != source_external)
        return;
    for (int r : rows)
    {
        if (r < 0 || r >= external_paths.size())
            continue;
        const auto& path = external_paths[r];
        db->set_attribute(kind, path, value, true);
        // Only a change to the entry chosen last is announced. It is a scanned file and not a
        // store entry, so -1 stands in for the index.
        if (path == selected_external && listener != nullptr)
        {
            if (kind == 0)
                listener->category_changed(-1, value);
            else if (kind == 1)
                listener->genre_changed(-1, value);
            else
                listener->rating_changed(-1, value);
        }
    }
}

int PresetBrowserSelectionComponent::get_entry_attribute(int kind, int row, bool from_store)
{
    // -1 is the answer for an unknown kind, a filler row, or a missing store, preset or database.
    // For a rating it also means "None", so callers cannot tell these apart.
    if (kind < 0 || kind > 2)
        return -1;
    if (!from_store)
    {
        auto* db = get_db();
        return db != nullptr && row >= 0 && row < external_paths.size() ? db->get_attribute(kind, external_paths[row])
                                                                         : -1;
    }
    auto* store = get_store();
    const int index = store_index_of(row);
    auto* preset = store != nullptr && index >= 0 ? store->get_preset(index) : nullptr;
    if (preset == nullptr)
        return -1;
    // The same choice of flag as in set_entry_attribute, so the value read is the one written
    // there.
    auto* db = get_db();
    if (kind == 0)
        return preset->get_category(db == nullptr || !db->keeps_categories());
    if (kind == 1)
        return preset->get_genre(db == nullptr || !db->keeps_genres());
    return preset->get_rating();
}

//==================================================================================================
// Rename and delete

void PresetBrowserSelectionComponent::rename(int store_index)
{
    auto* store = get_store();
    auto* preset = store != nullptr ? store->get_preset(store_index) : nullptr;
    if (preset == nullptr)
        return;
    // The dialog answers through a callback, by which time this component may be gone.
    juce::Component::SafePointer<PresetBrowserSelectionComponent> safe(this);
    qvr_platform::dialogs().ask_name(
        "Rename " + store->get_item_name(), "Please enter new name", "Patchname", preset->get_name(), max_patch_name,
        "Ok", "Cancel",
        [safe, store_index](int result, juce::String text)
        {
            // Only result 1 goes on to rename; any other result leaves the preset as it was.
            if (safe == nullptr || result != 1)
                return;
            // The store and preset are looked up again by index instead of keeping the earlier
            // pointers, since either may have changed while the dialog was open.
            auto* s = safe->get_store();
            auto* p = s != nullptr ? s->get_preset(store_index) : nullptr;
            // The name goes into a 7-bit SysEx image: printable ASCII, at most 16 characters.
            const auto name = Presets_UI::legal_name(text, max_patch_name);
            // A text with no usable characters left keeps the old name.
            if (p == nullptr || name.isEmpty())
                return;
            // The name is set before the save so that the saved data contains it. The user store
            // is left out of the save, as in paste_rows.
            p->set_name(name, false);
            if (auto* a = safe->get_app(); a != nullptr && s != safe->user_store)
                a->auto_save_presets(store_index, false, true, false);
            // The list is refreshed before the listeners are told, so they find it already showing
            // the new name.
            safe->refresh_list();
            if (safe->listener != nullptr)
                safe->listener->preset_renamed(store_index, name);
            if (safe->browser_listener != nullptr)
                safe->browser_listener->list_changed(safe.getComponent());
        });
}

void PresetBrowserSelectionComponent::delete_entry_file(int row)
{
    auto* db = get_db();
    // The row is looked up again and the offset tested again, since the listing may have changed
    // since the menu was built.
    const auto* entry = external_entry(row);
    if (db == nullptr || entry == nullptr || entry->offset != -1)
        return;
    // Only a file inside one of the scanned folders is deleted, and only that file.
    const juce::File file(entry->path);
    bool inside = false;
    // A file at any depth below a scanned folder counts as inside, because isAChildOf looks at all
    // parent folders.
    for (const auto& folder : db->get_folders())
        inside = inside || file.isAChildOf(juce::File(folder));
    if (!inside || !file.existsAsFile())
        return;
    // The callback keeps the path as a string, not the entry pointer, because the database may
    // drop or rebuild its entries while the question is on screen.
    const auto path = file.getFullPathName();
    juce::Component::SafePointer<PresetBrowserSelectionComponent> safe(this);
    qvr_platform::dialogs().ask_ok_cancel(
        juce::MessageBoxIconType::QuestionIcon, "Delete file",
        "Do you want to delete the file\n" + path + "\nfrom the disk?", "Delete", "Cancel",
        [safe, path](bool ok)
        {
            if (!ok || safe == nullptr)
                return;
            const juce::File doomed(path);
            // JUCE's deleteFile also succeeds when the file no longer exists, so entries of a file
            // removed meanwhile are still cleared below. On failure the database and the list stay
            // as they were.
            if (!doomed.deleteFile())
            {
                qvr_platform::dialogs().show_message(juce::MessageBoxIconType::WarningIcon, "Delete file",
                                                     "Could not delete " + path, {}, {});
                return;
            }
            // The entries are removed only after the file is gone, and before the refresh, so that
            // the rebuilt list no longer shows them.
            if (auto* d = safe->get_db())
                d->remove_file_entries(path);
            safe->refresh_list();
        });
}

} // namespace qvr_gui
