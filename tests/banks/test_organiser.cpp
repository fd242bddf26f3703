// The organiser: which cells drag, and what a drop of selected cells writes (swap, copy,
// insert) into the patch store and the user bank, with the auto-save of changed entries; the
// database list's entries dropped onto user bank slots and saved as a bank.
#include "BrowserRig.h"

#include "browser/FileBrowserComponent.h"
#include "browser/PathList.h"
#include "browser/PresetBrowser.h"
#include "platform/Modifiers.h"
#include "presets/Presets.h"
#include "doubles/HeldModifiers.h"

using namespace tq_browser;
using qvr_gui::PresetBrowser;

namespace
{
/** Holds Ctrl and Shift as given while it lives. */
struct Keys
{
    // Callers write ctrl first, but HeldModifiers takes shift first, so the two change places
    // here.
    Keys(bool ctrl, bool shift) : keys(shift, ctrl) {}
    qvr_platform::HeldModifiers keys;
};

// Builds a browser over a store with known names. Passing false gives the plain browser, which has
// the same two lists but refuses drops.
struct Organiser_Rig : Browser_Rig
{
    explicit Organiser_Rig(bool organiser = true)
        : Browser_Rig(flags_on({"has_patch_browse", "browser_has_rating", "new_auto_save"})),
          browser(organiser ? "Organiser" : "Browser", organiser)
    {
        // The store entries are called P0, P1 and so on before the lists are first read, so a name
        // found later in a slot tells where that patch came from.
        name_store("P");
        browser.set_application(rig.app);
        browser.set_listener(&recorder);
        browser.setBounds(0, 0, 1600, 700);
        browser.ui_post_create();
        browser.set_shown(true);
        browser.resized();
        left().refresh_list();
        right().refresh_list();
        // Decides which cells drag from the present sources and filters. Tests that drop after
        // switching a list's source call it again, because the answer depends on that source.
        browser.update_drag();
    }
    List& left() { return browser.get_left_list(); }
    List& right() { return browser.get_right_list(); }
    qvr_midi::Presets& user() { return *left().get_user_store(); }

    /** Selects `rows` of a list's grid. */
    static void select(List& list, const std::vector<int>& rows)
    {
        // Rows must lie in 0 to 63, as the mask is indexed without a check. Rows not given stay
        // false.
        std::vector<bool> mask(64, false);
        for (int r : rows)
            mask[(size_t)r] = true;
        list.get_grid().set_selected_mask(mask);
    }
    /** Drops what `from` has selected on item `row` of `to`. */
    void drop(List& from, const std::vector<int>& rows, List& to, int row)
    {
        // The selection is made first because the drop carries no rows of its own; the browser has
        // to read them from the source list.
        select(from, rows);
        auto* cell = to.get_grid().get_cell(row);
        // In a helper a failed ASSERT returns from drop alone; the calling test goes on and its
        // own checks then fail too.
        ASSERT_NE(cell, nullptr);
        // The point is in the browser's coordinates: the list's position, 30 pixels down, then the
        // centre of the cell within its parent. The 30 has to match how far that parent sits below
        // the top of the list, or the drop lands on another row.
        const auto at = to.getPosition() + juce::Point<int>(0, 30) + cell->getBounds().getCentre();
        // Cells of the right list drag as "PresetOrganiser" and cells of the left one as
        // "PresetBrowser", so the description must follow the source list.
        const juce::String description = &from == &right() ? "PresetOrganiser" : "PresetBrowser";
        // The drop handler is called directly, without a mouse drag. Modifier keys therefore come
        // from the Keys object that the caller keeps alive around this call.
        browser.itemDropped(juce::DragAndDropTarget::SourceDetails(description, &from, at));
        settle();
    }
    juce::StringArray names(int first, int count)
    {
        // Reads the store itself and not the list on screen: names(3, 9) gives entries 3 to 11.
        juce::StringArray out;
        for (int i = first; i < first + count; ++i)
            out.add(store().get_preset(i)->get_name());
        return out;
    }
    /** The auto-saved patch files that hold `name`. */
    int saved_files_with(const juce::String& name)
    {
        // The name is searched with its quotes, so P1 does not also match a file that holds P10 or
        // P11.
        int found = 0;
        const auto folder = rig.app->get_user_folder().getChildFile(store().auto_save_folder);
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*.xml"))
            if (entry.getFile().loadFileAsString().contains("\"" + name + "\""))
                ++found;
        return found;
    }

