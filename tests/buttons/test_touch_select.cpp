// The touch select button: its grid configured for the performance view, placement beside the
// container's edges, the client's cell colours and the choice it reports.
#include "ButtonsSupport.h"

#include "controls/TouchSelectButton.h"

#include <gtest/gtest.h>

using qvr_gui::TouchSelectButton;

namespace
{
struct Client : qvr_gui::SelectionComponent::Listener, TouchSelectButton::Cell_Colour_Source
{
    void selection_clicked(juce::Component*, int index, const juce::String& text, int) override
    {
        calls.add(juce::String(index) + " " + text);
    }
    void selection_released(juce::Component*, int, const juce::String&) override {}
    juce::Array<juce::uint32> get_cell_colours(juce::Component* button) override
    {
        asked_by = button;
        return colours;
    }
    juce::StringArray calls;
    juce::Component* asked_by = nullptr;
    juce::Array<juce::uint32> colours;
};

/** Opens the grid and leaves its modal state again (the test goes on with other components). */
void open(TouchSelectButton& b)
{
    b.clicked();
    if (b.grid.isCurrentlyModal(false))
        b.grid.exitModalState(0);
}
} // namespace

TEST(TouchSelectButton, ConfiguredForTheViewWithSixtyFourItems)
{
    for (bool phone : {false, true})
    {
        tq_controls::Layout_Scope layout(false, phone);
        TouchSelectButton b("XY Patch");
        b.configure_for_view();
        EXPECT_EQ(b.grid.getName(), "XY Patch");
        ASSERT_EQ(b.grid.items.size(), 64);
        EXPECT_EQ(b.grid.items[0], "1");
        EXPECT_EQ(b.grid.items[63], "64");
        EXPECT_EQ(b.grid.get_cell_count(), 64);
        EXPECT_EQ(b.grid.popup_width, phone ? 326 : 518);
        EXPECT_EQ(b.grid.popup_height, phone ? 144 : 224);
        EXPECT_EQ(b.grid.getPosition(), juce::Point<int>(55, 0));
        EXPECT_EQ(b.getButtonText(), "1");
        EXPECT_FALSE(b.grid.options.auto_width);
    }
}

TEST(TouchSelectButton, TheGridOpensBesideTheEdgesOfItsContainer)
{
    juce::Component container;
    container.setBounds(0, 0, 300, 200);
    TouchSelectButton b("XY Patch");
    container.addAndMakeVisible(b);
    b.configure_for_view();

    // Without a container nothing opens.
    open(b);
    EXPECT_FALSE(b.grid.isVisible());

    b.set_container(&container, nullptr);
    EXPECT_EQ(b.grid.getParentComponent(), &container);
    EXPECT_EQ(b.grid_offset, juce::Point<int>(65, 0));
    const struct
    {
        juce::Rectangle<int> button;
        int grid_x, grid_y;
    } cases[] = {
        {{250, 10, 40, 20}, 250 + 40 - 200 + 65, 30}, // too little room right: right edges meet
        {{10, 10, 40, 20}, 10 + 65, 30},              // room below
        {{10, 150, 40, 20}, 10 + 65, 150 - 100},      // no room below: above
        {{10, 60, 40, 120}, 10 + 65, 0},              // room neither below nor above: at the top
    };
    for (const auto& c : cases)
    {
        b.grid.popup_width = 200;
        b.grid.popup_height = 100;
        b.setBounds(c.button);
        open(b);
        EXPECT_TRUE(b.grid.isVisible());
        EXPECT_EQ(b.grid.getX(), c.grid_x) << c.button.toString();
        EXPECT_EQ(b.grid.getY(), c.grid_y) << c.button.toString();
        EXPECT_EQ(b.grid.listener, &b);
        EXPECT_FALSE(b.grid.quiet);
    }
}

TEST(TouchSelectButton, AChoiceShowsTheItemReachesTheClientAndHidesTheGrid)
{
    juce::Component container;
    container.setBounds(0, 0, 800, 400);
    TouchSelectButton b("XY Patch");
    container.addAndMakeVisible(b);
    b.setBounds(10, 10, 60, 20);
    b.configure_for_view();
    b.set_container(&container, nullptr);
    Client client;
    client.colours = {0xff102030u, 0xff405060u};
    b.client = &client;

    b.clicked();
    EXPECT_EQ(client.asked_by, &b);
    EXPECT_EQ(b.grid.cell_colours, client.colours);
    EXPECT_TRUE(b.grid.isCurrentlyModal(false));

    b.grid.set_selected(5, false);
    b.selection_clicked(&b.grid, 5, "6", 0);
    EXPECT_EQ(b.getButtonText(), "6");
    EXPECT_EQ(client.calls.joinIntoString(";"), "5 6");
    EXPECT_FALSE(b.grid.isVisible());
    EXPECT_FALSE(b.grid.isCurrentlyModal(false));

    // An empty answer keeps the grid's colours.
    client.colours.clear();
    open(b);
    EXPECT_EQ(b.grid.cell_colours.size(), 2);
}
