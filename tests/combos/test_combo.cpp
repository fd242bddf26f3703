// The editor's combo box: grouped value menus, the grid pop-up (opening, choosing, dismissal,
// placement, one open grid at a time), phone cell sizes, nudging, mapping colours and presses.
#include "CombosSupport.h"
#include "ControlsSupport.h"
#include "IntegrationSupport.h"

#include "controls/MultiCombo.h"
#include "core/AppState.h"
#include "core/ProcessWide.h"
#include "pages/LabeledControl.h"
#include "platform/Screen.h"
#include "doubles/FixedScreen.h"

#include <gtest/gtest.h>

#include <set>

using qvr_gui::MultiCombo;
using qvr_gui::SelectionComponent;
using tq_combos::cell_with_text;
using tq_combos::click;

namespace
{
/** Counts the combo's change notifications. */
struct Change_Counter : juce::ComboBox::Listener
{
    // Stores the item index of each notification, so tests can check the number, the order and the
    // values of the changes.
    void comboBoxChanged(juce::ComboBox* c) override { changes.add(c->getSelectedItemIndex()); }
    juce::Array<int> changes;
};

SelectionComponent::Options combo_fixed_cells()
{
    // With automatic width off, the cells keep their fixed width, which the placement numbers
    // further down depend on.
    SelectionComponent::Options o;
    o.auto_width = false;
    return o;
}

/** A window-like holder with a combo whose grid it holds. */
struct Combo_Fixture
{
    // The listener is added last, so selecting the first item while the pop-up is set up does not
    // count as a change. The default is four items in a 2 x 2 grid, all on one page.
    explicit Combo_Fixture(juce::Rectangle<int> combo_bounds = {10, 10, 100, 20}, int cols = 2, int rows = 2,
                           juce::StringArray items = {"Saw", "Square", "Tri", "Noise"})
    {
        holder.setBounds(0, 0, 400, 300);
        holder.setVisible(true);
        holder.addAndMakeVisible(combo);
        combo.setBounds(combo_bounds);
        combo.set_popup(&holder, cols, rows, items, combo_fixed_cells());
        combo.addListener(&counter);
    }
    // The counter is declared after the combo and so is destroyed before it; without this the
    // combo would still hold a pointer to a dead listener.
    ~Combo_Fixture() { combo.removeListener(&counter); }

    /** Clicks the combo and lets its asynchronous opening run. */
    void open()
    {
        // The wait gives up after 1000 ms and its result is ignored. Tests in which the grid must
        // not open, such as those with an owner's menu or a pending request, can therefore use
        // this helper too, and tests that need the grid check its visibility themselves.
        click(combo);
        tq_test::pump_messages_until([this] { return combo.popup.isVisible(); }, 1000);
    }
    /** Clicks the grid cell showing `text`. */
    void pick(const juce::String& text)
    {
        auto* cell = cell_with_text(combo.popup, text);
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with its
        // next line.
        ASSERT_NE(cell, nullptr) << text;
        click(*cell);
    }

    // Declared before the combo so that it outlives it: the combo's grid is a child of this
    // component.
    juce::Component holder{"Window"};
    MultiCombo combo{"Wave"};
    Change_Counter counter;
};

// Keeps a fixed screen area in place for as long as the object lives. The placement test creates
// one only for the cases that name a screen.
struct Screen_Scope
{
    explicit Screen_Scope(juce::Rectangle<int> area) : screen(area) {}
    qvr_platform::FixedScreen screen;
};
} // namespace

