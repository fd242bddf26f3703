// The grid chooser: pages and navigation cells, cell texts, colours, selection modes, size and
// layout, dismissal.
#include "CombosSupport.h"
#include "ControlsSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using qvr_gui::SelectionComponent;
using tq_combos::cell_texts;
using tq_combos::cell_with_text;
using tq_combos::click;
using tq_combos::numbered;

namespace
{
SelectionComponent::Options fixed_cells()
{
    SelectionComponent::Options o;
    o.auto_width = false;
    return o;
}

struct Grid_Fixture
{
    explicit Grid_Fixture(int cols, int rows, const juce::StringArray& items,
                          SelectionComponent::Options o = fixed_cells())
    {
        grid.set_options(cols, rows, items, o);
        grid.listener = &listener;
        grid.quiet = false;
        grid.setVisible(true);
    }
    /** Clicks the visible cell showing `text`; fails the test when there is none. */
    void click_text(const juce::String& text, int flags = juce::ModifierKeys::leftButtonModifier)
    {
        auto* cell = cell_with_text(grid, text);
        ASSERT_NE(cell, nullptr) << text << " in " << cell_texts(grid);
        click(*cell, flags);
    }
    SelectionComponent grid{"Grid"};
    tq_combos::Recording_Grid_Listener listener;
};
} // namespace

TEST(Grid, PagesAndNavigationTextsOfAThreeByTwoGrid)
{
    struct Case
    {
        int items;
        std::vector<juce::String> pages;
    };
    const Case cases[] = {
        // 10 items: three pages of 5, 4 and 1 items.
        {10,
         {"Item 0|Item 1|Item 2|Item 3|Item 4|>> 2/3", "<< 1/3|Item 5|Item 6|Item 7|Item 8|>> 3/3",
          "<< 2/3|Item 9||||"}},
        // 8 items: the last page takes the rest; no page shows only its back cell.
        {8, {"Item 0|Item 1|Item 2|Item 3|Item 4|>> 2/2", "<< 1/2|Item 5|Item 6|Item 7||"}},
        // 9 items: the same.
        {9, {"Item 0|Item 1|Item 2|Item 3|Item 4|>> 2/2", "<< 1/2|Item 5|Item 6|Item 7|Item 8|"}},
        // 6 items fit: no navigation.
        {6, {"Item 0|Item 1|Item 2|Item 3|Item 4|Item 5"}},
    };
    for (const auto& c : cases)
    {
        Grid_Fixture f(3, 2, numbered(c.items));
        EXPECT_EQ(f.grid.page_count, c.pages.size() == 1 ? 0 : (int)c.pages.size()) << c.items;
        for (size_t p = 0; p < c.pages.size(); ++p)
        {
            EXPECT_EQ(cell_texts(f.grid), c.pages[p]) << c.items << " items, page " << p;
            if (p + 1 < c.pages.size())
                f.click_text(f.grid.get_cell(5)->getText());
        }
        // Back to the first page through the back cells.
        for (size_t p = c.pages.size() - 1; p > 0; --p)
            f.click_text(f.grid.get_cell(0)->getText());
        EXPECT_EQ(cell_texts(f.grid), c.pages[0]);
        // Turning pages chooses nothing.
        EXPECT_EQ(f.grid.selected, 0);
        EXPECT_FALSE(f.listener.calls.joinIntoString(",").contains("clicked"));
    }
}

TEST(Grid, GridsTooSmallToPageShowTheirFirstItems)
{
    // Two cells leave no room for a navigation cell and an item (and the page arithmetic would
    // divide by zero); one cell likewise.
    for (const auto& [cols, rows, texts] :
         {std::tuple{1, 2, "Item 0|Item 1"}, std::tuple{2, 1, "Item 0|Item 1"}, std::tuple{1, 1, "Item 0"}})
    {
        Grid_Fixture f(cols, rows, numbered(5));
        EXPECT_EQ(f.grid.page_count, 0);
        EXPECT_EQ(cell_texts(f.grid), texts);
        f.grid.set_selected(4, true);
        EXPECT_EQ(cell_texts(f.grid), texts);
        EXPECT_EQ(f.grid.item_at(f.grid.get_cell(0)->getBounds().getCentre()), 0);
    }
}

