// Full screen on a real (virtual) X display: the editor's desktop window fills the screen the
// display reports and comes back to exactly where it was.
#include "Composition.h"
#include "DisplayFrame.h"
#include "WindowRig.h"
#include "X11HostWindow.h"

#include "core/Layout.h"
#include "platform/Screen.h"
#include "shell/gui/AudioProcessorEditor_Base.h"

#include <X11/Xlib.h>

#include <gtest/gtest.h>

using tq_window::Window_Rig;

namespace
{
// Initialised before main runs, so the pages are registered before the first test builds a window.
// gtest takes ownership of the environment and deletes it.
const auto* const composition = ::testing::AddGlobalTestEnvironment(new tq_winzoom::Plugin_Composition);

/** The size of the X server's screen, asked of Xlib itself. */
juce::Rectangle<int> x_screen()
{
    // Uses a connection of its own, so the size does not come from the platform layer the test
    // compares it with. Without a display the result is empty, which the test's first assertion
    // rejects.
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    const juce::Rectangle<int> r(0, 0, XDisplayWidth(display, DefaultScreen(display)),
                                 XDisplayHeight(display, DefaultScreen(display)));
    XCloseDisplay(display);
    return r;
}
} // namespace

TEST(FullScreenDisplay, TheFrameFillsTheScreenAndComesBackToItsBounds)
{
    if (const auto why = tq_test::display_missing(); why.isNotEmpty())
        GTEST_SKIP() << why;
    tq_host::prepare_xlib();
    const auto screen = x_screen();
    ASSERT_FALSE(screen.isEmpty());
    RecordProperty("screen", (juce::String(screen.getWidth()) + "x" + juce::String(screen.getHeight())).toStdString());

    Window_Rig rig;
    auto& w = rig.base_window();
    std::unique_ptr<qvr_audio_app::AudioProcessorEditor_Base> editor(
        dynamic_cast<qvr_audio_app::AudioProcessorEditor_Base*>(qvr_audio_app::create_editor_for(*rig.processor)));
    ASSERT_NE(editor, nullptr);
    tq_test::settle();

    // The display area the window uses is the one the platform layer read from the X server.
    const auto metrics = qvr_platform::screen().main_display();
    // Must hold before the arrow is used on the optional below.
    ASSERT_TRUE(metrics.has_value());
    EXPECT_EQ(metrics->total_area, screen);
    EXPECT_EQ(qvr_audio_app::Layout::get_screen_area(), metrics->user_area);

    auto frame = std::make_unique<tq_test::Editor_Frame>(*editor);
    frame->setVisible(true);
    tq_host::prepare_xlib();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return editor->isShowing(); }, 3000));
    // A zoom the display cannot hold: the frame is lowered until it fits the display's user area.
    w.set_zoom(1.5f, false);
    // The window is 1700 wide unscaled, so a zoom of 1.5 asks for 1700 * 1.5 = 2550. Any smaller
    // width shows that the frame has lowered the scale.
    tq_test::wait_until(
        [&] { return editor->getWidth() < 2550 && metrics->user_area.contains(frame->getBounds()); },
        "the frame lowering the zoom to fit the display");
    tq_test::settle();
    EXPECT_LT(editor->getWidth(), 2550);
    EXPECT_TRUE(metrics->user_area.contains(frame->getBounds()))
        << frame->getBounds().toString() << " in " << metrics->user_area.toString();
    EXPECT_FLOAT_EQ(w.get_scale(), 1.5f) << "the zoom stays the user's, for a display that holds it";
    // mat00 is the horizontal scale. The editor's width is a whole number of pixels, so the
    // quotient can differ slightly from the scale, hence the tolerance.
    EXPECT_NEAR(w.getTransform().mat00, (float)editor->getWidth() / 1700.0f, 1e-3f)
        << "the window shows the scale the frame could take";

    w.set_zoom(1.1f, false);
    // 1700 * 1.1 = 1870, a width the display is expected to hold, so this time the frame takes the
    // zoom unreduced.
    tq_test::wait_until([&] { return editor->getWidth() == 1870; }, "the frame following the zoom");
    tq_test::settle();
    // Taken only after the messages have settled, because the return from full screen is compared
    // with it exactly.
    const auto before = frame->getBounds();
    EXPECT_EQ(editor->getWidth(), 1870) << "the frame follows the zoom";

    w.set_full_screen(true);
    const auto area = metrics->user_area;
    // The frame stays three pixels short of the user area's height: an area 1080 high gives 1077.
    // jmax keeps the height from going negative.
    const juce::Rectangle<int> expected(area.getX(), area.getY(), area.getWidth(), juce::jmax(0, area.getHeight() - 3));
    tq_test::wait_until(
        [&]
        {
            // The component's bounds and the X window's are separate and need not change together,
            // so the wait asks for both. The peer is tested for null before it is used.
            return frame->getBounds() == expected && frame->getPeer() != nullptr &&
                   frame->getPeer()->getBounds() == expected;
        },
        "the frame and its X window covering the screen");
    EXPECT_EQ(frame->getBounds(), expected);
    ASSERT_NE(frame->getPeer(), nullptr);
    EXPECT_EQ(frame->getPeer()->getBounds(), expected) << "the X window itself covers the screen";
    // The frame keeps its title bar: the window fills what the frame gives the editor, unscaled.
    EXPECT_EQ(w.getBounds(), frame->getContentComponentBorder().subtractedFrom(frame->getLocalBounds()).withPosition(0, 0));
    EXPECT_EQ(w.getBounds(), editor->getLocalBounds());
    EXPECT_EQ(w.getTransform(), juce::AffineTransform::scale(1.0f)) << "the screen is shown unscaled";
    EXPECT_FLOAT_EQ(w.get_scale(), 1.1f) << "the user's zoom waits for the return";
    EXPECT_FALSE(editor->isResizable());
    if (screen == juce::Rectangle<int>(0, 0, 1920, 1080))
    {
        EXPECT_EQ(frame->getBounds(), juce::Rectangle<int>(0, 0, 1920, 1077));
    }

    w.set_full_screen(false);
    tq_test::wait_until([&]
                        { return frame->getBounds() == before && frame->getPeer()->getBounds() == before; },
                        "the frame and its X window back where they were");
    EXPECT_EQ(frame->getBounds(), before);
    EXPECT_EQ(frame->getPeer()->getBounds(), before);
    // The bounds are in unscaled units and the zoom sits in the transform: 1700 x 730 at 1.1
    // covers 1870 x 803 in the editor.
    EXPECT_EQ(w.getBounds(), juce::Rectangle<int>(0, 0, 1700, 730));
    EXPECT_EQ(w.getTransform(), juce::AffineTransform::scale(1.1f)) << "the user's zoom again";
    EXPECT_EQ(editor->getWidth(), 1870);
    EXPECT_TRUE(editor->isResizable());

    // The frame refers to the editor and so goes first. Both are closed here rather than at the
    // end of the scope, so that the messages of closing are handled and any X errors they raise
    // are in the count recorded below.
    frame.reset();
    editor.reset();
    tq_test::settle();
    RecordProperty("x_errors", tq_host::x_error_count());
}
