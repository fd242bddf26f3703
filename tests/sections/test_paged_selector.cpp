// Paged pages, grids and the selector bar.
#include "SectionSupport.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "ControlsSupport.h"
#include "controls/MultiCombo.h"
#include "controls/MyTextButton.h"
#include "controls/TouchSelectButton.h"
#include "pages/Selector_Base.h"
#include "pages/UIComponent_Paged.h"

#include <gtest/gtest.h>

using qvr_gui::Grid;
using qvr_gui::Selector_Base;
using qvr_gui::UIComponent_Paged;

namespace
{
// Records the page instead of showing one, which lets a test tell a page change that calls
// show_page() from one that only sets `current_page`.
struct Counting_Paged : UIComponent_Paged
{
    using UIComponent_Paged::UIComponent_Paged;
    void show_page(int page) override { shown.push_back(page); }
    std::vector<int> shown;
};

void click_button(juce::Button& b)
{
    // triggerClick() only posts the click; without the settling the checks that follow would run
    // before it arrives.
    b.triggerClick();
    tq_test::settle();
}
} // namespace

TEST(PagedPage, FewerThanTwoPagesHaveNoButtonsAndButtonsWorkAsARadioGroup)
{
    Counting_Paged page("Paged");
    page.setBounds(0, 0, 300, 100);
    for (int n : {0, 1})
    {
        // With 0 or 1 pages there is nothing to choose, so the button list stays empty and the
        // layout call must cope with that.
        page.set_num_pages(n);
        EXPECT_TRUE(page.page_buttons.empty());
        EXPECT_EQ(page.current_page, 0);
        page.layout_page_buttons({0, 0, 300, 20});
    }

    page.set_num_pages(3);
    ASSERT_EQ(page.page_buttons.size(), 3u);
    EXPECT_EQ(page.page_buttons[0]->getButtonText(), "1");
    EXPECT_EQ(page.page_buttons[2]->getName(), "3");
    EXPECT_TRUE(page.page_buttons[0]->getToggleState());
    // set_num_pages() turns the first button on without calling show_page(); the clicks below do
    // call it.
    EXPECT_TRUE(page.shown.empty());
    page.layout_page_buttons({0, 0, 300, 20});
    // Three buttons share the width of 300, so each is 100 wide and the second starts at x = 100.
    EXPECT_EQ(page.page_buttons[1]->getBounds(), juce::Rectangle<int>(100, 0, 100, 20));

    click_button(*page.page_buttons[2]);
    EXPECT_FALSE(page.page_buttons[0]->getToggleState());
    EXPECT_EQ(page.current_page, 2);
    EXPECT_EQ(page.shown, std::vector<int>({2}));
    click_button(*page.page_buttons[2]); // a radio button stays on and shows its page again
    EXPECT_TRUE(page.page_buttons[2]->getToggleState());
    EXPECT_EQ(page.shown, std::vector<int>({2, 2}));

    page.set_num_pages(2);
    // Page 2 was current and no longer exists among pages 0 and 1, so the selection goes back to
    // 0.
    EXPECT_EQ(page.current_page, 0);
    EXPECT_EQ(page.page_buttons.size(), 2u);
}

namespace
{
// A grid of six cells that listens to itself and writes each notification as one line of text, so
// both the kind and the order of the calls can be compared.
struct Test_Grid : Grid, Grid::Listener
{
    Test_Grid()
    {
        for (auto& c : parts)
        {
            // Added hidden, so a cell that is visible later has been shown by the layout.
            addChildComponent(c);
            cells.add(&c);
        }
        add_listener(this);
    }
    void grid_first(juce::pointer_sized_int a, juce::pointer_sized_int b, int n) override
    {
        calls.add("first " + juce::String((int)a) + " " + juce::String((int)b) + " " + juce::String(n));
    }
    void grid_second(juce::pointer_sized_int a, juce::pointer_sized_int b, int n) override
    {
        calls.add("second " + juce::String((int)a) + " " + juce::String((int)b) + " " + juce::String(n));
    }
    juce::Component parts[6];
    juce::StringArray calls;
};
} // namespace

