// The D-Ozaras in the standalone window as a user works with them: a destination chosen in the
// destination chooser's menu is the parameter the D-Ozara moves, after another patch was picked
// and back, and after a restart; picking a patch leaves it as it was stored; the performance
// view's D-Ozara sliders move the D-Ozaras; the D-Ozara door's second form shows one D-Ozara at a
// time with "Mixer" and the D-Ozara selector.
#include "StartedProduct.h"

#include "midi/MIDIProcessor.h"
#include "midi/VMacro.h"
#include "modulation/VMacros.h"
#include "pages/LabeledControl.h"
#include "pages/UIComponent_Section.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "perform/PerformanceView.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

#include <cmath>

using tq_product::bar_button;
using tq_product::combo_shows;
using tq_product::eventually;
using tq_product::label_shows;
using tq_product::menu_item;
using tq_product::Product_Window;
using tq_product::wait_for;

namespace
{
/** The product started in a data folder of the test's own. */
class ProductDOzara : public tq_product::Started_Product
{
};

/** The value a D-Ozara slot gives its destination at `position`: start + (end - start) x (depth /
    127) x (position / 127), computed in double precision and truncated toward zero. */
int slot_value(int start, int end, int depth, int position)
{
    return (int)std::trunc((double)start +
                           (double)(end - start) * ((double)depth / 127.0) * ((double)position / 127.0));
}

/** Renames a D-Ozara as the user does: a click on its name, the text typed, Return. */
void rename_dozara(Product_Window& product, juce::Label& name, const juce::String& text)
{
    product.click(name);
    auto* editor = name.getCurrentTextEditor();
    ASSERT_NE(editor, nullptr) << "a click edits the name";
    auto* peer = editor->getPeer();
    ASSERT_NE(peer, nullptr);
    peer->handleKeyPress(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 'a'));
    for (const auto c : text)
        peer->handleKeyPress(juce::KeyPress((int)c, {}, c));
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(eventually([&] { return name.getText() == text; })) << name.getText();
}

/** Clicks the menu item `text` once it shows (a menu takes a click once it has been open a
    moment). */
void choose_menu_item(Product_Window& product, const juce::String& text)
{
    const auto offered = []
    {
        juce::StringArray items;
        for (auto* menu : tq_product::menu_windows())
            for (auto* item : menu->getChildren())
                if (auto* handler = item->getAccessibilityHandler();
                    handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem)
                    items.add(handler->getTitle());
        return items.joinIntoString(" | ");
    };
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return menu_item(text) != nullptr; }, 3000))
        << "the menu offers \"" << text << "\", not only " << offered();
    product.click(*menu_item(text));
}

/** The window's D-Ozara panel after a click on its door (the door's first form). */
qvr_gui::VMacros* open_dozara_view(Product_Window& product)
{
    if (auto* help = bar_button(product, "Help"); help != nullptr && help->getToggleState())
        product.click(*help);
    auto* door = product.find_button("D-Ozara");
    EXPECT_NE(door, nullptr);
    if (door == nullptr)
        return nullptr;
    product.click(*door);
    auto* panel = dynamic_cast<qvr_gui::VMacros*>(product.window().get_place_page("VMacros"));
    EXPECT_NE(panel, nullptr);
    if (panel == nullptr)
        return nullptr;
    EXPECT_TRUE(eventually([&] { return panel->isShowing(); }));
    EXPECT_EQ(tq_product::why_not_reachable(*panel), "");
    return panel;
}

/** The D-Ozara panel after a second click on its door (given back in `door`, which then names
    "D-Ozara Tabs") has turned it to one D-Ozara at a time; null (with a failure) when the door is
    missing or did not turn. */
qvr_gui::VMacros* open_dozara_tabs(Product_Window& product, juce::Button*& door)
{
    auto* panel = open_dozara_view(product);
    door = product.find_button("D-Ozara");
    if (panel == nullptr || door == nullptr)
        return nullptr;
    product.click(*door);
    const bool turned = eventually([&] { return door->getButtonText() == "D-Ozara Tabs"; });
    EXPECT_TRUE(turned) << "the door names \"" << door->getButtonText() << "\"";
    return turned ? panel : nullptr;
}

