// The presets bar's buttons in the standalone window as the product composes it: each opens what
// it offers (its menu, the help, the next or previous preset) and what it opened goes again as a
// user closes it.
#include "ProductWindow.h"

#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using tq_product::bar_button;
using tq_product::Product_Window;

namespace
{
#define NEEDS_DISPLAY()                                                                                     \
    if (std::getenv("DISPLAY") == nullptr)                                                                  \
    GTEST_SKIP() << "needs a display (scripts/test.sh runs this under Xvfb with a window manager)"

/** The texts of the items of every pop-up menu on the screen. */
juce::StringArray open_menu_items(juce::Component*& menu_window)
{
    juce::StringArray items;
    menu_window = nullptr;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent(i); window != nullptr && window->isShowing())
            for (auto* item : window->getChildren())
                if (auto* handler = item->getAccessibilityHandler();
                    handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem)
                {
                    items.add(handler->getTitle());
                    menu_window = window;
                }
    return items;
}
} // namespace

TEST(ProductBarButtons, EveryMenuButtonOfThePresetsBarOpensItsMenuAndEscapeClosesIt)
{
    NEEDS_DISPLAY();
    tq_test::TempDataRoot data;
    Product_Window product;
    for (const char* caption : {"Store", "Init", "Fetch", "Upload", "Load", "Save"})
    {
        SCOPED_TRACE(caption);
        auto* button = bar_button(product, caption);
        ASSERT_NE(button, nullptr) << "the presets bar shows it";
        ASSERT_EQ(tq_product::why_not_reachable(*button), "");
        product.click(*button);
        product.settle(250);
        juce::Component* menu = nullptr;
        const auto items = open_menu_items(menu);
        ASSERT_NE(menu, nullptr) << "no menu opened";
        EXPECT_GE(items.size(), 2) << items.joinIntoString(", ");
        EXPECT_EQ(tq_product::why_not_reachable(*menu), "") << "the menu is on the screen";
        // The user's Escape closes it, and nothing else opened.
        ASSERT_NE(menu->getPeer(), nullptr);
        menu->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
        product.settle(250);
        juce::Component* left = nullptr;
        EXPECT_TRUE(open_menu_items(left).isEmpty()) << "the menu stayed open";
        EXPECT_TRUE(product.frame().isShowing());
    }
}

TEST(ProductBarButtons, HelpShowsAndHidesTheHelpAndTheStepButtonsChooseTheNextAndPreviousPatch)
{
    NEEDS_DISPLAY();
    tq_test::TempDataRoot data;
    Product_Window product;
    auto* help = bar_button(product, "Help");
    ASSERT_NE(help, nullptr);
    // A first start shows the help; the button puts it away and brings it back.
    ASSERT_TRUE(help->getToggleState()) << "a first start shows the help";
    const auto with_help = tq_product::screen_pixels(product.frame());
    product.click(*help);
    product.settle(250);
    EXPECT_FALSE(help->getToggleState());
    const auto without_help = tq_product::screen_pixels(product.frame());
    product.click(*help);
    product.settle(250);
    EXPECT_TRUE(help->getToggleState());
    EXPECT_TRUE(with_help.isValid() && without_help.isValid());
    int differing = 0;
    for (int y = 0; y < juce::jmin(with_help.getHeight(), without_help.getHeight()); y += 4)
        for (int x = 0; x < juce::jmin(with_help.getWidth(), without_help.getWidth()); x += 4)
            differing += with_help.getPixelAt(x, y) != without_help.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(differing, 1000) << "the help did not change the window";
    product.click(*help);
    product.settle(250);

    // "+" and "-" step through the store: the name in the bar follows.
    auto* next = bar_button(product, "+");
    auto* previous = bar_button(product, "-");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    auto shows = [&](const juce::String& text)
    {
        return !tq_product::find_all(product.frame(),
                                     [&](juce::Component& c)
                                     {
                                         auto* combo = dynamic_cast<juce::ComboBox*>(&c);
                                         return combo != nullptr && c.isShowing() && combo->getText() == text;
                                     })
                    .isEmpty();
    };
    ASSERT_TRUE(shows("A000: Init P1"));
    product.click(*next);
    product.settle(300);
    EXPECT_TRUE(shows("A001: Init P2"));
    product.click(*previous);
    product.settle(300);
    EXPECT_TRUE(shows("A000: Init P1"));
}
