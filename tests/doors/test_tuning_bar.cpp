// The tuning view's table selector in the standalone window as the product composes it: a table
// picked in the selector's own menu while the live table holds edits asks first, and the answer
// decides which table the selector, Store and the rows show.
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
namespace tuning_bar
{
/** The first showing component of type T in the frame. */
template <typename T> T* find_first(Product_Window& product)
{
    const auto found = tq_product::find_all(product.frame(), [](juce::Component& c)
                                            { return dynamic_cast<T*>(&c) != nullptr && c.isShowing(); });
    return found.isEmpty() ? nullptr : dynamic_cast<T*>(found.getFirst());
}

/** The main selector's view button `caption`, or null. */
juce::Button* view_button(Product_Window& product, const juce::String& caption)
{
    const auto buttons =
        tq_product::find_all(product.frame(),
                             [&](juce::Component& c)
                             {
                                 auto* b = dynamic_cast<juce::TextButton*>(&c);
                                 return b != nullptr && c.isShowing() && b->getButtonText() == caption;
                             });
    return buttons.isEmpty() ? nullptr : dynamic_cast<juce::Button*>(buttons.getFirst());
}

/** The showing item of an open pop-up menu whose accessible title satisfies `match`, or null. */
juce::Component* menu_item_where(const std::function<bool(const juce::String&)>& match)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* menu = desktop.getComponent(i); menu != nullptr && menu->isShowing())
            for (auto* item : menu->getChildren())
                if (auto* handler = item->getAccessibilityHandler();
                    handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem &&
                    match(handler->getTitle()))
                    return item;
    return nullptr;
}

juce::Component* menu_item(const juce::String& text)
{
    return menu_item_where([&text](const juce::String& title) { return title == text; });
}

/** The text of the accessible title of `item`. */
juce::String title_of(juce::Component* item)
{
    auto* handler = item != nullptr ? item->getAccessibilityHandler() : nullptr;
    return handler != nullptr ? handler->getTitle() : juce::String();
}

/** Drags the pointer from the centre of `c` by `dy` pixels through the peer of its window, as a
    user drags with the left button held. */
void drag(juce::Component& c, int dy)
{
    auto* peer = c.getPeer();
    ASSERT_NE(peer, nullptr);
    const auto start = c.localPointToGlobal(c.getLocalBounds().getCentre()).toFloat();
    juce::Desktop::setMousePosition(start.roundToInt());
    const auto type = juce::MouseInputSource::InputSourceType::mouse;
    // The events go out together: the display's own pointer events (no button held) must not come
    // between them. They are 20 ms apart, and the drag ends only once that time has passed, so
    // that a later click does not seem to come before it.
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

/** Clicks `c` at `local` until a menu holding an item that satisfies `match` is open (at most three
    times); answers that item, or null. The window manager sometimes takes the focus from the
    program for a moment as the menu's window appears, and a menu of an inactive program closes
    at once: the user clicks again. */
juce::Component* open_menu(Product_Window& product, juce::Component& c, juce::Point<int> local,
                           const std::function<bool(const juce::String&)>& match)
{
    for (int attempt = 0; attempt < 3 && menu_item_where(match) == nullptr; ++attempt)
    {
        product.click(c, local);
        tq_test::pump_messages_until([&] { return menu_item_where(match) != nullptr; }, 1000);
    }
    return menu_item_where(match);
}

/** Picks `entry` in the table box's menu, as the user does. */
void pick_in_box(Product_Window& product, juce::ComboBox& box, const juce::String& entry)
{
    // The box's text takes a click to rename the table: its menu opens from the arrow side.
    const juce::Point<int> arrow(box.getWidth() - 4, box.getHeight() / 2);
    ASSERT_EQ(tq_product::why_not_reachable_at(box, arrow), "");
    ASSERT_NE(open_menu(product, box, arrow, [&entry](const juce::String& title) { return title == entry; }),
              nullptr)
        << "the table box's menu offers \"" << entry << "\"";
    product.click(*menu_item(entry));
    tq_product::wait_for([&] { return menu_item(entry) == nullptr; }, "the box's menu to close");
}

/** Answers the alert window on the screen with its button `caption`; fails without one. */
void answer_alert(Product_Window& product, const juce::String& title, const juce::String& caption)
{
    ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() != nullptr; }, 3000))
        << "no question was asked";
    auto* alert = tq_test::modal_alert();
    EXPECT_EQ(alert->getName(), title);
    const auto buttons = tq_product::find_all(*alert,
                                              [&](juce::Component& c)
                                              {
                                                  auto* b = dynamic_cast<juce::TextButton*>(&c);
                                                  return b != nullptr && b->getButtonText() == caption;
                                              });
    ASSERT_EQ(buttons.size(), 1) << "the question offers \"" << caption << "\"";
    tq_product::wait_for([&] { return tq_product::why_not_reachable(*buttons.getFirst()).isEmpty(); },
                         "the question's button to be on the screen");
    product.click(*buttons.getFirst());
    EXPECT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() == nullptr; }, 3000))
        << "the question stayed open";
    tq_product::drain();
}
} // namespace tuning_bar