/** The destination chooser of slot `slot` of D-Ozara `macro`. */
juce::ComboBox& chooser(qvr_gui::VMacros& panel, int macro, int slot)
{
    auto* control =
        dynamic_cast<qvr_gui::LabelMultiCombo*>(panel.macro(macro).tab(slot).controls[0]->as_component());
    return control->combo;
}

/** The position slider of D-Ozara `macro`. */
juce::Slider& position_slider(qvr_gui::VMacros& panel, int macro)
{
    return dynamic_cast<qvr_gui::LabelSlider&>(*panel.macro(macro).controls[0]->as_component()).slider;
}

/** A click of the display's pointer on a horizontal slider at `fraction` of its track: the
    position goes there. */
void click_slider(juce::Slider& slider, float fraction)
{
    const auto track = slider.getLocalBounds();
    const juce::Point<int> at(track.getX() + juce::roundToInt((float)track.getWidth() * fraction),
                              track.getCentreY());
    ASSERT_EQ(tq_product::why_not_reachable_at(slider, at), "");
    ASSERT_TRUE(tq_product::user_click(slider, {}, at)) << "the display takes no pointer input (XTest)";
}

struct Table_View
{
    explicit Table_View(Product_Window& product) : table(*product.window().get_app()->get_parameters()) {}
    int value(const juce::String& path) const
    {
        auto* p = table.find(path);
        EXPECT_NE(p, nullptr) << path;
        return p != nullptr ? p->get_current_value() : qvr_midi::unset_value;
    }
    qvr_midi::Parameters& table;
};

/** The start (1), end (2) or depth (3) knob of slot `slot` of D-Ozara `macro`. */
juce::Slider& slot_knob(qvr_gui::VMacros& panel, int macro, int slot, int control)
{
    return dynamic_cast<qvr_gui::LabelSlider&>(
               *panel.macro(macro).tab(slot).controls[(size_t)control]->as_component())
        .slider;
}

/** Chooses D-Ozara `number`'s entry in the selector of the D-Ozara shown alone. */
void select_dozara(Product_Window& product, qvr_gui::VMacros& panel, int number)
{
    auto* shown = [&]() -> qvr_gui::VMacro*
    {
        for (int i = 0; i < 8; ++i)
            if (panel.macro(i).isShowing())
                return &panel.macro(i);
        return nullptr;
    }();
    ASSERT_NE(shown, nullptr);
    auto* selector = shown->header_combo.get();
    ASSERT_NE(selector, nullptr);
    ASSERT_EQ(tq_product::why_not_reachable(*selector), "");
    product.click(*selector);
    auto& grid = selector->popup;
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return grid.isShowing(); }, 3000))
        << "the selector's grid opens";
    ASSERT_TRUE(wait_for([&] { return grid.get_cell_count() >= 8; }, "the grid to show its cells"));
    auto* cell = grid.get_cell(number - 1);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->getText(), juce::String(number));
    ASSERT_EQ(tq_product::why_not_reachable(*cell), "");
    product.click(*cell);
    ASSERT_TRUE(eventually([&] { return panel.macro(number - 1).isShowing(); })) << number;
}
} // namespace

