// The editor's label: modifier texts and colours, clicks, hover, keyboard lift, long press.
#include "ControlsSupport.h"

#include "controls/MyLabel.h"

#include <gtest/gtest.h>

using qvr_gui::MyLabel;
using tq_controls::mouse_event;

namespace
{
struct Recording_Target : qvr_app::Mapping_Interface
{
    bool set_mappable(juce::Component*, int, int) override { return false; }
    bool control_selected(juce::Component* c, int mode, int state, int modifiers) override
    {
        // One entry reads "name,mode,state,modifiers", so a test can check the leading fields with
        // a prefix and ignore the modifier flags.
        calls.add(juce::String(c != nullptr ? c->getName() : "null") + "," + juce::String(mode) + "," +
                  juce::String(state) + "," + juce::String(modifiers));
        return answer;
    }
    juce::StringArray calls;
    bool answer = false;
};

struct Recording_Label_Listener : MyLabel::Listener
{
    void label_clicked(MyLabel*, const juce::String& text, juce::ModifierKeys, bool double_click) override
    {
        calls.add("clicked " + text + (double_click ? " double" : ""));
    }
    void label_released(MyLabel*, const juce::String& text, bool long_pressed) override
    {
        calls.add("released " + text + (long_pressed ? " long" : ""));
    }
    juce::StringArray calls;
};

/** Sets the process-wide modifiers (the label reads them, not the event's). */
struct Modifiers
{
    explicit Modifiers(int flags) { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(flags); }
    // Leaves no modifiers set instead of restoring earlier ones. Each use therefore sits in its
    // own block, or lasts to the end of the test.
    ~Modifiers() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
};

juce::uint32 background(const MyLabel& l)
{
    return l.findColour(juce::Label::backgroundColourId).getARGB();
}
juce::uint32 text_colour(const MyLabel& l)
{
    return l.findColour(juce::Label::textColourId).getARGB();
}
} // namespace

TEST(Label, ContrastingTextColours)
{
    // Pairs of background and expected text colour. Luminance weighs red, green and blue by 0.299,
    // 0.587 and 0.114. For 8e8638 that is 0.299*142 + 0.587*134 + 0.114*56 = 127.5, or 0.5 of 255,
    // and the text is still white: black needs more than one half.
    const std::pair<juce::uint32, juce::uint32> cases[] = {
        {0xff808080u, 0xff000000u}, // luminance 0.502
        {0xff7f7f7fu, 0xffffffffu}, // 0.498
        {0xffff0000u, 0xffffffffu}, // 0.299
        {0xff00ff00u, 0xff000000u}, // 0.587
        {0xff8e8638u, 0xffffffffu}, // exactly 0.5
        {0x00ffffffu, 0xff000000u}, // alpha plays no part
    };
    for (const auto& [back, text] : cases)
    {
        juce::Label l;
        qvr_gui::set_label_colours(&l, juce::Colour(back));
        EXPECT_EQ(l.findColour(juce::Label::backgroundColourId).getARGB(), back);
        EXPECT_EQ(l.findColour(juce::Label::textColourId).getARGB(), text)
            << juce::String::toHexString((int)back);
    }
}

TEST(Label, RandomiseLabelShowsModifierTextsAndReportsEveryClick)
{
    Recording_Target target;
    MyLabel title("Section:Osc", "Osc 1", true, nullptr);
    title.setSize(100, 20);
    // The 5 and 7 come back as mode and state in the target's records, which the prefix check at
    // the end of this test relies on.
    title.set_operation(&target, 5, 7, 0, 0, juce::Colours::transparentBlack);

    // The modifiers are cleared when the lambda returns, but the label keeps its hover look until
    // it is told of a change. That is why the colour checks after a call still see the modifier's
    // colours.
    const auto enter_with = [&](int flags)
    {
        Modifiers m(flags);
        title.mouseEnter(mouse_event(title, {5, 5}, juce::ModifierKeys(flags)));
        return title.getText();
    };
    EXPECT_EQ(enter_with(juce::ModifierKeys::shiftModifier), "Rand Dials");
    EXPECT_EQ(background(title), 0xa08080ffu);
    // Black fits the contrast rule: a08080ff has a luminance of about 0.56, and its alpha is not
    // counted.
    EXPECT_EQ(text_colour(title), 0xff000000u);
    EXPECT_EQ(title.plain_text, "Osc 1"); // a modifier text on show is not the label's own
    EXPECT_EQ(enter_with(juce::ModifierKeys::ctrlModifier), "Rand All");
    // With both keys held, Shift wins over Ctrl.
    EXPECT_EQ(enter_with(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier), "Rand Dials");
    // Alt alone has no text: the title stays.
    EXPECT_EQ(enter_with(juce::ModifierKeys::altModifier), "Osc 1");

    // Releasing the keys restores the title on its transparent background.
    title.modifierKeysChanged(juce::ModifierKeys());
    EXPECT_EQ(title.getText(), "Osc 1");
    // The shift leaves only the alpha byte, so any fully transparent colour passes.
    EXPECT_EQ(background(title) >> 24, 0u);

    // The press without a modifier leaves the title unchanged and must still be reported, hence
    // three calls for three presses.
    for (int flags : {0, (int)juce::ModifierKeys::shiftModifier, (int)juce::ModifierKeys::ctrlModifier})
    {
        Modifiers m(flags | juce::ModifierKeys::leftButtonModifier);
        title.mouseDown(
            mouse_event(title, {5, 5}, juce::ModifierKeys(flags | juce::ModifierKeys::leftButtonModifier)));
    }
    ASSERT_EQ(target.calls.size(), 3);
    for (const auto& call : target.calls)
        EXPECT_TRUE(call.startsWith("Section:Osc,5,7,")) << call;
}