TEST(Combo, ValueListMenusGroupByNameAndPickWithoutNotification)
{
    MultiCombo combo("Wave");
    Change_Counter counter;
    combo.addListener(&counter);
    // The part before the slash names the sub-menu. The numbers are values, and the menu ids are
    // one higher, because a pop-up menu returns 0 when it is dismissed.
    const std::pair<const char*, int> entries[] = {
        {"Saw", 0}, {"Wave/Sine", 1}, {"Wave/Tri", 2}, {"FX/Noise", 3}};
    for (const auto& [name, value] : entries)
        combo.value_list.add(name, value);
    combo.addItemList({"Saw", "Sine", "Tri", "Noise"}, 1);
    combo.setSelectedItemIndex(0, juce::dontSendNotification);
    {
        tq_controls::Menu_Capture capture(3); // Tri: value 2 + 1
        combo.showPopup();
        ASSERT_EQ(capture.menus.size(), 1u);
        // The ungrouped entry comes first, then the sub-menus by name: FX stands before Wave
        // although it was added last.
        EXPECT_EQ(tq_controls::lines_of(capture.menus[0]).joinIntoString("|"),
                  "1 Saw|> FX|FX/4 Noise|> Wave|Wave/2 Sine|Wave/3 Tri");
    }
    EXPECT_EQ(combo.getSelectedItemIndex(), 2);
    // Unlike a pick in the grid, a pick in this menu moves the selection silently.
    EXPECT_TRUE(counter.changes.isEmpty());
    EXPECT_FALSE(combo.isPopupActive());
    combo.removeListener(&counter);

    // A group specification gathers sub-menus by prefix, sorted naturally; the exception stays.
    MultiCombo grouped("Mod");
    // The prefix W gathers the groups that start with it, and Wave after the colon is the
    // exception that stays at the top level.
    grouped.value_list = qvr_midi::ValueList(juce::StringArray{"W:Wave"});
    int v = 0;
    for (const auto* name : {"Wood/A", "Wave/B", "W10/C", "Wide/D", "W9/E", "Plain"})
        grouped.value_list.add(name, v++);
    // The ids follow the order of adding, not the order shown: Wood/A has value 0 and so id 1,
    // Plain has value 5 and so id 6. W9 stands before W10 because the digits compare as numbers.
    EXPECT_EQ(tq_controls::lines_of(grouped.build_value_menu()).joinIntoString("|"),
              "6 Plain|> W|W/> W9|W/W9/5 E|W/> W10|W/W10/3 C|W/> Wide|W/Wide/4 D|W/> Wood|W/Wood/1 A|"
              "> Wave|Wave/2 B");

    // The bound parameter's list comes with the parameter.
    qvr_midi::Parameter p("/test/list");
    p.edit_extras().value_list.add("One", 0);
    grouped.set_parameter(&p);
    // One entry, not seven: the parameter's list replaces the six entries added above.
    EXPECT_EQ(grouped.value_list.size(), 1);
    // The parameter is declared after the combo and is destroyed first, so the combo must let go
    // of it here.
    grouped.set_parameter(nullptr);
}

TEST(Combo, AGridPickSelectsAndNotifiesAsTheOwnerAnswers)
{
    Combo_Fixture f;
    // Setting up the pop-up also fills the combo's own item list and selects the first item.
    EXPECT_EQ(f.combo.getNumItems(), 4);
    EXPECT_EQ(f.combo.getSelectedItemIndex(), 0);
    EXPECT_EQ(f.combo.popup.getParentComponent(), &f.holder);
    EXPECT_FALSE(f.combo.popup.isVisible());

    f.open();
    ASSERT_TRUE(f.combo.popup.isVisible());
    EXPECT_TRUE(f.combo.isPopupActive());
    // The record of the open combo is shared by all combos, so it must be empty again once the
    // pick has closed the grid.
    EXPECT_EQ(MultiCombo::get_open_popup_combo(), &f.combo);
    f.pick("Tri");
    EXPECT_EQ(f.combo.getSelectedItemIndex(), 2);
    EXPECT_EQ(f.counter.changes, juce::Array<int>{2});
    EXPECT_FALSE(f.combo.popup.isVisible());
    EXPECT_FALSE(f.combo.isPopupActive());
    EXPECT_EQ(MultiCombo::get_open_popup_combo(), nullptr);

    // The same item again: no notification without an owner callback.
    f.open();
    f.pick("Tri");
    EXPECT_EQ(f.counter.changes.size(), 1);

    // An owner answering false: the selection moves, nothing is notified.
    juce::StringArray asked;
    // Captured by reference: setting it to true further down changes the answer of the callback
    // already installed.
    bool answer = false;
    f.combo.set_on_select(
        [&](int index, const juce::String& text)
        {
            asked.add(juce::String(index) + " " + text);
            return answer;
        });
    f.open();
    f.pick("Noise");
    EXPECT_EQ(asked.joinIntoString(","), "3 Noise");
    EXPECT_EQ(f.combo.getSelectedItemIndex(), 3);
    // The count is still 1, from the first pick of Tri. A false answer holds back the notification
    // but not the selection.
    EXPECT_EQ(f.counter.changes.size(), 1);
    answer = true;
    f.open();
    f.pick("Saw");
    EXPECT_EQ(f.counter.changes.getLast(), 0);

    // The grid follows the combo when its selection is set from outside.
    f.combo.setSelectedItemIndex(1, juce::sendNotificationSync);
    // The synchronous notification updates the grid before the call returns, so no messages need
    // to run before this check.
    EXPECT_EQ(f.combo.popup.selected, 1);
}

TEST(Combo, EscapeClosesTheGridWithoutAChoice)
{
    Combo_Fixture f;
    f.combo.setSelectedItemIndex(1, juce::dontSendNotification);
    f.open();
    ASSERT_TRUE(f.combo.popup.isVisible());
    EXPECT_TRUE(f.combo.popup.isCurrentlyModal(false));
    // The key is consumed at once, but the grid is hidden only after messages have run, hence the
    // wait on the next line.
    EXPECT_TRUE(f.combo.popup.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return !f.combo.popup.isVisible(); }));
    EXPECT_EQ(f.combo.getSelectedItemIndex(), 1);
    EXPECT_FALSE(f.combo.isPopupActive());
    EXPECT_FALSE(f.combo.popup.isCurrentlyModal(false));
    EXPECT_TRUE(f.counter.changes.isEmpty());
    // A click outside the modal grid dismisses it the same way.
    f.open();
    // JUCE calls this on a modal component when the user clicks elsewhere, so calling it stands
    // for such a click.
    f.combo.popup.inputAttemptWhenModal();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return !f.combo.popup.isVisible(); }));
    EXPECT_EQ(MultiCombo::get_open_popup_combo(), nullptr);
}