TEST_F(ProductDOzara, ADOzaraMovesTheParameterItsChooserShowsAfterAPickAndAfterARestart)
{
    // "Osc1 Coarse" spans -128 .. 127: a new destination starts at its minimum and ends at its
    // maximum, with full depth.
    const int start = -128, end = 127, depth = 127;
    int custom_8 = 0;
    {
        auto& product = launch();
        Table_View t(product);
        custom_8 = t.value("/custom/8");
        auto* panel = open_dozara_view(product);
        ASSERT_NE(panel, nullptr);

        // D-Ozara 1, slot A: the chooser's menu, by section, chooses "Oscillator 1" > "Coarse".
        auto& dest = chooser(*panel, 0, 0);
        ASSERT_EQ(dest.getText(), "None");
        product.click(dest);
        choose_menu_item(product, "Oscillator");
        choose_menu_item(product, "Oscillator 1");
        choose_menu_item(product, "Coarse");
        EXPECT_TRUE(eventually([&] { return dest.getText() == "Osc1 Coarse"; })) << dest.getText();

        // The D-Ozara moved to three quarters: Osc1 Coarse follows. Stored in A000.
        click_slider(position_slider(*panel, 0), 0.75f);
        const int p = t.value("/vm1/pos");
        EXPECT_GT(p, 80);
        EXPECT_EQ(t.value("/osc1/coarse"), slot_value(start, end, depth, p));
        EXPECT_EQ(t.value("/custom/8"), custom_8);
        product.click(*bar_button(product, "Store"));
        choose_menu_item(product, "Store: A000: Init P1");
        wait_for([] { return menu_item("Store: A000: Init P1") == nullptr; }, "the Store menu to close");

        // "+": A001 as it was stored, no destination, nothing edited.
        product.click(*bar_button(product, "+"));
        ASSERT_TRUE(eventually([&] { return combo_shows(product, "A001: Init P2"); })) << "nothing asked";
        EXPECT_TRUE(label_shows(product, "Init P2")) << "picking a patch does not edit it";
        EXPECT_EQ(dest.getText(), "None");
        EXPECT_EQ(t.value("/osc1/coarse"), 0) << "A001's own value";

        // "-": A000 again; the D-Ozara moves what its chooser shows.
        product.click(*bar_button(product, "-"));
        ASSERT_TRUE(eventually([&] { return combo_shows(product, "A000: Init P1"); })) << "nothing asked";
        EXPECT_TRUE(label_shows(product, "Init P1")) << "picking a patch does not edit it";
        EXPECT_EQ(dest.getText(), "Osc1 Coarse");
        EXPECT_EQ(t.value("/osc1/coarse"), slot_value(start, end, depth, p)) << "as stored";
        click_slider(position_slider(*panel, 0), 0.25f);
        const int q = t.value("/vm1/pos");
        EXPECT_LT(q, 45);
        EXPECT_EQ(t.value("/osc1/coarse"), slot_value(start, end, depth, q));
        EXPECT_EQ(t.value("/custom/8"), custom_8);
    }

    // A restart: the patch of the last session, its chooser and its D-Ozara agree.
    auto& product = launch();
    Table_View t(product);
    auto* panel = open_dozara_view(product);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(chooser(*panel, 0, 0).getText(), "Osc1 Coarse");
    click_slider(position_slider(*panel, 0), 0.5f);
    const int r = t.value("/vm1/pos");
    EXPECT_GT(r, 45);
    EXPECT_LT(r, 80);
    EXPECT_EQ(t.value("/osc1/coarse"), slot_value(start, end, depth, r));
    EXPECT_EQ(t.value("/custom/8"), custom_8);
}

TEST_F(ProductDOzara, ThePerformViewsDOzaraSliderMovesItsDOzara)
{
    auto& product = launch();
    Table_View t(product);
    auto* panel = open_dozara_view(product);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(t.value("/vm2/pos"), 0);

    // The settings panel's "Perform" offers the performance view.
    tick_perform();
    click_view("Perform");
    wait_for([&] { return product.find_named("D-Ozara2") != nullptr; }, "the performance view to show");

    // D-Ozara 2's slider, a quarter from its top: D-Ozara 2 goes there.
    auto* slider = dynamic_cast<juce::Slider*>(product.find_named("D-Ozara2"));
    ASSERT_NE(slider, nullptr) << "the view shows the D-Ozara sliders";
    ASSERT_EQ(tq_product::why_not_reachable(*slider), "");
    product.click(*slider, juce::Point<int>(slider->getWidth() / 2, slider->getHeight() / 4));
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return t.value("/vm2/pos") > 80; }, 2000))
        << "the D-Ozara's position follows its slider: " << t.value("/vm2/pos");
    const int p = t.value("/vm2/pos");
    EXPECT_LT(p, 110);
    EXPECT_EQ(product.window().get_app()->get_midi_processor()->get_vmacro(1)->position, p)
        << "the D-Ozara applied the position";
    EXPECT_EQ((int)position_slider(*panel, 1).getValue(), p) << "the D-Ozara panel's slider shows it too";
    EXPECT_EQ(t.value("/vm1/pos"), 0) << "only D-Ozara 2 moved";
}

