// The right-hand menu of a browser list: its items per source and store, ratings, categories,
// copy and paste, initialise and upload, favourites, rename, and deleting a scanned file.
#include "BrowserRig.h"

#include "controls/UIControl.h"
#include "device/VireAppState.h"

#include <map>
#include <set>

using namespace tq_browser;

namespace
{
/** The items of a menu (sub-menus flattened): id -> text, and the ticked ids. */
struct Items
{
    // Reading a missing id with [] would add an empty text, so tests check for an absent item with
    // count(), which leaves the map as it is.
    std::map<int, juce::String> text;
    std::set<int> ticked;
    juce::StringArray sub_menus;
};

// Walks one menu level and calls itself for a nested menu, adding to the same Items. A sub-menu's
// title goes to sub_menus and not to text, and entries with id 0, such as separators, are skipped
// because they cannot be chosen.
void collect(const juce::PopupMenu& menu, Items& out)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            out.sub_menus.add(item.text);
            collect(*item.subMenu, out);
        }
        else if (item.itemID != 0)
        {
            out.text[item.itemID] = item.text;
            if (item.isTicked)
                out.ticked.insert(item.itemID);
        }
    }
}

Items items_of(List& list, int row, std::vector<int>* rows_out = nullptr)
{
    std::vector<int> rows;
    // build_rhm fills rows with the entries the menu acts on, which can differ from the clicked
    // row: with 1, 2 and 3 selected, a click on 9 yields {1, 2, 3}.
    const auto menu = list.build_rhm(row, list.get_rows()[row], rows);
    if (rows_out != nullptr)
        *rows_out = rows;
    Items items;
    collect(menu, items);
    return items;
}

/** Selects exactly the rows in the grid (as Ctrl clicks do). */
void select_rows(List& list, const std::vector<int>& rows)
{
    // One flag per row, false at first, so rows not listed lose their selection. The indices must
    // lie within the current rows, because the vector's [] does no range check.
    std::vector<bool> mask((size_t)list.get_rows().size(), false);
    for (int r : rows)
        mask[(size_t)r] = true;
    list.get_grid().set_selected_mask(mask);
}
} // namespace

