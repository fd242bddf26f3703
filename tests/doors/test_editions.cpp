// The window's doors in the program's other edition: the Zurezu mode the settings panel's mode
// list chooses for the next start. Every door the window's door table says the edition offers has
// its button, and leads to its pages, which show on the screen and draw.
#include "DoorWalk.h"
#include "ProductWindow.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "doubles/ScriptedDialogs.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using tq_product::Product_Window;
using tq_product::wait_for;

namespace
{
#define NEEDS_DISPLAY()                                                                                     \
    if (std::getenv("DISPLAY") == nullptr)                                                                  \
    GTEST_SKIP() << "needs a display (scripts/test.sh runs this under Xvfb with a window manager)"

} // namespace

TEST(ProductEditions, ZurezuChosenInTheSettingsLeadsFromEveryDoorToItsPageAfterARestart)
{
    NEEDS_DISPLAY();
    tq_test::TempDataRoot data;
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped{dialogs};
    {
        Product_Window product;
        auto* settings = tq_product::door_button(product, qvr_gui::door(qvr_gui::Door_Id::side_settings));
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
    auto& w = product.window();
    EXPECT_EQ(w.doors_without_page().joinIntoString(", "), "") << "every door offered leads to a page";
    // The doors the table's conditions offer in this edition, each clicked.
    const auto doors = tq_product::offered_doors(product);
    juce::StringArray offered;
    for (const auto* row : doors)
        offered.add(row->caption);
    const auto clicked = tq_product::walk_doors(product, doors, "zurezu");
    EXPECT_EQ(clicked, offered) << "every door offered was clicked";
    // Every edition offers the synth page and the side panel's settings: a walk without them found
    // the table or the window broken.
    for (const auto id : {qvr_gui::Door_Id::synth, qvr_gui::Door_Id::side_settings})
        EXPECT_TRUE(clicked.contains(qvr_gui::caption_of(id)))
            << qvr_gui::caption_of(id) << " among " << clicked.joinIntoString(", ");
}