TEST_F(ProductDOzara, TheDoorsSecondFormShowsOneDOzaraAtATimeWithMixerAndTheDOzaraSelector)
{
    auto& product = launch();
    auto* panel = open_dozara_view(product);
    ASSERT_NE(panel, nullptr);
    auto* door = product.find_button("D-Ozara");
    ASSERT_NE(door, nullptr);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(panel->macro(i).isShowing()) << "all eight";

    // A second click: one D-Ozara over the whole panel, its header leading with "Mixer".
    product.click(*door);
    ASSERT_TRUE(eventually([&] { return door->getButtonText() == "D-Ozara Tabs"; }));
    tq_product::save_screen(product.frame(), "view dozara tabs");
    auto& first = panel->macro(0);
    EXPECT_TRUE(first.isShowing());
    EXPECT_EQ(first.getBounds(), panel->getLocalBounds());
    for (int i = 1; i < 8; ++i)
        EXPECT_FALSE(panel->macro(i).isShowing()) << i;
    auto header_button = [&](qvr_gui::VMacro& macro, const juce::String& text) -> juce::Button*
    {
        const auto found =
            tq_product::find_all(macro,
                                 [&](juce::Component& c)
                                 {
                                     auto* b = dynamic_cast<juce::Button*>(&c);
                                     return b != nullptr && c.isShowing() && b->getButtonText() == text;
                                 });
        return found.isEmpty() ? nullptr : dynamic_cast<juce::Button*>(found.getFirst());
    };
    for (const char* page : {"Mixer", "A", "B", "C", "D"})
    {
        auto* b = header_button(first, page);
        ASSERT_NE(b, nullptr) << page;
        EXPECT_EQ(tq_product::why_not_reachable(*b), "") << page;
    }
    EXPECT_GT(tq_product::colours_in(tq_product::screen_pixels(first)), 1);

    // The selector in the header chooses D-Ozara 5; its page "B" shows its slot B.
    ASSERT_NE(first.header_combo, nullptr);
    EXPECT_EQ(first.header_combo->getText(), "1");
    ASSERT_NO_FATAL_FAILURE(select_dozara(product, *panel, 5));
    auto& fifth = panel->macro(4);
    EXPECT_FALSE(first.isShowing());
    EXPECT_EQ(fifth.getBounds(), panel->getLocalBounds());
    auto* b = header_button(fifth, "B");
    ASSERT_NE(b, nullptr);
    product.click(*b);
    EXPECT_TRUE(eventually([&] { return fifth.tab(1).isShowing(); }));
    EXPECT_FALSE(fifth.tab(0).isShowing());

    // A third click: all eight again.
    product.click(*door);
    EXPECT_TRUE(eventually([&] { return door->getButtonText() == "D-Ozara"; }));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(panel->macro(i).isShowing()) << i;
}

TEST_F(ProductDOzara, TheDOzarasShowTheNamesOfThePatchPicked)
{
    auto& product = launch();
    auto* panel = open_dozara_view(product);
    ASSERT_NE(panel, nullptr);
    auto& name = panel->macro(0).name_label;
    EXPECT_EQ(name.getText(), "[D-Ozara 1]") << "no destination, no name of the user's";
    product.click(chooser(*panel, 0, 0));
    choose_menu_item(product, "Oscillator");
    choose_menu_item(product, "Oscillator 1");
    choose_menu_item(product, "Coarse");
    EXPECT_TRUE(eventually([&] { return name.getText() == "Osc1 Coarse"; }))
        << "one destination: its name, not " << name.getText();

    // The user names D-Ozara 1 "Wobble" (a click opens the name for typing) and stores A000.
    rename_dozara(product, name, "Wobble");
    product.click(*bar_button(product, "Store"));
    choose_menu_item(product, "Store: A000: Init P1");
    wait_for([] { return menu_item("Store: A000: Init P1") == nullptr; }, "the Store menu to close");

    // A001 has no name for it; A000 has.
    product.click(*bar_button(product, "+"));
    ASSERT_TRUE(eventually([&] { return combo_shows(product, "A001: Init P2"); }));
    EXPECT_EQ(name.getText(), "[D-Ozara 1]");
    product.click(*bar_button(product, "-"));
    ASSERT_TRUE(eventually([&] { return combo_shows(product, "A000: Init P1"); }));
    EXPECT_EQ(name.getText(), "Wobble");
    EXPECT_TRUE(eventually([&] { return label_shows(product, "Init P1"); })) << "as stored, unmarked";

    // A rename alone edits the stored patch (a pick would drop it unasked otherwise); the name it
    // was stored with makes it the stored patch again.
    rename_dozara(product, name, "Wobble Deep");
    EXPECT_TRUE(eventually([&] { return label_shows(product, "Init P1 *"); })) << "renamed, the patch is edited";
    rename_dozara(product, name, "Wobble");
    EXPECT_TRUE(eventually([&] { return label_shows(product, "Init P1"); })) << "the stored name again";
}

