// The text button: option and toggle modes, the held setting, mapping clicks, modifier texts,
// flashing in step, colours and commands, and the draggable button.
#include "ButtonsSupport.h"
#include "IntegrationSupport.h"

#include "controls/MyTextButton.h"
#include "core/AppState.h"

#include <gtest/gtest.h>

using qvr_gui::MyTextButton;
using tq_buttons::click;
using tq_buttons::Click_Counter;
using tq_buttons::press;
using tq_buttons::release;

namespace
{
// Drives a text button by synthetic presses and releases and reads back its text, colours, toggle
// state and recorded callbacks. A click passes through the mapping first, which can swallow it;
// otherwise it steps the options or flips the toggle and then reaches the listeners. Flashing is
// the one state shared between buttons: a static list and level, advanced by the timer of a single
// member, so the flashing test must first bring the level to 0. The tests that need settings or a
// parameter put the button on a page of a simulated instrument.
struct Shown_Button
{
    explicit Shown_Button(const juce::String& name = "Button") : button(name)
    {
        button.setBounds(0, 0, 80, 24);
        button.setVisible(true);
    }
    MyTextButton button;
};

juce::uint32 face(const MyTextButton& b)
{
    // Gives the colour set for the button's off state; nothing is painted, so highlights and the
    // toggle state play no part.
    return b.findColour(juce::TextButton::buttonColourId).getARGB();
}
} // namespace

TEST(TextButton, OptionsStepOnEveryClickAndAllowCanRefuse)
{
    Shown_Button shown;
    auto& b = shown.button;
    std::vector<int> reported;
    b.set_options({"A", "B", "C"}, [&](int i) { reported.push_back(i); });
    EXPECT_EQ(b.getButtonText(), "A");
    juce::StringArray texts;
    // Four clicks on three options go past the end once: the index runs 1, 2, 0, 1.
    for (int n = 0; n < 4; ++n)
    {
        click(b);
        texts.add(b.getButtonText());
    }
    EXPECT_EQ(texts.joinIntoString(","), "B,C,A,B");
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_FALSE(b.getToggleState());

    // The same texts again keep the index and the callbacks; new texts start over.
    b.set_options({"A", "B", "C"}, [&](int) { reported.push_back(-100); });
    click(b);
    EXPECT_EQ(b.getButtonText(), "C");
    EXPECT_EQ(reported.back(), 2);

    // A refusing allow leaves option and text alone and reports nothing.
    bool allowed = false;
    std::vector<bool> asked;
    b.set_options({"Lo", "Hi"}, [&](int i) { reported.push_back(i); }, false,
                  [&](bool state)
                  {
                      asked.push_back(state);
                      return allowed;
                  });
    // Removes the reports of the first options, so that an empty list below means the refused
    // clicks reported nothing.
    reported.clear();
    click(b);
    click(b);
    EXPECT_EQ(b.getButtonText(), "Lo");
    EXPECT_EQ(b.option_index, 0);
    EXPECT_TRUE(reported.empty());
    // allow is asked once per click, also after an earlier refusal.
    EXPECT_EQ(asked, (std::vector<bool>{false, false}));
    allowed = true;
    click(b);
    EXPECT_EQ(b.getButtonText(), "Hi");
    EXPECT_EQ(reported, (std::vector<int>{1}));
    // A refused click keeps a later option's text too (the press does not put the name back).
    allowed = false;
    click(b);
    b.mouseExit(tq_controls::mouse_event(b, {1, 1}, {}));
    // A modifier change with no key held is what puts a button's name back when modifier texts are
    // in use; here it must leave the option text alone.
    b.modifierKeysChanged({});
    EXPECT_EQ(b.getButtonText(), "Hi");

    // Option mode ends toggle mode.
    b.set_toggle(true, {"Off", "On"});
    b.set_options({"X", "Y"});
    EXPECT_FALSE(b.is_toggle);
    EXPECT_FALSE(b.getClickingTogglesState());
}

TEST(TextButton, ToggleTextsFollowTheStateAndMissingEntriesShowEmpty)
{
    Shown_Button shown;
    auto& b = shown.button;
    b.set_toggle(true, {"Off", "On"});
    juce::StringArray texts{b.getButtonText()};
    click(b);
    texts.add(b.getButtonText());
    click(b);
    texts.add(b.getButtonText());
    EXPECT_EQ(texts.joinIntoString(","), "Off,On,Off");

    // The last click left the state off, so the next one turns it on and asks for the second text,
    // which this list lacks.
    b.set_toggle(true, {"Only"});
    click(b);
    EXPECT_TRUE(b.getToggleState());
    EXPECT_EQ(b.getButtonText(), "");

    // The parameter side sets the state; the text follows through the click handler.
    b.set_value(0, true);
    EXPECT_FALSE(b.getToggleState());
    // 5 is more than a two-state button can show and still turns it on.
    b.set_value(5, false);
    EXPECT_TRUE(b.getToggleState());
}

