// A grid configured while hidden (every combo box's pop-up) makes its labels only when it is first
// shown or asked for one, and then shows exactly what a grid configured in view shows after the
// same steps: texts, navigation cells, selection highlight, provider colours, enabled and hidden
// cells, and the cells' places.
#include "controls/MultiCombo.h"
#include "controls/SelectionComponent.h"

#include <gtest/gtest.h>

#include <functional>

using qvr_gui::MultiCombo;
using qvr_gui::SelectionComponent;

namespace
{
// Numbers start at 0, so the digits in a text equal its index: names(300, "Parameter ") ends with
// "Parameter 299", and item 100 reads "Parameter 100". A count of 0 gives an empty list.
juce::StringArray names(int count, const juce::String& prefix)
{
    juce::StringArray out;
    for (int i = 0; i < count; ++i)
        out.add(prefix + juce::String(i));
    return out;
}

/** Everything a cell label shows or reacts with, one line per cell. */
juce::String cell_state(const SelectionComponent& grid)
{
    // Flattening each cell to text lets two grids be compared with one string comparison, and a
    // failure prints the cells that differ. A property added to the labels is covered only once it
    // is added to this line too.
    juce::StringArray lines;
    for (int i = 0; i < grid.get_cell_count(); ++i)
    {
        // Asking for a cell makes the labels of a grid that has none yet, so any check that labels
        // do not exist must run before this function.
        auto* cell = grid.get_cell(i);
        if (cell == nullptr)
        {
            // A null cell still gets its line, so later cells stay aligned between the two dumps.
            lines.add("missing");
            continue;
        }
        lines.add(cell->getText() + " v" + juce::String((int)cell->isVisible()) + " e" +
                  juce::String((int)cell->isEnabled()) + " " + cell->getBounds().toString() + " " +
                  cell->base_colour.toString() + " " +
                  cell->findColour(juce::Label::backgroundColourId).toString() + " " + cell->shift_text +
                  " c" + juce::String((int)cell->clickable) + " h" + juce::String((int)cell->hover_highlight) +
                  " " + cell->getFont().toString() + " j" +
                  juce::String(cell->getJustificationType().getFlags()) + " " +
                  juce::String((int)cell->getProperties()["selected"]));
        // Only a cell with a second label adds this indented line, so a second label present in
        // just one grid also shows up as a difference.
        if (auto* second = grid.get_secondary_cell(i))
            lines.add("  " + second->getText() + " " + second->getBounds().toString());
    }
    return lines.joinIntoString("\n");
}

struct Steps
{
    const char* what;
    // Run once on the visible grid and once on the hidden one, so the steps must depend on nothing
    // but the grid passed in.
    std::function<void(SelectionComponent&)> run;
    bool makes_labels = false; ///< a step asks for the labels (switching the cells' reaction)
};
} // namespace