TEST(Combo, GridPlacementNearTheHolderAndScreenEdges)
{
    // A 2 x 2 grid of 100 x 25 cells is 212 x 61; the holder is 400 x 300, the combo 100 x 20.
    struct Case
    {
        const char* what;
        juce::Rectangle<int> combo;
        int cols;
        std::optional<juce::Rectangle<int>> screen;
        juce::Rectangle<int> grid;
    };
    // The sizes are 2 * 100 + 2 + 10 = 212 and 2 * 25 + 1 + 10 = 61. Aligning right edges gives
    // 250 + 100 - 212 = 138, or 200 + 100 - 212 = 88 on the narrow screen. Opening above gives 260
    // - 61 = 199. With the screen ending at 250, the bottom would lie at 200 + 20 + 61 = 281, so
    // the grid goes to 200 - 61 = 139.
    const Case cases[] = {
        {"room below", {10, 10, 100, 20}, 2, {}, {10, 30, 212, 61}},
        {"too wide: right edges aligned", {250, 10, 100, 20}, 2, {}, {138, 30, 212, 61}},
        // 4 x 2 cells would be 416 wide: the four items take 3 columns of 2 rows (314 wide).
        {"too wide even aligned: fewer columns", {50, 10, 100, 20}, 4, {}, {50, 30, 314, 61}},
        {"too tall: above the combo", {10, 260, 100, 20}, 2, {}, {10, 199, 212, 61}},
        {"screen ends first: above",
         {10, 200, 100, 20},
         2,
         juce::Rectangle<int>(0, 0, 1000, 250),
         {10, 139, 212, 61}},
        {"screen ends first: aligned",
         {200, 10, 100, 20},
         2,
         juce::Rectangle<int>(0, 0, 350, 900),
         {88, 30, 212, 61}},
    };
    for (const auto& c : cases)
    {
        // Declared before the fixture, so the screen is in place when the grid opens and outlasts
        // the combo. It is new for each case, so one case's screen cannot affect the next.
        std::optional<Screen_Scope> screen;
        if (c.screen)
            screen.emplace(*c.screen);
        Combo_Fixture f(c.combo, c.cols, 2, {"A", "B", "C", "D"});
        f.open();
        ASSERT_TRUE(f.combo.popup.isVisible()) << c.what;
        EXPECT_EQ(f.combo.popup.getBounds(), c.grid) << c.what;
        // Closes the modal grid before the fixture goes away at the end of the pass.
        f.combo.popup.inputAttemptWhenModal();
        tq_test::pump_messages_until([&] { return !f.combo.popup.isVisible(); });
    }
}