// A D-Ozara may drive a D-Ozara's position, also its own (the chooser offers "Vm2 Pos" to
// D-Ozara 2). Aimed at itself, a slot whose end falls below its start maps the position onto
// another one and back: the D-Ozara takes the value its slot gives once and stands there.
// The test picks the destination as soon as the window shows, often within the first second
// after the start: the pick must reach the slot then too (the chooser showing "Vm2 Pos" while the
// slot's destination stayed None was a fault of its own). The knobs are turned with the display's
// pointer.
TEST_F(ProductDOzara, ADOzaraAimedAtItsOwnPositionStandsWhereItsSlotPutsIt)
{
    auto& product = launch();
    Table_View t(product);
    auto* panel = open_dozara_view(product);
    ASSERT_NE(panel, nullptr);

    auto& dest = chooser(*panel, 1, 0);
    product.click(dest);
    choose_menu_item(product, "D-Ozara 2");
    choose_menu_item(product, "VMacro 2 Pos");
    ASSERT_TRUE(eventually([&] { return dest.getText() == "Vm2 Pos"; })) << dest.getText();
    // The slot took the destination its chooser shows: its knobs are enabled.
    ASSERT_TRUE(eventually([&] { return t.value("/vm2/desta/dest") != 0; }))
        << "the chooser shows \"Vm2 Pos\" but the slot's destination stayed None";
    click_slider(position_slider(*panel, 1), 0.5f);
    const int p = t.value("/vm2/pos");
    EXPECT_GT(p, 45);
    EXPECT_LT(p, 80);

    // Start up to the top, then end down to the bottom: the slot now runs from high to low.
    turn(slot_knob(*panel, 1, 0, 1), 300);
    turn(slot_knob(*panel, 1, 0, 2), -300);
    const int start = t.value("/vm2/desta/start"), end = t.value("/vm2/desta/end");
    EXPECT_GT(start, 100);
    EXPECT_LT(end, 20);

    // Still here: the position is one the slot gives, and the record, the parameter and the
    // slider agree on it.
    auto* record = product.window().get_app()->get_midi_processor()->get_vmacro(1);
    const auto given_by_slot = [&](int q)
    {
        for (int c = 0; c <= 127; ++c)
            if (slot_value(start, end, 127, c) == q)
                return true;
        return false;
    };
    // The slider shows the parameter's value once its update has been drawn.
    const auto agree = [&]
    {
        const int now = t.value("/vm2/pos");
        return record->position == now && (int)position_slider(*panel, 1).getValue() == now;
    };
    EXPECT_TRUE(eventually(agree)) << t.value("/vm2/pos") << " " << record->position << " "
                                   << position_slider(*panel, 1).getValue();
    const int q = t.value("/vm2/pos");
    EXPECT_TRUE(given_by_slot(q)) << q;

    // The position slider still moves it, to what the slot gives there.
    click_slider(position_slider(*panel, 1), 0.1f);
    const int r = t.value("/vm2/pos");
    EXPECT_TRUE(given_by_slot(r)) << r;
    EXPECT_GT(r, 80) << "near the bottom of its slider, the slot's high start";
    EXPECT_TRUE(eventually(agree)) << t.value("/vm2/pos") << " " << record->position << " "
                                   << position_slider(*panel, 1).getValue();
    EXPECT_EQ(t.value("/vm2/desta/start"), start);
    EXPECT_EQ(t.value("/vm2/desta/end"), end);
}

