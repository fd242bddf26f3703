// The presets bar's buttons in the standalone window as the product composes it: each opens what
// it offers (its menu, the help, the next or previous preset, the program's own file chooser) and
// what it opened goes again as a user closes it.
#include "StartedProduct.h"

#include "platform/Folders.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using tq_product::bar_button;
using tq_product::Product_Window;

namespace
{
/** The texts of the items of every pop-up menu on the screen. */
juce::StringArray open_menu_items(juce::Component*& menu_window)
{
    juce::StringArray items;
    menu_window = nullptr;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent(i); window != nullptr && window->isShowing())
            for (auto* item : window->getChildren())
                if (auto* handler = item->getAccessibilityHandler();
                    handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem)
                {
                    items.add(handler->getTitle());
                    menu_window = window;
                }
    return items;
}
} // namespace

// Named: the test files of this program are compiled together.
namespace chooser_checks
{
/** Fails the test for each row of `chooser` whose name does not read on its background on the
    screen (a row is painted a moment after it shows: the check waits for that). */
void expect_rows_readable(juce::Component& chooser, const juce::String& what)
{
    const auto rows = tq_product::chooser_rows(chooser);
    EXPECT_FALSE(rows.isEmpty()) << what << ": the chooser lists no file or folder";
    for (auto* row : rows)
    {
        juce::String why;
        tq_product::drain();
        tq_product::eventually([&] { return (why = tq_product::why_chooser_row_unreadable(*row)).isEmpty(); },
                               2000);
        EXPECT_TRUE(why.isEmpty()) << what << ": the row \"" << tq_product::chooser_row_name(*row)
                                   << "\" cannot be read: " << why;
        if (why.isNotEmpty())
            tq_product::save_screen(chooser, "unreadable rows " + what);
    }
}
} // namespace chooser_checks

/** The product started in a data folder of the test's own. */
class ProductBarButtons : public tq_product::Started_Product
{
};

TEST_F(ProductBarButtons, EveryMenuButtonOfThePresetsBarOpensItsMenuAndEscapeClosesIt)
{
    auto& product = launch();
    // A first start: the current slot is the patch store's first, "A000: Init P1"; the store has
    // four banks, A to D. The items of each menu's first level, top to bottom (separators are not
    // items; a sub-menu is the item that opens it).
    const juce::String slot = "A000: Init P1";
    const juce::StringArray banks{"Bank A", "Bank B", "Bank C", "Bank D"};
    auto with_banks = [&](juce::StringArray items)
    {
        items.addArray(banks);
        return items;
    };
    const std::pair<const char*, juce::StringArray> menus[] = {
        // Store: the current slot under the name offered, Rename, a sub-menu per bank, and the
        // user bank of the window's browser.
        {"Store",
         [&]
         {
             auto items = with_banks({"Store: " + slot, "Rename"});
             items.add("User");
             return items;
         }()},
        // Init and Fetch: the current slot, All, one entry per bank.
        {"Init", with_banks({slot, "All"})},
        {"Fetch", with_banks({slot, "All"})},
        // Upload: the current slot, a sub-menu "To Slot" of every slot, All, a sub-menu of target
        // banks per bank.
        {"Upload", with_banks({slot, "To Slot", "All"})},
        {"Load",
         {"Load Patch", "Load Sysex Patch", "Load Bank", "Load Sysex Bank", "Load Folder",
          "Load Sysex Folder"}},
        {"Save",
         {"Save Patch...", "Save Sysex Patch...", "Save Bank...", "Save Sysex Bank...", "Save Folder...",
          "Save Sysex Folder..."}},
    };
    for (const auto& [caption, expected] : menus)
    {
        SCOPED_TRACE(caption);
        auto* button = bar_button(product, caption);
        ASSERT_NE(button, nullptr) << "the presets bar shows it";
        ASSERT_EQ(tq_product::why_not_reachable(*button), "");
        product.click(*button);
        juce::Component* menu = nullptr;
        ASSERT_TRUE(
            tq_product::wait_for([&] { return !open_menu_items(menu).isEmpty(); }, "its menu to open"));
        EXPECT_EQ(open_menu_items(menu), expected);
        EXPECT_EQ(tq_product::why_not_reachable(*menu), "") << "the menu is on the screen";
        // The user's Escape closes it, and nothing else opened.
        ASSERT_NE(menu->getPeer(), nullptr);
        menu->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
        juce::Component* left = nullptr;
        EXPECT_TRUE(
            tq_product::wait_for([&] { return open_menu_items(left).isEmpty(); }, "the menu to close"))
            << "the menu stayed open";
        EXPECT_TRUE(product.frame().isShowing());
    }
}