TEST(Combo, AGridLargerThanItsHolderOffersEveryItemInsideIt)
{
    // Cells of 100 x 25 (2-pixel column and 1-pixel row gaps, 5-pixel margins) in a 400 x 300
    // holder: 3 columns (314) and 11 rows (295) fit.
    struct Case
    {
        const char* what;
        int cols, rows, items;
        int shown_cols, shown_rows; // the cells the open grid shows
        bool paged;
    };
    // Twelve rows need 12 * 25 + 11 + 10 = 321 pixels, more than 300, so twelve items go into 2
    // columns of 6. Six columns need 6 * 100 + 10 + 10 = 620, more than 400, so six items go into
    // 3 columns of 2. For 400 items the 3 * 11 = 33 cells that fit are too few, which leaves
    // paging.
    const Case cases[] = {
        {"fits: as configured", 2, 2, 4, 2, 2, false},
        {"too tall: the items in more columns", 1, 12, 12, 2, 6, false},
        {"too wide: the items in fewer columns", 6, 1, 6, 3, 2, false},
        {"more items than the holder shows: pages of the cells that fit", 20, 20, 400, 3, 11, true},
    };
    for (const auto& c : cases)
    {
        const auto items = tq_combos::numbered(c.items);
        Combo_Fixture f({10, 10, 100, 20}, c.cols, c.rows, items);
        f.open();
        auto& grid = f.combo.popup;
        ASSERT_TRUE(grid.isVisible()) << c.what;
        EXPECT_TRUE(f.holder.getLocalBounds().contains(grid.getBounds())) << c.what << " " << grid.getBounds().toString();
        EXPECT_EQ(grid.get_cell_count(), c.shown_cols * c.shown_rows) << c.what;
        // Sets drop repeated positions, so their sizes are the numbers of distinct columns and
        // rows, whatever order the cells are laid out in.
        std::set<int> xs, ys;
        for (int i = 0; i < grid.get_cell_count(); ++i)
        {
            xs.insert(grid.get_cell(i)->getX());
            ys.insert(grid.get_cell(i)->getY());
        }
        EXPECT_EQ((int)xs.size(), c.shown_cols) << c.what;
        EXPECT_EQ((int)ys.size(), c.shown_rows) << c.what;
        EXPECT_EQ(grid.page_count > 0, c.paged) << c.what;

        // Every item shows on one of the pages, each cell inside the grid, which lies inside
        // the holder; the page cells lead from one page to the next.
        std::set<juce::String> seen;
        // The limit only ends the loop should the forward cell never disappear. With at most 33
        // items to a page, 400 items take at least 13 pages, far below 100.
        for (int page = 0; page < 100; ++page)
        {
            // Only remembered while the cells are read and clicked after the inner loop, because
            // turning the page changes the cells' texts. It starts as null on each page, so a page
            // without a forward cell ends the walk.
            qvr_gui::MyLabel* forward = nullptr;
            for (int i = 0; i < grid.get_cell_count(); ++i)
            {
                auto* cell = grid.get_cell(i);
                if (!cell->isVisible() || cell->getText().isEmpty())
                    continue;
                EXPECT_TRUE(grid.getLocalBounds().contains(cell->getBounds())) << c.what << " " << cell->getText();
                if (cell->getText().startsWith(">>"))
                    forward = cell;
                else if (!cell->getText().startsWith("<<"))
                    seen.insert(cell->getText());
            }
            if (forward == nullptr)
                break;
            click(*forward);
        }
        // The texts are unique, so the size of the set equals the number of items only if none was
        // left out. The page cells were kept out of it.
        EXPECT_EQ((int)seen.size(), c.items) << c.what;

        // A pick on the last page still chooses its item.
        auto* last = cell_with_text(grid, items[c.items - 1]);
        ASSERT_NE(last, nullptr) << c.what;
        click(*last);
        EXPECT_EQ(f.combo.getSelectedItemIndex(), c.items - 1) << c.what;
        EXPECT_FALSE(grid.isVisible()) << c.what;

        // With room enough the grid shows its configured columns and rows again.
        f.holder.setSize(2500, 1200);
        f.open();
        EXPECT_EQ(grid.get_cell_count(), c.cols * c.rows) << c.what;
        grid.inputAttemptWhenModal();
        tq_test::pump_messages_until([&] { return !grid.isVisible(); });
    }
}

TEST(Combo, GridPlacementInsideContainersCaptionsAndLabelledControls)
{
    juce::Component window("Window"), panel("Panel");
    window.setBounds(0, 0, 600, 400);
    window.addAndMakeVisible(panel);
    panel.setBounds(30, 40, 300, 200);
    int w = 0, h = 0;

    // The holder is the window, the container a panel in it: panel coordinates move along.
    MultiCombo combo("Combo");
    panel.addAndMakeVisible(combo);
    combo.setBounds(10, 10, 100, 20);
    auto o = combo_fixed_cells();
    // With this option set, the component named here holds the grid, and the one passed to
    // set_popup becomes the container whose offset is added.
    o.container = &window;
    combo.set_popup(&panel, 2, 2, {"A", "B", "C", "D"}, o);
    EXPECT_EQ(combo.holder, &window);
    EXPECT_EQ(combo.container, &panel);
    // In window coordinates: x is 10 + 30 = 40, y is the combo's lower edge 30 plus the panel's
    // 40. The two output values receive the size of the holder, not of the panel.
    EXPECT_EQ(combo.get_popup_bounds(w, h).getPosition(), juce::Point<int>(40, 70));
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 400);

    // A container deeper inside the holder: its ancestors below the holder count too.
    juce::Component section("Section");
    panel.addAndMakeVisible(section);
    section.setBounds(5, 6, 200, 100);
    MultiCombo nested("Nested");
    section.addAndMakeVisible(nested);
    nested.setBounds(10, 10, 100, 20);
    nested.set_popup(&section, 2, 2, {"A", "B"}, o);
    // Both the section's and the panel's offsets are added, which gives (45, 76).
    EXPECT_EQ(nested.get_popup_bounds(w, h).getPosition(), juce::Point<int>(10 + 5 + 30, 30 + 6 + 40));

    // A caption above the value: the grid drops by twice the caption height + 10 at most.
    MultiCombo captioned("Captioned");
    window.addAndMakeVisible(captioned);
    captioned.setBounds(10, 100, 100, 60);
    captioned.set_popup(&window, 2, 2, {"A", "B"}, combo_fixed_cells());
    captioned.set_caption(-1, 15);
    EXPECT_EQ(captioned.caption->getText(), "Captioned");
    EXPECT_EQ(captioned.caption->getBounds(), juce::Rectangle<int>(0, 0, 94, 56));
    // The drop is 2 * 15 + 10 = 40, less than the combo's height of 60, so the grid starts at 100
    // + 40 = 140 and not at 160.
    EXPECT_EQ(captioned.get_popup_bounds(w, h).getPosition(), juce::Point<int>(10, 140));
    // At the left: the grid starts right of the caption.
    captioned.set_left_caption(40, -1);
    // The x is the combo's 10 plus the caption's width of 40.
    EXPECT_EQ(captioned.get_popup_bounds(w, h).getPosition(), juce::Point<int>(50, 120));

    // Inside a labelled control the anchor is the labelled control, below its caption.
    qvr_gui::LabelMultiCombo labelled("Mode");
    window.addAndMakeVisible(labelled);
    labelled.setBounds(200, 100, 100, 45);
    labelled.combo.set_popup(&window, 2, 2, {"A", "B"}, combo_fixed_cells());
    labelled.set_label_options(true, 0, -1, 20, 15, -1, {});
    // The label takes the upper 20 of the 45 pixels and leaves 25 for the combo.
    EXPECT_EQ(labelled.combo.getBounds(), juce::Rectangle<int>(0, 20, 100, 25));
    EXPECT_FALSE(labelled.combo.has_visible_caption());
    EXPECT_EQ(labelled.combo.get_caption_height(), 20);
    EXPECT_EQ(labelled.combo.get_popup_bounds(w, h).getPosition(), juce::Point<int>(200, 100 + 25 + 20));
    labelled.combo.getProperties().set("font_size", 16);
    // With a font size set, the value counts as 16 + 2 + 2 = 20 high instead of the combo's 25, so
    // the grid moves up from 145 to 140.
    EXPECT_EQ(labelled.combo.get_popup_bounds(w, h).getY(), 100 + 2 + 2 + 16 + 20);
    labelled.set_label_options(true, 1, 30, -1, -1, -1, {});
    // Must go before the next check, which expects the full height of 45 again. With the label 30
    // wide at the left, x becomes 200 + 30 = 230.
    labelled.combo.getProperties().remove("font_size");
    EXPECT_EQ(labelled.combo.get_popup_bounds(w, h).getPosition(), juce::Point<int>(230, 100 + 45));
}

