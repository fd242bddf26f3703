// The zoom the user chose in the standalone window as the product composes it: a display too small
// for it fits the window, and the choice itself comes back at the next start, on a small display
// and on a large one after it.
#include "StartedProduct.h"

#include "platform/Clock.h"
#include "platform/Screen.h"
#include "window/MainGUI_Base.h"
#include "doubles/FixedScreen.h"

#include <gtest/gtest.h>

using tq_product::Product_Window;
using tq_product::wait_for;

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

/** The product started in a data folder of the test's own. */
class ProductZoom : public tq_product::Started_Product
{
public:
    /** Drags the slider's thumb to the slider's right end with the left button, as a user does. */
    void drag_to_end(juce::Slider& slider)
    {
        const int y = slider.getHeight() / 2;
        drag(slider, {(int)slider.getPositionOfValue(slider.getValue()), y}, {slider.getWidth() - 1, y}, 5);
    }
};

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

using zoom_restart::ProductZoom;

// The user chose 1.50 on a display too small for the window at that zoom: the window fits the
// display, the choice stays 1.50 across restarts, and a run on a smaller display leaves it so.
TEST_F(ProductZoom, TheChosenZoomOutlivesRestartsOnDisplaysThatCannotShowIt)
{
    using namespace zoom_restart;
    const auto display = qvr_platform::screen().main_user_area();
    ASSERT_FALSE(display.isEmpty());
    int fitted_width = 0;
    {
        auto& product = launch();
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
        auto& product = launch();
        auto* slider = open_zoom_slider(product);
        ASSERT_NE(slider, nullptr);
        EXPECT_DOUBLE_EQ(slider->getValue(), 1.5) << "the settings show the zoom chosen";
        EXPECT_NEAR(product.window().get_zoom(), 1.5, 1e-6);
        EXPECT_EQ(product.editor().getWidth(), fitted_width) << "the window fits the display as before";
        EXPECT_TRUE(display.contains(outer_bounds(product.frame())));
        let_zoom_settle();
        quit();
    }
    {
        // One run on a small display fits the window there.
        const juce::Rectangle<int> small(0, 0, 1366, 768);
        Small_Display smaller(small);
        auto& product = launch();
        EXPECT_LT(product.editor().getWidth(), fitted_width);
        EXPECT_LE(product.editor().getWidth(), small.getWidth());
        EXPECT_NEAR(product.window().get_zoom(), 1.5, 1e-6);
        let_zoom_settle();
        quit();
    }
    // Back on the large display the window is as large as it was.
    auto& product = launch();
    EXPECT_NEAR(product.window().get_zoom(), 1.5, 1e-6);
    EXPECT_EQ(product.editor().getWidth(), fitted_width) << "the small display's fit was not kept";
    auto* slider = open_zoom_slider(product);
    ASSERT_NE(slider, nullptr);
    EXPECT_DOUBLE_EQ(slider->getValue(), 1.5);
}
