// The prompts that ask the user for a name, opened as the user opens them and answered on the
// display's keyboard: what is typed lands in the prompt's field, and the name typed is the one
// the product then keeps.
#include "StartedProduct.h"

#include "core/Interfaces.h"
#include "pages/layouts/CustomLayout.h"
#include "params/Parameters.h"
#include "presets/Presets.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using tq_product::Product_Window;
using tq_product::wait_for;

// Named: the test files of this program are compiled together.
namespace name_prompts
{

using tq_product::menu_item;

/** The showing alert window titled `title` on the desktop, or null. */
juce::AlertWindow* prompt_titled(const juce::String& title)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(desktop.getComponent(i));
            alert != nullptr && alert->isShowing() && alert->getName() == title)
            return alert;
    return nullptr;
}

/** Waits until the window manager has given `prompt`'s window the keyboard focus and its field
    takes the keys; fails the running test when it does not. */
void wait_for_focus(juce::AlertWindow& prompt)
{
    wait_for(
        [&]
        {
            auto* peer = prompt.getPeer();
            return peer != nullptr && peer->isFocused() && prompt.hasKeyboardFocus(true);
        },
        "the prompt to get the keyboard focus");
}

/** Opens the presets bar's "Store" menu and follows `path` through it (a sub-menu, then its
    item): the prompt titled `title` opens. Answers the prompt, or null (with a failure) when it
    did not open. */
juce::AlertWindow* open_store_prompt(Product_Window& product, const juce::StringArray& path,
                                     const juce::String& title)
{
    auto* store = tq_product::bar_button(product, "Store");
    EXPECT_NE(store, nullptr) << "the presets bar shows \"Store\"";
    if (store == nullptr)
        return nullptr;
    tq_product::user_click(*store);
    for (const auto& item : path)
    {
        tq_test::pump_messages_until([&] { return menu_item(item) != nullptr; }, 3000);
        auto* entry = menu_item(item);
        EXPECT_NE(entry, nullptr) << "the \"Store\" menu offers no \"" << item << "\"";
        if (entry == nullptr)
            return nullptr;
        tq_product::user_click(*entry);
    }
    tq_test::pump_messages_until([&] { return prompt_titled(title) != nullptr; }, 3000);
    auto* prompt = prompt_titled(title);
    EXPECT_NE(prompt, nullptr) << "\"" << path.joinIntoString(" > ") << "\" opened no prompt \"" << title
                               << "\"";
    if (prompt != nullptr)
        wait_for_focus(*prompt);
    return prompt;
}

} // namespace name_prompts

/** The product started in a data folder of the test's own. */
class ProductNamePrompts : public tq_product::Started_Product
{
};

// The presets bar's "Store" menu asks for a name when it stores into a chosen slot ("Bank A" >
// "A001: Init P2") and when it renames the current patch ("Rename"): the user types at once,
// without clicking into the field, and presses Return; the slot then carries the name the field
// offered with what the user typed after it.
TEST_F(ProductNamePrompts, TheStoreAndRenamePromptsTakeWhatTheUserTypesAtOnce)
{
    using namespace name_prompts;
    auto& product = launch_without_help();
    auto* presets = dynamic_cast<qvr_midi::Presets*>(product.window().get_app()->get_presets());
    ASSERT_NE(presets, nullptr);
    const auto offered = presets->get_preset(0)->get_name();

    struct Case
    {
        juce::StringArray path;
        const char* title;
        const char* typed;
    };
    const Case cases[] = {{{"Bank A", "A001: Init P2"}, "Store Patch A001", "ab"},
                          {{"Rename"}, "Rename Patch", "cd"}};
    juce::String expected = offered;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        auto* prompt = open_store_prompt(product, c.path, c.title);
        if (prompt == nullptr)
            continue;
        tq_product::user_type(c.typed);
        tq_product::save_screen(*prompt, juce::String("prompt ") + c.title + " typed");
        tq_product::user_key("Return");
        tq_test::pump_messages_until([&] { return prompt_titled(c.title) == nullptr; }, 3000);
        expected += c.typed;
        EXPECT_TRUE(tq_product::eventually([&] { return presets->get_preset(1)->get_name() == expected; }))
            << "what the user typed did not land in the field: " << presets->get_preset(1)->get_name();
    }
}

namespace name_prompts
{

/** The first showing label reading `text` inside `root`, or null. */
juce::Label* cell_reading(juce::Component& root, const juce::String& text)
{
    const auto found =
        tq_product::find_all(root,
                             [&](juce::Component& c)
                             {
                                 auto* label = dynamic_cast<juce::Label*>(&c);
                                 return label != nullptr && c.isShowing() && label->getText() == text;
                             });
    return found.isEmpty() ? nullptr : dynamic_cast<juce::Label*>(found.getFirst());
}

} // namespace name_prompts