TEST(Combo, OneGridIsOpenAtATime)
{
    juce::Component window("Window");
    window.setBounds(0, 0, 400, 300);
    window.setVisible(true);
    // Held by pointers so that one combo can be destroyed in the middle of the test. Both are
    // declared after the window and so go before it.
    auto a = std::make_unique<MultiCombo>("A");
    auto b = std::make_unique<MultiCombo>("B");
    for (auto* c : {a.get(), b.get()})
    {
        window.addAndMakeVisible(*c);
        c->set_popup(&window, 2, 1, {"X", "Y"}, combo_fixed_cells());
    }
    a->setBounds(0, 0, 100, 20);
    b->setBounds(150, 0, 100, 20);
    const auto open = [](MultiCombo& c)
    {
        click(c);
        return tq_test::pump_messages_until([&] { return c.popup.isVisible(); }, 1000);
    };
    ASSERT_TRUE(open(*a));
    // The first grid is still open here, so the second combo's opening has to close it and take
    // over the shared record.
    ASSERT_TRUE(open(*b));
    EXPECT_FALSE(a->popup.isVisible());
    EXPECT_FALSE(a->isPopupActive());
    EXPECT_EQ(MultiCombo::get_open_popup_combo(), b.get());
    // The first combo opens again.
    ASSERT_TRUE(open(*a));
    EXPECT_FALSE(b->popup.isVisible());
    // A combo destroyed while its grid is open leaves no record behind.
    a.reset();
    EXPECT_EQ(MultiCombo::get_open_popup_combo(), nullptr);
    // Opening another combo after the destruction shows that nothing still refers to the one that
    // is gone.
    ASSERT_TRUE(open(*b));
}

TEST(Combo, ChangedProviderColoursReportTheSelectionWhileTheGridOpens)
{
    Combo_Fixture f;
    // Captured by reference, so the provider returns a new colour for every text as soon as this
    // variable changes.
    juce::uint32 colour = 0xff204080u;
    f.combo.set_colour_provider(
        [&](const juce::StringArray& texts, int, int)
        {
            juce::Array<juce::Colour> out;
            for (int i = 0; i < texts.size(); ++i)
                out.add(juce::Colour(colour));
            return out;
        });
    juce::StringArray asked;
    f.combo.set_on_select(
        [&](int index, const juce::String& text)
        {
            asked.add(juce::String(index) + " " + text);
            // Answering false keeps the combo from notifying its listeners, while the list still
            // records each report.
            return false;
        });
    f.combo.setSelectedItemIndex(1, juce::dontSendNotification);
    f.open();
    EXPECT_TRUE(asked.isEmpty()); // the first opening: the grid is still quiet
    f.combo.popup.inputAttemptWhenModal();
    tq_test::pump_messages_until([&] { return !f.combo.popup.isVisible(); });

    f.open(); // the same colours: no report
    EXPECT_TRUE(asked.isEmpty());
    f.combo.popup.inputAttemptWhenModal();
    tq_test::pump_messages_until([&] { return !f.combo.popup.isVisible(); });

    colour = 0xff802040u;
    f.open();
    // Nobody picked anything: the changed colours alone make the combo report its current item,
    // index 1, as the grid opens. The grid stays open and the selection does not move.
    EXPECT_EQ(asked.joinIntoString(","), "1 Square");
    EXPECT_TRUE(f.combo.popup.isVisible());
    EXPECT_EQ(f.combo.getSelectedItemIndex(), 1);
    // Every cell takes the new colour; the chosen one, which that colour would hide among them,
    // the grid's own highlight.
    EXPECT_EQ(f.combo.popup.get_cell(0)->findColour(juce::Label::backgroundColourId).getARGB(), 0xff802040u);
    EXPECT_EQ(f.combo.popup.get_cell(1)->findColour(juce::Label::backgroundColourId).getARGB(), 0xffe0e0e0u);
}

