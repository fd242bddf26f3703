// The Zurezu's multi in the standalone window as the product composes it: the side panel's browser
// lists the multis again when the user comes back to the multi from the single patch.
#include "DoorWalk.h"
#include "ProductWindow.h"

#include "browser/PresetBrowser.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "platform/ScriptedDialogs.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using tq_product::Product_Window;
using tq_product::wait_for;

#ifndef NEEDS_DISPLAY
#define NEEDS_DISPLAY()                                                                                      \
    if (std::getenv("DISPLAY") == nullptr)                                                                   \
    GTEST_SKIP() << "needs a display (scripts/test.sh runs this under Xvfb with a window manager)"
#endif

// Named apart: the test files of this program are compiled together.
namespace zurezu_multi
{
/** The showing text button `caption` in the frame, or null. */
juce::Button* text_button(Product_Window& product, const juce::String& caption)
{
    const auto found = tq_product::find_all(product.frame(),
                                            [&](juce::Component& c)
                                            {
                                                auto* b = dynamic_cast<juce::TextButton*>(&c);
                                                return b != nullptr && c.isShowing() && b->getButtonText() == caption;
                                            });
    return found.isEmpty() ? nullptr : dynamic_cast<juce::Button*>(found.getFirst());
}

/** The showing labels reading `text` in the frame (the cells of an open grid). */
juce::Array<juce::Component*> cells_reading(Product_Window& product, const juce::String& text)
{
    return tq_product::find_all(product.frame(),
                                [&](juce::Component& c)
                                {
                                    auto* label = dynamic_cast<juce::Label*>(&c);
                                    return label != nullptr && c.isShowing() && label->getText() == text;
                                });
}

/** The user chooses the Zurezu in the settings panel's mode list (the restart notice is answered
    by the scripted dialogs): the next start is the Zurezu's. */
void choose_zurezu()
{
    Product_Window product;
    auto* settings = text_button(product, "Settings");
    ASSERT_NE(settings, nullptr);
    product.click(*settings);
    auto* panel = product.window().get_setup_component();
    ASSERT_NE(panel, nullptr);
    wait_for([&] { return panel->isShowing(); }, "the settings panel to show");
    const auto lists = tq_product::find_all(*panel,
                                            [](juce::Component& c)
                                            {
                                                auto* combo = dynamic_cast<juce::ComboBox*>(&c);
                                                return combo != nullptr && c.isShowing() && combo->getText() == "Vire";
                                            });
    ASSERT_EQ(lists.size(), 1) << "the settings panel shows the mode list";
    product.click(*lists.getFirst());
    wait_for([&] { return !cells_reading(product, "Zurezu").isEmpty(); }, "the mode list's grid to open");
    ASSERT_EQ(cells_reading(product, "Zurezu").size(), 1);
    product.click(*cells_reading(product, "Zurezu").getFirst());
}

/** Clicks the edit-mode button reading `caption` ("Multi" enters the multi, "Single" leaves it). */
void switch_mode(Product_Window& product, const juce::String& caption, const juce::String& then)
{
    auto* button = text_button(product, caption);
    ASSERT_NE(button, nullptr) << "the window shows \"" << caption << "\"";
    product.click(*button);
    wait_for([&] { return text_button(product, then) != nullptr; }, "\"" + caption + "\" to switch the mode");
}

/** The location the user picks in the browser's location list. */
void pick_location(Product_Window& product, qvr_gui::PresetBrowser& browser, const juce::String& location)
{
    product.click(browser.get_combo("Mode"));
    wait_for([&] { return !cells_reading(product, location).isEmpty(); }, "the location list to offer " + location);
    const auto cells = cells_reading(product, location);
    ASSERT_FALSE(cells.isEmpty());
    product.click(*cells.getLast());
    wait_for([&] { return browser.get_combo("Mode").getText() == location; }, "the location " + location);
}

/** The names the browser's left list shows (its non-empty rows). */
juce::StringArray listed(qvr_gui::PresetBrowser& browser)
{
    juce::StringArray names;
    for (const auto& row : browser.get_left_list().get_rows())
        if (row.trim().isNotEmpty())
            names.add(row);
    return names;
}
} // namespace zurezu_multi

// Multi -> Browse -> "Internal Single" -> Single -> Multi: the browser's list shows the multis of
// "Internal Multi" again, as it did before, without another location being chosen.
TEST(ProductZurezuMulti, TheBrowserListsTheMultisAgainAfterASingleInBetween)
{
    NEEDS_DISPLAY();
    using namespace zurezu_multi;
    tq_test::TempDataRoot data;
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped{dialogs};
    choose_zurezu();
    if (HasFatalFailure())
        return;

    Product_Window product;
    ASSERT_EQ(product.window().get_app()->get_app_state()->get_synth_name(), "Zurezu");
    if (auto* help = product.find_button("Help"); help != nullptr && help->getToggleState())
        product.click(*help);
    switch_mode(product, "Multi", "Single");
    auto* browse = tq_product::door_button(product, qvr_gui::door(qvr_gui::Door_Id::side_browse));
    ASSERT_NE(browse, nullptr);
    product.click(*browse);
    auto find_browser = [&]
    {
        const auto found = tq_product::find_all(product.frame(), [](juce::Component& c)
                                                { return c.isShowing() && dynamic_cast<qvr_gui::PresetBrowser*>(&c); });
        return found.isEmpty() ? nullptr : dynamic_cast<qvr_gui::PresetBrowser*>(found.getFirst());
    };
    wait_for([&] { return find_browser() != nullptr; }, "the browser to show");
    auto* browser = find_browser();
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->get_combo("Mode").getText(), "Internal Multi");
    const auto multis = listed(*browser);
    ASSERT_FALSE(multis.isEmpty()) << "the browser lists the multis";

    pick_location(product, *browser, "Internal Single");
    ASSERT_FALSE(listed(*browser).isEmpty());
    switch_mode(product, "Single", "Multi");
    switch_mode(product, "Multi", "Single");
    wait_for([&] { return browser->isShowing(); }, "the browser to show");
    EXPECT_EQ(browser->get_combo("Mode").getText(), "Internal Multi");
    EXPECT_EQ(listed(*browser), multis) << "the list shows the multis of the location shown";
    tq_product::save_screen(product.frame(), "zurezu multi browser after single");
}
