// The main window's size, zoom and full screen, offscreen: the editor frame of the plug-in is
// built by the processor, the display metrics are injected through the platform layer.
#include "WindowRig.h"
#include "FlagAccess.h"

#include "core/AppState.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "midi/MIDIProcessor.h"
#include "platform/Clock.h"
#include "platform/Screen.h"
#include "shell/gui/AudioProcessorEditor_Base.h"
#include "window/Setup.h"
#include "doubles/FixedScreen.h"

#include <gtest/gtest.h>

using tq_window::Window_Rig;

namespace
{
/** Display metrics for everything built while it lives. */
struct Screen_Scope
{
    explicit Screen_Scope(juce::Rectangle<int> user_area)
        : screen(qvr_platform::Screen::Metrics{user_area.withY(0).withHeight(user_area.getBottom()),
                                               user_area, 96.0, 1.0})
    {
    }
    qvr_platform::FixedScreen screen;
};

/** The plug-in's editor frame holding the started window. */
struct Editor_Rig
{
    explicit Editor_Rig(Window_Rig& r) : rig(r)
    {
        rig.base_window();
        // The plug-in's editor factory, as the processor of the plug-in calls it.
        editor.reset(
            dynamic_cast<qvr_audio_app::AudioProcessorEditor_Base*>(qvr_audio_app::create_editor_for(*rig.processor)));
        tq_test::settle();
    }
    ~Editor_Rig() { editor.reset(); }
    Window_Rig& rig;
    std::unique_ptr<qvr_audio_app::AudioProcessorEditor_Base> editor;
};

/** Counts the layouts of a component. */
struct Resize_Counter : juce::ComponentListener
{
    explicit Resize_Counter(juce::Component& c) : component(c) { c.addComponentListener(this); }
    ~Resize_Counter() override { component.removeComponentListener(this); }
    void componentMovedOrResized(juce::Component&, bool, bool resized) override { count += resized ? 1 : 0; }
    juce::Component& component;
    int count = 0;
};
} // namespace

TEST(WindowSize, TheEditorTakesANewSizeAndNothingHappensForItsOwnOrNone)
{
    Window_Rig rig;
    Editor_Rig frame(rig);
    ASSERT_NE(frame.editor, nullptr);
    auto& w = rig.base_window();
    EXPECT_EQ(w.getParentComponent(), frame.editor.get());
    const int natural_w = frame.editor->get_natural_width(), natural_h = frame.editor->get_natural_height();
    EXPECT_EQ(natural_w, 1700);
    EXPECT_EQ(natural_h, 730);

    Resize_Counter layouts(*frame.editor);
    w.set_window_size(0, 0);
    w.set_window_size(natural_w, natural_h);
    EXPECT_EQ(layouts.count, 0) << "0 by 0 and the editor's own size change nothing";
    EXPECT_EQ(w.getWidth(), natural_w);

    w.set_zoom(1.25f, false);
    w.set_window_size(1000, 500);
    EXPECT_EQ(frame.editor->get_natural_width(), 1000);
    EXPECT_EQ(frame.editor->get_natural_height(), 500);
    EXPECT_EQ(w.getWidth(), 1000);
    EXPECT_EQ(frame.editor->getWidth(), 1250) << "the frame shows the window at its zoom";
    EXPECT_EQ(frame.editor->getHeight(), 625);
    // The frame's limits follow the size: 0.4 to 2 times it, its aspect ratio kept.
    auto& limits = frame.editor->get_constrainer();
    EXPECT_EQ(limits.getMinimumWidth(), 400);
    EXPECT_EQ(limits.getMaximumWidth(), 2000);
    EXPECT_DOUBLE_EQ(limits.getFixedAspectRatio(), 2.0);
}

TEST(WindowSize, TouchLayoutsKeepThePositionAndTakeTheSize)
{
    tq_window::Layout_Scope tablet(true, false);
    Window_Rig rig;
    auto& w = rig.base_window();
    juce::Component frame;
    frame.setBounds(0, 0, 2000, 2000);
    frame.addAndMakeVisible(w);
    w.setTopLeftPosition(7, 9);
    w.set_window_size(900, 500);
    EXPECT_EQ(w.getBounds(), juce::Rectangle<int>(7, 9, 900, 500));
    EXPECT_EQ(frame.getBounds(), juce::Rectangle<int>(0, 0, 900, 500))
        << "the editor takes the size in place";
    frame.removeChildComponent(&w);
}

