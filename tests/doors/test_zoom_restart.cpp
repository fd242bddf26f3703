// The zoom the user chose in the standalone window as the product composes it: a display too small
// for it fits the window, and the choice itself comes back at the next start, on a small display
// and on a large one after it.
#include "ProductWindow.h"

#include "platform/Clock.h"
#include "platform/Screen.h"
#include "window/MainGUI_Base.h"
#include "doubles/FixedScreen.h"

#include <gtest/gtest.h>

using tq_product::Product_Window;
using tq_product::wait_for;

#ifndef NEEDS_DISPLAY
#define NEEDS_DISPLAY()                                                                                     \
    if (std::getenv("DISPLAY") == nullptr)                                                                  \
    GTEST_SKIP() << "needs a display (scripts/test.sh runs this under Xvfb with a window manager)"
#endif

// Named apart: the test files of this program are compiled together.
namespace zoom_restart
{
/** The settings panel's zoom slider, the panel opened with the side panel's "Settings". */
juce::Slider* open_zoom_slider(Product_Window& product)
{
    if (auto* help = product.find_button("Help"); help != nullptr && help->getToggleState())
        product.click(*help);
    auto* panel = product.window().get_setup_component();
    if (panel != nullptr && !panel->isShowing())
        if (auto* settings = product.find_button("Settings"))
            product.click(*settings);
    wait_for([&] { return panel != nullptr && panel->isShowing(); }, "the settings panel to show");
    auto* slider = dynamic_cast<juce::Slider*>(product.find_named("Zoom"));
    if (slider != nullptr)
        wait_for([&] { return tq_product::why_not_reachable(*slider).isEmpty(); }, "the zoom slider to be usable");
    return slider;
}

/** Drags the slider's thumb to the slider's right end with the left button, as a user does. */
void drag_to_end(juce::Slider& slider)
{
    auto* peer = slider.getPeer();
    ASSERT_NE(peer, nullptr);
    const int y = slider.getHeight() / 2;
    const juce::Point<int> from((int)slider.getPositionOfValue(slider.getValue()), y);
    const juce::Point<int> to(slider.getWidth() - 1, y);
    const auto at = [&](juce::Point<int> p) { return peer->globalToLocal(slider.localPointToGlobal(p).toFloat()); };
    const auto type = juce::MouseInputSource::InputSourceType::mouse;
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    auto time = juce::Time::currentTimeMillis();
    peer->handleMouseEvent(type, at(from), {}, 0.0f, 0.0f, time);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withFlags(left.getRawFlags());
    peer->handleMouseEvent(type, at(from), left, 1.0f, 0.0f, time + 1);
    for (int i = 1; i <= 5; ++i)
        peer->handleMouseEvent(type, at(from + (to - from) * i / 5), left, 1.0f, 0.0f, time + 10 * i);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    peer->handleMouseEvent(type, at(to), {}, 0.0f, 0.0f, time + 80);
    tq_product::drain();
}

/** Runs the message loop until a zoom applied now has settled and been stored. */
void let_zoom_settle()
{
    const auto until = qvr_platform::millis() + 3 * qvr_gui::MainGUI_Base::zoom_settle_ms;
    tq_test::pump_messages_until([until] { return qvr_platform::millis() > until; }, 5000);
    tq_product::drain();
}

/** The frame with what the window manager draws around it. */
juce::Rectangle<int> outer_bounds(juce::Component& frame)
{
    juce::BorderSize<int> drawn;
    if (auto* peer = frame.getPeer())
        if (const auto border = peer->getFrameSizeIfPresent())
            drawn = *border;
    return drawn.addedTo(frame.getScreenBounds());
}

/** A display of `area` for everything started while it lives. */
struct Small_Display
{
    explicit Small_Display(juce::Rectangle<int> area) : screen(area) {}
    qvr_platform::FixedScreen screen;
};
} // namespace zoom_restart

// The user chose 1.50 on a display too small for the window at that zoom: the window fits the
// display, the choice stays 1.50 across restarts, and a run on a smaller display leaves it so.
TEST(ProductZoom, TheChosenZoomOutlivesRestartsOnDisplaysThatCannotShowIt)
{
    NEEDS_DISPLAY();
    using namespace zoom_restart;
    tq_test::TempDataRoot data;
    const auto display = qvr_platform::screen().main_user_area();
    ASSERT_FALSE(display.isEmpty());
    int fitted_width = 0;
    {
        Product_Window product;
        auto* slider = open_zoom_slider(product);
        ASSERT_NE(slider, nullptr);
        ASSERT_DOUBLE_EQ(slider->getMaximum(), 1.5);
        drag_to_end(*slider);
        ASSERT_DOUBLE_EQ(slider->getValue(), 1.5);
        ASSERT_GT(product.editor().getWidth(), 0);
        ASSERT_GT((int)(1.5 * product.editor().getWidth() / product.window().getTransform().mat00),
                  display.getWidth())
            << "the display is too small for the window at 1.50";
        EXPECT_TRUE(display.contains(outer_bounds(product.frame())))
            << outer_bounds(product.frame()).toString() << " on " << display.toString();
        EXPECT_NEAR(product.window().get_zoom(), 1.5, 1e-6) << "the zoom is the user's choice";
        fitted_width = product.editor().getWidth();
        let_zoom_settle();
    }
    {
        Product_Window product;
        auto* slider = open_zoom_slider(product);
        ASSERT_NE(slider, nullptr);
        EXPECT_DOUBLE_EQ(slider->getValue(), 1.5) << "the settings show the zoom chosen";
        EXPECT_NEAR(product.window().get_zoom(), 1.5, 1e-6);
        EXPECT_EQ(product.editor().getWidth(), fitted_width) << "the window fits the display as before";
        EXPECT_TRUE(display.contains(outer_bounds(product.frame())));
        let_zoom_settle();
    }
    {
        // One run on a small display fits the window there.
        const juce::Rectangle<int> small(0, 0, 1366, 768);
        Small_Display smaller(small);
        Product_Window product;
        EXPECT_LT(product.editor().getWidth(), fitted_width);
        EXPECT_LE(product.editor().getWidth(), small.getWidth());
        EXPECT_NEAR(product.window().get_zoom(), 1.5, 1e-6);
        let_zoom_settle();
    }
    // Back on the large display the window is as large as it was.
    Product_Window product;
    EXPECT_NEAR(product.window().get_zoom(), 1.5, 1e-6);
    EXPECT_EQ(product.editor().getWidth(), fitted_width) << "the small display's fit was not kept";
    auto* slider = open_zoom_slider(product);
    ASSERT_NE(slider, nullptr);
    EXPECT_DOUBLE_EQ(slider->getValue(), 1.5);
}