    // Declared before the browser, so it is destroyed after it and the browser's listener pointer
    // stays valid for the browser's whole life.
    Recorder recorder;
    PresetBrowser browser;
};

juce::StringArray p_names(std::initializer_list<int> indices)
{
    // Gives the names that name_store("P") wrote: p_names({10, 3}) is "P10", "P3". Expected orders
    // can thus be written as the patches' original positions.
    juce::StringArray out;
    for (int i : indices)
        out.add("P" + juce::String(i));
    return out;
}
} // namespace

// Runs one table of drops against a freshly named store. Every case looks at the entries in reach
// of the drop, at the neighbours on both sides, and at the auto-save folder.
TEST(Organiser, DropsWithinTheInternalListSwapCopyAndInsert)
{
    struct Case
    {
        const char* what;
        bool ctrl, shift;
        std::vector<int> rows;
        int target;
        juce::StringArray expected; // entries 3 to 11 afterwards
    };
    // Selected rows go to consecutive slots from the target on. With {3, 4} on 10, a swap
    // exchanges 3 with 10 and 4 with 11; an insert lifts 3 and 4 out, moves 5 to 11 up by two and
    // puts the pair at 10 and 11. With {3, 7} on 10, the swap pairs 3 with 10 and 7 with 11. {3,
    // 4} on 4 would need slots 4 and 5, and 4 is itself being moved.
    const Case cases[] = {
        {"plain swaps", false, false, {3, 4}, 10, p_names({10, 11, 5, 6, 7, 8, 9, 3, 4})},
        {"SHIFT copies", false, true, {3, 4}, 10, p_names({3, 4, 5, 6, 7, 8, 9, 3, 4})},
        {"CTRL inserts", true, false, {3, 4}, 10, p_names({5, 6, 7, 8, 9, 10, 11, 3, 4})},
        {"CTRL inserts before", true, false, {10, 11}, 3, p_names({10, 11, 3, 4, 5, 6, 7, 8, 9})},
        // Rows apart: every patch stays, none doubles.
        {"CTRL inserts rows apart", true, false, {3, 7}, 10, p_names({4, 5, 6, 8, 9, 10, 11, 3, 7})},
        {"plain swaps rows apart", false, false, {3, 7}, 10, p_names({10, 4, 5, 6, 11, 8, 9, 3, 7})},
        // Ranges that overlap have no swap that keeps every patch: refused.
        {"overlapping swap", false, false, {3, 4}, 4, p_names({3, 4, 5, 6, 7, 8, 9, 10, 11})},
        {"a cell on itself", false, false, {5}, 5, p_names({3, 4, 5, 6, 7, 8, 9, 10, 11})},
    };
    Organiser_Rig r;
    const auto saved = r.rig.app->get_user_folder().getChildFile(r.store().auto_save_folder);
    for (const auto& c : cases)
    {
        // Names are set back and the saved files deleted before each case; otherwise a file left
        // by the previous case would add to this one's count.
        r.name_store("P");
        for (const auto& entry : juce::RangedDirectoryIterator(saved, false, "*.xml"))
            entry.getFile().deleteFile();
        r.left().refresh_list();
        // Lives to the end of the loop body, so the keys are still held while the drop is handled
        // and are released before the next case.
        const Keys keys(c.ctrl, c.shift);
        r.drop(r.left(), c.rows, r.left(), c.target);
        EXPECT_EQ(r.names(3, 9), c.expected) << c.what;
        // Entries 0 to 2 and 12 to 13 lie just outside the range a case may touch; a shift that
        // ran too far would show here.
        EXPECT_EQ(r.names(0, 3), p_names({0, 1, 2})) << c.what;
        EXPECT_EQ(r.names(12, 2), p_names({12, 13})) << c.what;
        // Each changed entry went to its auto-save file once; unchanged ones were not written.
        for (int i = 3; i < 12; ++i)
            if (c.expected[i - 3] != "P" + juce::String(i))
            {
                // In the SHIFT case P3 stands at both 3 and 10 afterwards, yet one file holds it:
                // entry 10 was written and its untouched source was not.
                EXPECT_EQ(r.saved_files_with(c.expected[i - 3]), 1) << c.what << " " << i;
            }
    }
}

