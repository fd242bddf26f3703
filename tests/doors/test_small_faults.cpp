// Small things a user reads in the standalone window as the product composes it: the tuning bar's
// Upload menu, the randomiser's "Max Preset" box, the letters of a name typed into a prompt and
// the message of an empty scale file.
#include "DoorWalk.h"
#include "StartedProduct.h"
#include "TableBarParts.h"

#include "perform/RandControls.h"
#include "doubles/ScriptedDialogs.h"
#include "tuning/gui/TuningEditors.h"
#include "tuning/gui/TuningTableBar.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using tq_product::Product_Window;
using tq_product::wait_for;

// Named apart: the test files of this program are compiled together.
namespace small_faults
{
/** The product started in a data folder of the test's own. */
class ProductSmallFaults : public tq_product::Started_Product
{
};

/** The items of the first level of the pop-up menu open now (accessible titles, top to bottom),
    and its window; empty when no menu is open. */
juce::StringArray open_menu_items(juce::Component*& menu_window)
{
    juce::StringArray items;
    menu_window = nullptr;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window != nullptr && window->isShowing() && menu_window == nullptr)
            for (auto* item : window->getChildren())
                if (auto* handler = item->getAccessibilityHandler();
                    handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem)
                {
                    items.add(handler->getTitle());
                    menu_window = window;
                }
    return items;
}

/** Clicks `button` until its menu is open (the window manager may close a menu that opens as it
    moves the focus: the user clicks again); answers the menu's items. */
juce::StringArray open_menu_of(Product_Window& product, juce::Component& button, juce::Component*& menu)
{
    for (int attempt = 0; attempt < 3 && open_menu_items(menu).isEmpty(); ++attempt)
    {
        product.click(button);
        tq_test::pump_messages_until([&] { return !open_menu_items(menu).isEmpty(); }, 1000);
    }
    return open_menu_items(menu);
}

/** Closes the menu open now with Escape. */
void close_menu(juce::Component* menu)
{
    if (menu == nullptr || menu->getPeer() == nullptr)
        return;
    menu->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    juce::Component* left = nullptr;
    wait_for([&] { return open_menu_items(left).isEmpty(); }, "the menu to close");
}

/** The rows of `image` holding ink: pixels far (in any channel) from the colour at `background`. */
juce::Range<int> ink_rows(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    int first = -1, last = -1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            const int apart = std::abs(p.getRed() - background.getRed()) +
                              std::abs(p.getGreen() - background.getGreen()) +
                              std::abs(p.getBlue() - background.getBlue());
            if (apart > 200)
            {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    return first < 0 ? juce::Range<int>() : juce::Range<int>(first, last + 1);
}
} // namespace small_faults

using small_faults::ProductSmallFaults;

// The tuning bar's Upload menu names the current table once: the entry that uploads into it; the
// sub-menu beside it that uploads into another table is not titled like it.
TEST_F(ProductSmallFaults, TheTuningUploadMenuNamesTheCurrentTableOnce)
{
    using namespace small_faults;
    auto& product = launch();
    auto* bar = open_view<qvr_gui::TuningTableBar>("Tuning");
    ASSERT_NE(bar, nullptr);
    const auto current = tq_test::table_box_of(*bar).getText();
    auto* upload = text_button("Upload", bar);
    ASSERT_NE(upload, nullptr) << "the tuning bar shows \"Upload\"";
    juce::Component* menu = nullptr;
    const auto items = open_menu_of(product, *upload, menu);
    ASSERT_FALSE(items.isEmpty()) << "Upload opens its menu";
    int named = 0;
    for (const auto& item : items)
        named += item == current ? 1 : 0;
    EXPECT_EQ(named, 1) << "\"" << current << "\" in " << items.joinIntoString(" | ");
    juce::StringArray unique(items);
    unique.removeDuplicates(false);
    EXPECT_EQ(unique, items) << "every entry of the menu reads differently";
    close_menu(menu);
}

// "Max Preset" of the randomiser's Combi mode counts presets: its box shows a whole number.
TEST_F(ProductSmallFaults, TheMaxPresetBoxShowsAWholeNumberOfPresets)
{
    using namespace small_faults;
    auto& product = launch_without_help();
    auto* door = tq_product::door_button(product, qvr_gui::door(qvr_gui::Door_Id::side_randomise_and_morph));
    ASSERT_NE(door, nullptr);
    product.click(*door);
    wait_for([&] { return first_showing<qvr_gui::RandControls>() != nullptr; }, "the randomiser to show");
    auto* rand = first_showing<qvr_gui::RandControls>();
    ASSERT_NE(rand, nullptr);
    // The user picks "Combi" in the mode list's grid.
    product.click(rand->type_box);
    auto combi_cells = [&]
    {
        return tq_product::find_all(product.frame(),
                                    [](juce::Component& c)
                                    {
                                        auto* label = dynamic_cast<juce::Label*>(&c);
                                        return label != nullptr && c.isShowing() && label->getText() == "Combi";
                                    });
    };
    wait_for([&] { return !combi_cells().isEmpty(); }, "the mode list's grid to open");
    ASSERT_FALSE(combi_cells().isEmpty());
    product.click(*combi_cells().getFirst());
    auto& max_preset = rand->max_preset_slider;
    wait_for([&] { return max_preset.isShowing(); }, "\"Max Preset\" to show");
    const auto boxes = tq_product::find_all(max_preset,
                                            [](juce::Component& c)
                                            { return dynamic_cast<juce::Label*>(&c) != nullptr && c.isShowing(); });
    ASSERT_EQ(boxes.size(), 1) << "the slider shows its value box";
    const auto shown = dynamic_cast<juce::Label*>(boxes.getFirst())->getText();
    const int presets = (int)max_preset.getMaximum();
    EXPECT_GE(presets, 128) << "every preset of the store";
    EXPECT_EQ(shown, juce::String(presets)) << "the box reads a whole number";
    auto* label = dynamic_cast<juce::Label*>(boxes.getFirst());
    const auto font = label->getLookAndFeel().getLabelFont(*label);
    EXPECT_LE(font.getStringWidthFloat(shown), (float)label->getWidth()) << "the box has room for it";
}

