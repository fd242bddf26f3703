// The lists of the preset browser: rows and pages per source, the bank filter, cell colours per
// mode, clicks and what they report, drag labels and component names.
#include "MenuCapture.h"
#include "BrowserRig.h"

#include "controls/UIControl.h"
#include "device/VireAppState.h"

using namespace tq_browser;

namespace
{
/** Chooses `id` in every menu shown while it lives. */
using Menu_Choice = tq_test::Menu_Capture;

juce::uint32 argb(juce::Colour c)
{
    return c.getARGB();
}

int row_of(const List& list, const juce::String& text)
{
    return list.get_rows().indexOf(text);
}
} // namespace

TEST(BrowserLists, InternalRowsAreNumberedNamesInPagesOf64Cells)
{
    Browser_Rig r;
    r.name_store("P");
    List_Under_Test t(r);
    auto& list = t.list;
    list.refresh_list();

    EXPECT_EQ(list.get_columns(), 8);
    EXPECT_EQ(list.get_row_count(), 8);
    EXPECT_EQ(list.get_grid().get_cell_count(), 64);
    ASSERT_EQ(list.get_rows().size(), 512);
    EXPECT_EQ(list.get_rows()[0], "A000: P0");
    EXPECT_EQ(list.get_rows()[130], "B002: P130");
    EXPECT_EQ(list.get_row_map()[130], 130);
    EXPECT_EQ(t.recorder.count_reports, 1); // the counts go to the browser

    // A listing without a match still fills one page with empty cells.
    list.filter.text = "no such patch";
    list.refresh_list();
    EXPECT_TRUE(list.get_row_map().empty());
    ASSERT_EQ(list.get_rows().size(), 64);
    for (const auto& text : list.get_rows())
        EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(list.get_grid().get_cell_count(), 64);

    // The enlarged window's left list over every bank doubles the columns.
    list.filter.text = {};
    list.set_enlarged(true);
    list.refresh_list();
    EXPECT_EQ(list.get_columns(), 16);
    EXPECT_EQ(list.get_grid().get_cell_count(), 128);
}

TEST(BrowserLists, BankComboFiltersTheLeftListFromAllAndTheRightFromTheFirstBank)
{
    Browser_Rig r;
    r.name_store("P");
    List_Under_Test left(r);
    List_Under_Test right(r, true, "Browser::right");

    auto& bank = left.list.get_bank_combo();
    ASSERT_EQ(bank.getNumItems(), 5);
    EXPECT_EQ(bank.getItemText(0), "[All]");
    EXPECT_EQ(bank.getItemText(2), "B");
    bank.setSelectedItemIndex(2, juce::sendNotificationSync);
    EXPECT_EQ(left.list.filter.bank, 1);
    EXPECT_EQ(left.list.get_rows()[0], "B000: P128");
    EXPECT_EQ((int)left.list.get_row_map().size(), 128);
    bank.setSelectedItemIndex(0, juce::sendNotificationSync);
    EXPECT_EQ(left.list.filter.bank, -1);
    EXPECT_EQ((int)left.list.get_row_map().size(), 512);

    auto& source = left.list.get_source_combo();
    EXPECT_EQ(source.getNumItems(), 4);
    EXPECT_EQ(source.getItemText(3), "User");

    // The right list: two sources, no "[All]", the first bank to begin with.
    EXPECT_EQ(right.list.get_source_combo().getNumItems(), 2);
    EXPECT_EQ(right.list.get_source_combo().getItemText(1), "User");
    EXPECT_EQ(right.list.get_bank_combo().getItemText(0), "A");
    EXPECT_EQ(right.list.filter.bank, 0);
    right.list.refresh_list();
    EXPECT_EQ(right.list.get_rows()[0], "A000: P0");
    EXPECT_EQ((int)right.list.get_row_map().size(), 128);
    right.list.get_bank_combo().setSelectedItemIndex(3, juce::sendNotificationSync);
    EXPECT_EQ(right.list.filter.bank, 3);
}

