// The Zurezu's multi in the standalone window as the product composes it: the side panel's browser
// lists the multis again when the user comes back to the multi from the single patch, and the
// status bar's mark and Store's alert follow the edits of the multi and of the single patch.
#include "DoorWalk.h"
#include "ProductWindow.h"

#include "browser/PresetBrowser.h"
#include "pages/UIComponent_Section.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "presets/Presets.h"
#include "doubles/ScriptedDialogs.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using tq_product::Product_Window;
using tq_product::wait_for;

#ifndef NEEDS_DISPLAY
#define NEEDS_DISPLAY()                                                                                      \
    if (std::getenv("DISPLAY") == nullptr)                                                                   \
    GTEST_SKIP() << "needs a display (scripts/test.sh runs this under Xvfb with a window manager)"
#endif

// Named apart: the test files of this program are compiled together.
namespace zurezu_multi
{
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

/** The showing labels reading `text` in the frame (the cells of an open grid). */
juce::Array<juce::Component*> cells_reading(Product_Window& product, const juce::String& text)
{
    return tq_product::find_all(product.frame(),
                                [&](juce::Component& c)
                                {
                                    auto* label = dynamic_cast<juce::Label*>(&c);
                                    return label != nullptr && c.isShowing() && label->getText() == text;
                                });
}

/** The user chooses the Zurezu in the settings panel's mode list (the restart notice is answered
    by the scripted dialogs): the next start is the Zurezu's. */
void choose_zurezu()
{
    Product_Window product;
    auto* settings = text_button(product, "Settings");
    ASSERT_NE(settings, nullptr);
    product.click(*settings);
    auto* panel = product.window().get_setup_component();
    ASSERT_NE(panel, nullptr);
    wait_for([&] { return panel->isShowing(); }, "the settings panel to show");
    const auto lists = tq_product::find_all(*panel,
                                            [](juce::Component& c)
                                            {
                                                auto* combo = dynamic_cast<juce::ComboBox*>(&c);
                                                return combo != nullptr && c.isShowing() && combo->getText() == "Vire";
                                            });
    ASSERT_EQ(lists.size(), 1) << "the settings panel shows the mode list";
    product.click(*lists.getFirst());
    wait_for([&] { return !cells_reading(product, "Zurezu").isEmpty(); }, "the mode list's grid to open");
    ASSERT_EQ(cells_reading(product, "Zurezu").size(), 1);
    product.click(*cells_reading(product, "Zurezu").getFirst());
}

/** Clicks the edit-mode button reading `caption` ("Multi" enters the multi, "Single" leaves it). */
void switch_mode(Product_Window& product, const juce::String& caption, const juce::String& then)
{
    auto* button = text_button(product, caption);
    ASSERT_NE(button, nullptr) << "the window shows \"" << caption << "\"";
    product.click(*button);
    wait_for([&] { return text_button(product, then) != nullptr; }, "\"" + caption + "\" to switch the mode");
}

/** The location the user picks in the browser's location list. */
void pick_location(Product_Window& product, qvr_gui::PresetBrowser& browser, const juce::String& location)
{
    product.click(browser.get_combo("Mode"));
    wait_for([&] { return !cells_reading(product, location).isEmpty(); }, "the location list to offer " + location);
    const auto cells = cells_reading(product, location);
    ASSERT_FALSE(cells.isEmpty());
    product.click(*cells.getLast());
    wait_for([&] { return browser.get_combo("Mode").getText() == location; }, "the location " + location);
}

/** The names the browser's left list shows (its non-empty rows). */
juce::StringArray listed(qvr_gui::PresetBrowser& browser)
{
    juce::StringArray names;
    for (const auto& row : browser.get_left_list().get_rows())
        if (row.trim().isNotEmpty())
            names.add(row);
    return names;
}
} // namespace zurezu_multi

// Multi -> Browse -> "Internal Single" -> Single -> Multi: the browser's list shows the multis of
// "Internal Multi" again, as it did before, without another location being chosen.
TEST(ProductZurezuMulti, TheBrowserListsTheMultisAgainAfterASingleInBetween)
{
    NEEDS_DISPLAY();
    using namespace zurezu_multi;
    tq_test::TempDataRoot data;
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped{dialogs};
    choose_zurezu();
    if (HasFatalFailure())
        return;

    Product_Window product;
    ASSERT_EQ(product.window().get_app()->get_app_state()->get_synth_name(), "Zurezu");
    if (auto* help = product.find_button("Help"); help != nullptr && help->getToggleState())
        product.click(*help);
    switch_mode(product, "Multi", "Single");
    auto* browse = tq_product::door_button(product, qvr_gui::door(qvr_gui::Door_Id::side_browse));
    ASSERT_NE(browse, nullptr);
    product.click(*browse);
    auto find_browser = [&]
    {
        const auto found = tq_product::find_all(product.frame(), [](juce::Component& c)
                                                { return c.isShowing() && dynamic_cast<qvr_gui::PresetBrowser*>(&c); });
        return found.isEmpty() ? nullptr : dynamic_cast<qvr_gui::PresetBrowser*>(found.getFirst());
    };
    wait_for([&] { return find_browser() != nullptr; }, "the browser to show");
    auto* browser = find_browser();
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->get_combo("Mode").getText(), "Internal Multi");
    const auto multis = listed(*browser);
    ASSERT_FALSE(multis.isEmpty()) << "the browser lists the multis";

    pick_location(product, *browser, "Internal Single");
    ASSERT_FALSE(listed(*browser).isEmpty());
    switch_mode(product, "Single", "Multi");
    switch_mode(product, "Multi", "Single");
    wait_for([&] { return browser->isShowing(); }, "the browser to show");
    EXPECT_EQ(browser->get_combo("Mode").getText(), "Internal Multi");
    EXPECT_EQ(listed(*browser), multis) << "the list shows the multis of the location shown";
    tq_product::save_screen(product.frame(), "zurezu multi browser after single");
}