TEST(Combo, PhoneLayoutShrinksCellsAndFont)
{
    tq_controls::Layout_Scope phone(false, true);
    MultiCombo combo("Combo");
    auto o = combo_fixed_cells();
    // Both automatic sizes are switched on only to show that the phone layout switches them off
    // and sets fixed cells of 80 x 20.
    o.auto_width = true;
    o.auto_height = true;
    combo.set_items(3, 2, {"A", "B"}, o);
    EXPECT_EQ(combo.popup.options.cell_width, 80);
    EXPECT_EQ(combo.popup.options.cell_height, 20);
    EXPECT_FALSE(combo.popup.options.auto_width);
    EXPECT_FALSE(combo.popup.options.auto_height);
    EXPECT_EQ(combo.popup.options.font_height, 13);
    EXPECT_EQ(combo.popup.get_cell(0)->getFont().getHeight(), 13.0f);
    // Three cells, two gaps of 2 and the margins of 10 make 254.
    EXPECT_EQ(combo.popup.popup_width, 3 * 80 + 2 * 2 + 10);

    // Sized by the owner: the combo is the owner.
    o.width_from_owner = true;
    combo.set_items(1, 2, {"A", "B"}, o);
    // The options passed in name no owner; the combo enters itself.
    EXPECT_EQ(combo.options.owner, &combo);
}

TEST(Combo, NudgeSkipsDisabledItemsAndStopsAtTheEnds)
{
    MultiCombo combo("Combo");
    Change_Counter counter;
    combo.addListener(&counter);
    combo.set_items(4, 1, {"A", "B", "C", "D"}, combo_fixed_cells());
    // This call takes an item id, not an index. Ids start at 1, so id 3 is C at index 2, and the
    // first nudge goes from 1 to 3.
    combo.setItemEnabled(3, false);
    combo.setSelectedItemIndex(1, juce::dontSendNotification);
    combo.nudge(1);
    EXPECT_EQ(combo.getSelectedItemIndex(), 3);
    combo.nudge(1);
    EXPECT_EQ(combo.getSelectedItemIndex(), 3);
    combo.nudge(-1);
    EXPECT_EQ(combo.getSelectedItemIndex(), 1);
    combo.nudge(-1);
    combo.nudge(-1);
    EXPECT_EQ(combo.getSelectedItemIndex(), 0);
    // Five nudges but three entries: the ones at either end moved nothing and so notified nothing.
    EXPECT_EQ(counter.changes, (juce::Array<int>{3, 1, 0}));
    combo.removeListener(&counter);

    // The parameter side: an index without an item clears the selection.
    combo.set_value(2, false);
    // Index 2 is the disabled item. Disabling makes nudging skip it but does not keep a value from
    // selecting it.
    EXPECT_EQ(combo.getSelectedItemIndex(), 2);
    combo.set_value(9, false);
    // Id 0 is how a JUCE combo box reports that no item is selected.
    EXPECT_EQ(combo.getSelectedId(), 0);
    EXPECT_EQ(combo.get_max(), 3);
}