TEST(EntryMenu, RatingsAreWrittenToTheStoreAndTickedForOneRow)
{
    Browser_Rig r(flags_on({"browser_has_rating"}));
    r.name_store("P");
    List_Under_Test t(r);
    t.list.refresh_list();

    // Ids 16 to 21 map to the rating 20 - id: 16 stores 4, 20 stores 0 and 21 stores -1, which
    // means no rating. The stored number is one less than the stars shown, so 17 stores 3 and
    // reads as four stars.
    for (int id = 16; id <= 21; ++id)
    {
        t.recorder.calls.clear();
        t.list.menu_result(id, {4}, 4);
        EXPECT_EQ(r.store().get_preset(4)->get_rating(), 20 - id) << id;
        EXPECT_EQ(t.recorder.calls, juce::StringArray({"rating_changed 4 " + juce::String(20 - id)}));
        const auto items = items_of(t.list, 4);
        for (int k = 16; k <= 21; ++k)
            EXPECT_EQ(items.ticked.count(k), k == id ? 1u : 0u) << id;
    }
    t.list.menu_result(17, {4}, 4);
    EXPECT_EQ(items_of(t.list, 4).text[17], "Rating: ****");

    // Several rows: the menu acts on the selection, and "Rating: None" is ticked.
    select_rows(t.list, {1, 2, 3});
    std::vector<int> rows;
    auto items = items_of(t.list, 9, &rows);
    EXPECT_EQ(rows, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(items.ticked.count(21), 1u);
    EXPECT_EQ(items.ticked.count(16) + items.ticked.count(17) + items.ticked.count(20), 0u);
    EXPECT_EQ(items.text[2], "Copy selected (3)");
    t.list.menu_result(16, rows, 9);
    for (int i : {1, 2, 3})
        EXPECT_EQ(r.store().get_preset(i)->get_rating(), 4);
    // Row 9 was clicked but not selected, so the rating must not reach it.
    EXPECT_NE(r.store().get_preset(9)->get_rating(), 4);
}

TEST(EntryMenu, CopyAndPasteWriteConsecutiveEntriesAndStopAtTheEnd)
{
    Browser_Rig r;
    r.name_store("P");
    List_Under_Test t(r);
    t.list.refresh_list();
    select_rows(t.list, {3, 5, 7});
    t.list.menu_result(2, {3, 5, 7}, 3);
    ASSERT_EQ(t.clipboard.size(), 3);
    EXPECT_EQ(items_of(t.list, 10).text[3], "Paste (3)");

    t.recorder.calls.clear();
    // Pasting starts at the clicked row and closes the gaps of the source: rows 3, 5 and 7 land in
    // 10, 11 and 12. Entry 13 keeps its name, which shows that the paste ends after three.
    t.list.menu_result(3, {10}, 10);
    EXPECT_EQ(r.store().get_preset(10)->get_name(), "P3");
    EXPECT_EQ(r.store().get_preset(11)->get_name(), "P5");
    EXPECT_EQ(r.store().get_preset(12)->get_name(), "P7");
    EXPECT_EQ(r.store().get_preset(13)->get_name(), "P13");
    EXPECT_EQ(t.list.get_rows()[11], "A011: P5"); // rebuilt
    EXPECT_TRUE(t.recorder.calls.contains("list_changed"));

    // A paste that reaches past the last entry writes what fits and stops.
    t.list.menu_result(3, {510}, 510);
    // The clipboard still holds three presets. Entries 510 and 511 take P3 and P5; P7 would need
    // entry 512, one past the end, so it is dropped and the store does not grow.
    EXPECT_EQ(r.store().get_preset(510)->get_name(), "P3");
    EXPECT_EQ(r.store().get_preset(511)->get_name(), "P5");
    EXPECT_EQ(r.store().size(), 512);

    // One preset in the clipboard names itself; External lists offer no paste.
    t.list.menu_result(2, {20}, 20);
    EXPECT_EQ(items_of(t.list, 0).text[3], "Paste: P20");
    EXPECT_EQ(items_of(t.list, 0).text[2], "Copy: A000: P0");
}

TEST(EntryMenu, InitUploadRenameAndPacksInTheOrganiser)
{
    Browser_Rig r(flags_on({"browser_has_upload"}));
    r.name_store("P");
    r.scan_generated(2, "Alpha");
    r.scan_generated(2, "Beta");
    List_Under_Test t(r);
    t.list.set_organiser(true);
    t.list.refresh_list();

    auto items = items_of(t.list, 4);
    EXPECT_TRUE(items.sub_menus.contains("Init"));
    EXPECT_TRUE(items.sub_menus.contains("Upload"));
    // Bank items add the bank index to a base id, 258 for init and 386 for upload: 258 + 2 is bank
    // C and 386 + 3 is bank D.
    EXPECT_EQ(items.text[258 + 2], "Init bank: C");
    EXPECT_EQ(items.text[386 + 3], "Upload bank: D");
    EXPECT_EQ(items.text[1], "Rename...");
    // Pack items count up from 1024, so 1025 is the second pack, and choosing it is reported below
    // with pack index 1.
    EXPECT_EQ(items.text[1024], "Alpha");
    EXPECT_EQ(items.text[1025], "Beta");

    struct Case
    {
        int id;
        std::vector<int> rows;
        juce::String call;
    };
    // The init and upload calls carry a flag for the whole store, a bank index or -1, and the
    // rows. Rows are passed just for the selection items: 256 gives 0 -1 [4,6], 257 gives 1 -1 []
    // and 260 gives 0 2 [].
    for (const auto& c : {Case{256, {4, 6}, "init_presets 0 -1 [4,6]"}, Case{257, {4}, "init_presets 1 -1 []"},
                          Case{258 + 2, {4}, "init_presets 0 2 []"}, Case{384, {4, 6}, "upload_presets 0 -1 [4,6]"},
                          Case{385, {4}, "upload_presets 1 -1 []"}, Case{386 + 1, {4}, "upload_presets 0 1 []"},
                          Case{1025, {4, 6}, "add_to_pack 1 [4,6]"}})
    {
        t.recorder.calls.clear();
        t.list.menu_result(c.id, c.rows, c.rows.front());
        ASSERT_FALSE(t.recorder.calls.isEmpty()) << c.id;
        EXPECT_EQ(t.recorder.calls[0], c.call) << c.id;
    }

    // A store of one bank offers Init directly and no upload at all.
    qvr_midi::Presets user("UserBank", "Patch", "Patches", 4, 1, 1, 0);
    for (int i = 0; i < 4; ++i)
        user.add(new qvr_midi::Preset(i, "U" + juce::String(i)));
    t.list.set_user_store(&user);
    t.list.set_source(List::source_user);
    items = items_of(t.list, 1);
    // The ids match those of the sub-menu form; the source decides where they lead, here to
    // init_user_entries instead of init_presets.
    EXPECT_EQ(items.text[256], "Init selected");
    EXPECT_EQ(items.text[257], "Init all");
    EXPECT_EQ(items.text.count(384), 0u);
    EXPECT_FALSE(items.sub_menus.contains("Init"));
    t.recorder.calls.clear();
    t.list.menu_result(256, {1}, 1);
    EXPECT_EQ(t.recorder.calls[0], "init_user_entries [1]");
    // user is declared after t and so is destroyed first; detaching it keeps the list from holding
    // a pointer to a dead store.
    t.list.set_user_store(nullptr);

    // A list of scanned files offers neither initialise, upload nor rename.
    t.list.set_source(List::source_external);
    items = items_of(t.list, 0);
    for (int id : {1, 256, 257, 384, 1024})
        EXPECT_EQ(items.text.count(id), 0u) << id;
}

TEST(EntryMenu, RenameAsksForANameAndKeepsItPrintableAndShort)
{
    Browser_Rig r;
    r.name_store("P");
    List_Under_Test t(r);
    t.list.set_organiser(true);
    t.list.refresh_list();

    // The answer must be queued before the dialog opens. The two UTF-8 bytes of the umlaut form
    // one character, which is dropped and not replaced, and the rest is cut to "Brss Lead Extra",
    // 15 characters with no trailing space.
    r.dialogs.queue_text(juce::String::fromUTF8("Br\xc3\xa4ss Lead Extra Long Name"));
    t.list.menu_result(1, {6}, 6);
    r.settle();
    ASSERT_EQ(r.dialogs.prompts.size(), 1u);
    EXPECT_EQ(r.dialogs.prompts[0].title, "Rename Patch");
    EXPECT_EQ(r.dialogs.prompts[0].message, "Please enter new name");
    EXPECT_EQ(r.dialogs.prompts[0].field, "Patchname");
    EXPECT_EQ(r.dialogs.prompts[0].initial, "P6");
    EXPECT_EQ(r.store().get_preset(6)->get_name(), "Brss Lead Extra");
    EXPECT_EQ(t.list.get_rows()[6], "A006: Brss Lead Extra");
    EXPECT_TRUE(t.recorder.calls.contains("preset_renamed 6 Brss Lead Extra"));
    EXPECT_TRUE(t.recorder.calls.contains("list_changed"));

    // Cancel changes nothing; SHIFT+CTRL on an organiser cell opens the same dialog.
    t.list.selection_clicked(&t.list.get_grid(), 8, "A008: P8", 3);
    // No text was queued for this second dialog, so it ends as cancelled; the prompt count of 2
    // shows that it did open.
    r.settle();
    EXPECT_EQ(r.dialogs.prompts.size(), 2u);
    EXPECT_EQ(r.store().get_preset(8)->get_name(), "P8");
}

TEST(EntryMenu, FavouritesTakeTheClickedRowsPreset)
{
    Browser_Rig r;
    r.name_store("P");
    List_Under_Test t(r);
    t.list.refresh_list();
    auto items = items_of(t.list, 12);
    ASSERT_GT(r.rig.app->get_favourites()->size(), 0);
    // Favourite items start at id 32 and their labels count from 1, but the call reports an index
    // from 0: id 32 reads "favourite 1", and choosing id 33 reports index 1.
    EXPECT_TRUE(items.text[32].startsWith("Store to favourite 1: "));
    t.list.menu_result(33, {12}, 12);
    EXPECT_EQ(t.recorder.calls, juce::StringArray({"store_to_favourite 1 0 P12"}));
}

TEST(EntryMenu, CategoriesOfScannedFilesGoToTheDatabaseWithoutARebuild)
{
    Browser_Rig r(flags_on({"has_patch_browse"}));
    r.db().set_keeps_attributes(true, true);
    r.scan_generated(5);
    List_Under_Test t(r);
    t.list.set_source(List::source_external);
    const int row = t.list.get_rows().indexOf("Sound 00002");
    const auto id = t.list.get_external_paths()[row];
    t.list.select_entry(row);
    // Taken after select_entry, so that a report caused by the selection is not mistaken for a
    // rebuild in the comparison below.
    const int reports = t.recorder.count_reports;
    t.recorder.calls.clear();

    auto items = items_of(t.list, row);
    const auto& names = r.db().get_category_names();
    EXPECT_EQ(items.text[128 + 3], names[3]);
    // The sub-menu title shows the current category, here index 0 because none has been set yet.
    // Items use 128 plus the index, so 131 sets category 3.
    EXPECT_TRUE(items.sub_menus.contains("Category: " + names[0]));
    t.list.menu_result(128 + 3, {row}, row);
    EXPECT_EQ(r.db().get_category(id), 3);
    EXPECT_EQ(t.recorder.calls, juce::StringArray({"category_changed -1 3"})); // the chosen entry
    EXPECT_EQ(t.recorder.count_reports, reports);                             // no rebuild
    items = items_of(t.list, row);
    EXPECT_TRUE(items.ticked.count(128 + 3) == 1);

    // Without kept categories no category items appear.
    r.db().set_keeps_attributes(false, false);
    items = items_of(t.list, row);
    EXPECT_EQ(items.text.count(128), 0u);
}

TEST(EntryMenu, DeletingAScannedFileAsksFirstAndRemovesOnlyThatFile)
{
    Browser_Rig r;
    r.scan_generated(6);
    List_Under_Test t(r);
    t.list.set_source(List::source_external);
    const auto folder = r.sounds.getChildFile("Pack");
    const int before = folder.getNumberOfChildFiles(juce::File::findFiles);
    ASSERT_EQ(before, 6);
    const int row = t.list.get_rows().indexOf("Sound 00003");
    EXPECT_EQ(items_of(t.list, row).text[4], "Delete file...");

    // Declining must leave both the six files and the six database entries; checking both catches
    // a deletion that happens on one side.
    r.dialogs.queue_answer(false);
    t.list.menu_result(4, {row}, row);
    r.settle();
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 6);
    EXPECT_EQ(r.db().get_count(), 6);

    r.dialogs.queue_answer(true);
    t.list.menu_result(4, {row}, row);
    r.settle();
    const auto records = r.records();
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records.back().kind, qvr_platform::ScriptedDialogs::Kind::question);
    EXPECT_EQ(records.back().title, "Delete file");
    EXPECT_FALSE(folder.getChildFile("Sound 00003.syx").exists());
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 5);
    EXPECT_EQ(r.db().get_count(), 5);
    EXPECT_EQ(r.db().get_folder_counts(), std::vector<int>({5}));
    EXPECT_EQ(t.list.get_rows().indexOf("Sound 00003"), -1);
    EXPECT_GE(t.list.get_rows().indexOf("Sound 00004"), 0);
}