// One D-Ozara at a time, a pick of D-Ozara 5 in its selector, back and forth: the selector
// always names the D-Ozara shown; back to all eight, each takes its own place again.
TEST_F(ProductDOzara, TheSelectorNamesTheDOzaraShownAndLeavingTabsShowsAllEightInTheirPlaces)
{
    auto& product = launch();
    juce::Button* door = nullptr;
    auto* panel = open_dozara_tabs(product, door);
    ASSERT_NE(panel, nullptr);

    for (const int number : {5, 1, 5, 3})
    {
        select_dozara(product, *panel, number);
        auto& shown = panel->macro(number - 1);
        EXPECT_EQ(shown.getBounds(), panel->getLocalBounds()) << number;
        EXPECT_EQ(shown.header_combo->getText(), juce::String(number))
            << "the selector names the D-Ozara shown";
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(panel->macro(i).isShowing(), i == number - 1) << i;
    }

    // All eight again: every D-Ozara's position slider and name can be reached.
    product.click(*door);
    ASSERT_TRUE(eventually([&] { return door->getButtonText() == "D-Ozara"; }));
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(tq_product::why_not_reachable(position_slider(*panel, i)), "") << "D-Ozara " << i + 1;
        EXPECT_EQ(tq_product::why_not_reachable(panel->macro(i).name_label), "") << "D-Ozara " << i + 1;
        EXPECT_LT(panel->macro(i).getWidth(), panel->getWidth() / 3) << "D-Ozara " << i + 1;
    }
}

// One D-Ozara at a time again after all eight: the D-Ozara chosen last shows, its selector naming
// it, and each selector still opens its grid on a click. Setting up a selector that has opened
// before once took the grid's old mark for a choice: D-Ozaras 1 and 5 then chose each other
// without end until the program crashed, or another D-Ozara showed than the one chosen.
TEST_F(ProductDOzara, OneAtATimeAgainShowsTheDOzaraChosenLastAndItsSelectorStillOpens)
{
    auto& product = launch();
    auto* panel = open_dozara_view(product);
    ASSERT_NE(panel, nullptr);
    auto* door = product.find_button("D-Ozara");
    ASSERT_NE(door, nullptr);
    const auto to_form = [&](const juce::String& form)
    {
        product.click(*door);
        return eventually([&] { return door->getButtonText() == form; });
    };
    const auto shows_alone = [&](int number)
    {
        for (int i = 0; i < 8; ++i)
            if (panel->macro(i).isShowing() != (i == number - 1))
                return false;
        return panel->macro(number - 1).header_combo->getText() == juce::String(number);
    };
    ASSERT_TRUE(to_form("D-Ozara Tabs"));
    ASSERT_NO_FATAL_FAILURE(select_dozara(product, *panel, 5));
    ASSERT_NO_FATAL_FAILURE(select_dozara(product, *panel, 1));
    for (const int round : {1, 2})
    {
        ASSERT_TRUE(to_form("D-Ozara")) << round;
        ASSERT_TRUE(to_form("D-Ozara Tabs")) << round;
        EXPECT_TRUE(eventually([&] { return shows_alone(1); })) << "round " << round;
    }
    ASSERT_NO_FATAL_FAILURE(select_dozara(product, *panel, 3));
    EXPECT_TRUE(eventually([&] { return shows_alone(3); }));
    ASSERT_NO_FATAL_FAILURE(select_dozara(product, *panel, 1));
    EXPECT_TRUE(eventually([&] { return shows_alone(1); }));
}

