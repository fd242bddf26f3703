// The "Assign" menu of a custom control in the Perform view of the standalone window as the
// product composes it: opened with the right button as a user opens it, it offers the synthesizer's
// parameters grouped by the sections that hold them.
#include "StartedProduct.h"

#include "perform/PerformControls.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using tq_product::Product_Window;
using tq_product::wait_for;

// Named apart: the test files of this program are compiled together.
namespace perform_assign
{
/** The pop-up menu windows on the screen, each with the accessible titles of its items, the menu
    opened first at the front. */
std::vector<std::pair<juce::Component*, juce::StringArray>> open_menus()
{
    std::vector<std::pair<juce::Component*, juce::StringArray>> menus;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window != nullptr && window->isShowing())
        {
            juce::StringArray items;
            for (auto* item : window->getChildren())
                if (auto* handler = item->getAccessibilityHandler();
                    handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem)
                    items.add(handler->getTitle());
            if (!items.isEmpty())
                menus.emplace_back(window, items);
        }
    return menus;
}

/** The item `title` of the open menu `menu`, or null. */
juce::Component* item_of(juce::Component& menu, const juce::String& title)
{
    for (auto* item : menu.getChildren())
        if (auto* handler = item->getAccessibilityHandler();
            handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem &&
            handler->getTitle() == title)
            return item;
    return nullptr;
}
} // namespace perform_assign

/** The product started in a data folder of the test's own. */
class ProductPerformAssign : public tq_product::Started_Product
{
};

TEST_F(ProductPerformAssign, TheAssignMenuOfACustomControlGroupsTheParametersBySection)
{
    using namespace perform_assign;
    auto& product = launch_without_help();
    // The user ticks "Perform" in the settings and opens the Perform view.
    auto* settings = product.find_button("Settings");
    ASSERT_NE(settings, nullptr);
    product.click(*settings);
    auto* perform_setting = product.find_button("Perform");
    ASSERT_NE(perform_setting, nullptr);
    product.click(*perform_setting);
    wait_for([&] { return text_button("Perform") != nullptr; }, "the Perform setting to offer the view");
    auto* view = text_button("Perform");
    ASSERT_NE(view, nullptr) << "the Perform setting offers the Perform view";
    product.click(*view);
    auto find_panels = [&]
    {
        return tq_product::find_all(
            product.frame(), [](juce::Component& c)
            { return c.isShowing() && dynamic_cast<qvr_gui::PerformControls*>(&c) != nullptr; });
    };
    wait_for([&] { return !find_panels().isEmpty(); }, "the Perform view to show");
    const auto panels = find_panels();
    ASSERT_FALSE(panels.isEmpty()) << "the Perform view shows the custom controls";
    auto* slider = dynamic_cast<qvr_gui::PerformControls*>(panels.getFirst())->slider_of(0);
    ASSERT_NE(slider, nullptr);
    ASSERT_EQ(tq_product::why_not_reachable(*slider), "");

    // The right button opens the control's menu; the pointer on "Assign" opens its groups. The
    // window manager may take the focus for a moment as a menu appears, which closes it: the
    // user opens it again.
    juce::Component* assign = nullptr;
    for (int attempt = 0; attempt < 3 && assign == nullptr; ++attempt)
    {
        product.right_click(*slider);
        tq_test::pump_messages_until([] { return !open_menus().empty(); }, 1000);
        const auto menus = open_menus();
        assign = menus.empty() ? nullptr : item_of(*menus.front().first, "Assign");
    }
    ASSERT_NE(assign, nullptr) << "the control's menu offers \"Assign\"";
    product.click(*assign);
    ASSERT_TRUE(tq_test::pump_messages_until([] { return open_menus().size() >= 2; }, 3000))
        << "\"Assign\" opens its groups";
    const auto groups = open_menus().back().second;
    EXPECT_FALSE(groups.contains("Unknown")) << groups.joinIntoString(", ");
    for (const char* section : {"Oscillator", "Filter", "Amp Env"})
        EXPECT_TRUE(groups.contains(section)) << section << " in " << groups.joinIntoString(", ");
    auto* top = open_menus().front().first;
    ASSERT_NE(top->getPeer(), nullptr);
    top->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(wait_for([] { return open_menus().empty(); }, "Escape to close the menus"));
}