TEST(EntryMenu, CopyingAScannedFileWhoseEntryIsGoneCopiesNothing)
{
    Browser_Rig r;
    r.scan_generated(4);
    List_Under_Test t(r);
    t.list.set_source(List::source_external);
    const int kept = t.list.get_rows().indexOf("Sound 00001");
    const int gone = t.list.get_rows().indexOf("Sound 00002");
    const auto edit_name = r.store().get_work_preset(0)->get_name();
    t.recorder.calls.clear();
    // The entry leaves the database while the list still shows it.
    r.db().remove_file_entries(r.sounds.getChildFile("Pack").getChildFile("Sound 00002.xml").getFullPathName());
    t.list.menu_result(2, {gone}, gone);
    EXPECT_EQ(t.clipboard.size(), 0);
    // A copy passes through work preset 0, so an unchanged name here, together with the empty call
    // list, shows that it stopped before loading.
    EXPECT_EQ(r.store().get_work_preset(0)->get_name(), edit_name);
    EXPECT_TRUE(t.recorder.calls.isEmpty());

    // A row that is there goes through the edit buffer into the clipboard.
    t.recorder.on_preset_selected = [&r](const qvr_app::BrowserDB_Interface::Entry* e, bool)
    { r.db().load_entry(e, false); };
    // The hook must be set first: the list reports the entry, the hook loads it into the edit
    // buffer, and the copy is taken from there.
    t.list.menu_result(2, {kept}, kept);
    ASSERT_EQ(t.clipboard.size(), 1);
    EXPECT_EQ(t.clipboard[0]->get_name(), "Sound 00001");
    EXPECT_EQ(t.recorder.calls, juce::StringArray({"preset_selected Sound 00001 0"}));
}