namespace zurezu_multi
{
/** Turns the knob of parameter `path` by dragging it `pixels` upwards, as a user does. */
void turn(Product_Window& product, const juce::String& path, int pixels)
{
    auto* table = product.window().get_app()->get_parameters();
    ASSERT_NE(table, nullptr);
    auto* p = table->find(path);
    ASSERT_NE(p, nullptr) << path;
    auto* k = qvr_gui::get_labelled_slider(p->get_control());
    ASSERT_NE(k, nullptr) << path;
    ASSERT_EQ(tq_product::why_not_reachable(*k), "") << path;
    auto* peer = k->getPeer();
    ASSERT_NE(peer, nullptr);
    const auto centre = k->getLocalBounds().getCentre();
    const auto type = juce::MouseInputSource::InputSourceType::mouse;
    auto time = juce::Time::currentTimeMillis();
    auto at = [&](int dy) { return peer->globalToLocal(k->localPointToGlobal(centre.translated(0, -dy)).toFloat()); };
    juce::Desktop::setMousePosition(k->localPointToGlobal(centre));
    auto& held = juce::ModifierKeys::currentModifiers;
    held = juce::ModifierKeys();
    peer->handleMouseEvent(type, at(0), held, 0.0f, 0.0f, time);
    held = held.withFlags(juce::ModifierKeys::leftButtonModifier);
    peer->handleMouseEvent(type, at(0), held, 1.0f, 0.0f, time + 1);
    for (int step = 1; step <= 10; ++step)
        peer->handleMouseEvent(type, at(pixels * step / 10), held, 1.0f, 0.0f, time + 1 + 20 * step);
    held = held.withoutMouseButtons();
    peer->handleMouseEvent(type, at(pixels), held, 0.0f, 0.0f, time + 260);
    held = juce::ModifierKeys();
    tq_product::drain();
}

/** The value of parameter `path` in the window's table. */
int value_of(Product_Window& product, const juce::String& path)
{
    auto* p = product.window().get_app()->get_parameters()->find(path);
    return p != nullptr ? p->get_current_value() : -1;
}
} // namespace zurezu_multi

// The user edits part A of the multi and quits without storing: the next start brings the edit
// back in the multi, marked as an edit, as the single patch's edit buffer comes back.
TEST(ProductZurezuMulti, AnEditedMultiComesBackAfterARestart)
{
    NEEDS_DISPLAY();
    using namespace zurezu_multi;
    tq_test::TempDataRoot data;
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped{dialogs};
    choose_zurezu();
    if (HasFatalFailure())
        return;
    const juce::String path = "/t1/filter/res";
    int edited = -1, stored = -1;
    {
        Product_Window product;
        if (auto* help = product.find_button("Help"); help != nullptr && help->getToggleState())
            product.click(*help);
        switch_mode(product, "Multi", "Single");
        stored = value_of(product, path);
        turn(product, path, 40);
        edited = value_of(product, path);
        ASSERT_NE(edited, stored) << "the drag edited part A";
        tq_product::save_screen(product.frame(), "zurezu multi edited");
    }
    Product_Window product;
    if (auto* help = product.find_button("Help"); help != nullptr && help->getToggleState())
        product.click(*help);
    if (text_button(product, "Multi") != nullptr)
        switch_mode(product, "Multi", "Single");
    tq_product::save_screen(product.frame(), "zurezu multi after restart");
    EXPECT_EQ(value_of(product, path), edited) << "the multi's edit came back (stored value " << stored << ")";
    auto* p = product.window().get_app()->get_parameters()->find(path);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->is_dirty()) << "the knob is still marked as an edit of the multi";
}