TEST(GridPage, CellsTakeGapsMarginsAndTheSquareAndNotificationsReachListeners)
{
    Test_Grid grid;
    grid.rows = 2;
    grid.cols = 3;
    grid.gap_x = 4;
    grid.gap_y = 6;
    grid.margin_x = 0;
    grid.margin_y = 0;
    // The fields are plain values that the layout reads when it runs, and JUCE calls resized()
    // only when the size changes. They are therefore set first, and each setBounds() in this test
    // brings a new size. Here (308 - 2 * 4) / 3 = 100 wide and (206 - 6) / 2 = 100 high, which
    // puts the second row at y = 100 + 6 = 106.
    grid.setBounds(0, 0, 308, 206);
    EXPECT_EQ(grid.parts[0].getBounds(), juce::Rectangle<int>(0, 0, 100, 100));
    EXPECT_EQ(grid.parts[1].getBounds(), juce::Rectangle<int>(104, 0, 100, 100));
    EXPECT_EQ(grid.parts[2].getBounds(), juce::Rectangle<int>(208, 0, 100, 100));
    EXPECT_EQ(grid.parts[3].getBounds(), juce::Rectangle<int>(0, 106, 100, 100));
    EXPECT_TRUE(grid.parts[5].isVisible());

    grid.gap_x = grid.gap_y = 0;
    grid.margin_x = 10;
    grid.margin_y = 5;
    // Margins count on both sides: (320 - 2 * 10) / 3 = 100 and (210 - 2 * 5) / 2 = 100, with the
    // first cell at (10, 5).
    grid.setBounds(0, 0, 320, 210);
    EXPECT_EQ(grid.parts[0].getBounds(), juce::Rectangle<int>(10, 5, 100, 100));

    grid.margin_x = grid.margin_y = 0;
    grid.square = true;
    grid.setBounds(0, 0, 300, 200);
    // The shorter side, 200, limits both directions. Without `square` the three columns would
    // reach x = 300.
    const auto right = grid.parts[2].getRight(), bottom = grid.parts[5].getBottom();
    EXPECT_LE(right, 200);
    EXPECT_LE(bottom, 200);

    grid.rows = 20; // beyond the limit: laid out as the most rows a grid has
    // Called directly because the bounds are unchanged. The rows now ask for far more places than
    // the six cells there are, and the layout must not run past them.
    grid.resized();

    grid.notify_first(1, 2, 3);
    grid.notify_second(4, 5, 6);
    EXPECT_EQ(grid.calls, juce::StringArray({"first 1 2 3", "second 4 5 6"}));
    EXPECT_TRUE(grid.long_press_clicked(&grid.parts[0]));
}

namespace
{
// Only the clicks matter here; create_selector() stays empty because the test adds its buttons by
// hand.
struct Recording_Selector_Listener : Selector_Base::Listener
{
    void selector_button_clicked(juce::Button* b) override { clicks.add(b->getButtonText()); }
    void create_selector(Selector_Base*, juce::Array<juce::TextButton*>&, juce::Array<juce::TextButton*>&,
                         juce::Array<juce::TextButton*>&, bool) override
    {
    }
    juce::StringArray clicks;
};
} // namespace