TEST(TextButton, HeldSettingReadsOneWhilePressedAndTriggerUpAndDownClicksTwice)
{
    tq_test::Sim_Instance s(qvr_tq::Vire::Mode::vire);
    tq_controls::Counting_Page page(s.app, "Page");
    MyTextButton b("Map");
    page.addAndMakeVisible(b);
    b.setBounds(0, 0, 60, 20);
    auto* state = s.app->get_app_state();
    // Creates the key, which a press alone would not do, and gives it a value other than 0 so that
    // the reset made by set_setting can be seen.
    state->set_int_setting("select_map", 7);
    b.set_setting(s.app, "select_map");
    EXPECT_EQ(state->get_int_setting("select_map"), 0);

    Click_Counter counter(b);
    press(b);
    EXPECT_EQ(state->get_int_setting("select_map"), 1);
    release(b);
    EXPECT_EQ(state->get_int_setting("select_map"), 0);
    EXPECT_EQ(counter.clicks, 1);

    // With this property the press clicks as well as the release: the count goes from 1 to 2 and
    // then to 3.
    b.getProperties().set("trigger_up_and_down", true);
    press(b);
    EXPECT_EQ(counter.clicks, 2);
    release(b);
    EXPECT_EQ(counter.clicks, 3);

    // A key that is not among the settings is not created by a press.
    b.setting_key = "never_made";
    press(b);
    EXPECT_EQ(state->get_int_setting("never_made"), -1);
    release(b);

    // Without an application nothing is set up.
    MyTextButton lone("Lone");
    // With no application the key is not even stored, so a later press has no setting to look for.
    lone.set_setting(nullptr, "other");
    EXPECT_TRUE(lone.setting_key.isEmpty());
}

TEST(TextButton, MappingClicksInvertTheStateAndSwallowTheRelease)
{
    Shown_Button shown("Pad");
    auto& b = shown.button;
    tq_buttons::Recording_Target target;
    std::vector<bool> pressed;
    // The press callback still hears both press and release while a mapping is active; only the
    // click is held back from the listeners.
    b.set_on_press([&](bool p) { pressed.push_back(p); });
    Click_Counter counter(b);

    b.set_mapping(&target, 1, false);
    click(b);
    EXPECT_TRUE(b.map_state);
    EXPECT_EQ(target.calls.joinIntoString(";"), "Pad,1,1,0");
    EXPECT_EQ(counter.clicks, 0);
    EXPECT_EQ(pressed, (std::vector<bool>{true, false}));

    // Mode 0 only reports the button.
    b.set_mapping(&target, 0, false);
    click(b);
    // This is the second recorded call. It carries -1 and 0 where mode 1 gave 1 and 1, and the
    // mapped state stays off.
    EXPECT_EQ(target.calls[1], "Pad,-1,0,0");
    EXPECT_FALSE(b.map_state);
    EXPECT_EQ(counter.clicks, 0);

    // Mapping over: the next click clicks again.
    b.set_mapping(nullptr, 0, false);
    click(b);
    EXPECT_EQ(counter.clicks, 1);
}

TEST(TextButton, AMappingMenuPressDoesNotPressTheButton)
{
    tq_test::Sim_Instance s(qvr_tq::Vire::Mode::vire);
    tq_controls::Counting_Page page(s.app, "Page");
    MyTextButton b("Osc");
    page.addAndMakeVisible(b);
    b.setBounds(0, 0, 60, 20);
    b.set_parameter(&s.param("/filter/res"));
    tq_buttons::set_flag(*s.app->get_app_state(), "has_control_rhm", true);
    tq_controls::Recording_Listener mapping_services;
    // The qualified name picks the listener member of the UIControl base.
    b.UIControl::listener = &mapping_services;
    Click_Counter counter(b);
    tq_controls::Menu_Capture menus(0);
    const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    // A click is a press and a release. The press goes to the menu and never reaches the button,
    // so the release must not count as a click and the button must not stay down.
    click(b, right);
    EXPECT_EQ(menus.menus.size(), 1u);
    EXPECT_EQ(counter.clicks, 0);
    EXPECT_FALSE(b.isDown());
    // Without the flag the right button presses the button as any other.
    tq_buttons::set_flag(*s.app->get_app_state(), "has_control_rhm", false);
    click(b, right);
    // The menu count is still 1 from the earlier click, so this press opened none and went to the
    // button instead.
    EXPECT_EQ(menus.menus.size(), 1u);
    EXPECT_EQ(counter.clicks, 1);
}