TEST(WindowZoom, TheZoomScalesTheWindowAndIsStoredOnceItSettled)
{
    Window_Rig rig;
    auto& w = rig.base_window();
    auto* file = rig.state().get_properties();
    ASSERT_NE(file, nullptr);
    auto stored = [file]
    { return file->containsKey("zoom_vst3") && std::abs(file->getDoubleValue("zoom_vst3") - 1.2) < 1e-6; };
    ASSERT_FALSE(stored());
    const auto before = qvr_platform::millis();
    w.set_zoom(1.2f, false);
    EXPECT_FLOAT_EQ(w.getTransform().mat01, 0.0f);
    EXPECT_FLOAT_EQ(w.getTransform().mat00, 1.2f);
    EXPECT_FLOAT_EQ(w.getTransform().mat11, 1.2f);
    w.timerCallback();
    EXPECT_FALSE(stored()) << "nothing is stored before the zoom settled";
    ASSERT_TRUE(tq_test::pump_messages_until(stored, 10000)) << "the zoom was not stored within 10 s";
    EXPECT_GE(qvr_platform::millis() - before, qvr_gui::MainGUI_Base::zoom_settle_ms)
        << "stored before the zoom settled";
    w.set_zoom(1.0f, false);
}

// The frame the window sits in may be given a size by the host, the user's drag or a window
// manager. A size the zoom slider offers is the user's new zoom; one outside its range (the
// frame's own limits reach from 0.4 to 2 times the window) only shows the window at that size,
// and the zoom the user chose stays, to be stored and to come back.
TEST(WindowZoom, AFrameSizeOutsideTheSlidersRangeShowsTheWindowAndKeepsTheZoom)
{
    Screen_Scope screen({0, 0, 4000, 3000});
    Window_Rig rig;
    Editor_Rig frame(rig);
    ASSERT_NE(frame.editor, nullptr);
    auto& w = rig.base_window();
    const int natural_w = frame.editor->get_natural_width(), natural_h = frame.editor->get_natural_height();
    ASSERT_GT(natural_w, 0);
    struct Case
    {
        double frame_scale; // the frame's size over the window's
        double zoom;        // the zoom afterwards
    };
    const Case cases[] = {
        {0.4, 0.9},  // the least the frame's limits allow
        {0.45, 0.9}, // below the slider's least
        {1.6, 0.9},  // above its greatest
        {2.0, 0.9},  // the most the frame's limits allow
        {0.7, 0.7},  // a drag within the range: the new zoom
        {1.3, 1.3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frame_scale);
        w.set_zoom(0.9f, false);
        ASSERT_NEAR(frame.editor->getWidth(), natural_w * 0.9, 1.0) << "the frame follows the zoom";
        frame.editor->setSize((int)(natural_w * c.frame_scale), (int)(natural_h * c.frame_scale));
        EXPECT_NEAR(w.get_zoom(), c.zoom, 1e-6);
        EXPECT_NEAR(w.getTransform().mat00, (float)frame.editor->getWidth() / (float)natural_w, 0.002)
            << "the window fills the frame";
    }
    w.set_zoom(1.0f, false);
}

TEST(WindowZoom, TouchLayoutsScaleTheDesktop)
{
    tq_window::Layout_Scope tablet(true, false);
    Window_Rig rig;
    auto& w = rig.base_window();
    w.apply_scale(1.5f);
    EXPECT_FLOAT_EQ(juce::Desktop::getInstance().getGlobalScaleFactor(), 1.5f);
    EXPECT_TRUE(w.getTransform().isIdentity()) << "the window itself keeps its size";
    w.apply_scale(1.0f);
    EXPECT_FLOAT_EQ(juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);
}