TEST(Grid, ShiftClickJumpsToTheEndsAndNavigationTextsAlwaysNavigate)
{
    Grid_Fixture f(3, 2, numbered(20));
    EXPECT_EQ(f.grid.page_count, 5);
    f.click_text(">> 2/5", juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(f.grid.page, 4);
    EXPECT_EQ(f.grid.get_cell(0)->getText(), "<< 4/5");
    f.click_text("<< 4/5", juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(f.grid.page, 0);

    // An item whose text begins with "<<" turns the page like the back cell.
    juce::StringArray items = numbered(10);
    items.set(6, "<<odd");
    Grid_Fixture g(3, 2, items);
    g.click_text(">> 2/3");
    g.click_text("<<odd");
    EXPECT_EQ(g.grid.page, 0);
    EXPECT_EQ(g.grid.selected, 0);
}

TEST(Grid, SelectingAnItemTurnsToItsPageAndReportsIt)
{
    Grid_Fixture f(3, 2, numbered(10));
    f.grid.set_selected(9, true);
    EXPECT_EQ(f.grid.page, 2);
    // The page turn alone reports nothing; a selection asked to notify reports once.
    EXPECT_EQ(f.listener.calls.joinIntoString(","), "clicked 9 Item 9");
    EXPECT_EQ(f.grid.get_cell(1)->findColour(juce::Label::backgroundColourId), f.grid.selected_colour);

    f.listener.calls.clear();
    f.grid.set_selected(4, false);
    EXPECT_EQ(f.grid.page, 0);
    EXPECT_TRUE(f.listener.calls.isEmpty());

    // A click on an item selects and reports it; the release reports too.
    f.click_text("Item 2");
    EXPECT_EQ(f.listener.calls.joinIntoString(","), "clicked 2 Item 2,released 2 Item 2");
    // A click on an empty cell (enabled when empty cells are not dimmed) chooses nothing.
    auto o = fixed_cells();
    o.dim_empty = false;
    Grid_Fixture g(3, 2, numbered(4), o);
    g.click_text("Item 2");
    g.listener.calls.clear();
    click(*g.grid.get_cell(5));
    EXPECT_EQ(g.grid.selected, 2);
    EXPECT_FALSE(g.listener.calls.joinIntoString(",").contains("clicked"));
}

TEST(Grid, QuietGridsReportOnlyDismissal)
{
    SelectionComponent grid("Grid");
    tq_combos::Recording_Grid_Listener listener;
    grid.listener = &listener;
    grid.set_options(3, 2, numbered(4), fixed_cells());
    grid.set_selected(2, true);
    EXPECT_TRUE(listener.calls.isEmpty());

    // Escape posts the dismissal; it reaches the listener even while the grid is quiet.
    EXPECT_TRUE(grid.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(grid.keyPressed(juce::KeyPress('a')));
    EXPECT_TRUE(listener.calls.isEmpty());
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return !listener.calls.isEmpty(); }));
    EXPECT_EQ(listener.calls.joinIntoString(","), "clicked -1 ");
}

TEST(Grid, CellTextsTwoLineCellsAndLineBreaks)
{
    auto o = fixed_cells();
    o.two_line_cells = true;
    Grid_Fixture f(2, 1, {"Osc 1: Wave", "Plain"}, o);
    EXPECT_EQ(f.grid.get_cell(0)->getText(), "Wave");
    EXPECT_EQ(f.grid.get_secondary_cell(0)->getText(), "Osc 1");
    EXPECT_EQ(f.grid.get_cell(1)->getText(), "Plain");
    EXPECT_EQ(f.grid.get_secondary_cell(1)->getText(), "");
    // The whole item is chosen and highlighted through either label.
    f.grid.set_selected(0, false);
    EXPECT_EQ(f.grid.get_cell(0)->findColour(juce::Label::backgroundColourId), f.grid.selected_colour);
    EXPECT_EQ(f.grid.item_at(f.grid.get_secondary_cell(0)->getBounds().getCentre()), 0);

    const std::pair<const char*, const char*> wraps[] = {
        {"Filter Envelope Attack Time", "Filter\nEnvelope\nAttack Time"},
        {"Short", "Short"},
        {"Averyveryverylongword", "Averyveryver\nylongword"},
    };
    for (const auto& [text, wrapped] : wraps)
        EXPECT_EQ(qvr_gui::wrap_cell_text(text, 12), juce::String(wrapped)) << text;
    auto w = fixed_cells();
    w.wrap_length = 12;
    Grid_Fixture g(1, 1, {"Filter Envelope Attack Time"}, w);
    EXPECT_EQ(g.grid.get_cell(0)->getText(), "Filter\nEnvelope\nAttack Time");
}

