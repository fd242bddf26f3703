// The user layouts' stored form: what a settings store gives on loading (defaults, sizes, cells,
// snapshots), how a damaged or foreign page text is refused, and that a layout with two pages,
// their names and snapshots comes back exactly when the application starts again on the same
// settings folder.
#include "LayoutRig.h"

#include "core/LogFile.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

#include <gtest/gtest.h>

using qvr_midi::UserLayout;
using tq_layout::Instance;

namespace
{
/** The ids of a page's cells, joined by ",". */
juce::String ids(const UserLayout::Page& page)
{
    juce::StringArray out;
    for (const auto& c : page.cells)
        out.add(juce::String(c.id));
    return out.joinIntoString(",");
}

/** Loads a fresh layout of the instance's application (desktop limits). */
std::unique_ptr<UserLayout> loaded(Instance& instance)
{
    auto layout = std::make_unique<UserLayout>(instance.app);
    layout->load(false, false, 12, 8);
    return layout;
}
} // namespace

TEST(UserLayoutStore, NoKeysGiveSixEmptyPagesWithSixEmptySnapshots)
{
    tq_test::TempDataRoot root;
    {
        Instance instance;
        auto layout = loaded(instance);
        ASSERT_EQ(layout->pages.size(), 6u);
        for (int p = 0; p < 6; ++p)
        {
            const auto& page = *layout->pages[(size_t)p];
            EXPECT_EQ(page.name, "Page " + juce::String(p + 1));
            EXPECT_EQ(page.cols, 6);
            EXPECT_EQ(page.rows, 5);
            EXPECT_EQ(page.cells.size(), 30u);
            ASSERT_EQ(page.snapshots.size(), 6u);
            for (int s = 0; s < 6; ++s)
            {
                EXPECT_EQ(page.snapshots[(size_t)s]->name, "Snapshot " + juce::String(s + 1));
                EXPECT_TRUE(page.snapshots[(size_t)s]->values.empty());
            }
        }
    }
    {
        tq_window::Layout_Scope phone(false, true);
        Instance instance;
        auto layout = std::make_unique<UserLayout>(instance.app);
        layout->load(false, false, 4, 3);
        EXPECT_EQ(layout->pages[0]->cols, 4);
        EXPECT_EQ(layout->pages[0]->rows, 3);
        EXPECT_EQ(layout->pages[0]->cells.size(), 12u);
        EXPECT_EQ(layout->pages[0]->snapshots[5]->name, "Snap 6");
    }
}

TEST(UserLayoutStore, StoredPagesAreReadStrictlyAndDamagedOnesRefusedWithALogLine)
{
    struct Case
    {
        const char* stored;
        int cols, rows;
        const char* first_ids; // ids of the first cells
        bool refused;
    };
    const Case cases[] = {
        {"3,2,12:0:0:127,-1,-1,-1,-1,-1", 3, 2, "12,-1,-1,-1,-1,-1", false},
        {"2,2,7:1:10,-1,-1,-1", 2, 2, "7,-1,-1,-1", false},       // three fields: id only
        {"4,3,1,2", 4, 3, "1,2,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1", false}, // short: padded
        {"2,2,1,2,3,4,5,6", 2, 2, "1,2,3,4", false},               // long: cut to the grid
        {"13,2,5", 6, 5, "-1,-1,-1", true},                        // 13 columns: no size
        {"4,3", 6, 5, "-1,-1,-1", true},                           // no cells
        {"3,2,abc,-1,-1,-1,-1,-1", 6, 5, "-1,-1,-1", true},        // not a cell
        {"3,2,12:9:0:127,-1,-1,-1,-1,-1", 6, 5, "-1,-1,-1", true}, // display 9
        {"<VALUE name=\"x\"/>", 6, 5, "-1,-1,-1", true},           // something else entirely
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        tq_test::TempDataRoot root;
        juce::StringPairArray settings;
        settings.set("layout_0", c.stored);
        settings.set("layout_1", "2,2,5:2:10:20,-1,-1,-1");
        settings.set("layout_names", "Drums,Keys");
        Instance instance(settings);
        const auto log_before = qvr_app::LogFile::file().loadFileAsString();
        auto layout = loaded(instance);
        const auto& page = *layout->pages[0];
        EXPECT_EQ(page.cols, c.cols);
        EXPECT_EQ(page.rows, c.rows);
        EXPECT_EQ(page.cells.size(), (size_t)(c.cols * c.rows));
        EXPECT_TRUE(ids(page).startsWith(c.first_ids)) << ids(page);
        const auto new_log = qvr_app::LogFile::file().loadFileAsString().substring(log_before.length());
        EXPECT_EQ(new_log.contains("\"layout_0\" ignored"), c.refused) << new_log;
        // The rest of the store is read and kept as it was.
        EXPECT_EQ(instance.state().get_property("layout_0").toString(), c.stored);
        EXPECT_EQ(layout->pages[0]->name, "Drums");
        EXPECT_EQ(layout->pages[1]->name, "Keys");
        EXPECT_EQ(ids(*layout->pages[1]), "5,-1,-1,-1");
        EXPECT_EQ(layout->pages[1]->cells[0], (UserLayout::Cell{"", 5, 2, 10, 20}));
    }
}