TEST(TextButton, ModifierTextsOnTheDesktop)
{
    Shown_Button shown("Store");
    auto& b = shown.button;
    b.set_lpo_text("Ctrl op");
    b.set_lpo_text2("Shift op");
    b.set_lpo_text3("Both op");
    EXPECT_EQ(face(b), 0xff404050u);
    const struct
    {
        int mods;
        const char* shown;
    } cases[] = {
        {juce::ModifierKeys::ctrlModifier, "Ctrl op"},
        {juce::ModifierKeys::shiftModifier, "Shift op"},
        {juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier, "Both op"},
        {0, "Store"},
    };
    // The case without modifiers comes last, so it also checks that the name returns and the
    // highlight colour is cleared after a modifier text was shown.
    for (const auto& c : cases)
    {
        b.modifierKeysChanged(juce::ModifierKeys(c.mods));
        EXPECT_EQ(b.getButtonText(), c.shown) << c.mods;
        EXPECT_EQ(b.findColour(juce::Label::backgroundColourId).getARGB(), c.mods != 0 ? 0xa08080ffu : 0u);
    }
    // Shift with only the first text set shows nothing new.
    b.lpo_text2.clear();
    b.lpo_text3.clear();
    b.modifierKeysChanged(juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(b.getButtonText(), "Store");
    // With no text of its own, the combination of both keys falls back to the first text, whereas
    // Shift alone keeps the name.
    b.modifierKeysChanged(juce::ModifierKeys(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(b.getButtonText(), "Ctrl op");
}

TEST(TextButton, FlashingButtonsShareOneLevelAndHandTheTimerOn)
{
    // Start from a level of 0 (another test of this process may have flashed).
    while (MyTextButton::flash_level() != 0.0f)
    {
        Shown_Button drain;
        drain.button.set_flashing(true, juce::Colours::red);
        drain.button.timerCallback(MyTextButton::flash_timer);
        drain.button.set_flashing(false, juce::Colours::black);
    }
    // Held by pointer so that it can be destroyed in the middle of the test while the second
    // button lives on.
    auto first = std::make_unique<Shown_Button>("First");
    Shown_Button second("Second");
    first->button.set_flashing(true, juce::Colour(0xff00ff00u), 1.0f, 0.8f);
    second.button.set_flashing(true, juce::Colour(0xff0000ffu), 1.0f, 0.5f);
    // Only the button that joined first runs the timer. If each one did, the shared level would
    // advance once per button and flash faster the more buttons there are.
    EXPECT_TRUE(first->button.isTimerRunning(MyTextButton::flash_timer));
    EXPECT_FALSE(second.button.isTimerRunning(MyTextButton::flash_timer));
    second.button.set_flashing(true, juce::Colour(0xffff0000u)); // already in: nothing changes
    EXPECT_EQ(MyTextButton::flashing_buttons().size(), 2u);
    EXPECT_EQ(second.button.flash_colour.getARGB(), 0xff0000ffu);

    // The ticks are made by hand and no messages are pumped, so the real timer cannot add any. The
    // level takes ten ticks to rise from 0 to 1 and three to fall back. Only the first button is
    // ticked, yet both faces change, because a tick colours the whole list.
    for (int tick = 1; tick <= 10; ++tick)
        first->button.timerCallback(MyTextButton::flash_timer);
    EXPECT_FLOAT_EQ(MyTextButton::flash_level(), 1.0f);
    EXPECT_EQ(face(first->button), 0xcc00ff00u); // 255 x 0.8
    EXPECT_EQ(face(second.button), 0x800000ffu); // 255 x 0.5, rounded
    for (int tick = 11; tick <= 13; ++tick)
        first->button.timerCallback(MyTextButton::flash_timer);
    EXPECT_FLOAT_EQ(MyTextButton::flash_level(), 0.0f);
    // The level acts on the alpha alone: at 0 the face is fully transparent but keeps its green.
    EXPECT_EQ(face(first->button), 0x0000ff00u);

    // The first button goes away while it drives the level: the second takes the timer over and
    // the list keeps no pointer to the gone button.
    first.reset();
    // Stops the test if the list is empty, as the next line reads its first entry.
    ASSERT_EQ(MyTextButton::flashing_buttons().size(), 1u);
    EXPECT_EQ(MyTextButton::flashing_buttons()[0], &second.button);
    EXPECT_TRUE(second.button.drives_flash_timer);
    EXPECT_TRUE(second.button.isTimerRunning(MyTextButton::flash_timer));

    // Leaving with no colour gives the own colour darkened by 1.4.
    second.button.own_colour = juce::Colour(0xff8c8c8cu);
    second.button.set_flashing(false, juce::Colour(0x00000000u));
    EXPECT_EQ(face(second.button), 0xff646464u);
    EXPECT_TRUE(MyTextButton::flashing_buttons().empty());
    EXPECT_FALSE(second.button.isTimerRunning(MyTextButton::flash_timer));
    // The button is no longer in the list, but the colour passed in is still applied to its face.
    second.button.set_flashing(false, juce::Colour(0xff123456u));
    EXPECT_EQ(face(second.button), 0xff123456u);
}

TEST(TextButton, ColoursAndCommandMessages)
{
    Shown_Button shown;
    auto& b = shown.button;
    b.set_colour(juce::Colour(0xffff0000u), true, 1.0f);
    EXPECT_EQ(b.findColour(juce::TextButton::buttonOnColourId).getARGB(), 0xffff0000u);
    EXPECT_EQ(b.findColour(juce::TextButton::textColourOnId).getARGB(), 0xffffffffu);
    // The off face is the same red at half strength: 255 / 2 cut down to 127, or 0x7f.
    EXPECT_EQ(face(b), 0xff7f0000u);
    b.set_colour(juce::Colour(0xffffff00u));
    EXPECT_EQ(b.findColour(juce::TextButton::textColourOnId).getARGB(), 0xff000000u);

    // Message 1 makes both text colours half transparent; message 0 brings the off text back to
    // opaque white.
    b.handleCommandMessage(1);
    EXPECT_EQ(b.findColour(juce::TextButton::textColourOnId).getARGB(), 0x80800080u);
    EXPECT_EQ(b.findColour(juce::TextButton::textColourOffId).getARGB(), 0x80800080u);
    b.handleCommandMessage(0);
    EXPECT_EQ(b.findColour(juce::TextButton::textColourOffId).getARGB(), 0xffffffffu);

    // The framework's click message clicks.
    Click_Counter counter(b);
    // JUCE posts this click as a command message, so it arrives only once messages are pumped. An
    // override of handleCommandMessage has to pass on messages it does not handle itself, or
    // triggerClick would do nothing.
    b.triggerClick();
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return counter.clicks == 1; }));

    // Own colour as option face.
    b.own_colour = juce::Colour(0xff202020u);
    b.set_options({"1", "2"}, {}, true);
    EXPECT_EQ(face(b), 0xff202020u);
    EXPECT_EQ(b.findColour(juce::TextButton::textColourOffId).getARGB(), 0xffffffffu);
}

