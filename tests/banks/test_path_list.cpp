// The browser's folder list on its own: rows with and without counts, its layout, and what its
// buttons report (the folder chooser scripted).
#include "TestSupport.h"

#include "browser/PathList.h"
#include "doubles/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace
{
// Writes each callback down as text in one array, so a single comparison checks which calls came,
// with what argument and in which order.
struct PathRecorder : qvr_gui::PathList::Listener
{
    void scan_paths() override { calls.add("scan"); }
    void add_path(const juce::String& folder) override { calls.add("add " + folder); }
    void remove_path(int row) override { calls.add("remove " + juce::String(row)); }
    juce::StringArray calls;
};

// Holds the list alone, with no browser or database behind it. The size of 600 by 100 set here is
// what the numbers in the layout test are worked out from.
struct Path_List_Rig
{
    Path_List_Rig()
    {
        list.add_listener(&recorder);
        list.setBounds(0, 0, 600, 100);
    }
    qvr_platform::ScriptedDialogs dialogs;
    // Declared after the dialogs it refers to, so it is destroyed first and they outlive their
    // use.
    qvr_platform::ScopedDialogs scoped{dialogs};
    qvr_gui::PathList list;
    PathRecorder recorder;
};

juce::String count_text(const qvr_gui::PathList::Row& row)
{
    // A row without a count has a label that is not its child. Testing the parent tells "no count"
    // apart from a count of 0, which is shown as text.
    return row.count_label.getParentComponent() == &row ? row.count_label.getText() : juce::String("-");
}
} // namespace

// Fills the same list three times, with nothing, with counts and without, to show that a refill
// leaves no old rows, counts or height behind.
TEST(PathList, RowsShowFoldersWithCountsAndNoneWhenRefilledWithout)
{
    Path_List_Rig r;
    EXPECT_EQ(r.list.getName(), "PathList");
    EXPECT_EQ(r.list.rows.getName(), "PathListRows");
    EXPECT_EQ(r.list.viewport.getName(), "ViewPort");

    r.list.set_paths({}, {});
    EXPECT_EQ(r.list.rows.rows.size(), 0);
    EXPECT_EQ(r.list.rows.getHeight(), 0);

    // Counts go with paths by position. The 0 in the middle must appear as "0" and not be taken
    // for a missing count.
    r.list.set_paths({"/a/x.y", "/b", "/c"}, {12, 0, 7});
    ASSERT_EQ(r.list.rows.rows.size(), 3);
    const char* names[] = {"/a/x.y", "/b", "/c"};
    const char* counts[] = {"12", "0", "7"};
    for (int i = 0; i < 3; ++i)
    {
        const auto& row = *r.list.rows.rows[i];
        EXPECT_EQ(row.getName(), "PathListRow");
        EXPECT_EQ(row.index, i);
        EXPECT_EQ(row.name_label.getText(), names[i]);
        EXPECT_EQ(count_text(row), counts[i]);
    }
    // Three rows of 20 pixels each; the two rows further down give 40.
    EXPECT_EQ(r.list.rows.getHeight(), 60);
    EXPECT_EQ(r.list.rows.getWidth(), r.list.viewport.getWidth());

    // "/b" was row 1 and is now row 0, so the indexes have to be given out afresh.
    r.list.set_paths({"/b", "/c"}, {});
    ASSERT_EQ(r.list.rows.rows.size(), 2);
    EXPECT_EQ(r.list.rows.rows[0]->index, 0);
    EXPECT_EQ(r.list.rows.rows[1]->index, 1);
    EXPECT_EQ(r.list.rows.rows[1]->name_label.getText(), "/c");
    EXPECT_EQ(count_text(*r.list.rows.rows[0]), "-");
    EXPECT_EQ(count_text(*r.list.rows.rows[1]), "-");
    EXPECT_EQ(r.list.rows.getHeight(), 40);
}

TEST(PathList, LayoutPutsTheButtonsBesideTheScrolledRows)
{
    Path_List_Rig r;
    r.list.set_paths({"/a", "/b"}, {3, 4});
    EXPECT_EQ(r.list.add_button.getBounds(), juce::Rectangle<int>(0, 0, 100, 25));
    EXPECT_EQ(r.list.scan_button.getBounds(), juce::Rectangle<int>(0, 25, 100, 25));
    // The buttons are 100 wide and a gap of 5 follows, so the view starts at 105 and 600 - 105 =
    // 495 remain.
    EXPECT_EQ(r.list.viewport.getBounds(), juce::Rectangle<int>(105, 0, 495, 100));
    EXPECT_EQ(r.list.viewport.getScrollBarThickness(), 20);
    // The second row is used because its top, 1 * 20, shows the stacking; the first would be at 0
    // in any case.
    const auto& row = *r.list.rows.rows[1];
    EXPECT_EQ(row.getBounds(), juce::Rectangle<int>(0, 20, r.list.rows.getWidth(), 20));
    EXPECT_EQ(row.remove_button.getWidth(), 50);
    EXPECT_EQ(row.count_label.getWidth(), 75);
    // The remove button's 50 pixels and a gap of 2.
    EXPECT_EQ(row.name_label.getX(), 52);
    EXPECT_EQ(row.count_label.getRight(), row.getWidth());
}

TEST(PathList, ButtonsReportScanAddAndRemove)
{
    Path_List_Rig r;
    r.list.set_paths({"/a", "/b", "/c"}, {1, 2, 3});

    r.list.scan_button.triggerClick();
    // triggerClick posts the click as a message, so the queue has to run before the next one for
    // the reports to keep their order.
    tq_test::settle();
    r.list.rows.rows[2]->remove_button.triggerClick();
    tq_test::settle();

    // "+" asks for a folder; cancelling reports nothing, a chosen folder is reported.
    r.list.add_button.triggerClick();
    // No folder was queued for this first click, which the scripted chooser treats as a cancel.
    tq_test::settle();
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("presets.d");
    r.dialogs.queue_file(folder);
    r.list.add_button.triggerClick();
    tq_test::settle();

    // The add button was clicked twice, yet one "add" appears.
    EXPECT_EQ(r.recorder.calls, juce::StringArray(juce::String("scan"), juce::String("remove 2"), "add " + folder.getFullPathName()));
    const auto records = r.dialogs.get_records();
    // Both choosers were opened, the cancelled one included, so the missing report came from the
    // cancel and not from a dead button.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, qvr_platform::ScriptedDialogs::Kind::folder_chooser);
    EXPECT_EQ(records[0].title, "Select folder to search");
    EXPECT_EQ(records[0].buttons, juce::StringArray("*"));
}