// The selector colours the D-Ozaras that drive something: after D-Ozara 1 took a destination its
// selector opens with the new colours on a click and chooses what the user clicks. The grid once
// took its old mark for a choice when its colours changed: another D-Ozara showed, and the grid
// stayed open behind it, out of sight, taking every click of the window.
TEST_F(ProductDOzara, TheSelectorOpensAndChoosesAsClickedAfterADOzaraTookADestination)
{
    auto& product = launch();
    juce::Button* door = nullptr;
    auto* panel = open_dozara_tabs(product, door);
    ASSERT_NE(panel, nullptr);
    ASSERT_NO_FATAL_FAILURE(select_dozara(product, *panel, 5));
    ASSERT_NO_FATAL_FAILURE(select_dozara(product, *panel, 1));

    product.click(chooser(*panel, 0, 0));
    choose_menu_item(product, "Oscillator");
    choose_menu_item(product, "Oscillator 1");
    choose_menu_item(product, "Coarse");
    ASSERT_TRUE(eventually([&] { return chooser(*panel, 0, 0).getText() == "Osc1 Coarse"; }));

    for (const int number : {3, 1})
    {
        ASSERT_NO_FATAL_FAILURE(select_dozara(product, *panel, number));
        EXPECT_TRUE(eventually([&] { return panel->macro(number - 1).isShowing(); })) << number;
        EXPECT_EQ(panel->macro(number - 1).header_combo->getText(), juce::String(number));
        EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr) << "no grid left open";
    }
}

// A D-Ozara named by the user in a patch left edited (not stored) keeps its name when the program
// starts again with that edit.
TEST_F(ProductDOzara, ARenamedDOzaraOfAnEditedPatchKeepsItsNameAfterARestart)
{
    {
        auto& product = launch();
        auto* panel = open_dozara_view(product);
        ASSERT_NE(panel, nullptr);
        product.click(chooser(*panel, 0, 0));
        choose_menu_item(product, "Oscillator");
        choose_menu_item(product, "Oscillator 1");
        choose_menu_item(product, "Coarse");
        auto& name = panel->macro(0).name_label;
        ASSERT_TRUE(eventually([&] { return name.getText() == "Osc1 Coarse"; })) << name.getText();
        product.click(name);
        auto* editor = name.getCurrentTextEditor();
        ASSERT_NE(editor, nullptr) << "a click edits the name";
        auto* peer = editor->getPeer();
        ASSERT_NE(peer, nullptr);
        for (const auto c : juce::String("Wobble"))
            peer->handleKeyPress(juce::KeyPress((int)c, {}, c));
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
        ASSERT_TRUE(eventually([&] { return name.getText() == "Wobble"; })) << name.getText();
        EXPECT_TRUE(label_shows(product, "Init P1 *")) << "the patch is edited, not stored";
    }

    auto& product = launch();
    auto* panel = open_dozara_view(product);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(label_shows(product, "Init P1 *")) << "the edit came back";
    EXPECT_EQ(chooser(*panel, 0, 0).getText(), "Osc1 Coarse");
    EXPECT_EQ(panel->macro(0).name_label.getText(), "Wobble");
}

// "FM 1" > "[Manual]" is a knob of the window only: no patch keeps its value. A D-Ozara aimed at
// it puts it where its position says, and after a restart it stands there again, with the chooser.
TEST_F(ProductDOzara, ADestinationNoPatchKeepsStandsWhereItsDOzaraPutsItAfterARestart)
{
    // "[Fm1 Manual]" spans -64 .. 63: a new destination starts at its minimum and ends at its
    // maximum, with full depth.
    const int start = -64, end = 63, depth = 127;
    int placed = 0;
    {
        auto& product = launch();
        Table_View t(product);
        auto* panel = open_dozara_view(product);
        ASSERT_NE(panel, nullptr);
        auto& dest = chooser(*panel, 2, 0);
        product.click(dest);
        choose_menu_item(product, "FM");
        choose_menu_item(product, "FM 1");
        choose_menu_item(product, "[Manual]");
        ASSERT_TRUE(eventually([&] { return dest.getText() == "[Fm1 Manual]"; })) << dest.getText();
        EXPECT_EQ(t.value("/fm1/manual"), slot_value(start, end, depth, t.value("/vm3/pos")))
            << "aimed, the D-Ozara puts its destination where its position says";
        click_slider(position_slider(*panel, 2), 0.75f);
        const int p = t.value("/vm3/pos");
        EXPECT_GT(p, 80);
        placed = t.value("/fm1/manual");
        EXPECT_EQ(placed, slot_value(start, end, depth, p));
    }

    auto& product = launch();
    Table_View t(product);
    auto* panel = open_dozara_view(product);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(chooser(*panel, 2, 0).getText(), "[Fm1 Manual]");
    EXPECT_GT(t.value("/vm3/pos"), 80);
    EXPECT_EQ(t.value("/fm1/manual"), placed) << "as the pages showed it before the restart";
    auto* manual = t.table.find("/fm1/manual");
    ASSERT_NE(manual, nullptr);
    auto* knob = qvr_gui::get_labelled_slider(manual->get_control());
    ASSERT_NE(knob, nullptr) << "the FM page shows the knob";
    EXPECT_EQ((int)knob->getValue(), placed);
}