TEST(Grid, ProviderColoursDimmingAndEmptyCells)
{
    auto o = fixed_cells();
    o.dim_factor = 1.0f;
    Grid_Fixture f(3, 1, {"A", "B", "C"}, o);
    f.grid.set_colour_provider(
        [](const juce::StringArray& texts, int, int)
        {
            juce::Array<juce::Colour> out;
            for (int i = 0; i < texts.size(); ++i)
                out.add(juce::Colour(0xff804020u));
            return out;
        });
    f.grid.show_page(false);
    f.grid.set_selected(1, false);
    const auto back = [&](int i)
    { return f.grid.get_cell(i)->findColour(juce::Label::backgroundColourId).getARGB(); };
    EXPECT_EQ(back(1), 0xff804020u);
    EXPECT_EQ(back(0), 0xff402010u);
    EXPECT_EQ(back(2), 0xff402010u);

    // Empty cells: base colour times 5/7, disabled.
    Grid_Fixture e(3, 1, {"A"});
    e.grid.cell_colour = juce::Colour(0xff707070u);
    e.grid.update_cells(false, false);
    EXPECT_EQ(e.grid.get_cell(2)->findColour(juce::Label::backgroundColourId).getARGB(), 0xff505050u);
    EXPECT_FALSE(e.grid.get_cell(2)->isEnabled());
    EXPECT_TRUE(e.grid.get_cell(0)->isEnabled());
    // Dark cells get white text, light ones black.
    EXPECT_EQ(e.grid.get_cell(0)->findColour(juce::Label::textColourId).getARGB(), 0xff000000u);
    EXPECT_EQ(e.grid.get_cell(2)->findColour(juce::Label::textColourId).getARGB(), 0xffffffffu);
}