TEST_F(ProductBarButtons, HelpShowsAndHidesTheHelpAndTheStepButtonsChooseTheNextAndPreviousPatch)
{
    auto& product = launch();
    auto* help = bar_button(product, "Help");
    ASSERT_NE(help, nullptr);
    // A first start shows the help; the button puts it away and brings it back.
    ASSERT_TRUE(help->getToggleState()) << "a first start shows the help";
    const auto with_help = tq_product::screen_pixels(product.frame());
    // What the display shows differs from the picture with the help in at least 1000 of the
    // pixels sampled every fourth row and column.
    auto differing_from = [&](const juce::Image& picture)
    {
        const auto now = tq_product::screen_pixels(product.frame());
        int differing = 0;
        if (!picture.isValid() || !now.isValid())
            return 0;
        for (int y = 0; y < juce::jmin(picture.getHeight(), now.getHeight()); y += 4)
            for (int x = 0; x < juce::jmin(picture.getWidth(), now.getWidth()); x += 4)
                differing += picture.getPixelAt(x, y) != now.getPixelAt(x, y) ? 1 : 0;
        return differing;
    };
    product.click(*help);
    EXPECT_FALSE(help->getToggleState());
    EXPECT_TRUE(tq_product::wait_for([&] { return differing_from(with_help) > 1000; },
                                     "the help to go from the screen"));
    const auto without_help = tq_product::screen_pixels(product.frame());
    product.click(*help);
    EXPECT_TRUE(help->getToggleState());
    EXPECT_TRUE(tq_product::wait_for([&] { return differing_from(without_help) > 1000; },
                                     "the help to come back on the screen"));
    product.click(*help);
    ASSERT_FALSE(help->getToggleState());

    // "+" and "-" step through the store: the name in the bar follows.
    auto* next = bar_button(product, "+");
    auto* previous = bar_button(product, "-");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    ASSERT_TRUE(tq_product::combo_shows(product, "A000: Init P1"));
    product.click(*next);
    EXPECT_TRUE(tq_product::wait_for([&] { return tq_product::combo_shows(product, "A001: Init P2"); },
                                     "the bar to show the next patch"));
    product.click(*previous);
    EXPECT_TRUE(tq_product::wait_for([&] { return tq_product::combo_shows(product, "A000: Init P1"); },
                                     "the bar to show the previous patch"));
}

// The presets bar's Load and Save open the program's own file chooser when the desktop offers
// none: every row of its list (a file, a folder, and the row the user selects, drawn in the
// list's highlight) shows its name so that it reads on the row's background, on the screen.
TEST_F(ProductBarButtons, TheFileChoosersOfLoadAndSaveListEveryRowReadably)
{
    using namespace chooser_checks;
    using tq_product::chooser_rows;
    using tq_product::file_chooser_window;
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP()
            << "the desktop offers a chooser of its own (zenity or kdialog), which the program shows instead";
    auto& product = launch_without_help();
    // A user's patches beside the program's own folder in Documents, where a first chooser opens.
    const auto documents = qvr_platform::Folders::documents();
    ASSERT_TRUE(documents.isDirectory()) << "the first start makes the Documents folder";
    ASSERT_TRUE(documents.getChildFile("Lead.xml").replaceWithText("<Lead/>"));
    ASSERT_TRUE(documents.getChildFile("My Patches").createDirectory());

    struct Door
    {
        const char* button;
        juce::StringArray path; ///< the menu items that open the chooser
    };
    // A chooser a failed step leaves open is cancelled, as the user closes it, before the product quits.
    struct Cancel_Left_Chooser
    {
        ~Cancel_Left_Chooser()
        {
            if (auto* left = file_chooser_window())
            {
                left->exitModalState(0);
                tq_product::eventually([] { return file_chooser_window() == nullptr; });
            }
        }
    } cancel_left_chooser;
    const Door doors[] = {
        {"Load", {"Load Patch"}},
        {"Save", {"Save Patch..."}},
        {"Load", {"Load Folder", "Bank A"}},
    };
    for (const auto& door : doors)
    {
        const auto what = juce::String(door.button) + " > " + door.path.joinIntoString(" > ");
        SCOPED_TRACE(what.toStdString());
        click_bar(door.button);
        choose_in_menu(door.path);
        ASSERT_TRUE(wait_for([] { return file_chooser_window() != nullptr; }, "a file chooser to show"));
        auto& chooser = *file_chooser_window();
        // The list shows the folder's rows once the folder has been read.
        ASSERT_TRUE(
            wait_for([&] { return chooser_rows(chooser).size() >= 2; }, "the chooser to list the folder"));
        expect_rows_readable(chooser, what);

        // The row the user clicks is drawn selected, in the list's highlight.
        auto* picked = chooser_rows(chooser).getFirst();
        const auto picked_name = tq_product::chooser_row_name(*picked);
        const auto unselected = tq_product::chooser_row_look(*picked).background;
        product.click(*picked);
        ASSERT_TRUE(wait_for([&] { return tq_product::chooser_row_look(*picked).background != unselected; },
                             "the clicked row \"" + picked_name + "\" to show selected"));
        SCOPED_TRACE(("selected row " + picked_name).toStdString());
        expect_rows_readable(chooser, what);

        auto* cancel = text_button("Cancel", &chooser);
        ASSERT_NE(cancel, nullptr) << "the chooser offers Cancel";
        product.click(*cancel);
        ASSERT_TRUE(wait_for([] { return file_chooser_window() == nullptr; }, "the chooser to close"));
    }
}