// A slot's end turned below its destination's top, stored and saved to a file: picked again, and
// loaded from the file, after a patch whose slot has no destination (its end at 127), the end comes
// back as it was. The destination is applied before the end; the end knob must not clip the
// previous patch's 127 to the new top and hand that back as a turn of the user's.
TEST_F(ProductDOzara, AnEndTurnedBelowItsDestinationsTopComesBackWithItsPatchAndItsFile)
{
    auto& files = install_dialogs<tq_product::Chosen_Files>();
    const auto patch_file = data_root().getChildFile("velocity end.xml");
    auto& product = launch();
    Table_View t(product);
    auto* panel = open_dozara_view(product);
    ASSERT_NE(panel, nullptr);
    auto& dest = chooser(*panel, 0, 0);
    product.click(dest);
    choose_menu_item(product, "Env");
    choose_menu_item(product, "Mod Env 2");
    choose_menu_item(product, "Velocity");
    ASSERT_TRUE(eventually([&] { return dest.getText() == "Env3 Velocity"; })) << dest.getText();
    auto* velocity = t.table.find("/env3/velocity");
    ASSERT_NE(velocity, nullptr);
    ASSERT_LT(velocity->max, 127) << "a destination whose top lies below the end's 127";
    EXPECT_EQ(t.value("/vm1/desta/end"), velocity->max) << "a new destination ends at its top";

    // The end knob dragged down (a rotary knob turns with a vertical drag).
    auto& end = slot_knob(*panel, 0, 0, 2);
    const auto centre = end.getLocalBounds().getCentre();
    ASSERT_TRUE(tq_product::drag_on_display(end, centre, centre.translated(0, 40), 8));
    const int turned = t.value("/vm1/desta/end");
    ASSERT_LT(turned, velocity->max) << "the drag turned the end down";
    ASSERT_GT(turned, velocity->min);

    product.click(*bar_button(product, "Store"));
    choose_menu_item(product, "Store: A000: Init P1");
    wait_for([] { return menu_item("Store: A000: Init P1") == nullptr; }, "the Store menu to close");
    files.queue(patch_file);
    click_bar("Save");
    choose_in_menu({"Save Patch..."});
    answer_prompt("Save Patch", "OK");
    ASSERT_TRUE(patch_file.existsAsFile());

    auto to_a001 = [&]
    {
        product.click(*bar_button(product, "+"));
        ASSERT_TRUE(eventually([&] { return combo_shows(product, "A001: Init P2"); }));
        EXPECT_EQ(dest.getText(), "None");
        EXPECT_EQ(t.value("/vm1/desta/end"), 127);
    };
    auto shows_turned_end = [&](const char* why)
    {
        tq_product::drain();
        EXPECT_EQ(dest.getText(), "Env3 Velocity") << why;
        EXPECT_EQ(t.value("/vm1/desta/end"), turned) << why;
        EXPECT_EQ((int)end.getValue(), turned) << why << ": the knob shows it";
    };

    to_a001();
    product.click(*bar_button(product, "-"));
    ASSERT_TRUE(eventually([&] { return combo_shows(product, "A000: Init P1"); }));
    shows_turned_end("picked");
    EXPECT_TRUE(label_shows(product, "Init P1")) << "the patch as stored, unmarked";

    to_a001();
    files.queue(patch_file);
    click_bar("Load");
    choose_in_menu({"Load Patch"});
    answer_prompt("Load Patch", "OK");
    shows_turned_end("loaded from its file");
    EXPECT_TRUE(label_shows(product, "Init P1")) << "the file's patch, unmarked";
}
