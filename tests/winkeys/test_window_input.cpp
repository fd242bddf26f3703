// The main window's own input (keys, its own buttons, the long presses of the touch layouts) and
// its painting (background and help overlay), on the plug-in instance with the instrument.
#include "HelpOverlay.h"
#include "KeysRig.h"

#include "browser/Presets_UI.h"
#include "controls/MyTextButton.h"
#include "core/AppState.h"
#include "pages/UIComponent_Section.h"
#include "platform/Modifiers.h"
#include "presets/Presets.h"
#include "window/MainGUI_Base.h"
#include "window/StatusBar.h"
#include "doubles/HeldModifiers.h"

#include <gtest/gtest.h>

using tq_winkeys::Keys_Rig;

namespace
{
qvr_gui::Presets_UI& bar_of(qvr_gui::MainGUI_Base& w)
{
    auto* bar = dynamic_cast<qvr_gui::Presets_UI*>(&w.get_presets_bar());
    if (bar == nullptr)
        throw std::runtime_error("no presets bar");
    return *bar;
}

juce::KeyPress ctrl(char c)
{
    return juce::KeyPress(c, juce::ModifierKeys::ctrlModifier, (juce::juce_wchar)c);
}

juce::KeyPress plain(char c)
{
    return juce::KeyPress(c, juce::ModifierKeys(), (juce::juce_wchar)c);
}

struct Shift_Held
{
    qvr_platform::HeldModifiers keys{true};
};

/** A long press on `button` of the touch layouts: pressed, held until its long-press time is
    up, then released. `between` runs while it is held. */
void long_press(juce::Button& button, const std::function<void()>& between)
{
    auto* own = dynamic_cast<qvr_gui::MyTextButton*>(&button);
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(own->is_armed()) << button.getName();
    const juce::Point<float> at{3.0f, 3.0f};
    own->mouseDown(tq_winkeys::mouse_event(*own, at, juce::ModifierKeys::leftButtonModifier));
    own->timerCallback(qvr_gui::Touch_Base::long_press_timer); // the press lasted long enough
    between();
    own->mouseUp(tq_winkeys::mouse_event(*own, at, {}));
}

/** The presets bar's button named `name`, or null. */
juce::Button* bar_button_named(juce::Component& bar, const juce::String& name)
{
    for (auto* c : bar.getChildren())
    {
        if (auto* b = dynamic_cast<juce::Button*>(c); b != nullptr && b->getName() == name)
            return b;
        if (auto* inner = bar_button_named(*c, name))
            return inner;
    }
    return nullptr;
}

/** Whether any bound control of any registered section is enabled. */
int enabled_controls(qvr_gui::MainGUI_Base& w)
{
    int n = 0;
    for (auto* s : w.sections)
        for (auto& c : s->controls)
            n += c != nullptr && c->as_component()->isEnabled() ? 1 : 0;
    return n;
}
} // namespace

TEST(WindowKeys, PlusMinusStepThePresetsAndCtrlDigitsRateThePatch)
{
    Keys_Rig r;
    auto& w = r.window();
    auto& bar = bar_of(w);
    auto* store = bar.get_presets();
    ASSERT_NE(store, nullptr);
    bar.select_preset(5, false, false, true);
    tq_test::settle();
    ASSERT_EQ(bar.get_current_index(), 5);

    // '=' and '-' step one preset; '+' and '_' a whole bank (the same slot of the next one).
    const int per_bank = store->get_num_banks() >= 2 ? store->get_per_bank() : 1;
    struct Step
    {
        char key;
        int expected;
    };
    const Step steps[] = {{'=', 6}, {'-', 5}, {'+', 5 + per_bank}, {'_', 5}};
    for (const auto& s : steps)
    {
        EXPECT_TRUE(w.keyPressed(plain(s.key))) << s.key;
        tq_test::settle();
        EXPECT_EQ(bar.get_current_index(), s.expected) << s.key;
    }

    // Ctrl+'1' to '5' rate 0 to 4 (one to five stars); Ctrl+'0' clears: "None".
    auto* status = w.get_status_bar();
    ASSERT_NE(status, nullptr);
    auto& preset = store->get_current(false);
    EXPECT_TRUE(w.keyPressed(ctrl('5')));
    EXPECT_EQ(preset.get_rating(), 4);
    EXPECT_EQ(status->rating_combo.getText(), qvr_gui::StatusBar::rating_names()[0]);
    EXPECT_TRUE(w.keyPressed(ctrl('1')));
    EXPECT_EQ(preset.get_rating(), 0);
    EXPECT_TRUE(w.keyPressed(ctrl('0')));
    EXPECT_EQ(preset.get_rating(), -1);
    EXPECT_EQ(status->rating_combo.getText(), "None");

    // Digits without Ctrl, Ctrl with other digits and other keys are not the window's.
    EXPECT_FALSE(w.keyPressed(plain('3')));
    EXPECT_FALSE(w.keyPressed(ctrl('6')));
    EXPECT_FALSE(w.keyPressed(plain('x')));
    EXPECT_EQ(preset.get_rating(), -1);
    EXPECT_EQ(bar.get_current_index(), 5);
}

