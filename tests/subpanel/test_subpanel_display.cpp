// On a display: the arrow keys step the combo box under the mouse in a window on the screen, and
// SHIFT-click on "Synth" opens the patch colour picker.
#include "SubPanelRig.h"

#include "TestSupport.h"
#include "controls/MultiCombo.h"
#include "platform/Modifiers.h"
#include "doubles/HeldModifiers.h"

#include <gtest/gtest.h>

namespace
{
/** Moves the main mouse pointer over `c` as the window's peer reports it. */
void hover(juce::Component& c)
{
    // Null until the window is on the desktop; the assertion then leaves only this helper, and the
    // calling test runs on.
    auto* peer = c.getPeer();
    ASSERT_NE(peer, nullptr);
    // Peer events use the peer component's coordinates: a 120 by 24 child at (40, 40) has its
    // centre (60, 12) reported at (100, 52).
    const auto at = peer->getComponent().getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat();
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(),
                           juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
}
} // namespace

TEST(SubPanelDisplay, ArrowKeysStepTheComboUnderTheMouseInTheWindow)
{
    tq_subpanel::Registered_Pages pages;
    tq_window::Window_Rig rig;
    auto& w = rig.base_window();
    // Creates the native peer that `hover` and the key presses go through.
    w.addToDesktop(0);
    w.setVisible(true);
    // The window keeps its arrow keys on its top-level component.
    EXPECT_EQ(w.hover_keys.get_attached(), &w);

    qvr_gui::MultiCombo combo("hovered");
    combo.addItemList({"one", "two", "three"}, 1);
    combo.setSelectedItemIndex(0, juce::dontSendNotification);
    w.addAndMakeVisible(combo);
    combo.setBounds(40, 40, 120, 24);
    juce::Component other("other");
    w.addAndMakeVisible(other);
    other.setBounds(300, 40, 120, 24);
    auto* peer = w.getPeer();
    ASSERT_NE(peer, nullptr);

    hover(combo);
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    EXPECT_TRUE(under == &combo || combo.isParentOf(under)) << "the pointer is over the combo (or its text)";
    // Keys enter through the peer, and true means something used them; the index goes 0, 1, 0.
    EXPECT_TRUE(peer->handleKeyPress(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(combo.getSelectedItemIndex(), 1);
    EXPECT_TRUE(peer->handleKeyPress(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(combo.getSelectedItemIndex(), 0);
    // The index must still be 0; whether some other component takes the key is left open.
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ(combo.getSelectedItemIndex(), 0) << "Shift+Down is not the combo's";

    // Over another component the keys go elsewhere.
    hover(other);
    // The index is 0 here, so a Down that still reached the combo would show as 1.
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(combo.getSelectedItemIndex(), 0);
    // The window does not own these locals; both leave it before they are destroyed.
    w.removeChildComponent(&combo);
    w.removeChildComponent(&other);
    w.removeFromDesktop();
}

TEST(SubPanelDisplay, ShiftClickOnSynthOpensThePatchColourPicker)
{
    tq_subpanel::Registered_Pages pages;
    tq_window::Window_Rig rig;
    auto& w = rig.base_window();
    w.addToDesktop(0);
    w.setVisible(true);
    auto* synth = w.door_button(qvr_gui::Door_Id::synth);
    ASSERT_NE(synth, nullptr);
    // Shift counts as held until `set_shift(false)`, which must come after `selector_selected` has
    // run.
    qvr_platform::HeldModifiers keys{true};
    synth->setToggleState(true, juce::dontSendNotification);
    // Starts from `mod`, so a switch to the synth view would be noticed below.
    w.current_view = qvr_gui::View::mod;
    w.selector_selected(synth);
    keys.set_shift(false);
    ASSERT_NE(w.colour_selector, nullptr);
    EXPECT_EQ(w.selector_index, 0);
    EXPECT_EQ(w.current_view, qvr_gui::View::mod) << "the picker does not switch the view";
    EXPECT_EQ(w.colour_selector->getWidth(), 500);
    if (auto* box = w.colour_selector->findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
    // `dismiss()` only posts a message, so the loop must run before the picker is gone and the
    // window leaves the desktop.
    tq_test::pump_messages_until([&] { return w.colour_selector == nullptr; });
    w.removeFromDesktop();
}
