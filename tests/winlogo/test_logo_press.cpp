// The logo of the main window as the touch layouts press it: held 300 ms it shows the settings
// until it is let go (except over the performance view); on the desktop it never arms.
#include "KeysRig.h"

#include "controls/MyToggleButton.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using tq_winkeys::Keys_Rig;

namespace
{
qvr_gui::MyImageButton& logo_of(qvr_gui::MainGUI_Base& w)
{
    for (auto* c : w.getChildren())
        if (c->getName() == "Logo")
            if (auto* logo = dynamic_cast<qvr_gui::MyImageButton*>(c))
                return *logo;
    throw std::runtime_error("the window shows no logo image button");
}

const juce::Point<float> at{4.0f, 4.0f};

void press(qvr_gui::MyImageButton& logo)
{
    logo.mouseDown(tq_winkeys::mouse_event(logo, at, juce::ModifierKeys::leftButtonModifier));
}

/** The press has lasted the long-press time: the logo's timer fires. */
void hold(qvr_gui::MyImageButton& logo)
{
    ASSERT_TRUE(logo.isTimerRunning(qvr_gui::Touch_Base::long_press_timer));
    logo.timerCallback(qvr_gui::Touch_Base::long_press_timer);
}

void release(qvr_gui::MyImageButton& logo)
{
    logo.mouseUp(tq_winkeys::mouse_event(logo, at, {}));
}
} // namespace

TEST(LogoPress, HeldTheSettingsShowUntilTheReleaseExceptOverThePerformanceView)
{
    tq_window::Layout_Scope tablet(true, false);
    Keys_Rig r;
    auto& w = r.window();
    auto& logo = logo_of(w);
    EXPECT_EQ(logo.long_press_ms, 300);
    EXPECT_EQ(logo.listener, static_cast<qvr_gui::Touch_Base::Listener*>(&w));
    ASSERT_TRUE(logo.is_armed());
    auto* panel = w.get_tablet_setup();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(w.current_view, qvr_gui::View::synth);

    press(logo);
    EXPECT_EQ(logo.getTimerInterval(qvr_gui::Touch_Base::long_press_timer), 300);
    hold(logo);
    EXPECT_TRUE(w.settings_shown);
    EXPECT_EQ(w.current_view, qvr_gui::MainGUI_Base::settings_view);
    EXPECT_TRUE(panel->isVisible());
    release(logo);
    EXPECT_FALSE(w.settings_shown);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(w.current_view, qvr_gui::View::synth) << "the view shown before the press";
    EXPECT_TRUE(w.isVisible()) << "the release of a long press is no tap";
    EXPECT_FALSE(logo.isDown());

    // Over the performance view the press and its release change nothing.
    w.show_view(qvr_gui::View::perform);
    EXPECT_FALSE(w.long_press_clicked(&logo)) << "not handled";
    press(logo);
    hold(logo);
    EXPECT_FALSE(w.settings_shown);
    EXPECT_EQ(w.current_view, qvr_gui::View::perform);
    release(logo);
    EXPECT_EQ(w.current_view, qvr_gui::View::perform);
    EXPECT_FALSE(w.settings_shown);
    EXPECT_TRUE(w.isVisible());

    // A press let go before its time is a tap: the long press never comes.
    w.show_view(qvr_gui::View::synth);
    press(logo);
    EXPECT_TRUE(logo.isTimerRunning(qvr_gui::Touch_Base::long_press_timer));
    release(logo);
    EXPECT_FALSE(logo.isTimerRunning(qvr_gui::Touch_Base::long_press_timer));
    EXPECT_FALSE(w.settings_shown);
}

TEST(LogoPress, TheDesktopLogoNeverArms)
{
    Keys_Rig r;
    auto& logo = logo_of(r.window());
    EXPECT_FALSE(logo.is_armed());
    press(logo);
    EXPECT_FALSE(logo.isTimerRunning(qvr_gui::Touch_Base::long_press_timer));
    release(logo);
    EXPECT_FALSE(r.window().settings_shown);
}