TEST(BrowserLists, InitEmptyModeColoursEmptyInitDuplicateAndOtherCells)
{
    Browser_Rig r;
    r.name_store("P");
    const char* names[] = {"[Empty]", "Init Patch", "Lead", "Lead", "Bass"};
    for (int i = 0; i < 5; ++i)
        r.store().get_preset(i)->set_name(names[i], false);
    r.store().names_changed(true);
    r.rig.state().accent_colour = 0xff4080c0u;
    List_Under_Test t(r);
    t.list.refresh_list();
    EXPECT_EQ(t.list.get_colour_mode(), List::colour_init_empty);

    const auto colours = t.list.get_cell_colours(t.list.get_rows(), 0, 63);
    ASSERT_EQ(colours.size(), 63);
    EXPECT_EQ(argb(colours[0]), 0xff202020u);
    EXPECT_EQ(argb(colours[1]), 0xffb8b8b8u);
    EXPECT_EQ(argb(colours[2]), 0xff285078u); // the accent with red, green and blue x 0.625
    EXPECT_EQ(argb(colours[3]), 0xff6f4f4fu); // a second "Lead"
    EXPECT_EQ(argb(colours[4]), 0xff285078u);

    // The grid asks the list for its page's colours; the second page starts with its
    // navigation cell, which keeps the default colour.
    t.list.set_colour_mode(List::colour_init_empty);
    EXPECT_EQ(t.list.get_grid().cell_colours[3], 0xff6f4f4fu);
    const auto second_page = t.list.get_cell_colours(t.list.get_rows(), 63, 62);
    ASSERT_EQ(second_page.size(), 63);
    EXPECT_EQ(argb(second_page[0]), 0u);
    EXPECT_EQ(argb(second_page[1]), 0xff285078u);

    // Plain mode gives no colours; category mode picks entry category + 1 of the list.
    t.list.set_colour_mode(List::colour_plain);
    EXPECT_TRUE(t.list.get_cell_colours(t.list.get_rows(), 0, 63).isEmpty());
    t.category_colours = {juce::Colour(0u), juce::Colour(0xff111111u), juce::Colour(0xff222222u)};
    r.store().get_preset(2)->set_value("/patch/category", 1, false);
    r.store().get_preset(4)->set_value("/patch/category", 9, false);
    t.list.set_colour_mode(List::colour_category);
    const auto by_category = t.list.get_cell_colours(t.list.get_rows(), 0, 63);
    EXPECT_EQ(argb(by_category[2]), 0xff222222u);
    EXPECT_EQ(argb(by_category[4]), 0xff000000u); // past the end of the colour list
}

TEST(BrowserLists, ExternalRowsFollowTheDatabaseWithDuplicatesAndInternalLocations)
{
    Browser_Rig r;
    r.name_store("P");
    r.scan_generated(20);
    r.scan_generated(3, "Other"); // the first three sounds again, in a second pack
    r.store().get_preset(5)->set_name("Sound 00003", false);
    r.store().names_changed(true);
    r.rig.state().highlight_colour = 0xff70e070u;
    List_Under_Test t(r);
    auto& list = t.list;
    list.refresh_list();

    list.get_source_combo().setSelectedItemIndex(1, juce::sendNotificationSync);
    EXPECT_EQ(list.get_source(), List::source_external);
    EXPECT_TRUE(t.recorder.calls.contains("source_changed 1"));
    EXPECT_EQ(list.get_colour_mode(), List::colour_duplicates);
    EXPECT_EQ(list.get_external_paths().size(), 23);
    const int known = row_of(list, "Sound 00003");
    const int duplicate = row_of(list, "[DUPL] Sound 00001");
    ASSERT_GE(known, 0);
    ASSERT_GE(duplicate, 0);
    EXPECT_EQ(list.get_grid().tooltips[known], "Pack: Pack; Internal location: A005");
    EXPECT_TRUE(list.get_external_known()[(size_t)known]);

    const auto colours = list.get_cell_colours(list.get_rows(), 0, 23);
    EXPECT_EQ(argb(colours[known]), 0xff50a050u); // the highlight with red, green and blue x 0.71428573
    EXPECT_EQ(argb(colours[duplicate]), 0xff6f4f4fu);
    EXPECT_EQ(argb(colours[row_of(list, "Sound 00004")]), argb(List::duplicates_base_colour()));

    // Back to Internal: the store's own mode again; a mode chosen explicitly stays.
    list.get_source_combo().setSelectedItemIndex(0, juce::sendNotificationSync);
    EXPECT_EQ(list.get_colour_mode(), List::colour_init_empty);
    list.set_colour_mode(List::colour_genre);
    list.get_source_combo().setSelectedItemIndex(1, juce::sendNotificationSync);
    EXPECT_EQ(list.get_colour_mode(), List::colour_genre);
    list.set_colour_mode(List::colour_auto);
    EXPECT_EQ(list.get_colour_mode(), List::colour_duplicates);
}