TEST(FullScreen, EnteringFillsTheDisplayAreaAndLeavingRestoresTheFrame)
{
    Screen_Scope screen({0, 24, 1280, 776});
    Window_Rig rig;
    Editor_Rig frame(rig);
    ASSERT_NE(frame.editor, nullptr);
    auto& w = rig.base_window();
    EXPECT_EQ(qvr_audio_app::Layout::get_screen_area(), juce::Rectangle<int>(0, 24, 1280, 776));
    juce::Component host;
    host.setBounds(30, 40, 900, 500);
    host.addAndMakeVisible(*frame.editor);
    // A zoom at which the window fits the display (a larger one would be lowered to fit).
    w.set_zoom(0.7f, false);

    w.set_full_screen(true);
    EXPECT_EQ(host.getBounds(), juce::Rectangle<int>(0, 24, 1280, 773));
    EXPECT_EQ(w.getBounds(), juce::Rectangle<int>(0, 0, 1280, 773));
    EXPECT_EQ(w.getTransform(), juce::AffineTransform::scale(1.0f)) << "the screen is shown at its own size";
    EXPECT_FLOAT_EQ(w.get_scale(), 0.7f) << "the user's zoom waits for the return";
    EXPECT_FALSE(frame.editor->isResizable());
    EXPECT_EQ(frame.editor->getConstrainer(), nullptr);

    w.set_full_screen(false);
    EXPECT_EQ(host.getBounds(), juce::Rectangle<int>(30, 40, 900, 500)) << "exactly the bounds saved on entry";
    EXPECT_EQ(w.getBounds(), juce::Rectangle<int>(0, 0, 1700, 730)) << "the design size";
    EXPECT_FLOAT_EQ(w.get_scale(), 0.7f) << "leaving brings the user's zoom back";
    EXPECT_EQ(w.getTransform(), juce::AffineTransform::scale(0.7f));
    EXPECT_TRUE(frame.editor->isResizable());
    EXPECT_EQ(frame.editor->getConstrainer(), &frame.editor->get_constrainer());
    host.removeChildComponent(frame.editor.get());
}

TEST(FullScreen, ADisplayShorterThanThreePixelsGivesHeightZero)
{
    Screen_Scope screen({0, 0, 640, 2});
    Window_Rig rig;
    auto& w = rig.base_window();
    juce::Component host;
    host.setBounds(0, 0, 100, 100);
    host.addAndMakeVisible(w);
    w.set_full_screen(true);
    EXPECT_EQ(host.getBounds(), juce::Rectangle<int>(0, 0, 640, 0));
    EXPECT_EQ(w.getBounds(), juce::Rectangle<int>(0, 0, 640, 0));
    w.set_full_screen(false);
    host.removeChildComponent(&w);
}

TEST(SettingsRefresh, TheWindowTheSettingsPanelAndTheLogoFollowASettingsChange)
{
    Window_Rig rig;
    auto& w = rig.base_window();
    auto* panel = dynamic_cast<qvr_gui::Setup*>(w.get_setup_component());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(rig.state().get_flag("has_main_selector"));
    juce::Component* logo_button = nullptr;
    for (auto* c : w.getChildren())
        if (c->getName() == "Logo")
            logo_button = c;
    ASSERT_NE(logo_button, nullptr);

    auto* process = qvr_audio_app::ProcessWide::get_app_state();
    ASSERT_NE(process, nullptr);
    tq_winzoom::set_flag(*process, "show_info", true);
    w.refresh_after_settings();
    EXPECT_FALSE(logo_button->isVisible()) << "the information labels take the logo's place";
    tq_winzoom::set_flag(*process, "show_info", false);
    w.refresh_after_settings();
    EXPECT_TRUE(logo_button->isVisible());

    // The settings panel lays its rows out again: a panel given a new size fills it.
    panel->setSize(1500, 200);
    w.refresh_after_settings();
    EXPECT_GT(panel->zoom_slider.getWidth(), 0);
}

TEST(FullScreen, TheLogoSwitchesFullScreenInTheStandaloneBuildOnlyAndKeepsTheChoice)
{
    Screen_Scope screen({0, 0, 1280, 800});
    Window_Rig rig;
    auto& w = rig.base_window();
    juce::Component host;
    host.setBounds(0, 0, 900, 500);
    host.addAndMakeVisible(w);
    juce::Button* logo = nullptr;
    for (auto* c : w.getChildren())
        if (c->getName() == "Logo")
            logo = dynamic_cast<juce::Button*>(c);
    ASSERT_NE(logo, nullptr);

    // Full screen fills the display's area with the window.
    auto full_screen = [&] { return host.getBounds() == juce::Rectangle<int>(0, 0, 1280, 797); };
    logo->triggerClick(); // plug-in build: nothing happens
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_FALSE(full_screen());
    EXPECT_EQ(host.getBounds(), juce::Rectangle<int>(0, 0, 900, 500));
    EXPECT_FALSE(static_cast<bool>(rig.state().get_property_or("full_screen", false)));

    qvr_audio_app::ProcessWide::is_standalone = true;
    for (const bool expected : {true, false})
    {
        logo->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        EXPECT_EQ(full_screen(), expected) << host.getBounds().toString();
        EXPECT_EQ(static_cast<bool>(rig.state().get_property_or("full_screen", !expected)), expected)
            << "the setting follows, for the next start";
    }
    qvr_audio_app::ProcessWide::is_standalone = false;
    host.removeChildComponent(&w);
}