TEST(TextButton, ADragStartsBeyondTenWholePixels)
{
    const struct
    {
        float dx, dy;
        // The distance on each axis is cut to whole pixels and must exceed 10, so 10.9 counts as
        // 10 and does not start a drag while 11 does. The axes are judged separately: the second
        // case covers about 15 pixels diagonally and still does not start.
        bool starts;
    } cases[] = {{10.0f, 0.0f, false}, {10.9f, -10.9f, false}, {11.0f, 0.0f, true}, {0.0f, -11.0f, true}};
    for (const auto& c : cases)
        EXPECT_EQ(MyTextButton::beyond_drag_threshold({20.0f, 15.0f}, {20.0f + c.dx, 15.0f + c.dy}), c.starts)
            << c.dx << "," << c.dy;
}

TEST(TextButton, DraggableButtonHandsEveryDragToItsCallback)
{
    std::vector<int> drags;
    qvr_gui::DraggableButton b("Preset 3", 3, [&](int v) { drags.push_back(v); });
    b.setBounds(0, 0, 80, 24);
    b.setVisible(true);
    press(b);
    b.mouseDrag(tq_controls::mouse_event(b, {40, 12}, juce::ModifierKeys::leftButtonModifier, {40, 12}, true));
    EXPECT_EQ(drags, (std::vector<int>{3}));
    EXPECT_TRUE(b.isDown()); // the drag changes no button state
    qvr_gui::DraggableButton quiet("Preset 4", 4, {});
    // The callback is empty, and calling an empty std::function throws, so the drag has to check
    // for one first. The test passes if nothing is thrown.
    quiet.mouseDrag(tq_controls::mouse_event(quiet, {1, 1}, juce::ModifierKeys::leftButtonModifier, {}, true));
}