TEST(WindowInput, DontShowHelpAtStartupStoresTheChoiceAndSwitchesHelpOff)
{
    Keys_Rig r;
    auto& w = r.window();
    auto* status = w.get_status_bar();
    ASSERT_NE(status, nullptr);
    status->help_button.setToggleState(true, juce::sendNotificationSync);
    ASSERT_TRUE(tq_test::help_shown(w));
    juce::Button* skip = nullptr;
    for (auto* c : w.getChildren())
        if (c->getName() == "Don't show Help at startup")
            skip = dynamic_cast<juce::Button*>(c);
    ASSERT_NE(skip, nullptr);
    ASSERT_TRUE(skip->isVisible());

    tq_window::click(*skip);
    EXPECT_FALSE(tq_test::help_shown(w));
    EXPECT_FALSE(status->help_button.getToggleState());
    EXPECT_FALSE(skip->isVisible());
    EXPECT_TRUE(static_cast<bool>(r.rig.state().get_property("skip_help_at_startup")));
    // Stored at once in the instance's property store.
    auto* properties = r.rig.state().get_properties();
    ASSERT_NE(properties, nullptr);
    EXPECT_TRUE(properties->getFile().loadFileAsString().contains("skip_help_at_startup"));
}

TEST(WindowPainting, BlackBackgroundAndHelpLinesDrawnUnderTheStatusBar)
{
    Keys_Rig r;
    auto& w = r.window();
    w.setSize(1700, 900);
    juce::Image background(juce::Image::ARGB, 200, 100, true);
    {
        juce::Graphics g(background);
        w.paint(g);
    }
    EXPECT_EQ(background.getPixelAt(0, 0).getARGB(), 0xff000000u);
    EXPECT_EQ(background.getPixelAt(199, 99).getARGB(), 0xff000000u);

    // Help off: the overlay draws nothing.
    w.show_help(false);
    juce::Image overlay(juce::Image::ARGB, w.getWidth(), w.getHeight(), true);
    {
        juce::Graphics g(overlay);
        w.paintOverChildren(g);
    }
    EXPECT_EQ(tq_window::lit_pixels(overlay), 0);

    w.show_help(true);
    ASSERT_GE(w.help_lines.size(), 2);
    {
        juce::Graphics g(overlay);
        w.paintOverChildren(g);
    }
    // Line n sits at y = 10 + 22 n under the status bar, 80 pixels in, drawn in white.
    const int top = w.get_status_bar_height();
    auto lit_in = [&](int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = juce::jmax(0, y0); y < juce::jmin(overlay.getHeight(), y1); ++y)
            for (int x = juce::jmax(0, x0); x < juce::jmin(overlay.getWidth(), x1); ++x)
                n += overlay.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(lit_in(0, 0, overlay.getWidth(), top + 5), 0);                    // above the first line
    EXPECT_EQ(lit_in(0, 0, 80, overlay.getHeight()), 0);                         // left of the text
    EXPECT_GT(lit_in(80, top + 10, 400, top + 30), 0);                           // line 1
    EXPECT_GT(lit_in(80, top + 32, 400, top + 52), 0);                           // line 2
    const int last = 10 + 22 * (w.help_lines.size() - 1) + top;
    EXPECT_EQ(lit_in(0, last + 26, overlay.getWidth(), overlay.getHeight()), 0); // below the last line
    bool only_white = true;
    for (int y = top + 10; y < top + 30; ++y)
        for (int x = 80; x < 400; ++x)
        {
            const auto p = overlay.getPixelAt(x, y);
            if (p.getAlpha() > 0 && !(p.getRed() == p.getGreen() && p.getGreen() == p.getBlue()))
                only_white = false;
        }
    EXPECT_TRUE(only_white);
    w.show_help(false);
}