namespace zurezu_multi
{
/** What the status bar's name field shows (the patch's name and its edited mark " *"). */
juce::String status_name(Product_Window& product)
{
    auto* bar = product.window().get_status_bar();
    if (bar == nullptr)
        return "<no status bar>";
    const auto found = tq_product::find_all(
        *bar, [](juce::Component& c)
        { return c.isShowing() && c.getName() == "Name" && dynamic_cast<juce::Label*>(&c) != nullptr; });
    return found.isEmpty() ? juce::String("<no name field>")
                           : dynamic_cast<juce::Label*>(found.getFirst())->getText();
}

/** Whether the status bar's mark and Store's alert (its dark red, read from the display) are
    on: "marked, Store red", "unmarked, Store grey", or a mix when they disagree. */
juce::String mark_and_alert(Product_Window& product)
{
    auto* store = tq_product::bar_button(product, "Store");
    int red = 0;
    if (store != nullptr)
    {
        const auto image = tq_product::screen_pixels(*store);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt(x, y);
                red += p.getRed() > 100 && p.getGreen() < 50 && p.getBlue() < 50 ? 1 : 0;
            }
    }
    const bool marked = status_name(product).endsWith(" *");
    return juce::String(marked ? "marked" : "unmarked") + ", Store " + (red > 20 ? "red" : "grey");
}

/** mark_and_alert once the window has shown the state (the status bar and Store's alert follow
    the current patch a moment later). */
juce::String shown_mark_and_alert(Product_Window& product, const juce::String& expected)
{
    tq_product::eventually([&] { return mark_and_alert(product) == expected; }, 1500);
    return mark_and_alert(product);
}
} // namespace zurezu_multi

// The status bar's "*" and Store's red tell one edited state of whatever the window edits: the
// single patch edited, a fresh multi, the multi edited, the single patch in between (its own edit
// still marked) and the edited multi again.
TEST(ProductZurezuMulti, TheMarkAndStoresAlertFollowTheEditedMultiAcrossASingleInBetween)
{
    NEEDS_DISPLAY();
    using namespace zurezu_multi;
    tq_test::TempDataRoot data;
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped{dialogs};
    choose_zurezu();
    if (HasFatalFailure())
        return;
    const juce::String path = "/t1/filter/res";
    Product_Window product;
    if (auto* help = product.find_button("Help"); help != nullptr && help->getToggleState())
        product.click(*help);
    EXPECT_EQ(shown_mark_and_alert(product, "unmarked, Store grey"), "unmarked, Store grey") << "a fresh single";
    const int single_stored = value_of(product, "/filter/res");
    turn(product, "/filter/res", 40);
    ASSERT_NE(value_of(product, "/filter/res"), single_stored) << "the drag edited the single patch";
    EXPECT_EQ(shown_mark_and_alert(product, "marked, Store red"), "marked, Store red") << "the single edited";
    switch_mode(product, "Multi", "Single");
    EXPECT_EQ(shown_mark_and_alert(product, "unmarked, Store grey"), "unmarked, Store grey") << "a fresh multi";

    const int stored = value_of(product, path);
    turn(product, path, 40);
    const int edited = value_of(product, path);
    ASSERT_NE(edited, stored) << "the drag edited part A";
    EXPECT_EQ(shown_mark_and_alert(product, "marked, Store red"), "marked, Store red") << "the multi edited";

    switch_mode(product, "Single", "Multi");
    EXPECT_EQ(shown_mark_and_alert(product, "marked, Store red"), "marked, Store red")
        << "the single patch's edit is still marked";

    switch_mode(product, "Multi", "Single");
    tq_product::save_screen(product.frame(), "zurezu multi edited again");
    EXPECT_EQ(value_of(product, path), edited) << "the multi's edit is still there";
    EXPECT_EQ(shown_mark_and_alert(product, "marked, Store red"), "marked, Store red")
        << "the edited multi is marked, in the status bar and on Store alike";
}

// The same after a restart: the edited multi comes back in the edit buffer while the window starts
// with the single patch; going to the multi shows it marked, in the status bar and on Store.
TEST(ProductZurezuMulti, TheMarkAndStoresAlertFollowAnEditedMultiKeptOverARestart)
{
    NEEDS_DISPLAY();
    using namespace zurezu_multi;
    tq_test::TempDataRoot data;
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped{dialogs};
    choose_zurezu();
    if (HasFatalFailure())
        return;
    const juce::String path = "/t1/filter/res";
    int edited = -1;
    {
        Product_Window product;
        if (auto* help = product.find_button("Help"); help != nullptr && help->getToggleState())
            product.click(*help);
        switch_mode(product, "Multi", "Single");
        const int stored = value_of(product, path);
        turn(product, path, 40);
        edited = value_of(product, path);
        ASSERT_NE(edited, stored) << "the drag edited part A";
        switch_mode(product, "Single", "Multi");
    }
    Product_Window product;
    if (auto* help = product.find_button("Help"); help != nullptr && help->getToggleState())
        product.click(*help);
    ASSERT_NE(text_button(product, "Multi"), nullptr) << "the restart shows the single patch";
    EXPECT_EQ(shown_mark_and_alert(product, "unmarked, Store grey"), "unmarked, Store grey")
        << "the single patch is not edited";
    switch_mode(product, "Multi", "Single");
    tq_product::save_screen(product.frame(), "zurezu multi edited after restart");
    EXPECT_EQ(value_of(product, path), edited) << "the multi's edit came back";
    EXPECT_EQ(shown_mark_and_alert(product, "marked, Store red"), "marked, Store red")
        << "the edited multi is marked, in the status bar and on Store alike";
}