TEST(Combo, MappingColoursAndClicks)
{
    // Records mode and state of each mapping click. The instance is declared before the fixture
    // and so outlives the combo that points to it.
    struct Target : qvr_app::Mapping_Interface
    {
        bool set_mappable(juce::Component*, int, int) override { return false; }
        bool control_selected(juce::Component*, int mode, int state, int) override
        {
            calls.add(juce::String(mode) + "," + juce::String(state));
            return true;
        }
        juce::StringArray calls;
    } target;
    Combo_Fixture f;
    const auto colours = [&]
    {
        // Gives background and text colour as hex. The cast to 64 bits keeps colours with the top
        // alpha bit set positive.
        return juce::String::toHexString(
                   (juce::int64)f.combo.findColour(juce::ComboBox::backgroundColourId).getARGB()) +
               "/" +
               juce::String::toHexString(
                   (juce::int64)f.combo.findColour(juce::ComboBox::textColourId).getARGB());
    };
    EXPECT_EQ(colours(), "ff202020/ffffffff");
    f.combo.set_mapping(&target, 1, false);
    EXPECT_EQ(colours(), "b0404040/ff808080");
    click(f.combo);
    EXPECT_EQ(target.calls.joinIntoString("|"), "1,1");
    // The click alone changes the colours: the combo flips its own mapping state from 0 to 1
    // without another set_mapping call.
    EXPECT_EQ(colours(), "a08080ff/ffffffff");
    f.combo.set_mapping(&target, 0, false);
    // Mode 0 shows the selected colours even with a false state, and a click on it is reported as
    // -1 with state 0.
    EXPECT_EQ(colours(), "a08080ff/ffffffff");
    click(f.combo);
    EXPECT_EQ(target.calls[1], "-1,0");
    f.combo.set_mapping(&target, 5, false);
    EXPECT_EQ(colours(), "ff202020/ffffffff");
    f.combo.set_mapping(nullptr, 0, false);
    // Mapping clicks never open the grid.
    tq_combos::run_pending_messages();
    EXPECT_FALSE(f.combo.popup.isVisible());
}

TEST(Combo, ATouchMappingPressOpensOnlyTheMappingMenu)
{
    tq_test::Sim_Instance s(qvr_tq::Vire::Mode::vire);
    auto* state = s.app->get_app_state();
    // The mapping press below depends on this state, so the test stops here if it is missing.
    ASSERT_TRUE(state->get_flag("has_control_rhm"));
    state->set_int_setting("select_map", 1);
    tq_controls::Counting_Page page(s.app, "Page");
    page.setBounds(0, 0, 400, 300);
    page.setVisible(true);
    MultiCombo combo("Combo");
    page.addAndMakeVisible(combo);
    combo.setBounds(10, 10, 100, 20);
    combo.set_popup(&page, 2, 1, {"A", "B"}, combo_fixed_cells());
    int menus = 0;
    // Takes the place of the real menu, so the test can count openings without a menu on the
    // screen.
    combo.menu_override = [&] { ++menus; };
    {
        // Ends with the block, so the click after it runs in the desktop layout. The messages run
        // inside the block, so that a grid wrongly asked for would open while the touch layout
        // still holds.
        tq_controls::Layout_Scope tablet(true);
        click(combo);
        tq_combos::run_pending_messages();
    }
    EXPECT_EQ(menus, 1);
    EXPECT_FALSE(combo.isPopupActive());
    EXPECT_FALSE(combo.popup.isVisible());
    // On the desktop a left press opens the grid.
    click(combo);
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return combo.popup.isVisible(); }, 1000));
    // The mapping setting is still on, yet the left press on the desktop opened no second menu.
    EXPECT_EQ(menus, 1);
    combo.popup.inputAttemptWhenModal();
    tq_test::pump_messages_until([&] { return !combo.popup.isVisible(); });
}

TEST(Combo, CtrlClickSelectsTheFirstItemOnceTheGridHasBeenShown)
{
    // Eight items in 3 x 2: the first item lies on another page than the selected one.
    Combo_Fixture f({10, 10, 100, 20}, 3, 2, tq_combos::numbered(8));
    f.combo.setSelectedItemIndex(6, juce::dontSendNotification);
    const int ctrl_left = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier;
    click(f.combo, ctrl_left);
    EXPECT_EQ(f.combo.getSelectedItemIndex(), 6); // the grid is still quiet
    f.open();
    // Item 7 is found without turning a page, so the grid opened on the page of the selected item.
    // The pick also leaves the grid on page 1, from where the next click has to reach the first
    // item.
    f.pick("Item 7");
    ASSERT_EQ(f.combo.popup.page, 1);
    click(f.combo, ctrl_left);
    EXPECT_EQ(f.combo.getSelectedItemIndex(), 0);
    EXPECT_EQ(f.counter.changes.getLast(), 0);
    tq_combos::run_pending_messages();
    EXPECT_FALSE(f.combo.popup.isVisible());
}

TEST(Combo, SliderValueComboChoosesThroughItsGrid)
{
    juce::Component page("Page");
    page.setBounds(0, 0, 400, 300);
    page.setVisible(true);
    qvr_gui::MySlider slider("Mode", false);
    page.addAndMakeVisible(slider);
    slider.setBounds(10, 10, 100, 60);
    // Values 0 to 3 in steps of 1 match the item indices, so picking C at index 2 must set the
    // slider to 2.
    slider.setRange(0, 3, 1);
    auto o = combo_fixed_cells();
    o.cols = 2;
    o.rows = 2;
    slider.create_value_combo(&page, {"A", "B", "C", "D"}, o, -1, -1, -1);
    auto& combo = *slider.value_combo;
    EXPECT_FALSE(combo.show_arrow);
    EXPECT_EQ(combo.popup.getParentComponent(), &page);
    EXPECT_EQ(combo.container, &page);
    EXPECT_EQ(combo.popup.get_cell_count(), 4);
    click(combo);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return combo.popup.isVisible(); }, 1000));
    // The grid opens below the slider's combo, anchored at the slider.
    int w = 0, h = 0;
    EXPECT_EQ(combo.popup.getPosition(), combo.get_popup_bounds(w, h).getPosition());
    // The x is the slider's own position in the page.
    EXPECT_EQ(combo.popup.getX(), 10);
    auto* cell = cell_with_text(combo.popup, "C");
    ASSERT_NE(cell, nullptr);
    click(*cell);
    EXPECT_EQ(slider.getValue(), 2.0);
}