TEST(Label, WithoutFireAlwaysOnlyChangedTextsReachTheTarget)
{
    Recording_Target target;
    Recording_Label_Listener listener;
    MyLabel label("L", "Plain", true, &listener);
    label.mapping_target = &target;
    label.shift_text = "Shifted";
    label.ctrl_text = "Ctrl";
    {
        // Alt has no text of its own, so the shown text does not change: the listener hears the
        // click and the target does not. The Shift press below swaps in "Shifted" and is the one
        // call the target gets.
        Modifiers m(juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
        label.mouseDown(mouse_event(label, {1, 1}, juce::ModifierKeys::leftButtonModifier));
    }
    EXPECT_EQ(listener.calls.joinIntoString(";"), "clicked Plain");
    EXPECT_TRUE(target.calls.isEmpty());
    {
        Modifiers m(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
        label.mouseDown(mouse_event(label, {1, 1}, juce::ModifierKeys::leftButtonModifier));
    }
    EXPECT_EQ(target.calls.size(), 1);
    // A disabled label ignores presses and shows no modifier text.
    label.setEnabled(false);
    {
        Modifiers m(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
        label.mouseDown(mouse_event(label, {1, 1}, juce::ModifierKeys::leftButtonModifier));
        // Asked directly with Shift, a disabled label still answers its plain text, and the
        // target's count below stays at 1.
        EXPECT_EQ(label.text_for_modifiers(juce::ModifierKeys::shiftModifier, true), "Plain");
    }
    EXPECT_EQ(target.calls.size(), 1);
}

TEST(Label, HoverTextChangesAndMouseTransparency)
{
    MyLabel label("L", "Click", true, nullptr);
    label.setSize(50, 20);
    label.set_base_colour(juce::Colour(0xff808080u), true);
    label.mouseEnter(mouse_event(label, {1, 1}, {}));
    // Hovering lifts each colour channel from 128 to 157; leaving must bring back exactly the base
    // colour.
    EXPECT_EQ(background(label), 0xff9d9d9du);
    label.mouseExit(mouse_event(label, {60, 1}, {}));
    EXPECT_EQ(background(label), 0xff808080u);

    label.setText("Other", juce::dontSendNotification);
    EXPECT_EQ(label.plain_text, "Other");
    EXPECT_TRUE(label.hover_highlight);
    // An empty text switches the hover highlight off, while the non-empty one above kept it on.
    label.setText("", juce::dontSendNotification);
    EXPECT_FALSE(label.hover_highlight);

    EXPECT_TRUE(label.hitTest(5, 5));
    label.mouse_transparent = true;
    // The same point was a hit a moment ago. A failed hit test lets the mouse reach whatever lies
    // behind the label.
    EXPECT_FALSE(label.hitTest(5, 5));
}

TEST(Label, KeyboardLiftMovesTheTargetAboveTheKeyboardWhileEditing)
{
    juce::Component page;
    page.setBounds(0, 0, 400, 600);
    // Lower edges on both sides of the limit. At 275 the page stays; at 276 it moves up by 76,
    // which brings the label's lower edge to 200.
    for (const auto& [bottom, lift] : {std::pair<int, int>{275, 0}, {276, 76}})
    {
        MyLabel label("Name", "x", false, nullptr);
        page.addAndMakeVisible(label);
        label.setBounds(10, bottom - 20, 100, 20);
        label.set_keyboard_targets(&page);
        label.setEditable(true);
        label.showEditor();
        EXPECT_EQ(page.getY(), -lift);
        EXPECT_EQ(label.keyboard_lift, lift);
        // Closing the editor must undo the whole lift, so both the page position and the
        // remembered amount return to 0.
        label.hideEditor(true);
        EXPECT_EQ(page.getY(), 0);
        EXPECT_EQ(label.keyboard_lift, 0);
        page.removeChildComponent(&label);
    }
}

TEST(Label, ADeliveredLongPressEndsWithoutAClickOrEditor)
{
    // Declared first and so destroyed last: the tablet flag holds for the whole life of the page
    // and the label.
    tq_controls::Layout_Scope tablet(true);
    tq_controls::Counting_Page page("Page");
    Recording_Label_Listener listener;
    MyLabel label("L", "Hold", false, &listener);
    page.addAndMakeVisible(label);
    label.setBounds(0, 0, 80, 20);
    label.setEditable(true);
    ASSERT_TRUE(label.enable_long_press(&page));
    Modifiers m(juce::ModifierKeys::leftButtonModifier);
    label.mouseDown(mouse_event(label, {5, 5}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE(label.isTimerRunning(0));
    // A drag keeps the pending long press of a label.
    label.mouseDrag(mouse_event(label, {30, 5}, juce::ModifierKeys::leftButtonModifier, {5, 5}, true));
    EXPECT_TRUE(label.isTimerRunning(0));
    // Fires the timer by hand with the id checked above, so the test does not have to wait.
    label.timerCallback(0); // the 300 ms have passed
    label.mouseUp(mouse_event(label, {5, 5}, {}));
    // The click is reported at the press, before anything is known about its length. Only the
    // release carries the long mark.
    EXPECT_EQ(listener.calls.joinIntoString(";"), "clicked Hold;released Hold long");
    EXPECT_EQ(page.long_presses.size(), 1u);
    EXPECT_EQ(page.releases.size(), 1u);
    // A single click would normally open the editor of this label, as it was made editable; the
    // long press must prevent that.
    EXPECT_FALSE(label.isBeingEdited());
}
