// The tuning view's table selector in the standalone window as the product composes it: a table
// picked in the selector's own menu while the live table holds edits asks first, and the answer
// decides which table the selector, Store and the rows show.
#include "StartedProduct.h"
#include "TableBarParts.h"

#include "tuning/gui/TuningEditors.h"
#include "tuning/gui/TuningTableBar.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

// Named apart: the test files of this program are compiled together.
namespace tuning_bar
{
/** The text of the accessible title of `item`. */
juce::String title_of(juce::Component* item)
{
    auto* handler = item != nullptr ? item->getAccessibilityHandler() : nullptr;
    return handler != nullptr ? handler->getTitle() : juce::String();
}

/** The product started in a data folder of the test's own. */
class ProductTuningBar : public tq_product::Started_Product
{
};
} // namespace tuning_bar

using tuning_bar::ProductTuningBar;
using tuning_bar::title_of;

TEST_F(ProductTuningBar, CancellingTheDiscardQuestionLeavesTheSelectorStoreAndRowsOnTheEditedTable)
{
    launch();
    auto* bar = open_view<qvr_gui::TuningTableBar>("Tuning");
    auto* page = first_showing<qvr_gui::Tuning>();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(bar, nullptr);
    auto& box = tq_test::table_box_of(*bar);
    const auto first = box.getText();
    const auto fourth = box.getItemText(3);
    ASSERT_EQ(box.getSelectedItemIndex(), 0);
    ASSERT_TRUE(first.isNotEmpty() && fourth.isNotEmpty() && first != fourth);

    // The user drags the offset of note 60 upwards: the live table holds an edit.
    auto& row = *page->get_rows()[60];
    ASSERT_EQ(tq_product::why_not_reachable(row.get_offset_box()), "");
    drag_by(row.get_offset_box(), -30);
    const double edited = row.get_cents();
    ASSERT_GT(edited, 1.0) << "the drag edited the row";
    ASSERT_TRUE(bar->get_alert()) << "the Store button shows the unstored edit";

    // Another table is picked in the box; the question comes and the user cancels.
    pick_in_box(box, fourth);
    answer_question("Discard Changes - Tuning", "Cancel");
    EXPECT_EQ(box.getText(), first) << "the box shows the table still in force";
    EXPECT_EQ(box.getSelectedItemIndex(), 0);
    EXPECT_DOUBLE_EQ(row.get_cents(), edited) << "the edit is kept";
    EXPECT_TRUE(bar->get_alert());
    // Store offers the table the box shows.
    auto& store = tq_test::store_button_of(*bar);
    auto* entry = open_menu(store, store.getLocalBounds().getCentre(),
                            [](const juce::String& title) { return title.startsWith("Store: "); });
    ASSERT_NE(entry, nullptr) << "Store opens its menu";
    EXPECT_EQ(title_of(entry), "Store: " + first);
    ASSERT_NE(entry->getPeer(), nullptr);
    entry->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_TRUE(tq_test::pump_messages_until(
        [] { return menu_item_where([](const juce::String&) { return true; }) == nullptr; }, 3000));

    // The same pick answered "Ok" replaces the edited table with the one picked.
    pick_in_box(box, fourth);
    answer_question("Discard Changes - Tuning", "Ok");
    EXPECT_EQ(box.getText(), fourth);
    EXPECT_EQ(box.getSelectedItemIndex(), 3);
    EXPECT_DOUBLE_EQ(row.get_cents(), 0.0);
    EXPECT_FALSE(bar->get_alert());
}