// Between different stores a plain drop must leave the source alone, unlike the swap within one
// list. The second half checks which cells drag once a filter is set.
TEST(Organiser, UserBankToInternalCopiesUnlessCtrlAndFilteredListsKeepTheRightCellsStill)
{
    Organiser_Rig r;
    r.right().set_source(List::source_user);
    for (int i = 0; i < 3; ++i)
    {
        // The patches come from entries 100 to 102, well away from slots 20 and 30 where they are
        // dropped. The new name is set after the copy, which would otherwise bring the source's
        // name with it.
        r.user().get_preset(i)->copy_from(*r.store().get_preset(100 + i), true);
        r.user().get_preset(i)->set_name("U" + juce::String(i), false);
    }
    r.right().refresh_list();
    r.browser.update_drag();
    // These are the two descriptions that drop() passes on, so this also shows that the helper
    // imitates a real drag.
    ASSERT_EQ(r.right().get_grid().get_cell(0)->drag_description, "PresetOrganiser");
    ASSERT_EQ(r.left().get_grid().get_cell(0)->drag_description, "PresetBrowser");

    {
        const Keys keys(false, false); // different sources: a plain drop copies
        r.drop(r.right(), {0, 1}, r.left(), 20);
    }
    // Two rows dropped on 20 fill 20 and 21; P22 shows that the write stopped there.
    EXPECT_EQ(r.names(20, 3), juce::StringArray({"U0", "U1", "P22"}));
    // A swap would have put P20 into this user slot.
    EXPECT_EQ(r.user().get_preset(0)->get_name(), "U0");
    {
        const Keys keys(false, true);
        // SHIFT gives the same copy as no key at all when the sources differ.
        r.drop(r.right(), {2}, r.left(), 30);
    }
    EXPECT_EQ(r.names(30, 2), juce::StringArray({"U2", "P31"}));

    // While the left list filters by category, the right list's cells do not drag.
    r.left().filter.category = 3;
    r.browser.update_drag();
    // An empty description is how a cell is marked as not draggable.
    EXPECT_EQ(r.right().get_grid().get_cell(0)->drag_description, "");
    EXPECT_EQ(r.left().get_grid().get_cell(0)->drag_description, "PresetBrowser");
}

// The store is full, so an insert from outside has no gap to close and the last patch must fall
// off. The drop is made twice, first declined and then accepted.
TEST(Organiser, InsertingFromTheUserBankAsksBeforePushingPatchesOffTheBank)
{
    Organiser_Rig r;
    r.right().set_source(List::source_user);
    r.user().get_preset(0)->copy_from(*r.store().get_preset(100), true);
    r.user().get_preset(0)->set_name("New One", false);
    r.right().refresh_list();
    r.browser.update_drag();
    // Held for the whole test, so both drops below are inserts.
    const Keys keys(true, false);

    // Declines the next question. The second drop queues nothing, and the scripted dialogs then
    // accept.
    r.dialogs.queue_answer(false);
    r.drop(r.right(), {0}, r.left(), 5);
    ASSERT_FALSE(r.records().empty());
    EXPECT_EQ(r.records().back().title, "Insert");
    // P511 is the last entry and the one that would be lost; the question names it.
    EXPECT_TRUE(r.records().back().message.contains("P511"));
    // Declining must leave the slots as they were, with no partial shift.
    EXPECT_EQ(r.names(5, 2), p_names({5, 6}));

    r.drop(r.right(), {0}, r.left(), 5);
    // The new patch takes slot 5 and P5 moves to 6, as does everything after it by one.
    EXPECT_EQ(r.names(4, 3), juce::StringArray({"P4", "New One", "P5"}));
    // At the far end P510 now sits in slot 511, and P511 is gone.
    EXPECT_EQ(r.names(510, 2), p_names({509, 510}));
}

TEST(Organiser, OnlyTheOrganiserTakesDrops)
{
    Organiser_Rig side(false);
    using Details = juce::DragAndDropTarget::SourceDetails;
    // Asked with the very description that the organiser below accepts, so the refusal comes from
    // the kind of browser.
    EXPECT_FALSE(side.browser.isInterestedInDragSource(Details("PresetBrowser", nullptr, {})));
    Organiser_Rig r;
    // The source component is null in these calls, so the description alone has to settle the
    // answer.
    EXPECT_TRUE(r.browser.isInterestedInDragSource(Details("PresetBrowser", nullptr, {})));
    EXPECT_TRUE(r.browser.isInterestedInDragSource(Details("PresetOrganiser", nullptr, {})));
    EXPECT_FALSE(r.browser.isInterestedInDragSource(Details("Audition", nullptr, {})));
}

