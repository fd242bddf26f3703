// The section layout: header sizes and bounds for the header flags, pages as buttons or menu
// entries, rows of controls.
#include "SectionSupport.h"

#include "ControlsSupport.h"
#include "controls/skins/Classic_Skin.h"
#include "params/Parameter.h"

#include <gtest/gtest.h>

using qvr_gui::UIComponent_Section;
using qvr_tq::Vire::Mode;
using tq_sections::Current_Skin;
using tq_sections::options;
using tq_sections::Slider_Section;
using tq_sections::Window_Instance;
using R = juce::Rectangle<int>;

namespace
{
std::unique_ptr<UIComponent_Section> make(Window_Instance& w, UIComponent_Section::Options o = options())
{
    auto s = std::make_unique<UIComponent_Section>(w.s->app, "/filter", "Filter", 3, o);
    s->setBounds(0, 0, 400, 200);
    return s;
}
} // namespace

TEST(SectionLayout, DesktopDefaultsPlaceTheHeaderPartsAndTheBody)
{
    Window_Instance w(Mode::vire, false);
    Current_Skin none(nullptr);
    auto s = make(w);
    s->set_pages({"A", "B"});
    s->set_combo_items({"One", "Two"}, 1, 2, false, -1);
    EXPECT_EQ(s->get_header_height(), 20);
    EXPECT_EQ(s->get_font_height(), 16);
    EXPECT_EQ(s->get_button_width(), 40);

    const auto body = s->layout_header();
    EXPECT_EQ(body, R(3, 24, 394, 173)); // a 21-pixel strip, the rest inset by 3
    EXPECT_EQ(s->title_label->getFont().getHeight(), 20.0f);
    EXPECT_EQ(s->page_buttons[0]->getBounds(), R(4, 3, 40, 15));
    EXPECT_EQ(s->page_buttons[1]->getBounds(), R(46, 3, 40, 15));
    EXPECT_EQ(s->header_combo->getBounds(), R(90, 5, 60, 11));
    EXPECT_EQ(s->opt_button->getBounds(), R(346, 3, 48, 15));
    EXPECT_EQ(s->ab_button->getBounds(), R(310, 3, 34, 15));
    EXPECT_EQ(s->left_group_end, 150);
    EXPECT_EQ(s->right_group_start, 310);
    EXPECT_EQ(s->title_label->getBounds(), R(2, 2, 396, 17));
    EXPECT_EQ(s->title_label->getJustificationType(), juce::Justification::centred);

    // Page buttons on the right, the title left of them or right-justified, a wider combo.
    s->pages_left = false;
    s->title_left = true;
    s->combo_width = 80;
    s->layout_header();
    EXPECT_EQ(s->header_combo->getBounds().getWidth(), 80);
    EXPECT_LT(s->page_buttons[1]->getRight(), s->ab_button->getX());
    EXPECT_EQ(s->right_group_start, s->page_buttons[0]->getX());
    EXPECT_EQ(s->left_group_end, 0);
    EXPECT_EQ(s->title_label->getJustificationType(), juce::Justification::left);
    s->title_left = false;
    s->title_right = true;
    s->layout_header();
    EXPECT_EQ(s->title_label->getJustificationType(), juce::Justification::right);

    // Two rows: the pages go below, and the header takes twice the strip.
    s->two_row_header = true;
    EXPECT_EQ(s->layout_header(), R(3, 45, 394, 152));
    EXPECT_EQ(s->page_buttons[0]->getY(), 28);
    EXPECT_EQ(s->title_label->getJustificationType(), juce::Justification::topLeft);

    // Compact and no header buttons; a header gap of its own; a hidden header.
    s->two_row_header = false;
    s->set_compact_buttons(true);
    EXPECT_EQ(s->opt_button->getWidth(), 33); // trunc(trunc(40 x 0.7) x 1.2)
    s->header_gap = 5;
    EXPECT_EQ(s->layout_header(), R(3, 28, 394, 169));
    s->set_header(false, true);
    EXPECT_EQ(s->layout_header(), R(3, 3, 394, 194));
    EXPECT_FALSE(s->title_label->isVisible());
}

