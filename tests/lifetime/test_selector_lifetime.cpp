// The selector bar keeps pointers to buttons it does not own: a button deleted by its owner
// leaves the selector, which then neither lays it out, finds it nor detaches from it.
#include "controls/MyTextButton.h"
#include "pages/Selector_Base.h"

#include <gtest/gtest.h>

#include <memory>

using qvr_gui::Selector_Base;

TEST(SelectorLifetime, AButtonDeletedByItsOwnerLeavesTheSelector)
{
    struct Case
    {
        const char* what;
        bool clicked_last;
        bool cleared_after;
    };
    const Case cases[] = {
        {"selector destroyed after the button", false, false},
        {"the last clicked button goes", true, false},
        {"selector cleared after the button", false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto selector = std::make_unique<Selector_Base>(juce::Colours::black);
        selector->setBounds(0, 0, 300, 30);
        auto keep = std::make_unique<qvr_gui::MyTextButton>("Keep");
        auto gone = std::make_unique<qvr_gui::MyTextButton>("Gone");
        keep->setButtonText("Keep");
        gone->setButtonText("Gone");
        juce::FlexBox* row = selector->add_row(0);
        row->items.add(juce::FlexItem(*keep).withFlex(1.0f));
        row->items.add(juce::FlexItem(*gone).withFlex(1.0f));
        ASSERT_EQ(selector->add_buttons(juce::FlexItem(*row).withFlex(1.0f), 1, juce::Colours::red, 0, true), 2);
        if (c.clicked_last)
        {
            gone->setToggleState(true, juce::sendNotificationSync);
            ASSERT_EQ(selector->last_clicked, gone.get());
        }

        gone.reset(); // the owner (a page, the window) deletes its button first
        EXPECT_EQ(selector->buttons.size(), 1);
        EXPECT_EQ(selector->buttons[0], keep.get());
        EXPECT_EQ(selector->last_clicked, nullptr);
        EXPECT_FALSE(selector->select("Gone", false));
        EXPECT_FALSE(selector->enable("Gone", false));
        EXPECT_TRUE(selector->select("Keep", false));
        EXPECT_TRUE(keep->getToggleState());
        selector->setBounds(0, 0, 400, 30); // lays out what is left
        EXPECT_EQ(keep->getParentComponent(), selector.get());

        if (c.cleared_after)
            selector->clear();
        selector.reset();
        // The button that stays no longer reports to the selector.
        keep->setToggleState(false, juce::sendNotificationSync);
        EXPECT_EQ(keep->getParentComponent(), nullptr);
    }
}
