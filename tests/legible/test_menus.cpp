// After a pop-up menu closes, the window shows again what lies under it: what the display shows
// where the menu was equals a fresh painting of the window, without the pointer passing over it.
#include "Legibility.h"

#include "controls/MultiCombo.h"
#include "doubles/ScriptedDialogs.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using namespace tq_legible;

namespace
{
#define NEEDS_DISPLAY()                                                                                      \
    if (std::getenv("DISPLAY") == nullptr)                                                                   \
    GTEST_SKIP() << "needs a display"

/** Opens a menu with a click on `opener`, notes where it lies on the screen and chooses `item` in
    it; answers the menu's area on the screen (empty when no menu or no such item showed). */
juce::Rectangle<int> choose_and_note(Started_Product& started, juce::Component& opener,
                                     const juce::String& item)
{
    auto& product = started.product();
    product.click(opener);
    tq_test::pump_messages_until([&item] { return menu_item(item) != nullptr; }, 2000);
    auto* menu = open_menu();
    auto* entry = menu_item(item);
    if (menu == nullptr || entry == nullptr)
        return {};
    tq_product::wait_until_menu_takes_clicks(*entry);
    const auto area = menu->getScreenBounds();
    // The click goes through the menu's own window; the pointer stays where it clicked.
    tq_product::Product_Window::press(*entry, entry->getLocalBounds().getCentre());
    tq_test::pump_messages_until([] { return open_menu() == nullptr; }, 2000);
    return area;
}

/** Compares what the display shows of the frame where the menu was with the frame painted afresh
    there; answers the share of pixels that differ. */
double leftover_share(Started_Product& started, juce::Rectangle<int> menu_area)
{
    // The program's own repaints run on its message loop and at its display frames.
    tq_product::drain();
    auto& frame = started.frame();
    const auto area = frame.getLocalArea(nullptr, menu_area).getIntersection(frame.getLocalBounds());
    const auto screen = tq_product::screen_pixels(frame);
    if (!screen.isValid() || area.isEmpty())
        return 1.0;
    const auto shown = screen.getClippedImage(area);
    const auto fresh = frame.createComponentSnapshot(area, true, 1.0f);
    const double share = differing_share(shown.convertedToFormat(juce::Image::RGB),
                                         fresh.convertedToFormat(juce::Image::RGB), 24);
    if (share > 0.02)
    {
        tq_product::save_screen(frame, "menu leftover");
    }
    return share;
}
} // namespace

TEST(LegibleMenus, TheWindowUnderAClosedMenuShowsThePageAgain)
{
    NEEDS_DISPLAY();
    qvr_platform::ScriptedDialogs dialogs; // the name prompt of a store is answered with Cancel
    qvr_platform::ScopedDialogs scoped{dialogs};
    Started_Product started;

    // The presets bar's Store menu: its first item stores the patch in its own slot.
    auto* store = started.bar_button("Store");
    ASSERT_NE(store, nullptr);
    const auto store_menu = choose_and_note(started, *store, "Store: A000: Init P1");
    ASSERT_FALSE(store_menu.isEmpty()) << "the Store menu does not offer \"Store: A000: Init P1\"";
    EXPECT_LT(leftover_share(started, store_menu), 0.02) << "the Store menu's picture stays on the window";

    // The tuning page's table list, a plain list menu of its combo box.
    ASSERT_TRUE(started.open("Tuning"));
    juce::ComboBox* tables = nullptr;
    for (auto* c :
         tq_product::find_all(started.frame(), [](juce::Component& c)
                              { return dynamic_cast<juce::ComboBox*>(&c) != nullptr && c.isShowing(); }))
        if (dynamic_cast<juce::ComboBox*>(c)->getText().startsWith("1: "))
            tables = dynamic_cast<juce::ComboBox*>(c);
    ASSERT_NE(tables, nullptr) << "the tuning page shows its table list";
    // The arrow at its right opens the list (the text itself can be typed into).
    const auto arrow = juce::Point<int>(tables->getWidth() - 6, tables->getHeight() / 2);
    bool listed = false;
    for (int attempt = 0; attempt < 3 && !listed; ++attempt)
    {
        started.product().click(*tables, arrow);
        listed = tq_test::pump_messages_until([] { return menu_item("4: Init Table 4") != nullptr; }, 1500);
    }
    ASSERT_TRUE(listed) << "the table list offers table 4";
    auto* menu = open_menu();
    auto* entry = menu_item("4: Init Table 4");
    ASSERT_NE(entry, nullptr);
    tq_product::wait_until_menu_takes_clicks(*entry);
    const auto list_area = menu->getScreenBounds();
    tq_product::Product_Window::press(*entry, entry->getLocalBounds().getCentre());
    tq_test::pump_messages_until([] { return open_menu() == nullptr; }, 2000);
    EXPECT_EQ(tables->getText(), "4: Init Table 4");
    EXPECT_LT(leftover_share(started, list_area), 0.02) << "the table list's picture stays on the window";
}

// The display's note to draw an area again can reach the program while the program reads its
// display connection for something else (here the pointer's position, which an open menu asks for
// all the time): the note then waits in the client library's queue with no new bytes to wake the
// message loop. The window still draws the area, with no input of any kind: in a window nobody
// touches, and where a pop-up just closed.
TEST(LegibleMenus, AnAreaIsDrawnAgainWhenItsNoteWasReadAlongWithAReply)
{
    NEEDS_DISPLAY();
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped{dialogs};
    Started_Product started;
    auto& frame = started.frame();

    // What a window manager's late removal of a closed pop-up's frame leaves: a picture on the
    // window, and the display's note arriving after the program drew the area.
    auto expect_drawn_again = [&](juce::Rectangle<int> screen_area, const char* where)
    {
        const auto area = frame.getLocalArea(nullptr, screen_area).getIntersection(frame.getLocalBounds());
        ASSERT_TRUE(tq_product::scribble_and_expose(frame, area, juce::Colours::magenta)) << where;
        (void)juce::Desktop::getMousePosition(); // reads the connection up to the reply, the note with it
        // A bounded run of the loop with nothing else happening: any check in between (a picture
        // of the screen) would talk to the display and could wake the program in its place.
        tq_test::pump_messages_until([] { return false; }, 1000);
        EXPECT_LT(leftover_share(started, screen_area), 0.02)
            << where << ": the area keeps the picture left on it";
    };

    const auto middle = frame.getScreenBounds().withSizeKeepingCentre(300, 200);
    expect_drawn_again(middle, "the window untouched since it opened");

    auto* store = started.bar_button("Store");
    ASSERT_NE(store, nullptr);
    const auto store_menu = choose_and_note(started, *store, "Store: A000: Init P1");
    ASSERT_FALSE(store_menu.isEmpty()) << "the Store menu does not offer \"Store: A000: Init P1\"";
    ASSERT_LT(leftover_share(started, store_menu), 0.02);
    expect_drawn_again(store_menu, "where the Store menu was");
}
