// The main selector's view buttons as the user meets them on the way through the window: the
// organiser opened from the side panel's browser and left again, and the part buttons of the
// Zurezu's multi after a part is pasted. Checked on what the display shows.
#include "StartedProduct.h"

#include "browser/PresetBrowser.h"
#include "browser/PresetBrowserSelectionComponent.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "doubles/ScriptedDialogs.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using tq_product::Product_Window;
using tq_product::wait_for;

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

/** Clicks the showing text button `caption` (what the click sets off has run when it returns);
    fails when there is none to click. */
void click_text_button(Product_Window& product, const juce::String& caption)
{
    auto* button = text_button(product, caption);
    ASSERT_NE(button, nullptr) << "no \"" << caption << "\" shows";
    ASSERT_EQ(tq_product::why_not_reachable(*button), "") << caption;
    product.click(*button);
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

/** The product started in a data folder of the test's own. */
class ProductViewButtons : public tq_product::Started_Product
{
};

// With "Perform" ticked, the user opens the side panel's browser and its "Organise": the
// organiser's two lists show the patch store's entries at once; leaving it by "Organise" again
// brings the editor page back with every view button, "Perform" and "User" among them.
TEST_F(ProductViewButtons, TheOrganiserShowsItsListsAtOnceAndLeavingItKeepsThePerformAndUserButtons)
{
    using namespace view_buttons;
    auto& product = launch_without_help();
    auto& w = product.window();

    click_text_button(product, "Settings");
    auto* perform_setting = dynamic_cast<juce::ToggleButton*>(product.find_button("Perform"));
    ASSERT_NE(perform_setting, nullptr) << "the settings panel offers \"Perform\"";
    product.click(*perform_setting);
    wait_for([&] { return text_button("User") != nullptr; }, "the Perform setting to offer its views");
    expect_perform_and_user(product, "after ticking \"Perform\"");

    // "Browse" opens once the presets are loaded in the background.
    tq_test::pump_messages_until(
        [&]
        {
            auto* browse = text_button("Browse");
            return browse != nullptr && browse->isEnabled();
        },
        10000);
    click_text_button(product, "Browse");
    expect_perform_and_user(product, "with the side panel's browser open");

    click_text_button(product, "Organise");
    wait_for(
        [&]
        {
            auto* shown = w.get_place_page("Organiser");
            return shown != nullptr && shown->isShowing();
        },
        "the organiser to open");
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
    EXPECT_TRUE(wait_for([&] { return !organiser->isShowing(); }, "the organiser to close"))
        << "\"Organise\" did not leave the organiser";
    tq_product::save_screen(product.frame(), "organiser left");
    expect_perform_and_user(product, "after leaving the organiser");
}

namespace view_buttons
{

/** The share of the pixels of two pictures of one size that differ visibly (1 when the sizes
    differ). */
double differing_share(const juce::Image& a, const juce::Image& b)
{
    if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
        return 1.0;
    const juce::Image::BitmapData pa(a, juce::Image::BitmapData::readOnly),
        pb(b, juce::Image::BitmapData::readOnly);
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto ca = pa.getPixelColour(x, y), cb = pb.getPixelColour(x, y);
            if (std::abs(ca.getRed() - cb.getRed()) + std::abs(ca.getGreen() - cb.getGreen()) +
                    std::abs(ca.getBlue() - cb.getBlue()) >
                40)
                ++differing;
        }
    return (double)differing / (double)(a.getWidth() * a.getHeight());
}

} // namespace view_buttons

// In the Zurezu's multi, the user copies part A (CTRL-click "Part A") and pastes it into part B
// (CTRL+SHIFT-click "Part B"): "Part A", the part shown, stays the one lit. A plain click on
// "Part B" then lights "Part B" alone: "Part A" looks as it does when part B is chosen directly.
TEST_F(ProductViewButtons, AfterAPartPasteAClickOnPartBLightsPartBAlone)
{
    using namespace view_buttons;
    install_dialogs<qvr_platform::ScriptedDialogs>();
    choose_synth("Zurezu");
    if (HasFatalFailure())
        return;

    auto& product = launch();
    ASSERT_EQ(product.window().get_app()->get_app_state()->get_synth_name(), "Zurezu");
    close_help();
    click_text_button(product, "Multi");
    wait_for([&] { return text_button("Part A") != nullptr && text_button("Part B") != nullptr; },
             "the multi to show its part buttons");
    auto* part_a = text_button("Part A");
    auto* part_b = text_button("Part B");
    ASSERT_NE(part_a, nullptr) << "the multi shows its part buttons";
    ASSERT_NE(part_b, nullptr) << "the multi shows its part buttons";

    // How each button looks chosen and not chosen, as the user switches between the parts.
    const auto a_on = tq_product::screen_pixels(*part_a);
    ASSERT_TRUE(tq_product::user_click(*part_b)) << "the display offers no XTest";
    wait_for([&] { return differing_share(a_on, tq_product::screen_pixels(*part_a)) > 0.2; },
             "\"Part A\" to look unchosen");
    const auto a_off = tq_product::screen_pixels(*part_a);
    const auto b_on = tq_product::screen_pixels(*part_b);
    ASSERT_GT(differing_share(a_on, a_off), 0.2) << "\"Part A\" looks the same chosen and not chosen";
    tq_product::user_click(*part_a);

    tq_product::user_click(*part_a, {"Control_L"});
    tq_product::user_click(*part_b, {"Control_L", "Shift_L"});
    tq_product::save_screen(product.frame(), "part pasted");
    EXPECT_LT(differing_share(tq_product::screen_pixels(*part_a), a_on), 0.05)
        << "after the paste \"Part A\", the part shown, is no longer lit";

    tq_product::user_click(*part_b);
    tq_product::save_screen(product.frame(), "part B chosen after the paste");
    EXPECT_LT(differing_share(tq_product::screen_pixels(*part_a), a_off), 0.05)
        << "\"Part A\" stays lit beside \"Part B\"";
    EXPECT_LT(differing_share(tq_product::screen_pixels(*part_b), b_on), 0.05) << "\"Part B\" is not lit";
}
