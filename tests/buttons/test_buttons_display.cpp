// What needs a display (run under Xvfb): alert windows and the colour picker's call-out box.
#include "ButtonsSupport.h"
#include "TestSupport.h"

#include "controls/MyTextButton.h"
#include "controls/PatchColourButton.h"
#include "controls/TonquillLookAndFeel.h"

#include <gtest/gtest.h>



TEST(ButtonsDisplay, AlertWindowButtonsAreDarkGrey)
{
    qvr_gui::TonquillLookAndFeel laf;
    // The 2 is the number of buttons, so the empty third text makes none.
    std::unique_ptr<juce::AlertWindow> alert(
        laf.createAlertWindow("T", "M", "OK", "Cancel", {}, juce::MessageBoxIconType::NoIcon, 2, nullptr));
    int buttons = 0;
    for (auto* child : alert->getChildren())
        if (auto* b = dynamic_cast<juce::Button*>(child))
        {
            ++buttons;
            EXPECT_EQ(b->findColour(juce::TextButton::buttonColourId).getARGB(), 0xff505050u);
        }
    // Without this count the colour check in the loop would also pass on a window with no buttons
    // at all.
    EXPECT_EQ(buttons, 2);
}

TEST(ButtonsDisplay, TheSwatchOpensItsPickerAndAPickReportsTheValue)
{
    juce::Component holder;
    holder.setBounds(100, 100, 200, 100);
    qvr_gui::PatchColourButton swatch;
    holder.addAndMakeVisible(swatch);
    swatch.setBounds(10, 10, 20, 20);
    // Ten different colours, with red running from 0 to 180 in steps of 20.
    for (int i = 0; i < 10; ++i)
        swatch.colours.add(juce::Colour((juce::uint8)(i * 20), 100, 100));
    std::vector<int> values;
    swatch.on_change = [&](int v) { values.push_back(v); };
    holder.addToDesktop(0);
    holder.setVisible(true);

    swatch.mouseUp(tq_controls::mouse_event(swatch, {5, 5}, {}, {5, 5}));
    qvr_gui::PatchColourButton::Picker* picker = nullptr;
    // The call-out box is a desktop component of its own, not a child of the holder, so the search
    // goes through the desktop's components and then the children of each box. It repeats while
    // messages are pumped, and leaves the picker's address in the outer variable.
    ASSERT_TRUE(tq_test::pump_messages_until(
        [&]
        {
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (auto* box = dynamic_cast<juce::CallOutBox*>(juce::Desktop::getInstance().getComponent(i)))
                    for (auto* c : box->getChildren())
                        if ((picker = dynamic_cast<qvr_gui::PatchColourButton::Picker*>(c)) != nullptr)
                            return true;
            return false;
        }));
    // The point is (31, 31): 5 pixels past the first 26 in both directions, so in the second
    // column and second row of a grid with a pitch of 26. The value expected there is 10.
    picker->mouseUp(tq_controls::mouse_event(*picker, {26 * 1 + 5, 26 + 5}, {}));
    // No messages are pumped between the click and this check, so the pick has to be reported from
    // within mouseUp.
    EXPECT_EQ(values, (std::vector<int>{10}));
    // Waits until no call-out box is left on the desktop, so the swatch it was opened from is not
    // destroyed under it.
    EXPECT_TRUE(tq_test::pump_messages_until(
        [&]
        {
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (dynamic_cast<juce::CallOutBox*>(juce::Desktop::getInstance().getComponent(i)) != nullptr)
                    return false;
            return true;
        }));
    holder.removeFromDesktop();
}