TEST(HiddenGrid, ShowsWhatAGridConfiguredInViewShows)
{
    const Steps cases[] = {
        {"paged list, selection on page 3, placed",
         [](SelectionComponent& g)
         {
             SelectionComponent::Options o;
             g.set_options(8, 10, names(200, "Parameter "), o);
             g.set_selected(150, false);
             g.set_bounds_clamped(0, 0, -1, -1);
         }},
        {"fixed cells, fewer items than cells, dimmed empties, colours from a provider",
         [](SelectionComponent& g)
         {
             SelectionComponent::Options o;
             o.auto_width = false;
             o.cell_width = 60;
             o.dim_factor = 1.0f;
             g.set_colour_provider(
                 [](const juce::StringArray& texts, int, int)
                 {
                     // Red and blue alternate by position, so a colour that lands one cell off
                     // changes the dump.
                     juce::Array<juce::Colour> c;
                     for (int i = 0; i < texts.size(); ++i)
                         c.add(i % 2 == 0 ? juce::Colours::red : juce::Colours::blue);
                     return c;
                 });
             g.set_options(4, 3, {"A", "B", "", "D", "E"}, o);
             // Index 3 is "D": the empty string at index 2 counts as an item.
             g.set_selected(3, false);
             g.setBounds(0, 0, 300, 120);
         }},
        {"items replaced and a named item chosen, then cells switched off",
         [](SelectionComponent& g)
         {
             SelectionComponent::Options o;
             o.show_all_cells = false;
             g.set_options(3, 2, names(4, "Old "), o);
             g.setBounds(0, 0, 240, 60);
             // Twelve items replace four in a grid of 3 x 2 = 6 cells, and "New 9" at index 9 lies
             // beyond the first six.
             g.set_items(names(12, "New "), false, true, "New 9");
             g.set_cells_active(false);
         },
         true},
        {"two-line cells, fitted to the items, column first, multi-selection",
         [](SelectionComponent& g)
         {
             SelectionComponent::Options o;
             o.two_line_cells = true;
             o.fit_to_items = true;
             o.column_first = 1;
             o.multi_select = true;
             g.set_options(4, 3, {"Env: Attack", "Env: Decay", "Lfo: Rate", "Lfo: Depth", "Gain"}, o);
             // The mask has one entry per item and picks indices 0 and 2, "Env: Attack" and "Lfo:
             // Rate".
             g.set_selected_mask({true, false, true, false, false});
         }},
    };
    for (const auto& c : cases)
    {
        juce::Component in_view_parent, hidden_parent;
        SelectionComponent in_view("Grid"), hidden("Grid");
        in_view_parent.addAndMakeVisible(in_view);
        // addChildComponent leaves the grid invisible, which is the only difference between the
        // two set-ups.
        hidden_parent.addChildComponent(hidden);
        c.run(in_view);
        c.run(hidden);
        // Checked before anything calls get_cell, which would itself make the labels.
        EXPECT_EQ(hidden.getNumChildComponents() > 0, c.makes_labels) << c.what << ": labels of a hidden grid";
        EXPECT_EQ(hidden.visible_texts.joinIntoString("|"), in_view.visible_texts.joinIntoString("|")) << c.what;

        hidden.setVisible(true);
        // The count comes before cell_state, whose get_cell calls could otherwise make labels that
        // setVisible had failed to make.
        EXPECT_EQ(hidden.getNumChildComponents(), in_view.getNumChildComponents()) << c.what;
        EXPECT_EQ(cell_state(hidden), cell_state(in_view)) << c.what;
    }
}

TEST(HiddenGrid, AskingForACellMakesTheLabelsAndClicksReachTheListener)
{
    struct Listener : SelectionComponent::Listener
    {
        void selection_clicked(juce::Component*, int index, const juce::String& text, int) override
        {
            calls.add(juce::String(index) + " " + text);
        }
        void selection_released(juce::Component*, int, const juce::String&) override {}
        juce::StringArray calls;
    } listener;
    // Declared after the listener, so the grid is destroyed first and its listener pointer stays
    // valid throughout.
    SelectionComponent grid("Grid");
    grid.set_options(2, 2, {"One", "Two", "Three"}, SelectionComponent::Options());
    grid.listener = &listener;
    grid.quiet = false;
    ASSERT_EQ(grid.getNumChildComponents(), 0);

    auto* cell = grid.get_cell(2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getText(), "Three");
    // One request makes the whole 2 x 2 set, including the fourth cell, which has no item.
    EXPECT_EQ(grid.getNumChildComponents(), 4);
    // Calls the click handler directly, without a mouse event. Cell 2 holds item 2, so the
    // listener records "2 Three".
    grid.label_clicked(cell, cell->getText(), juce::ModifierKeys(), false);
    EXPECT_EQ(listener.calls.joinIntoString(","), "2 Three");
}

TEST(HiddenGrid, AComboPopUpMakesItsLabelsWhenItFirstOpens)
{
    juce::Component page;
    page.setBounds(0, 0, 800, 600);
    MultiCombo combo("Param 0");
    page.addAndMakeVisible(combo);
    combo.setBounds(10, 10, 120, 24);
    combo.set_popup(&page, 8, 10, names(300, "Parameter "), SelectionComponent::Options());
    EXPECT_EQ(combo.popup.getNumChildComponents(), 0) << "nothing of the grid is made before it opens";
    EXPECT_EQ(combo.getNumItems(), 300) << "the combo's own items are there";

    // The selection is made while the pop-up has no labels, so opening it has to find the right
    // page by itself.
    combo.setSelectedItemIndex(100, juce::dontSendNotification);
    combo.show_grid_popup();
    EXPECT_TRUE(combo.popup.isVisible());
    ASSERT_EQ(combo.popup.getNumChildComponents(), 80);
    // The grid has 8 x 10 = 80 cells but a page advances by 78 items, so item 100 on the second
    // page sits in cell 100 - 78 = 22. Cell 0 of that page is the step back, checked below.
    auto* selected = combo.popup.get_cell(100 - 78 * 1);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->getText(), "Parameter 100") << "the page of the selected item shows";
    EXPECT_EQ(combo.popup.get_cell(0)->getText(), "<< 1/4");
    combo.hide_grid();
}