TEST(SectionLayout, TheTabletLayoutAndAVerticalHeader)
{
    Window_Instance w(Mode::vire, false);
    Current_Skin none(nullptr);
    {
        tq_controls::Layout_Scope tablet(true);
        auto s = make(w);
        EXPECT_EQ(s->get_header_height(), 25);
        EXPECT_EQ(s->get_font_height(), 20);
        EXPECT_EQ(s->get_button_width(), 46);
        EXPECT_EQ(s->layout_header(), R(3, 29, 394, 168));
        EXPECT_EQ(s->title_label->getFont().getHeight(), 25.0f);
        EXPECT_TRUE(s->rand_button->isVisible()); // touch layouts show Rand, Init and Reset
        s->set_header(true, false);
        EXPECT_EQ(s->get_button_width(), 18);
    }
    auto s = make(w);
    s->set_header(true, false);
    s->set_pages({"One", "Two", "Three"});
    EXPECT_TRUE(s->page_buttons.empty());
    const auto body = s->layout_header();
    EXPECT_EQ(body, R(24, 3, 373, 194));
    EXPECT_TRUE(s->title_label->vertical_text);
    EXPECT_EQ(s->opt_button->getButtonText(), ">");
    EXPECT_EQ(s->opt_button->getBounds(), R(1, 178, 19, 18));
    EXPECT_EQ(s->title_label->getBounds(), R(1, 1, 21, 198));
    const auto items = tq_controls::lines_of(s->header_menu);
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items[items.size() - 4], "-");
    EXPECT_EQ(items[items.size() - 3], "100 One");
    EXPECT_EQ(items[items.size() - 1], "102 Three");

    EXPECT_TRUE(s->enable_page("Two", false));
    EXPECT_FALSE(s->enable_page("Four", true));
    bool found = false;
    for (juce::PopupMenu::MenuItemIterator it(s->header_menu); it.next();)
        if (it.getItem().itemID == 101)
        {
            found = true;
            EXPECT_FALSE(it.getItem().isEnabled);
        }
    EXPECT_TRUE(found);
    // Setting the pages again starts their flags afresh.
    s->set_pages({"X", "Y"});
    EXPECT_EQ(s->page_enabled.size(), 2);
}

TEST(SectionLayout, ASkinShowsTheABStateInTheTitleAndAnEmptyPageNameLeavesAGap)
{
    Window_Instance w(Mode::vire, false);
    {
        Current_Skin skin(std::make_shared<qvr_gui::Orig_Skin>());
        auto s = make(w);
        s->layout_header();
        EXPECT_TRUE(s->ab_button->getBounds().isEmpty());
        EXPECT_FALSE(s->opt_button->getBounds().isEmpty());
    }
    Current_Skin none(nullptr);
    auto s = make(w);
    s->set_pages({"A", "", "C"});
    EXPECT_FALSE(s->page_buttons[1]->isVisible());
    EXPECT_FALSE(s->page_buttons[1]->isEnabled());
    EXPECT_EQ(s->page_buttons[1]->getParentComponent(), nullptr);
    EXPECT_EQ(s->page_buttons[2]->getX(), 88); // the empty page keeps its place
    EXPECT_EQ(s->find_page_button("C"), s->page_buttons[2].get());
    EXPECT_EQ(s->find_page_button("D"), nullptr);
    EXPECT_TRUE(s->enable_page("C", false));
    EXPECT_FALSE(s->page_buttons[2]->isEnabled());

    // Radio pages: the selected one reports itself to the owner.
    tq_sections::Recording_Page owner(w.s->app);
    UIComponent_Section owned(&owner, "/osc", "Osc", 1, options());
    owned.setBounds(0, 0, 400, 200);
    owned.set_pages({"P1", "P2"}, true, {}, false, true, 1);
    EXPECT_TRUE(owned.page_buttons[1]->getToggleState());
    EXPECT_TRUE((bool)owned.page_buttons[0]->getProperties()["page_button"]);
    EXPECT_EQ(owner.selections, juce::StringArray({"/osc:1:on"}));
}