TEST(UserLayoutStore, SnapshotTextsAndNameLists)
{
    tq_test::TempDataRoot root;
    juce::StringPairArray settings;
    settings.set("layout_snapshot_0_0", ":12:64,:13:0,bad,:x:5,14:7");
    settings.set("layout_snapshot_names_0", "Soft,,Loud");
    settings.set("layout_1", "2,2,-1,-1,-1,-1");
    Instance instance(settings);
    auto layout = loaded(instance);
    const auto& values = layout->pages[0]->snapshots[0]->values;
    EXPECT_EQ(values, (std::map<juce::String, int>{{":12", 64}, {":13", 0}, {":14", 7}}));
    EXPECT_EQ(layout->pages[0]->snapshots[0]->name, "Soft");
    EXPECT_EQ(layout->pages[0]->snapshots[1]->name, "Snapshot 2");
    EXPECT_EQ(layout->pages[0]->snapshots[2]->name, "Loud");

    juce::StringArray names;
    layout->get_names(names, false, false);
    EXPECT_EQ(names.joinIntoString("|"), "Soft|[Snapshot 2]|[Loud]|[Snapshot 4]|[Snapshot 5]|[Snapshot 6]");
    layout->get_names(names, true, true);
    EXPECT_EQ(names[1], "[Page 2]");
    EXPECT_EQ(instance.state().get_property("layout_names").toString(), "Page 1,Page 2,Page 3,Page 4,Page 5,Page 6");

    // Storing a page without parameters empties the snapshot and removes its key.
    layout->current_page = 0;
    EXPECT_EQ(layout->store_snapshot(0), 0);
    EXPECT_FALSE(instance.state().has_property("layout_snapshot_0_0"));
    // Clearing gives the default name back and stores the names.
    layout->clear_snapshot(2);
    EXPECT_EQ(layout->pages[0]->snapshots[2]->name, "Snapshot 3");
    EXPECT_EQ(instance.state().get_property("layout_snapshot_names_0").toString(),
              "Soft,Snapshot 2,Snapshot 3,Snapshot 4,Snapshot 5,Snapshot 6");
}

