// Edits the user leaves unstored at quit, in the standalone window as the product composes it: the
// live tuning table's edit comes back at the next start on the table it is an edit of, still
// marked as an edit, as the patch's edit buffer does.
#include "StartedProduct.h"
#include "TableBarParts.h"

#include "tuning/gui/TuningEditors.h"
#include "tuning/gui/TuningTableBar.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

// Named apart: the test files of this program are compiled together.
namespace kept_edits
{
/** The product started in a data folder of the test's own. */
class ProductKeptEdits : public tq_product::Started_Product
{
};
} // namespace kept_edits

using kept_edits::ProductKeptEdits;

// The user picks the fourth table, retunes note 60 and quits without storing: the next start
// shows that table with the edit, Store marks it, and picking another table asks first.
TEST_F(ProductKeptEdits, AnUnstoredTuningEditComesBackAfterARestart)
{
    juce::String fourth;
    double edited = 0.0;
    {
        launch();
        auto* bar = open_view<qvr_gui::TuningTableBar>("Tuning");
        auto* page = first_showing<qvr_gui::Tuning>();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(page, nullptr);
        auto& box = tq_test::table_box_of(*bar);
        fourth = box.getItemText(3);
        ASSERT_TRUE(fourth.isNotEmpty());
        pick_in_box(box, fourth);
        ASSERT_EQ(box.getText(), fourth);
        auto& row = *page->get_rows()[60];
        ASSERT_EQ(tq_product::why_not_reachable(row.get_offset_box()), "");
        drag_by(row.get_offset_box(), -30);
        edited = row.get_cents();
        ASSERT_GT(edited, 1.0) << "the drag edited the row";
        ASSERT_TRUE(bar->get_alert()) << "Store shows the unstored edit";
    }

    auto& product = launch();
    auto* bar = open_view<qvr_gui::TuningTableBar>("Tuning");
    auto* page = first_showing<qvr_gui::Tuning>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(page, nullptr);
    auto& box = tq_test::table_box_of(*bar);
    auto& row = *page->get_rows()[60];
    EXPECT_EQ(box.getText(), fourth) << "the table the edit belongs to";
    EXPECT_DOUBLE_EQ(row.get_cents(), edited) << "the edit came back";
    EXPECT_TRUE(bar->get_alert()) << "Store shows the edit is not stored";

    // Another table asks before the edit goes.
    pick_in_box(box, box.getItemText(0));
    ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() != nullptr; }, 3000))
        << "the restored edit is asked about";
    EXPECT_EQ(tq_test::modal_alert()->getName(), "Discard Changes - Tuning");
    auto* cancel = tq_product::alert_button("Cancel");
    ASSERT_NE(cancel, nullptr);
    product.click(*cancel);
    EXPECT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() == nullptr; }, 3000));
    EXPECT_EQ(box.getText(), fourth);
    EXPECT_DOUBLE_EQ(row.get_cents(), edited);
}