// A custom control tied to a parameter through "Assign" shows the parameter's name as its caption,
// drawn where the user sees it.
TEST_F(ProductPerformAssign, ACustomControlTiedToAParameterShowsItsName)
{
    using namespace perform_assign;
    auto& product = launch_without_help();
    auto* settings = product.find_button("Settings");
    ASSERT_NE(settings, nullptr);
    product.click(*settings);
    auto* perform_setting = product.find_button("Perform");
    ASSERT_NE(perform_setting, nullptr);
    product.click(*perform_setting);
    wait_for([&] { return text_button("Perform") != nullptr; }, "the Perform setting to offer the view");
    product.click(*text_button("Perform"));
    auto find_panels = [&]
    {
        return tq_product::find_all(
            product.frame(), [](juce::Component& c)
            { return c.isShowing() && dynamic_cast<qvr_gui::PerformControls*>(&c) != nullptr; });
    };
    wait_for([&] { return !find_panels().isEmpty(); }, "the Perform view to show");
    auto* panel = dynamic_cast<qvr_gui::PerformControls*>(find_panels().getFirst());
    ASSERT_NE(panel, nullptr);
    auto* slider = panel->slider_of(0);
    ASSERT_NE(slider, nullptr);

    juce::Component* assign = nullptr;
    for (int attempt = 0; attempt < 3 && assign == nullptr; ++attempt)
    {
        product.right_click(*slider);
        tq_test::pump_messages_until([] { return !open_menus().empty(); }, 1000);
        const auto menus = open_menus();
        assign = menus.empty() ? nullptr : item_of(*menus.front().first, "Assign");
    }
    ASSERT_NE(assign, nullptr) << "the control's menu offers \"Assign\"";
    product.click(*assign);
    ASSERT_TRUE(tq_test::pump_messages_until([] { return open_menus().size() >= 2; }, 3000));
    auto* filter = item_of(*open_menus().back().first, "Filter");
    ASSERT_NE(filter, nullptr) << "\"Assign\" offers the Filter";
    product.click(*filter);
    ASSERT_TRUE(tq_test::pump_messages_until([] { return open_menus().size() >= 3; }, 3000));
    const auto [menu, items] = open_menus().back();
    ASSERT_FALSE(items.isEmpty());
    const auto chosen = items[0];
    product.click(*item_of(*menu, chosen));
    wait_for([] { return open_menus().empty(); }, "the menus to close");
    ASSERT_NE(panel->target_parameter(0), nullptr) << "\"" << chosen << "\" tied the control";

    // The control's caption: a label of the control that shows text on the screen.
    auto* control = slider->getParentComponent();
    ASSERT_NE(control, nullptr);
    const auto captions = tq_product::find_all(*control,
                                               [](juce::Component& c)
                                               {
                                                   auto* label = dynamic_cast<juce::Label*>(&c);
                                                   return label != nullptr && c.isShowing() &&
                                                          label->getText().isNotEmpty() && c.getWidth() > 0 &&
                                                          c.getHeight() > 0;
                                               });
    tq_product::save_screen(product.frame(), "perform view tied control");
    ASSERT_EQ(captions.size(), 1) << "the tied control shows a caption";
    auto* caption = dynamic_cast<juce::Label*>(captions.getFirst());
    EXPECT_TRUE(caption->getText().containsIgnoreCase(chosen) || chosen.containsIgnoreCase(caption->getText()))
        << caption->getText() << " for " << chosen;
    EXPECT_GT(tq_product::colours_in(tq_product::screen_pixels(*caption)), 1) << "the caption draws its text";
}
