// The main selector's view buttons as the user meets them on the way through the window: the
// organiser opened from the side panel's browser and left again, and the part buttons of the
// Zurezu's multi after a part is pasted. Checked on what the display shows.
#include "ProductWindow.h"

#include "browser/PresetBrowser.h"
#include "browser/PresetBrowserSelectionComponent.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using tq_product::Product_Window;

#ifndef NEEDS_DISPLAY
#define NEEDS_DISPLAY()                                                                                      \
    if (std::getenv("DISPLAY") == nullptr)                                                                   \
    GTEST_SKIP() << "needs a display (scripts/test.sh runs this under Xvfb with a window manager)"
#endif

// Named: the test files of this program are compiled together.
namespace view_buttons
{

/** The showing text button `caption` (a view button, a bottom-bar button), or null; the settings
    panel's toggles of the same caption are not text buttons. */
juce::Button* text_button(Product_Window& product, const juce::String& caption)
{
    const auto found =
        tq_product::find_all(product.frame(),
                             [&](juce::Component& c)
                             {
                                 auto* b = dynamic_cast<juce::TextButton*>(&c);
                                 return b != nullptr && c.isShowing() && b->getButtonText() == caption;
                             });
    return found.isEmpty() ? nullptr : dynamic_cast<juce::Button*>(found.getFirst());
}

/** Clicks the showing text button `caption`; fails when there is none to click. */
void click_text_button(Product_Window& product, const juce::String& caption)
{
    auto* button = text_button(product, caption);
    ASSERT_NE(button, nullptr) << "no \"" << caption << "\" shows";
    ASSERT_EQ(tq_product::why_not_reachable(*button), "") << caption;
    product.click(*button);
    product.settle(300);
}

/** The number of pixels of `image` brighter than `level` (0 to 1). */
int bright_pixels(const juce::Image& image, float level)
{
    if (!image.isValid())
        return 0;
    int count = 0;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += pixels.getPixelColour(x, y).getBrightness() > level ? 1 : 0;
    return count;
}

/** Fails when the main selector does not show the view buttons "Perform" and "User" where a
    click reaches them. */
void expect_perform_and_user(Product_Window& product, const juce::String& when)
{
    for (const char* caption : {"Perform", "User"})
    {
        auto* button = text_button(product, caption);
        EXPECT_NE(button, nullptr) << "\"" << caption << "\" is gone " << when;
        if (button == nullptr)
            continue;
        EXPECT_EQ(tq_product::why_not_reachable(*button), "") << caption << " " << when;
        EXPECT_GT(tq_product::colours_in(tq_product::screen_pixels(*button)), 1)
            << "the screen shows no \"" << caption << "\" " << when;
    }
}

} // namespace view_buttons

// With "Perform" ticked, the user opens the side panel's browser and its "Organise": the
// organiser's two lists show the patch store's entries at once; leaving it by "Organise" again
// brings the editor page back with every view button, "Perform" and "User" among them.
TEST(ProductViewButtons, TheOrganiserShowsItsListsAtOnceAndLeavingItKeepsThePerformAndUserButtons)
{
    using namespace view_buttons;
    NEEDS_DISPLAY();
    tq_test::TempDataRoot data;
    Product_Window product;
    if (auto* help = product.find_button("Help"); help != nullptr && help->getToggleState())
        product.click(*help);
    auto& w = product.window();

    click_text_button(product, "Settings");
    auto* perform_setting = dynamic_cast<juce::ToggleButton*>(product.find_button("Perform"));
    ASSERT_NE(perform_setting, nullptr) << "the settings panel offers \"Perform\"";
    product.click(*perform_setting);
    product.settle(300);
    expect_perform_and_user(product, "after ticking \"Perform\"");

    // "Browse" opens once the presets are loaded in the background.
    tq_test::pump_messages_until(
        [&]
        {
            auto* browse = text_button(product, "Browse");
            return browse != nullptr && browse->isEnabled();
        },
        10000);
    click_text_button(product, "Browse");
    expect_perform_and_user(product, "with the side panel's browser open");

    click_text_button(product, "Organise");
    auto* organiser = dynamic_cast<qvr_gui::PresetBrowser*>(w.get_place_page("Organiser"));
    ASSERT_NE(organiser, nullptr);
    ASSERT_TRUE(organiser->isShowing()) << "\"Organise\" did not open the organiser";
    tq_product::save_screen(product.frame(), "organiser opened");
    // An entry's cell is a light box with its name: a list that shows its entries is mostly light.
    for (auto* list : {&organiser->get_left_list(), &organiser->get_right_list()})
    {
        auto& grid = list->get_grid();
        const auto shown = tq_product::screen_pixels(grid);
        EXPECT_GT(bright_pixels(shown, 0.5f), grid.getWidth() * grid.getHeight() / 4)
            << "the organiser's " << (list == &organiser->get_left_list() ? "left" : "right")
            << " list shows no entries before anything is clicked";
    }

    click_text_button(product, "Organise");
    EXPECT_FALSE(organiser->isShowing()) << "\"Organise\" did not leave the organiser";
    tq_product::save_screen(product.frame(), "organiser left");
    expect_perform_and_user(product, "after leaving the organiser");
}