TEST(UserLayoutStore, TwoPagesWithBothKindsOfParametersComeBackAfterARestart)
{
    tq_test::TempDataRoot root;
    tq_layout::Scripted_Prompts prompts;
    juce::String stored_page0, stored_page1;
    std::vector<UserLayout::Cell> cells0, cells1;
    std::map<juce::String, int> snap0;
    int cc_index = -1, nrpn_index = -1;
    {
        Instance instance;
        auto& page = instance.page();
        auto* cc = tq_layout::plain_parameter(page, false);
        auto* nrpn = tq_layout::plain_parameter(page, true);
        ASSERT_NE(cc, nullptr);
        ASSERT_NE(nrpn, nullptr);
        cc_index = cc->index;
        nrpn_index = nrpn->index;

        // Page 1: 3 x 2 with the CC parameter as a vertical slider over 10 .. 90 and the NRPN one.
        page.toggle_edit();
        page.num_cols_combo.selection_clicked(&page.num_cols_combo.popup, 1, "3", 0);
        page.num_rows_combo.selection_clicked(&page.num_rows_combo.popup, 0, "2", 0);
        tq_layout::pick(page, 0, cc);
        page.display_combos[0]->setSelectedItemIndex(1, juce::dontSendNotification);
        page.min_sliders[0]->setValue(10, juce::sendNotificationSync);
        page.max_sliders[0]->setValue(90, juce::sendNotificationSync);
        tq_layout::pick(page, 4, nrpn);
        page.toggle_edit();
        prompts.answer(1, "Lead, main"); // the comma cannot go into the name list
        page.rename(false);
        tq_test::settle(); // the prompt answers

        // A snapshot of page 1's values.
        cc->set_val(33, false, false);
        nrpn->set_val(77, false, false);
        prompts.answer(1, "Verse");
        page.rename(true, 0);
        tq_test::settle(); // the prompt answers

        // Page 2: 2 x 2 with the NRPN parameter only.
        page.show_page(1);
        page.toggle_edit();
        page.num_cols_combo.selection_clicked(&page.num_cols_combo.popup, 0, "2", 0);
        page.num_rows_combo.selection_clicked(&page.num_rows_combo.popup, 0, "2", 0);
        tq_layout::pick(page, 3, nrpn);
        page.toggle_edit();
        prompts.answer(1, "Pads");
        page.rename(false);
        tq_test::settle(); // the prompt answers

        auto& layout = instance.layout();
        cells0 = layout.pages[0]->cells;
        cells1 = layout.pages[1]->cells;
        snap0 = layout.pages[0]->snapshots[0]->values;
        stored_page0 = instance.state().get_property("layout_0").toString();
        stored_page1 = instance.state().get_property("layout_1").toString();
    }
    EXPECT_EQ(stored_page0, "3,2," + juce::String(cc_index) + ":1:10:90,-1,-1,-1," + juce::String(nrpn_index) +
                                ":0:0:127,-1");
    EXPECT_EQ(stored_page1, "2,2,-1,-1,-1," + juce::String(nrpn_index) + ":0:0:127");
    EXPECT_EQ(snap0, (std::map<juce::String, int>{{":" + juce::String(cc_index), 33},
                                                  {":" + juce::String(nrpn_index), 77}}));

    Instance again;
    auto& page = again.page();
    auto& layout = again.layout();
    EXPECT_EQ(layout.pages[0]->name, "Lead main");
    EXPECT_EQ(layout.pages[1]->name, "Pads");
    EXPECT_EQ(layout.pages[0]->cols, 3);
    EXPECT_EQ(layout.pages[0]->rows, 2);
    EXPECT_EQ(layout.pages[1]->cols, 2);
    EXPECT_EQ(layout.pages[0]->cells, cells0);
    EXPECT_EQ(layout.pages[1]->cells, cells1);
    EXPECT_EQ(layout.pages[0]->snapshots[0]->name, "Verse");
    EXPECT_EQ(layout.pages[0]->snapshots[0]->values, snap0);
    // The page shows page 1 again with its controls bound to the same parameters.
    ASSERT_EQ(layout.pages[0]->cell_params.size(), 6u);
    EXPECT_EQ(layout.pages[0]->cell_params[0]->index, cc_index);
    EXPECT_EQ(layout.pages[0]->cell_params[4]->index, nrpn_index);
    EXPECT_EQ(page.page_selector.items[0], "Lead main");
}