// The User view names its snapshots and pages through a prompt (SHIFT-click on a snapshot or a
// page): the user types at once and presses Return, and the cell shows the name the field
// offered with what was typed after it.
TEST_F(ProductNamePrompts, TheSnapshotAndPageNamePromptsTakeWhatTheUserTypesAtOnce)
{
    using namespace name_prompts;
    auto& product = launch_without_help();
    tick_perform();
    click_view("User");
    wait_for(
        [&]
        {
            auto* shown = product.window().get_custom_layout();
            return shown != nullptr && shown->isShowing();
        },
        "the User view to show");
    auto* page = product.window().get_custom_layout();
    ASSERT_NE(page, nullptr);

    struct Case
    {
        const char* row;   ///< the selector row's button
        const char* cell;  ///< the cell SHIFT-clicked
        const char* title; ///< the prompt's
        const char* typed;
        const char* named; ///< the cell's text afterwards
    };
    // A snapshot or page that holds no values yet shows its name in brackets.
    const Case cases[] = {{"Snapshots", "[Snapshot 1]", "Snapshot", "ab", "[Snapshot 1ab]"},
                          {"Pages", "[Page 1]", "User Layout", "cd", "[Page 1cd]"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        auto* row = text_button(c.row);
        ASSERT_NE(row, nullptr) << "the User view offers \"" << c.row << "\"";
        product.click(*row);
        wait_for([&] { return cell_reading(*page, c.cell) != nullptr; }, "the row's cells to show");
        auto* cell = cell_reading(*page, c.cell);
        ASSERT_NE(cell, nullptr) << "no cell \"" << c.cell << "\" shows";
        tq_product::user_click(*cell, {"Shift_L"});
        tq_test::pump_messages_until([&] { return prompt_titled(c.title) != nullptr; }, 3000);
        auto* prompt = prompt_titled(c.title);
        ASSERT_NE(prompt, nullptr) << "SHIFT-click on \"" << c.cell << "\" opened no prompt";
        wait_for_focus(*prompt);
        tq_product::user_type(c.typed);
        tq_product::save_screen(*prompt, juce::String("prompt ") + c.title + " typed");
        tq_product::user_key("Return");
        tq_test::pump_messages_until([&] { return prompt_titled(c.title) == nullptr; }, 3000);
        ASSERT_EQ(prompt_titled(c.title), nullptr) << "Return did not close the prompt";
        tq_product::eventually([&] { return cell_reading(*page, c.named) != nullptr; });
        tq_product::save_screen(product.frame(), juce::String("named ") + c.title);
        auto* named = cell_reading(*page, c.named);
        EXPECT_NE(named, nullptr) << "what the user typed did not land in the field: no cell reads \""
                                  << c.named << "\"";
        if (named != nullptr)
        {
            EXPECT_GT(tq_product::colours_in(tq_product::screen_pixels(*named)), 1);
        }
    }
}

// A prompt is not resizable: another program (a pager, a script, a window manager's rule) that
// asks the window manager to move it and give it a smaller size gets the move only. The prompt
// keeps the size it was laid out at, on the display and as a component, and its buttons stay
// inside it.
TEST_F(ProductNamePrompts, APromptKeepsItsSizeWhenAnotherProgramAsksTheWindowManagerForAnother)
{
    using namespace name_prompts;
    auto& product = launch_without_help();
    auto* prompt = open_store_prompt(product, {"Rename"}, "Rename Patch");
    ASSERT_NE(prompt, nullptr);
    const auto laid_out = prompt->getBounds().getBottomRight() - prompt->getPosition();
    const auto before = tq_product::native_window_bounds(*prompt);
    ASSERT_EQ(before.getWidth(), laid_out.getX());
    ASSERT_EQ(before.getHeight(), laid_out.getY());

    ASSERT_TRUE(tq_product::ask_window_bounds(*prompt, {30, 20}, laid_out - juce::Point<int>(120, 70)));
    // The window manager answers the request as a whole: once the window has moved, its size is
    // what the window manager decided.
    tq_product::wait_for([&] { return tq_product::native_window_bounds(*prompt).getPosition() != before.getPosition(); },
                         "the window manager to move the prompt");
    tq_product::wait_for([&] { return prompt->getScreenPosition() == tq_product::native_window_bounds(*prompt).getPosition(); },
                         "the prompt to take the window's new position");
    const auto after = tq_product::native_window_bounds(*prompt);
    EXPECT_EQ(after.getWidth(), laid_out.getX()) << after.toString();
    EXPECT_EQ(after.getHeight(), laid_out.getY()) << after.toString();
    EXPECT_EQ(prompt->getWidth(), laid_out.getX());
    EXPECT_EQ(prompt->getHeight(), laid_out.getY());
    for (auto* child : prompt->getChildren())
    {
        if (dynamic_cast<juce::Button*>(child) != nullptr)
        {
            EXPECT_TRUE(prompt->getLocalBounds().contains(child->getBounds())) << child->getName();
        }
    }
    tq_product::save_screen(*prompt, "prompt asked for a smaller size");
    tq_product::user_key("Escape");
    tq_test::pump_messages_until([&] { return prompt_titled("Rename Patch") == nullptr; }, 3000);
}