TEST(SectionLayout, RowsPlaceControlsWithGapsAndHiddenParametersCloseUp)
{
    Window_Instance w(Mode::vire, false);
    Current_Skin none(nullptr);
    Slider_Section s(w, {"/filter/res", "/filter/overdrive", "/filter/postdrive"});
    auto& section = *s.section;
    ASSERT_EQ(section.controls.size(), 3u);
    // Kind-0 sliders are bound but not children, and rows leave them out.
    EXPECT_EQ(s.slider(0).getParentComponent(), nullptr);
    section.layout_rows(0, {{1.0f, 1.0f, 1.0f}});
    EXPECT_TRUE(s.slider(0).getBounds().isEmpty());
    s.restore_kinds(); // rotary knobs from here on
    for (int i = 0; i < 3; ++i)
        section.addAndMakeVisible(s.slider(i));

    // A 0-width cell is a fixed gap that takes no control; groups are rows 2 pixels apart.
    const auto body = section.layout_rows(0, {{1.0f, 0.0f, 1.0f}, {1.0f}});
    EXPECT_EQ(body, R(3, 24, 394, 173));
    EXPECT_EQ(s.slider(0).getBounds(), R(5, 24, 191, 85));
    EXPECT_EQ(s.slider(1).getBounds(), R(204, 24, 191, 85));
    EXPECT_EQ(s.slider(2).getBounds(), R(5, 111, 390, 86));

    // An index list, and more cells than controls: the rest of the group are spacers.
    section.layout_rows(0, {{1.0f, 1.0f, 1.0f, 1.0f}}, {}, {2, -1, 0});
    EXPECT_EQ(s.slider(2).getX(), 5);
    EXPECT_EQ(s.slider(0).getX(), 202); // the third of four cells of 94.5

    // A hidden parameter takes its index and leaves no gap.
    s.list[1]->hidden = true;
    section.layout_rows(0, {{1.0f, 1.0f, 1.0f}});
    s.list[1]->hidden = false;
    EXPECT_EQ(s.slider(0).getBounds(), R(5, 24, 193, 173));
    EXPECT_EQ(s.slider(2).getBounds(), R(202, 24, 193, 173));

    // Columns side by side with no gap between them.
    section.layout_rows(2, {{1.0f, 1.0f}, {1.0f}});
    EXPECT_EQ(s.slider(0).getBounds(), R(5, 24, 193, 86));
    EXPECT_EQ(s.slider(1).getBounds(), R(5, 110, 193, 87));
    EXPECT_EQ(s.slider(2).getBounds(), R(202, 24, 193, 173));
}

TEST(SectionLayout, FrameAndPerformButtonsTakeTheColourTableEntryDarkened)
{
    Window_Instance w(Mode::vire, false);
    Current_Skin none(nullptr);
    auto& state = *w.s->app->get_app_state();
    state.set_colour(4, 0xff2f7cf6u);
    const int missing = state.get_colours().size() + 3;
    // Each of red, green and blue times 1 / (1 + darken), truncated; alpha kept; an index the
    // table lacks reads white.
    struct Case
    {
        int index;
        float darken;
        juce::uint32 colour;
    };
    const Case cases[] = {
        {4, 0.0f, 0xff2f7cf6u},       {4, 1.0f, 0xff173e7bu},       {4, 0.1f, 0xff2a70dfu},
        {missing, 0.0f, 0xffffffffu}, {missing, 3.0f, 0xff3f3f3fu},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.index) + " darkened by " + juce::String(c.darken));
        auto s = make(w);
        s->set_pages({"A"});
        s->colour_index = c.index;

        // The body's frame.
        s->framed = true;
        s->frame_darken = c.darken;
        juce::Image image(juce::Image::ARGB, s->getWidth(), s->getHeight(), true);
        {
            juce::Graphics g(image);
            s->paint(g);
        }
        EXPECT_EQ(tq_controls::argb(image, 0, s->getHeight() / 2), c.colour) << "the frame's left edge";

        // The page buttons of the perform view.
        s->page_darken = c.darken;
        s->tablet_perform(true, true); // as the owner asks for it
        ASSERT_FALSE(s->page_buttons.empty());
        EXPECT_EQ(s->page_buttons[0]->findColour(juce::TextButton::buttonColourId).getARGB(), c.colour);
        s->tablet_perform(false, true);
    }
}