using tuning_bar::answer_alert;
using tuning_bar::drag;
using tuning_bar::menu_item_where;
using tuning_bar::open_menu;
using tuning_bar::pick_in_box;
using tuning_bar::title_of;

TEST(ProductTuningBar, CancellingTheDiscardQuestionLeavesTheSelectorStoreAndRowsOnTheEditedTable)
{
    NEEDS_DISPLAY();
    tq_test::TempDataRoot data;
    Product_Window product;
    if (auto* help = product.find_button("Help"); help != nullptr && help->getToggleState())
        product.click(*help);
    auto* door = tuning_bar::view_button(product, "Tuning");
    ASSERT_NE(door, nullptr);
    product.click(*door);
    tq_product::wait_for(
        [&]
        {
            auto* shown = tuning_bar::find_first<qvr_gui::TuningTableBar>(product);
            return shown != nullptr && shown->isShowing();
        },
        "the tuning view to show");
    auto* page = tuning_bar::find_first<qvr_gui::Tuning>(product);
    auto* bar = tuning_bar::find_first<qvr_gui::TuningTableBar>(product);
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
    drag(row.get_offset_box(), -30);
    const double edited = row.get_cents();
    ASSERT_GT(edited, 1.0) << "the drag edited the row";
    ASSERT_TRUE(bar->get_alert()) << "the Store button shows the unstored edit";

    // Another table is picked in the box; the question comes and the user cancels.
    pick_in_box(product, box, fourth);
    answer_alert(product, "Discard Changes - Tuning", "Cancel");
    EXPECT_EQ(box.getText(), first) << "the box shows the table still in force";
    EXPECT_EQ(box.getSelectedItemIndex(), 0);
    EXPECT_DOUBLE_EQ(row.get_cents(), edited) << "the edit is kept";
    EXPECT_TRUE(bar->get_alert());
    // Store offers the table the box shows.
    auto& store = tq_test::store_button_of(*bar);
    auto* entry = open_menu(product, store, store.getLocalBounds().getCentre(),
                            [](const juce::String& title) { return title.startsWith("Store: "); });
    ASSERT_NE(entry, nullptr) << "Store opens its menu";
    EXPECT_EQ(title_of(entry), "Store: " + first);
    ASSERT_NE(entry->getPeer(), nullptr);
    entry->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_TRUE(tq_test::pump_messages_until(
        [] { return menu_item_where([](const juce::String&) { return true; }) == nullptr; }, 3000));

    // The same pick answered "Ok" replaces the edited table with the one picked.
    pick_in_box(product, box, fourth);
    answer_alert(product, "Discard Changes - Tuning", "Ok");
    EXPECT_EQ(box.getText(), fourth);
    EXPECT_EQ(box.getSelectedItemIndex(), 3);
    EXPECT_DOUBLE_EQ(row.get_cents(), 0.0);
    EXPECT_FALSE(bar->get_alert());
}
