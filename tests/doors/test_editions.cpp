// The window's doors in the program's other edition: the Zurezu mode the settings panel's mode
// list chooses for the next start. Every door the window offers leads to its page, which shows on
// the screen and draws.
#include "ProductWindow.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "platform/ScriptedDialogs.h"
#include "window/Doors.h"
#include "window/MainGUI_Base.h"
#include "window/SubPanel_Interface.h"

#include <gtest/gtest.h>

using tq_product::Product_Window;
using tq_product::wait_for;

namespace
{
#define NEEDS_DISPLAY()                                                                                     \
    if (std::getenv("DISPLAY") == nullptr)                                                                  \
    GTEST_SKIP() << "needs a display (scripts/test.sh runs this under Xvfb with a window manager)"

/** The showing text button of the window whose caption is `caption` (a door), or null. */
juce::Button* door_button(Product_Window& product, const juce::String& caption)
{
    const auto found = tq_product::find_all(product.frame(),
                                            [&](juce::Component& c)
                                            {
                                                auto* b = dynamic_cast<juce::TextButton*>(&c);
                                                return b != nullptr && c.isShowing() && b->getButtonText() == caption;
                                            });
    return found.isEmpty() ? nullptr : dynamic_cast<juce::Button*>(found.getFirst());
}

/** The page a door leads to: the first of its places the window holds and shows (the synth page
    for a door that names none). */
juce::Component* shown_page(qvr_gui::MainGUI_Base& w, const qvr_gui::Door& door)
{
    if (juce::String(door.pages).isEmpty())
        return dynamic_cast<juce::Component*>(w.get_synth_page(-1));
    for (const auto& place : juce::StringArray::fromTokens(door.pages, "+|", ""))
    {
        if (place == "Settings")
            return w.get_setup_component();
        if (auto* page = w.get_place_page(place); page != nullptr && page->isShowing())
            return page;
        if (auto* holder = w.find_place(place); holder != nullptr && holder->isShowing())
            return holder;
        // The side panel's own pages.
        if (auto* side = w.get_side_panel())
            if (auto* page = side->get_page(place); page != nullptr && page->isShowing())
                return page;
    }
    return nullptr;
}

/** Clicks every door of the window's table that the window shows, and checks that each leads to
    its page, on the screen and drawing more than one colour; answers the captions clicked. */
juce::StringArray walk_doors(Product_Window& product, const juce::String& edition)
{
    auto& w = product.window();
    EXPECT_EQ(w.doors_without_page().joinIntoString(", "), "") << edition << ": every door offered leads to a page";
    juce::StringArray clicked;
    for (const auto& door : qvr_gui::window_doors())
    {
        if (juce::String(door.caption) == "Hide")
            continue;
        auto* button = door_button(product, door.caption);
        if (button == nullptr || !button->isEnabled())
            continue;
        SCOPED_TRACE((edition + ": " + door.caption).toStdString());
        EXPECT_EQ(tq_product::why_not_reachable(*button), "");
        product.click(*button);
        clicked.add(door.caption);
        tq_product::eventually([&] { return shown_page(w, door) != nullptr; });
        auto* page = shown_page(w, door);
        if (page == nullptr)
        {
            ADD_FAILURE() << "no page shows";
            tq_product::save_screen(product.frame(), "failed " + edition + " " + door.caption);
            continue;
        }
        const int colours = tq_product::colours_in(tq_product::screen_pixels(*page));
        EXPECT_GT(page->getWidth() * page->getHeight(), 0);
        EXPECT_GT(colours, 1) << "the screen shows one colour where the page is";
        tq_product::save_screen(product.frame(), edition + " " + door.caption);
        // Back to the synth page, by the view's own way back where it has one.
        if (auto* back = door_button(product, "Back"))
            product.click(*back);
        else if (auto* synth = door_button(product, "Synth"))
            product.click(*synth);
    }
    return clicked;
}
} // namespace

TEST(ProductEditions, ZurezuChosenInTheSettingsLeadsFromEveryDoorToItsPageAfterARestart)
{
    NEEDS_DISPLAY();
    tq_test::TempDataRoot data;
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped{dialogs};
    {
        Product_Window product;
        auto* settings = door_button(product, "Settings");
        ASSERT_NE(settings, nullptr);
        product.click(*settings);
        wait_for(
            [&]
            {
                auto* shown = product.window().get_setup_component();
                return shown != nullptr && shown->isShowing();
            },
            "the settings panel to show");
        auto* panel = product.window().get_setup_component();
        ASSERT_NE(panel, nullptr);
        // The mode list shows "Vire"; its grid offers "Zurezu".
        const auto lists = tq_product::find_all(*panel,
                                                [](juce::Component& c)
                                                {
                                                    auto* combo = dynamic_cast<juce::ComboBox*>(&c);
                                                    return combo != nullptr && c.isShowing() && combo->getText() == "Vire";
                                                });
        ASSERT_EQ(lists.size(), 1) << "the settings panel shows the mode list";
        product.click(*lists.getFirst());
        auto zurezu_cells = [&]
        {
            return tq_product::find_all(product.frame(),
                                        [](juce::Component& c)
                                        {
                                            auto* label = dynamic_cast<juce::Label*>(&c);
                                            return label != nullptr && c.isShowing() &&
                                                   label->getText() == "Zurezu";
                                        });
        };
        wait_for([&] { return !zurezu_cells().isEmpty(); }, "the mode list's grid to open");
        const auto cells = zurezu_cells();
        ASSERT_EQ(cells.size(), 1) << "the mode list's grid offers Zurezu";
        product.click(*cells.getFirst());
        wait_for([&] { return dialogs.count() > 0; }, "the restart notice");
        const auto records = dialogs.get_records();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().title, "Operation Mode");
        EXPECT_EQ(records.back().message, "Please restart.");
    }
    // The next start is the Zurezu's.
    Product_Window product;
    auto* state = product.window().get_app()->get_app_state();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->get_synth_name(), "Zurezu");
    const auto clicked = walk_doors(product, "zurezu");
    EXPECT_TRUE(clicked.contains("Synth")) << clicked.joinIntoString(", ");
    EXPECT_TRUE(clicked.contains("Settings")) << clicked.joinIntoString(", ");
}