TEST(Combo, AnOwnerMenuOrAnOpeningRequestTakesOverThePopup)
{
    Combo_Fixture f;
    // The owner's menu replaces the grid; its result maps to an item.
    f.combo.set_menu_callbacks([](juce::PopupMenu& menu) { menu.addItem(1001, "Noise"); },
                               [](int id) { return id == 1001 ? 3 : -1; });
    juce::StringArray asked;
    f.combo.set_on_select(
        [&](int index, const juce::String& text)
        {
            asked.add(juce::String(index) + " " + text);
            return true;
        });
    {
        // Answers the menu with the chosen id, so the pick goes from 1001 to index 3. As no grid
        // appears, the open call waits out its full time.
        tq_controls::Menu_Capture capture(1001);
        f.open();
        ASSERT_EQ(capture.menus.size(), 1u);
    }
    EXPECT_FALSE(f.combo.popup.isVisible());
    EXPECT_EQ(asked.joinIntoString(","), "3 Noise");
    EXPECT_EQ(f.counter.changes, juce::Array<int>{3});
    EXPECT_FALSE(f.combo.isPopupActive());
    {
        tq_controls::Menu_Capture capture(0); // dismissed
        f.open();
    }
    // The dismissed menu returns 0, and the item chosen before stays selected.
    EXPECT_EQ(f.combo.getSelectedItemIndex(), 3);
    EXPECT_FALSE(f.combo.isPopupActive());
    // Without this the owner's menu would go on replacing the grid in the steps below.
    f.combo.set_menu_callbacks(nullptr, nullptr);

    // An opening request: refused, only the menu-active state is cleared; granted, the grid opens.
    std::function<void(bool)> answer;
    // Stores the response function instead of calling it, so the test can look at the combo while
    // the request is still pending.
    f.combo.set_popup_request([&](std::function<void(bool)> respond) { answer = std::move(respond); });
    f.open();
    ASSERT_TRUE(answer != nullptr);
    EXPECT_TRUE(f.combo.isPopupActive());
    answer(false);
    EXPECT_FALSE(f.combo.isPopupActive());
    EXPECT_FALSE(f.combo.popup.isVisible());
    // Emptied so that the next check proves a second request was made and does not find the old
    // one.
    answer = nullptr;
    f.open();
    ASSERT_TRUE(answer != nullptr);
    answer(true);
    // No messages are run in between: granting the request opens the grid within the call.
    EXPECT_TRUE(f.combo.popup.isVisible());
    f.combo.popup.inputAttemptWhenModal();
    tq_test::pump_messages_until([&] { return !f.combo.popup.isVisible(); });
}

TEST(Combo, APressInsideAHostMarksTheUsersGesture)
{
    Combo_Fixture f;
    qvr_midi::Parameter p("/test/combo");
    f.combo.set_parameter(&p);
    using qvr_audio_app::ProcessWide;
    // These flags belong to the whole process, so they are saved here and put back after the
    // click; otherwise later tests would run as if inside a host.
    const bool vst2 = ProcessWide::is_vst2, vst3 = ProcessWide::is_vst3, au = ProcessWide::is_au;
    ProcessWide::is_vst2 = ProcessWide::is_vst3 = ProcessWide::is_au = false;
    click(f.combo);
    EXPECT_FALSE(p.user_touching.load());
    // Lets the first click open its grid and then closes it, so that the second click starts from
    // a closed combo.
    tq_combos::run_pending_messages();
    f.combo.popup.inputAttemptWhenModal();
    tq_test::pump_messages_until([&] { return !f.combo.popup.isVisible(); });
    ProcessWide::is_vst3 = true;
    click(f.combo);
    // Put back before the checks, which read only the parameter and no longer need the flags.
    ProcessWide::is_vst2 = vst2;
    ProcessWide::is_vst3 = vst3;
    ProcessWide::is_au = au;
    EXPECT_TRUE(p.user_touching.load());
    EXPECT_TRUE(p.user_release_pending.load());
    tq_combos::run_pending_messages();
    f.combo.popup.inputAttemptWhenModal();
    tq_test::pump_messages_until([&] { return !f.combo.popup.isVisible(); });
    // The parameter is declared after the fixture and is destroyed first, so the combo must not
    // keep pointing to it.
    f.combo.set_parameter(nullptr);
}
