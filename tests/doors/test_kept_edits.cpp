// Edits the user leaves unstored at quit, in the standalone window as the product composes it: the
// live tuning table's edit comes back at the next start on the table it is an edit of, still
// marked as an edit, as the patch's edit buffer does.
#include "ProductWindow.h"
#include "TableBarParts.h"

#include "tuning/gui/TuningEditors.h"
#include "tuning/gui/TuningTableBar.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using tq_product::Product_Window;

#ifndef NEEDS_DISPLAY
#define NEEDS_DISPLAY()                                                                                      \
    if (std::getenv("DISPLAY") == nullptr)                                                                   \
    GTEST_SKIP() << "needs a display (scripts/test.sh runs this under Xvfb with a window manager)"
#endif

// Named apart: the test files of this program are compiled together.
namespace kept_edits
{
/** The first showing component of type T in the frame. */
template <typename T> T* first_showing(Product_Window& product)
{
    const auto found = tq_product::find_all(product.frame(), [](juce::Component& c)
                                            { return dynamic_cast<T*>(&c) != nullptr && c.isShowing(); });
    return found.isEmpty() ? nullptr : dynamic_cast<T*>(found.getFirst());
}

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

/** The tuning view opened with its door, the help put away first. */
void open_tuning(Product_Window& product)
{
    if (auto* help = product.find_button("Help"); help != nullptr && help->getToggleState())
        product.click(*help);
    auto* door = text_button(product, "Tuning");
    ASSERT_NE(door, nullptr) << "the window offers the Tuning view";
    product.click(*door);
    tq_product::wait_for([&] { return first_showing<qvr_gui::TuningTableBar>(product) != nullptr; },
                         "the tuning view to show");
}

/** Drags the pointer from the centre of `c` by `dy` pixels with the left button held, through the
    peer of its window. */
void drag(juce::Component& c, int dy)
{
    auto* peer = c.getPeer();
    ASSERT_NE(peer, nullptr);
    const auto start = c.localPointToGlobal(c.getLocalBounds().getCentre()).toFloat();
    juce::Desktop::setMousePosition(start.roundToInt());
    const auto type = juce::MouseInputSource::InputSourceType::mouse;
    auto time = juce::Time::currentTimeMillis();
    auto send = [&](juce::Point<float> at, juce::ModifierKeys mods, float pressure)
    { peer->handleMouseEvent(type, peer->globalToLocal(at), mods, pressure, 0.0f, time += 20); };
    auto& held = juce::ModifierKeys::currentModifiers;
    held = juce::ModifierKeys();
    send(start, held, 0.0f);
    held = held.withFlags(juce::ModifierKeys::leftButtonModifier);
    send(start, held, 1.0f);
    for (int step = 1; step <= 6; ++step)
        send(start.translated(0.0f, (float)dy * (float)step / 6.0f), held, 1.0f);
    held = juce::ModifierKeys();
    send(start.translated(0.0f, (float)dy), held, 0.0f);
    tq_test::pump_messages_until([time] { return juce::Time::currentTimeMillis() > time + 50; });
    tq_product::drain();
}

/** The showing menu item whose accessible title is `text`, or null. */
juce::Component* menu_entry(const juce::String& text)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* menu = desktop.getComponent(i); menu != nullptr && menu->isShowing())
            for (auto* item : menu->getChildren())
                if (auto* handler = item->getAccessibilityHandler();
                    handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem &&
                    handler->getTitle() == text)
                    return item;
    return nullptr;
}

/** Picks `entry` in the table box's menu (opened from its arrow side), as the user does; the
    window manager may close a menu that opens as it moves the focus: the user clicks again. */
void pick_in_box(Product_Window& product, juce::ComboBox& box, const juce::String& entry)
{
    const juce::Point<int> arrow(box.getWidth() - 4, box.getHeight() / 2);
    for (int attempt = 0; attempt < 3 && menu_entry(entry) == nullptr; ++attempt)
    {
        product.click(box, arrow);
        tq_test::pump_messages_until([&] { return menu_entry(entry) != nullptr; }, 1000);
    }
    auto* item = menu_entry(entry);
    ASSERT_NE(item, nullptr) << "the table box's menu offers \"" << entry << "\"";
    product.click(*item);
    tq_product::wait_for([&] { return menu_entry(entry) == nullptr; }, "the box's menu to close");
}
} // namespace kept_edits

// The user picks the fourth table, retunes note 60 and quits without storing: the next start
// shows that table with the edit, Store marks it, and picking another table asks first.
TEST(ProductKeptEdits, AnUnstoredTuningEditComesBackAfterARestart)
{
    NEEDS_DISPLAY();
    using namespace kept_edits;
    tq_test::TempDataRoot data;
    juce::String fourth;
    double edited = 0.0;
    {
        Product_Window product;
        open_tuning(product);
        auto* bar = first_showing<qvr_gui::TuningTableBar>(product);
        auto* page = first_showing<qvr_gui::Tuning>(product);
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(page, nullptr);
        auto& box = tq_test::table_box_of(*bar);
        fourth = box.getItemText(3);
        ASSERT_TRUE(fourth.isNotEmpty());
        pick_in_box(product, box, fourth);
        ASSERT_EQ(box.getText(), fourth);
        auto& row = *page->get_rows()[60];
        ASSERT_EQ(tq_product::why_not_reachable(row.get_offset_box()), "");
        drag(row.get_offset_box(), -30);
        edited = row.get_cents();
        ASSERT_GT(edited, 1.0) << "the drag edited the row";
        ASSERT_TRUE(bar->get_alert()) << "Store shows the unstored edit";
    }

    Product_Window product;
    open_tuning(product);
    auto* bar = first_showing<qvr_gui::TuningTableBar>(product);
    auto* page = first_showing<qvr_gui::Tuning>(product);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(page, nullptr);
    auto& box = tq_test::table_box_of(*bar);
    auto& row = *page->get_rows()[60];
    EXPECT_EQ(box.getText(), fourth) << "the table the edit belongs to";
    EXPECT_DOUBLE_EQ(row.get_cents(), edited) << "the edit came back";
    EXPECT_TRUE(bar->get_alert()) << "Store shows the edit is not stored";

    // Another table asks before the edit goes.
    pick_in_box(product, box, box.getItemText(0));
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