// Follows three entries from the database to user slots, into a saved bank file and back through a
// second browser, comparing name, rating and category on the way.
TEST(Organiser, DatabaseEntriesDroppedOnUserSlotsAreCopiedWithTheirAttributesAndSurviveAReload)
{
    Organiser_Rig r;
    r.scan_generated(12);
    auto& db = r.db();
    r.left().set_source(List::source_external);
    r.left().refresh_list();
    r.right().set_source(List::source_user);
    r.right().refresh_list();
    r.browser.update_drag();
    // The paths stand in the order of the left list's rows, so paths[5] belongs to row 5. That is
    // why at least six are required.
    const auto paths = r.left().get_external_paths();
    ASSERT_GE(paths.size(), 6);
    // Ratings kept by the database for the three dragged entries.
    const int rows[] = {1, 2, 5};
    juce::StringArray dragged;
    for (int k = 0; k < 3; ++k)
    {
        // The ratings 1, 2 and 3 differ, so entries that changed places would be noticed.
        db.set_rating(db.find_entry(0, paths[rows[k]])->id, k + 1, true);
        dragged.add(db.find_entry(0, paths[rows[k]])->name);
    }
    r.left().refresh_list();

    const Keys keys(false, false);
    // Rows 1, 2 and 5 land in slots 4, 5 and 6: gaps in the selection are not carried over.
    r.drop(r.left(), {1, 2, 5}, r.right(), 4);
    for (int k = 0; k < 3; ++k)
    {
        auto* placed = r.user().get_preset(4 + k);
        EXPECT_EQ(placed->get_name(), dragged[k]);
        EXPECT_EQ(placed->get_rating(), k + 1);
        const auto* entry = db.find_entry(0, paths[rows[k]]);
        EXPECT_EQ(placed->get_value("/patch/category"), entry->patch_category);
    }
    // Slots 3 and 7 border the three written ones and must still be empty.
    EXPECT_EQ(r.user().get_preset(3)->get_name(), "[Empty]");
    EXPECT_EQ(r.user().get_preset(7)->get_name(), "[Empty]");

    // Saved as a bank, then read back by a browser that starts afresh.
    r.right().get_path_label().setText("Picked", juce::sendNotification);
    r.right().get_button("Save").triggerClick();
    r.settle();
    // The text typed into the path label became the file's name.
    ASSERT_TRUE(r.rig.app->get_user_folder().getChildFile("user").getChildFile("Picked.xml").existsAsFile());
    // Nothing here tells the second browser which bank to open, so it has to find the saved one
    // through the application they share.
    PresetBrowser again("Organiser", true);
    again.set_application(r.rig.app);
    again.setBounds(0, 0, 1600, 700);
    again.ui_post_create();
    r.settle();
    auto& reloaded = *again.get_right_list().get_user_store();
    // Both browsers must own separate stores, or the checks below would read the objects that were
    // dropped and not the reloaded file.
    ASSERT_NE(&reloaded, &r.user());
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(reloaded.get_preset(4 + k)->get_name(), dragged[k]);
        EXPECT_EQ(reloaded.get_preset(4 + k)->get_rating(), k + 1);
        EXPECT_EQ(reloaded.get_preset(4 + k)->get_value("/patch/category"),
                  r.user().get_preset(4 + k)->get_value("/patch/category"));
    }
    EXPECT_EQ(reloaded.get_preset(3)->get_name(), "[Empty]");
}