TEST(SelectorBar, AddedButtonsJoinTheGroupAndAreFoundByTheirText)
{
    tq_sections::Window_Instance w(qvr_tq::Vire::Mode::vire, false);
    // Set before add_buttons(), which derives the colours of the buttons from it.
    w.s->app->get_app_state()->button_colour = 0xffffffffu;
    Selector_Base selector(juce::Colours::darkgrey);
    w.window().addAndMakeVisible(selector); // the application comes from the window
    selector.setBounds(0, 0, 400, 30);
    EXPECT_EQ(selector.font_size, 15);

    // The third button differs from the first in its name but gets the same text below, so the
    // test shows that lookups go by text and what happens with a duplicate.
    qvr_gui::MyTextButton edit("Edit"), pages("Pages"), edit2("Edit2");
    edit.setButtonText("Edit");
    pages.setButtonText("Pages");
    edit2.setButtonText("Edit");
    qvr_gui::MultiCombo combo("Kind");
    juce::FlexBox* row = selector.add_row(0);
    for (auto* c : std::initializer_list<juce::Component*>{&edit, &pages, &edit2, &combo})
        row->items.add(juce::FlexItem(*c).withFlex(1.0f));
    // Looks into the nested row and counts its components: three buttons and the combo make 4. The
    // combo becomes a child like the others but does not join `buttons`, which holds 3.
    EXPECT_EQ(selector.add_buttons(juce::FlexItem(*row).withFlex(1.0f), 7, juce::Colours::transparentBlack, 0, true),
              4);
    EXPECT_EQ(selector.layout.items.size(), 1);
    EXPECT_EQ(selector.buttons.size(), 3);
    EXPECT_EQ(combo.getParentComponent(), &selector);
    EXPECT_EQ(edit.getRadioGroupId(), 7);
    EXPECT_TRUE(edit.getClickingTogglesState());
    EXPECT_EQ(qvr_gui::section_widgets::get_font_size(edit), 15);
    // No colour of its own and a white application button colour: darkened by 4.
    EXPECT_EQ(edit.findColour(juce::TextButton::buttonOnColourId).getARGB(), 0xffffffffu);
    // Darkening by 4 divides each channel by 1 + 4: 255 / 5 = 51 = 0x33, with the alpha kept.
    EXPECT_EQ(edit.findColour(juce::TextButton::buttonColourId).getARGB(), 0xff333333u);

    Recording_Selector_Listener listener;
    selector.default_listener = &listener;
    // With false the button goes on but the listener is not told; with true, below, it hears the
    // clicks.
    EXPECT_TRUE(selector.select("Edit", false));
    EXPECT_TRUE(edit.getToggleState());
    EXPECT_FALSE(edit2.getToggleState()); // the first in tree order
    EXPECT_TRUE(listener.clicks.isEmpty());
    EXPECT_TRUE(selector.is_selected("Edit"));
    EXPECT_TRUE(selector.select("Pages", true));
    EXPECT_EQ(listener.clicks[listener.clicks.size() - 1], "Pages"); // after "Edit" going off
    EXPECT_EQ(selector.last_clicked, &pages);
    EXPECT_FALSE(selector.select("Missing", true));

    // By text, only the first match is reached, so `edit2` stays enabled although it shows the
    // same text. The pointer form reaches exactly the given button and returns false for one the
    // selector does not hold.
    EXPECT_TRUE(selector.enable("Edit", false));
    EXPECT_FALSE(edit.isEnabled());
    EXPECT_TRUE(edit2.isEnabled());
    EXPECT_TRUE(selector.enable(&edit2, false));
    EXPECT_FALSE(edit2.isEnabled());
    qvr_gui::MyTextButton stranger("Stranger");
    EXPECT_FALSE(selector.enable(&stranger, true));

    selector.clear();
    EXPECT_EQ(selector.getNumChildComponents(), 0);
    EXPECT_TRUE(selector.buttons.isEmpty());
    EXPECT_TRUE(selector.layout.items.isEmpty());
    // A layout without items must still be harmless to run.
    selector.resized();
}

TEST(SelectorBar, TheTabletLayoutTakesLargerButtonFonts)
{
    // Must be in force before the selector is built, which picks its sizes in the constructor:
    // font 20 here against 15 on the desktop.
    tq_controls::Layout_Scope tablet(true);
    Selector_Base selector(juce::Colours::black);
    EXPECT_EQ(selector.font_size, 20);
    EXPECT_EQ(selector.button_size, 45);
}

TEST(SelectorBar, ATouchSelectButtonTakesTheFontButStaysWithItsOwner)
{
    tq_controls::Layout_Scope tablet(true);
    Selector_Base selector(juce::Colours::black);
    juce::Component owner;
    qvr_gui::TouchSelectButton xy("XY Patch");
    owner.addAndMakeVisible(xy);
    xy.set_container(&owner, &owner);
    xy.configure_for_view();
    qvr_gui::MyTextButton edit("Edit");
    edit.setButtonText("Edit");
    juce::FlexBox* row = selector.add_row(0);
    row->items.add(juce::FlexItem(edit).withFlex(1.0f));
    row->items.add(juce::FlexItem(xy).withFlex(1.0f));
    EXPECT_EQ(selector.add_buttons(juce::FlexItem(*row).withFlex(1.0f), 3, juce::Colours::red, 0, true), 2);
    // Counted and given the selector's font (20 in the tablet layout), but not made a child, not a
    // toggle of the radio group and not among the selector's buttons.
    EXPECT_EQ(xy.getParentComponent(), &owner);
    EXPECT_EQ(selector.buttons.size(), 1);
    EXPECT_EQ(xy.getRadioGroupId(), 0);
    // Without cells the loop below would check nothing and still pass.
    ASSERT_GT(xy.grid.get_cell_count(), 0);
    for (int i = 0; i < xy.grid.get_cell_count(); ++i)
        EXPECT_FLOAT_EQ(xy.grid.get_cell(i)->getFont().getHeight(), 20.0f) << i;
    // With font_size -1 the cells keep their own font.
    selector.clear();
    // 11 differs from the 20 given before, so a font written by the second add_buttons() would
    // show.
    xy.set_font_height(11);
    selector.font_size = -1;
    EXPECT_EQ(selector.add_buttons(juce::FlexItem(xy), 3, juce::Colours::red, 0, true), 1);
    EXPECT_FLOAT_EQ(xy.grid.get_cell(0)->getFont().getHeight(), 11.0f);
}