TEST(BrowserLists, ClicksSelectEntriesAndFillerCellsAndRightClicksSelectNothing)
{
    Browser_Rig r;
    r.name_store("P");
    r.scan_generated(6);
    List_Under_Test t(r);
    auto& list = t.list;
    auto& calls = t.recorder.calls;
    list.filter.text = "P1"; // P1, P10 .. P19, P100 ...
    list.refresh_list();
    const int row = row_of(list, "A010: P10");
    ASSERT_GE(row, 0);

    list.selection_clicked(&list.get_grid(), row, "A010: P10", 0);
    EXPECT_EQ(calls, juce::StringArray({"entry_selected 10 1 0", "entry_chosen 10"}));
    EXPECT_EQ(list.selected_store_index, 10);

    // A right click opens the menu and selects nothing; a cell past the listing stands for nothing.
    calls.clear();
    {
        Menu_Choice dismiss(0);
        list.selection_clicked(&list.get_grid(), 0, list.get_rows()[0], 0x20);
        EXPECT_EQ(dismiss.menus.size(), 1u);
    }
    const int filler = (int)list.get_row_map().size() + 1;
    EXPECT_EQ(list.select_entry(filler), nullptr);
    list.selection_clicked(&list.get_grid(), -1, {}, 0);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(list.selected_store_index, 10);

    // External rows hand their database entry to the window.
    list.filter.text = {};
    list.set_source(List::source_external);
    calls.clear();
    const int sound = row_of(list, "Sound 00002");
    list.selection_clicked(&list.get_grid(), sound, "Sound 00002", 0);
    EXPECT_EQ(calls, juce::StringArray({"preset_selected Sound 00002 1"}));
    EXPECT_EQ(list.selected_external, list.get_external_paths()[sound]);
    calls.clear();
    EXPECT_EQ(list.select_entry(list.get_external_paths().size()), nullptr);
    EXPECT_TRUE(calls.isEmpty());

    // User rows are the user store's entries, unfiltered.
    qvr_midi::Presets user("UserBank", "Patch", "Patches", 3, 1, 1, 0);
    for (int i = 0; i < 3; ++i)
        user.add(new qvr_midi::Preset(i, "U" + juce::String(i)));
    list.set_user_store(&user);
    list.set_source(List::source_user);
    EXPECT_EQ(list.get_colour_mode(), List::colour_init_empty);
    EXPECT_EQ(list.get_rows()[1], "2: U1");
    calls.clear();
    list.selection_clicked(&list.get_grid(), 1, "2: U1", 0);
    EXPECT_EQ(calls, juce::StringArray({"user_preset_selected U1"}));
    list.set_user_store(nullptr);
}

TEST(BrowserLists, NamesVisibilityAndDragLabels)
{
    Browser_Rig r;
    List_Under_Test left(r);
    List_Under_Test right(r, true, "Browser::right");
    EXPECT_EQ(left.list.getName(), "PresetBrowserSelectionComponent::Browser::left");
    EXPECT_EQ(right.list.getName(), "PresetBrowserSelectionComponent::Browser::right");
    EXPECT_EQ(left.list.get_grid().getName(), "Presets");
    EXPECT_EQ(left.list.get_source_combo().getName(), "Mode");
    EXPECT_EQ(left.list.get_bank_combo().getName(), "Bank");
    EXPECT_EQ(left.list.get_path_label().getName(), "Path");
    EXPECT_FALSE(left.list.get_button("Save").isEnabled());

    // The store has four banks: the bank filter shows for Internal only; the user bank
    // controls for User only.
    EXPECT_TRUE(left.list.get_bank_combo().isVisible());
    EXPECT_FALSE(left.list.get_button("New").isVisible());
    left.list.set_source(List::source_user);
    EXPECT_FALSE(left.list.get_bank_combo().isVisible());
    EXPECT_TRUE(left.list.get_button("New").isVisible());
    EXPECT_TRUE(left.list.get_button("Export").isVisible());
    left.list.get_path_label().setText("My Bank", juce::sendNotificationSync);
    EXPECT_TRUE(left.list.get_button("Save").isEnabled());
    left.list.set_source(List::source_files);
    EXPECT_FALSE(left.list.get_grid().isVisible());
    EXPECT_TRUE(left.list.get_file_list()->isVisible());
    EXPECT_TRUE(left.list.get_button(">>").isVisible());
    left.list.set_source(List::source_internal);

    left.list.refresh_list();
    right.list.refresh_list();
    left.list.set_drag_enabled(true);
    right.list.set_drag_enabled(true);
    EXPECT_EQ(left.list.get_grid().get_cell(5)->drag_description, "PresetBrowser");
    EXPECT_EQ((int)left.list.get_grid().get_cell(5)->getProperties()["cell_index"], 5);
    EXPECT_EQ(right.list.get_grid().get_cell(5)->drag_description, "PresetOrganiser");
    // A rebuild keeps the labels; switching off clears them.
    right.list.refresh_list();
    EXPECT_EQ(right.list.get_grid().get_cell(0)->drag_description, "PresetOrganiser");
    left.list.set_drag_enabled(false);
    EXPECT_TRUE(left.list.get_grid().get_cell(5)->drag_description.isEmpty());
}