// Drives the folder list through the real browser and database, so each button press is checked
// for its effect on both the rows and the stored folders.
TEST(BrowserFolders, TheFolderListShowsScansAddsAndRemovesTheDatabasesFolders)
{
    Organiser_Rig r(false);
    r.scan_generated(4, "One");
    r.scan_generated(6, "Two");
    // The entry is looked up by its text, so its position in the box may change. The synchronous
    // notification has the browser switch mode before the button below is clicked.
    auto& location = r.browser.get_combo("Mode");
    for (int i = 0; i < location.getNumItems(); ++i)
        if (location.getItemText(i) == "Storage")
            location.setSelectedItemIndex(i, juce::sendNotificationSync);
    r.browser.get_db_button().triggerClick();
    r.settle();
    auto* list = dynamic_cast<qvr_gui::PathList*>(r.browser.get_path_list());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    // The folder list takes the exact place of the left preset list.
    EXPECT_EQ(list->getBounds(), r.browser.get_left_list().getBounds());
    ASSERT_EQ(list->rows.rows.size(), 2);
    // Rows stand in the order in which the folders were scanned: One, then Two.
    EXPECT_EQ(list->rows.rows[0]->name_label.getText(), r.sounds.getChildFile("One").getFullPathName());
    EXPECT_EQ(list->rows.rows[0]->count_label.getText(), "4");
    EXPECT_EQ(list->rows.rows[1]->count_label.getText(), "6");

    // "Scan" reads the listed folders again: a file added since is counted.
    write_preset_folder(*r.rig.app, r.sounds.getChildFile("One"), 5);
    list->scan_button.triggerClick();
    r.settle();
    ASSERT_EQ(list->rows.rows.size(), 2);
    EXPECT_EQ(list->rows.rows[0]->count_label.getText(), "5");

    // "+" adds the chosen folder; "X" on the first row removes it and the rows renumber.
    const auto third = r.sounds.getChildFile("Three");
    write_preset_folder(*r.rig.app, third, 2);
    // The answer must be queued before the click that opens the chooser.
    r.dialogs.queue_file(third);
    list->add_button.triggerClick();
    r.settle();
    ASSERT_EQ(list->rows.rows.size(), 3);
    // The new folder goes to the end, at index 2.
    EXPECT_EQ(r.db().get_folders()[2], third.getFullPathName());
    list->rows.rows[0]->remove_button.triggerClick();
    r.settle();
    ASSERT_EQ(list->rows.rows.size(), 2);
    // A row's index is what its remove button reports, so an index left over from before the
    // removal would make the next "X" hit the wrong folder.
    EXPECT_EQ(list->rows.rows[0]->index, 0);
    EXPECT_EQ(list->rows.rows[1]->index, 1);
    EXPECT_EQ(list->rows.rows[0]->name_label.getText(), r.sounds.getChildFile("Two").getFullPathName());
    EXPECT_FALSE(r.db().get_folders().contains(r.sounds.getChildFile("One").getFullPathName()));
}

TEST(BrowserFolders, TheFilesSourceTransfersIntoEntryZeroUntilAnInternalRowIsChosen)
{
    Organiser_Rig r(false);
    auto& list = r.browser.get_left_list();
    auto* files = dynamic_cast<qvr_gui::Files_View*>(list.get_file_list());
    ASSERT_NE(files, nullptr);
    // Entries 0 and 9 get distinct names, so the question's text shows which of them the transfer
    // picked.
    r.store().get_preset(0)->set_name("Zero", false);
    r.store().get_preset(9)->set_name("Nine", false);
    list.set_source(List::source_files);
    // The work preset holds what a transfer writes; naming it stands in for previewing a file.
    r.store().get_work_preset(0)->set_name("Previewed", false);
    list.get_button(">>").triggerClick();
    r.settle();
    ASSERT_FALSE(r.records().empty());
    EXPECT_EQ(r.records().back().title, "Transfer");
    // No internal row has been chosen, so the target falls back to entry 0. No answer is queued,
    // and the question counts as accepted.
    EXPECT_EQ(r.records().back().message, "Replace the contents of: A000: Zero with Previewed?");
    EXPECT_EQ(r.store().get_preset(0)->get_name(), "Previewed");
}

// Deletes the file behind one of two dragged entries and checks that the other is still copied and
// that the lost one is named to the user.
TEST(Organiser, ADatabaseEntryThatCannotBeReadIsLeftOutAndReported)
{
    Organiser_Rig r;
    r.scan_generated(6);
    r.left().set_source(List::source_external);
    r.left().refresh_list();
    r.right().set_source(List::source_user);
    r.right().refresh_list();
    r.browser.update_drag();
    const auto paths = r.left().get_external_paths();
    ASSERT_GE(paths.size(), 3);
    const auto* gone = r.db().find_entry(0, paths[1]);
    const auto* kept = r.db().find_entry(0, paths[2]);
    ASSERT_NE(gone, nullptr);
    ASSERT_NE(kept, nullptr);
    // The file goes but the database still lists the entry, so the failure shows up when the drop
    // tries to read it.
    juce::File(gone->path).deleteFile();

    // The scratch preset still holds an earlier patch: it must not be copied in the lost one's place.
    const Keys keys(false, false);
    r.drop(r.left(), {1, 2}, r.right(), 0);
    // The readable entry moves up into slot 0, the target itself; the lost one leaves no gap.
    EXPECT_EQ(r.user().get_preset(0)->get_name(), kept->name);
    EXPECT_EQ(r.user().get_preset(1)->get_name(), "[Empty]");
    ASSERT_FALSE(r.records().empty());
    EXPECT_EQ(r.records().back().title, "Organiser");
    EXPECT_TRUE(r.records().back().message.contains(paths[1]));
}
