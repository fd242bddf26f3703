// The window's doors in the program's other edition: the Zurezu mode the settings panel's mode
// list chooses for the next start. Every door the window's door table says the edition offers has
// its button, and leads to its pages, which show on the screen and draw.
#include "DoorWalk.h"
#include "StartedProduct.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "doubles/ScriptedDialogs.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using tq_product::Product_Window;
using tq_product::wait_for;

namespace
{
} // namespace

/** The product started in a data folder of the test's own. */
class ProductEditions : public tq_product::Started_Product
{
};

TEST_F(ProductEditions, ZurezuChosenInTheSettingsLeadsFromEveryDoorToItsPageAfterARestart)
{
    auto& dialogs = install_dialogs<qvr_platform::ScriptedDialogs>();
    choose_synth("Zurezu");
    if (HasFatalFailure())
        return;
    wait_for([&] { return dialogs.count() > 0; }, "the restart notice");
    const auto records = dialogs.get_records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().title, "Operation Mode");
    EXPECT_EQ(records.back().message, "Please restart.");
    // The next start is the Zurezu's.
    auto& product = launch();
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