TEST(WindowTouch, TheLogoTapHidesTheWindowAndAShiftTapTogglesTheSettings)
{
    tq_window::Layout_Scope tablet(true, false);
    Keys_Rig r;
    auto& w = r.window();
    juce::Button* logo = nullptr;
    for (auto* c : w.getChildren())
        if (c->getName() == "Logo")
            logo = dynamic_cast<juce::Button*>(c);
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(w.isVisible());

    {
        Shift_Held shift;
        logo->triggerClick();
        tq_test::settle();
        EXPECT_TRUE(w.settings_shown);
        EXPECT_EQ(w.current_view, qvr_gui::MainGUI_Base::settings_view);
        logo->triggerClick();
        tq_test::settle();
        EXPECT_FALSE(w.settings_shown);
        EXPECT_EQ(w.current_view, qvr_gui::View::synth);
        EXPECT_TRUE(w.isVisible());
    }
    // A plain tap hands the screen back: the window hides itself.
    logo->triggerClick();
    tq_test::settle();
    EXPECT_FALSE(w.isVisible());
    w.setVisible(true);
}

TEST(WindowTouch, LongPressesOnSectionAllAndLogoLastUntilTheRelease)
{
    tq_window::Layout_Scope tablet(true, false);
    Keys_Rig r;
    auto& w = r.window();
    ASSERT_FALSE(w.sections.isEmpty());

    // "Section": every registered section is in its performance mode while held.
    auto* section = w.command_button(qvr_gui::Bar_Command::section);
    ASSERT_NE(section, nullptr);
    const int enabled = enabled_controls(w);
    ASSERT_GT(enabled, 0);
    long_press(*section, [&] { EXPECT_EQ(enabled_controls(w), 0); });
    EXPECT_EQ(enabled_controls(w), enabled);

    // "All": the presets bar's "Reload" reads "Reload All" while held.
    auto* reload = bar_button_named(w.get_presets_bar(), "Reload");
    ASSERT_NE(reload, nullptr);
    auto* all = w.command_button(qvr_gui::Bar_Command::all);
    ASSERT_NE(all, nullptr);
    long_press(*all, [&] { EXPECT_EQ(reload->getButtonText(), "Reload All"); });
    EXPECT_EQ(reload->getButtonText(), "Reload");

    // "Logo" (reported by the touch layouts): the settings view while held, the former view after.
    juce::Component* logo = nullptr;
    for (auto* c : w.getChildren())
        if (c->getName() == "Logo")
            logo = c;
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(w.long_press_clicked(logo));
    EXPECT_TRUE(w.settings_shown);
    EXPECT_EQ(w.current_view, qvr_gui::MainGUI_Base::settings_view);
    w.long_press_released(logo);
    EXPECT_FALSE(w.settings_shown);
    EXPECT_EQ(w.current_view, qvr_gui::View::synth);
    // While the performance view (1) shows, neither the press nor its release does anything.
    w.show_view(qvr_gui::View::perform);
    EXPECT_FALSE(w.long_press_clicked(logo));
    EXPECT_FALSE(w.settings_shown);
    w.long_press_released(logo);
    EXPECT_EQ(w.current_view, qvr_gui::View::perform);
}

TEST(WindowInput, TheExpandButtonOpensTheSidePanelOnTheDesktop)
{
    Keys_Rig r;
    auto& w = r.window();
    juce::Button* expand = nullptr;
    for (auto* c : w.getChildren())
        if (c->getName() == "expand")
            expand = dynamic_cast<juce::Button*>(c);
    ASSERT_NE(expand, nullptr);
    // The side panel opens under the page, and the window grows to hold it; a second click
    // closes it again.
    auto* panel = w.find_place("SubPanel");
    ASSERT_NE(panel, nullptr);
    auto shown = [&] { return tq_test::shown_within(w, panel); };
    const bool before = shown();
    const int closed_height = w.getHeight();
    expand->triggerClick();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return shown() != before; }));
    EXPECT_EQ(static_cast<bool>(r.rig.state().get_property("show_sub_panel")), !before);
    EXPECT_EQ(w.getHeight() > closed_height, !before) << "the window holds the side panel";
    expand->triggerClick();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return shown() == before; }));
    EXPECT_EQ(w.getHeight(), closed_height);
    EXPECT_FALSE(w.settings_shown);
}

TEST(WindowPainting, SynthTakesPatchColourZeroAgainWhenTheLookAndFeelChanges)
{
    Keys_Rig r;
    auto& w = r.window();
    auto* synth = w.door_button(qvr_gui::Door_Id::synth);
    ASSERT_NE(synth, nullptr);
    ASSERT_TRUE(w.colour_synth_button);
    r.rig.state().set_colour(0, 0xff2050a0u);
    w.sendLookAndFeelChange();
    EXPECT_EQ(synth->findColour(juce::TextButton::buttonOnColourId).getARGB(), 0xff2050a0u);
}