// A name with descenders typed into the Rename prompt shows whole: the field's ink ends above its
// bottom edge (a field too short for its font cuts "j", "g", "y", "p" and "_" off).
TEST_F(ProductSmallFaults, ANameTypedIntoThePromptShowsItsDescenders)
{
    using namespace small_faults;
    install_dialogs<qvr_platform::JuceDialogs>();
    launch_without_help();
    auto* store = text_button("Store");
    ASSERT_NE(store, nullptr);
    tq_product::user_click(*store);
    tq_test::pump_messages_until([] { return tq_product::menu_item("Rename") != nullptr; }, 3000);
    auto* rename = tq_product::menu_item("Rename");
    ASSERT_NE(rename, nullptr) << "Store offers \"Rename\"";
    tq_product::user_click(*rename);
    ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() != nullptr; }, 3000));
    auto* prompt = tq_test::modal_alert();
    wait_for([&] { return prompt->getPeer() != nullptr && prompt->hasKeyboardFocus(true); },
             "the prompt to take the keys");
    const auto fields = tq_product::find_all(*prompt, [](juce::Component& c)
                                             { return dynamic_cast<juce::TextEditor*>(&c) != nullptr; });
    ASSERT_EQ(fields.size(), 1);
    auto& field = *dynamic_cast<juce::TextEditor*>(fields.getFirst());
    // Only letters with descenders, after the name offered is cleared.
    for (int i = field.getTotalNumChars(); i > 0; --i)
        tq_product::user_key("BackSpace");
    tq_product::user_type("jgyp");
    ASSERT_EQ(field.getText(), "jgyp");
    field.setCaretVisible(false);
    tq_product::drain();
    const auto pixels = tq_product::screen_pixels(field);
    ASSERT_TRUE(pixels.isValid());
    const auto background = field.findColour(juce::TextEditor::backgroundColourId);
    // Inside the field's outline; the caret is hidden.
    const auto inside = pixels.getBounds().reduced(2);
    const auto ink = ink_rows(pixels, inside, background);
    ASSERT_FALSE(ink.isEmpty()) << "the field shows the name";
    tq_product::save_screen(*prompt, "rename prompt descenders");
    EXPECT_LT(ink.getEnd(), inside.getBottom())
        << "the letters reach the field's edge (rows " << ink.getStart() << " to " << ink.getEnd() << " of "
        << pixels.getHeight() << "): their descenders are cut off";
    tq_product::user_key("Escape");
    tq_test::pump_messages_until([] { return tq_test::modal_alert() == nullptr; }, 3000);
}

// A ".scl" file with nothing in it, loaded as a table, is told as holding no scale, not as a
// count of -1 pitches.
TEST_F(ProductSmallFaults, AnEmptyScaleFileIsToldAsHoldingNoScale)
{
    using namespace small_faults;
    const auto file = data_root().getChildFile("empty.scl");
    ASSERT_TRUE(file.replaceWithText(""));
    auto& dialogs = install_dialogs<qvr_platform::ScriptedDialogs>();
    auto& product = launch();
    auto* bar = open_view<qvr_gui::TuningTableBar>("Tuning");
    ASSERT_NE(bar, nullptr);
    auto* load = text_button("Load", bar);
    ASSERT_NE(load, nullptr) << "the tuning bar shows \"Load\"";
    juce::Component* menu = nullptr;
    const auto items = open_menu_of(product, *load, menu);
    ASSERT_TRUE(items.contains("Load Table...")) << items.joinIntoString(" | ");
    dialogs.queue_files({file});
    const auto before = dialogs.count();
    product.click(*tq_product::menu_item("Load Table..."));
    wait_for([&] { return dialogs.count() >= before + 2; }, "the chooser and a message");
    const auto records = dialogs.get_records();
    ASSERT_FALSE(records.empty());
    const auto& told = records.back();
    EXPECT_EQ(told.kind, qvr_platform::ScriptedDialogs::Kind::message);
    EXPECT_TRUE(told.message.contains("empty.scl")) << told.message;
    EXPECT_TRUE(told.message.contains("no pitch count")) << told.message;
    EXPECT_FALSE(told.message.contains("-1")) << told.message;
}