TEST(Grid, MultiSelectionModes)
{
    auto o = fixed_cells();
    o.multi_select = true;
    Grid_Fixture toggle(3, 2, numbered(6), o);
    toggle.click_text("Item 1");
    toggle.click_text("Item 3");
    toggle.click_text("Item 1");
    // The first item is selected when the grid is built.
    EXPECT_EQ(toggle.grid.get_selected(), (std::vector<int>{0, 3}));

    o.extended_select = true;
    Grid_Fixture list(3, 2, numbered(6), o);
    const int left = juce::ModifierKeys::leftButtonModifier;
    list.click_text("Item 1");
    list.click_text("Item 4", left | juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(list.grid.get_selected(), (std::vector<int>{1, 2, 3, 4}));
    list.click_text("Item 2", left | juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(list.grid.get_selected(), (std::vector<int>{1, 3, 4}));
    list.click_text("Item 2", left | juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(list.grid.get_selected(), (std::vector<int>{1, 2, 3, 4}));
    list.click_text("Item 5");
    EXPECT_EQ(list.grid.get_selected(), std::vector<int>{5});
    EXPECT_EQ(list.grid.get_cell(5)->findColour(juce::Label::backgroundColourId), list.grid.selected_colour);
    EXPECT_EQ(list.grid.get_cell(4)->findColour(juce::Label::backgroundColourId), list.grid.cell_colour);
}

TEST(Grid, PaintSelectionTakesOnlyCellsWithItems)
{
    auto o = fixed_cells();
    o.multi_select = true;
    o.drag_select = true;
    Grid_Fixture f(3, 2, numbered(4), o);
    f.grid.setBounds(0, 0, 314, 61);
    f.grid.set_selected_mask(std::vector<bool>(4, false));
    const auto at = [&](int i) { return f.grid.get_cell(i)->getBounds().getCentre().toFloat(); };
    const int left = juce::ModifierKeys::leftButtonModifier;
    f.grid.mouseDown(tq_controls::mouse_event(f.grid, at(0), juce::ModifierKeys(left), at(0)));
    f.grid.mouseDrag(tq_controls::mouse_event(f.grid, at(1), juce::ModifierKeys(left), at(0), true));
    // Cells 4 and 5 show no item: painting over them changes nothing.
    f.grid.mouseDrag(tq_controls::mouse_event(f.grid, at(5), juce::ModifierKeys(left), at(0), true));
    EXPECT_EQ(f.grid.get_selected(), (std::vector<int>{0, 1}));
    EXPECT_EQ(f.grid.selection_mask.size(), 4u);
    // A press on a selected item paints deselection.
    f.grid.mouseDown(tq_controls::mouse_event(f.grid, at(1), juce::ModifierKeys(left), at(1)));
    EXPECT_EQ(f.grid.get_selected(), std::vector<int>{0});
}

TEST(Grid, ClickAgainDeselectsAndInactiveCells)
{
    auto o = fixed_cells();
    o.click_again_deselects = true;
    Grid_Fixture f(3, 1, {"A", "B", "C"}, o);
    f.click_text("B");
    f.listener.calls.clear();
    f.click_text("B");
    EXPECT_EQ(f.grid.selected, -1);
    EXPECT_EQ(f.listener.calls[0], "released 1 B");
    EXPECT_EQ(f.grid.get_cell(1)->findColour(juce::Label::backgroundColourId), f.grid.cell_colour);

    f.grid.set_selected(2, false);
    f.grid.set_cells_active(false);
    EXPECT_EQ(f.grid.selected, -1);
    EXPECT_FALSE(f.grid.get_cell(0)->clickable);
}

TEST(Grid, PreferredSizeAndLayout)
{
    // Default options with fixed cells, 3 x 2: 3 x 100 + 2 x 2 + 2 x 5 by 2 x 25 + 1 + 2 x 5.
    SelectionComponent grid("Grid");
    grid.set_options(3, 2, numbered(6), fixed_cells());
    EXPECT_FALSE(grid.get_preferred_size(-1, -1));
    EXPECT_EQ(grid.popup_width, 314);
    EXPECT_EQ(grid.popup_height, 61);
    // Laid out in a flex box inset by 1, each cell with a 1-pixel margin.
    grid.setBounds(0, 0, 314, 61);
    EXPECT_EQ(grid.get_cell(0)->getBounds(), juce::Rectangle<int>(2, 2, 102, 27));
    EXPECT_EQ(grid.get_cell(5)->getBounds().getBottomRight(), juce::Point<int>(312, 59));

    // Column-first order: cell 1 sits below cell 0.
    auto c = fixed_cells();
    c.column_first = 1;
    SelectionComponent columns("Grid");
    columns.set_options(3, 2, numbered(6), c);
    columns.setBounds(0, 0, 314, 61);
    EXPECT_EQ(columns.get_cell(1)->getX(), columns.get_cell(0)->getX());
    EXPECT_GT(columns.get_cell(1)->getY(), columns.get_cell(0)->getY());

    // Fitted to 4 items in 3 x 3: two rows, and only they take room.
    auto fit = fixed_cells();
    fit.fit_to_items = true;
    SelectionComponent fitted("Grid");
    fitted.set_options(3, 3, numbered(4), fit);
    EXPECT_EQ(fitted.popup_height, 2 * 25 + 1 + 10);
    EXPECT_EQ(cell_texts(fitted), "Item 0|Item 1|Item 2|Item 3|||-|-|-");

    // Automatic width follows the widest text, with the pixel around each cell and the one
    // inside each side of its label.
    SelectionComponent automatic("Grid");
    automatic.set_options(2, 1, {"A", "A much longer item"}, {});
    const int widest =
        (int)std::ceil(automatic.get_cell(1)->getFont().getStringWidthFloat("A much longer item")) + 4;
    EXPECT_EQ(automatic.options.cell_width, widest);
    EXPECT_EQ(automatic.popup_width, 2 * widest + 2 + 10);

    // Clamped bounds are cut to the limits, never to nothing.
    grid.set_bounds_clamped(250, 20, 400, 70);
    EXPECT_EQ(grid.getBounds(), juce::Rectangle<int>(250, 20, 150, 50));
    grid.set_bounds_clamped(500, 20, 400, -1);
    EXPECT_EQ(grid.getWidth(), 150);
}

TEST(Grid, NumberedCells)
{
    auto o = fixed_cells();
    o.first_number = 5;
    SelectionComponent grid("Grid");
    grid.set_numbered_items(2, 2, o, 3);
    EXPECT_EQ(cell_texts(grid), "5|6|7|");
    o.first_number = -1;
    grid.set_numbered_items(2, 2, o, -1);
    EXPECT_EQ(grid.items.size(), 4);
    EXPECT_EQ(cell_texts(grid), "|||");
}

TEST(Grid, ItemsReplacedKeepTheSelectionUnlessANameIsGiven)
{
    Grid_Fixture f(3, 2, numbered(4));
    f.grid.set_selected(2, false);
    f.grid.set_items(numbered(5, "New "), false, false, {});
    EXPECT_EQ(f.grid.selected, 2);
    EXPECT_EQ(cell_texts(f.grid), "New 0|New 1|New 2|New 3|New 4|");
    f.grid.set_items(numbered(5, "New "), true, false, "New 3");
    EXPECT_EQ(f.grid.selected, 3);
    EXPECT_EQ(f.listener.calls.joinIntoString(","), "clicked 3 New 3");
    f.grid.set_items(numbered(5, "New "), false, false, "Missing");
    EXPECT_EQ(f.grid.selected, -1);
    // Hidden cells beyond the items when not every cell is shown.
    auto o = fixed_cells();
    o.show_all_cells = false;
    Grid_Fixture g(3, 2, numbered(4), o);
    EXPECT_EQ(cell_texts(g.grid), "Item 0|Item 1|Item 2|Item 3|-|-");
}
