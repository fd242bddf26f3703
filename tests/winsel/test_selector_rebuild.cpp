// The main window's selector rebuild (the feature refresh): the "Extra" combo, the view row and
// the keyboard pages' arpeggiator rates follow it; and the desktop settings view, which takes
// the main selector over while it shows. Offscreen on the real application and edition window.
#include "WindowRig.h"

#include "core/Layout.h"
#include "device/VireApp.h"
#include "perform/Keyboard.h"
#include "perform/KeyboardPages.h"
#include "window/PageRegistry.h"
#include "window/Setup.h"
#include "window/TabletSetup.h"

#include <gtest/gtest.h>

using tq_window::Layout_Scope;
using tq_window::Window_Rig;

using tq_window::selector_button;
using tq_window::selector_captions;

namespace
{
/** Removes every page factory before and after a test. */
struct Registry_Scope
{
    // The registry is reached through static calls, so pages registered in one test would still be
    // there in the next. Declare this scope before the Window_Rig: locals die in reverse order, so
    // the window goes first and the factories after it.
    Registry_Scope() { qvr_gui::Page_Registry::clear(); }
    ~Registry_Scope() { qvr_gui::Page_Registry::clear(); }
};

/** The framework window with the keyboard and the drum pads in its options. */
class Keys_And_Pads_Window : public qvr_gui::MainGUI_Base
{
public:
    Keys_And_Pads_Window(qvr_tq::Vire::App& app, const Options& o)
        : qvr_gui::MainGUI_Base(&app, nullptr, nullptr, nullptr, "about", 512, 4, o)
    {
        update_size();
    }
    void set_content_bounds(juce::Rectangle<int>) override {}
};

/** What a click on the selector's button of that text does: the button is switched on and the
    selector hears it. */
void press(qvr_gui::MainGUI_Base& w, const juce::String& text)
{
    // ASSERT_NE in a void helper leaves only this helper; the calling test goes on to its next
    // line.
    auto* b = selector_button(w, text);
    ASSERT_NE(b, nullptr) << text;
    // The state is changed silently so that the selector hears exactly one click, the explicit
    // call below.
    b->setToggleState(true, juce::dontSendNotification);
    w.get_main_selector()->buttonClicked(b);
}

// gtest's fatal assertions return without a value, so a function that returns a reference can only
// use EXPECT_NE.
qvr_gui::Setup& settings_of(qvr_gui::MainGUI_Base& w)
{
    auto* panel = dynamic_cast<qvr_gui::Setup*>(w.get_setup_component());
    EXPECT_NE(panel, nullptr);
    return *panel;
}
} // namespace

TEST(SelectorRebuild, TheDesktopPerformSettingRebuildsTheViewRow)
{
    Registry_Scope registry;
    qvr_gui::register_keyboard_pages();
    Window_Rig rig;
    auto& w = rig.base_window();
    // Kept as a copy of the untouched desktop row, to compare with the row after the setting has
    // been on and off again.
    auto before = selector_captions(w);
    ASSERT_TRUE(before.contains("Synth"));
    EXPECT_FALSE(before.contains("Perform"));
    EXPECT_FALSE(before.contains("Keys"));

    // "Perform" in the settings offers the touch views on the desktop at once.
    auto& perform = settings_of(w).perform;
    // The clicks toggle, so the test needs the setting off at the start: the first click turns it
    // on and the second off.
    ASSERT_FALSE(perform.getToggleState());
    tq_window::click(perform);
    const auto with_touch = selector_captions(w);
    EXPECT_TRUE(with_touch.contains("Perform"));
    EXPECT_TRUE(with_touch.contains("Keys")) << "the edition builds the keyboard";
    EXPECT_TRUE(with_touch.contains("Synth"));
    EXPECT_EQ(w.get_main_selector()->default_listener, dynamic_cast<qvr_gui::Selector_Base::Listener*>(&w));

    tq_window::click(perform);
    // StringArray equality covers order as well as content, so the row must come back with the
    // same captions in the same places.
    EXPECT_EQ(selector_captions(w), before);
}

TEST(SelectorRebuild, KeyboardAndDrumPadRatesAreRefilledForTheLayoutKeepingTheirRate)
{
    Registry_Scope registry;
    qvr_gui::register_keyboard_pages();
    Window_Rig rig;
    qvr_gui::MainGUI_Base::Options o;
    o.show_keyboard = true;
    o.show_drumpad = true;
    o.drumpad.notes = {36, 38};
    o.drumpad.names = {"Kick", "Snare"};
    o.drumpad.colours = {"ffff0000", "ff00ff00"};
    // Set before base_window() is first asked for the window, so that the window the test gets is
    // a Keys_And_Pads_Window. The lambda holds its own copy of the options and does not depend on
    // this local.
    qvr_tq::Vire::App::set_gui_factory([o](qvr_tq::Vire::App& app) { return new Keys_And_Pads_Window(app, o); });
    auto& w = rig.base_window();
    auto* keys = dynamic_cast<qvr_gui::Keyboard*>(w.get_place_page("Keyboard"));
    auto* pads = dynamic_cast<qvr_gui::Keyboard*>(w.get_place_page("Drumpad"));
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(pads, nullptr);
    auto& key_rate = keys->get_list("ArpRate");
    auto& pad_rate = pads->get_list("ArpRate");
    ASSERT_EQ(key_rate.getNumItems(), 13);
    EXPECT_EQ(pad_rate.getNumItems(), 0) << "the drum pads start with the list unfilled";
    EXPECT_EQ(key_rate.options.cell_width, 100);

    // The user picks "1/8T"; the phone layout is then switched on (as the settings' "Phone Mode").
    key_rate.setSelectedItemIndex(6, juce::sendNotificationSync);
    // The first flag is the tablet layout, the second the phone layout. The window was built in
    // the desktop layout and stays as it is; the rebuild on the next line is what carries the new
    // layout to the lists, as the cell width going from 100 to 80 shows.
    Layout_Scope phone(false, true);
    w.rebuild_selector();

    EXPECT_EQ(key_rate.getNumItems(), 13);
    EXPECT_EQ(key_rate.getText(), "1/8T") << "the chosen rate stays";
    EXPECT_EQ(key_rate.options.cell_width, 80) << "the grid takes the phone's cell size";
    EXPECT_EQ(key_rate.options.cell_height, 20);
    EXPECT_EQ(key_rate.popup.getParentComponent(), keys) << "the grid still opens over the page";
    EXPECT_EQ(pad_rate.getNumItems(), 13);
    EXPECT_EQ(pad_rate.getItemText(0), "1");
    EXPECT_EQ(pad_rate.getItemText(12), "1/64T");
    EXPECT_EQ(pad_rate.getText(), "1/16") << "a list that showed no rate shows the default";
}

TEST(SelectorRebuild, TheExtraComboIsRefilledAndKeepsItsEntry)
{
    // Here the phone layout is set before the rig, unlike in the rates test above, so the window
    // is built as a phone window from the start.
    Layout_Scope phone(false, true);
    Window_Rig rig;
    auto& w = rig.base_window();
    juce::ComboBox* extra = nullptr;
    // The combo is found by its component name among the window's direct children. A child of that
    // name that is not a ComboBox gives null, which the assertion below catches.
    for (auto* c : w.getChildren())
        if (c->getName() == "Extra")
            extra = dynamic_cast<juce::ComboBox*>(c);
    ASSERT_NE(extra, nullptr);
    // Reads the combo anew on each call, so the same lambda serves before and after a rebuild.
    auto items = [extra]
    {
        juce::StringArray out;
        for (int i = 0; i < extra->getNumItems(); ++i)
            out.add(extra->getItemText(i));
        return out;
    };
    const juce::StringArray all{"Hide", "Glob XY", "XY", "Perf", "Rand", "Morph"};
    ASSERT_EQ(items(), all);

    // Index 4 counts from zero, so it is the fifth entry. No notification is sent: only the entry
    // shown changes, and the rebuild alone is under test.
    extra->setSelectedItemIndex(4, juce::dontSendNotification); // "Rand"
    w.rebuild_selector();
    EXPECT_EQ(items(), all);
    EXPECT_EQ(extra->getText(), "Rand") << "the entry shown stays";

    // Clearing drops the selection along with the items. The rebuild then has no entry to keep, so
    // all six items return while the text stays empty.
    extra->clear(juce::dontSendNotification);
    w.rebuild_selector();
    EXPECT_EQ(items(), all) << "the rebuild fills the combo from the features";
    EXPECT_EQ(extra->getText(), "");
}

TEST(SelectorRebuild, DesktopSettingsWithoutTabletPanelLeaveTheSelectorDeafUntilClosed)
{
    Window_Rig rig;
    auto& w = rig.base_window();
    // The case depends on there being no tablet panel: with one, the selector would be handed to
    // it instead of being left without a listener.
    ASSERT_EQ(w.get_tablet_setup(), nullptr);
    auto* selector = w.get_main_selector();
    ASSERT_NE(selector, nullptr);
    const auto row = selector_captions(w);

    w.show_settings(true);
    EXPECT_TRUE(w.get_setup_component()->isVisible());
    EXPECT_EQ(selector_captions(w), row) << "refilled with the same view buttons";
    EXPECT_EQ(selector->default_listener, nullptr);
    // show_view works without the selector's listener, so the view can be placed at tuning here. A
    // press on "Synth" that got through would move it to synth, which makes a deaf selector
    // visible.
    w.show_view(qvr_gui::View::tuning); // a view whose button is not "Synth"
    press(w, "Synth");
    EXPECT_EQ(w.current_view, qvr_gui::View::tuning) << "no one acts on the selector while the settings show";
    // Rebuilding also happens while the settings are open, for instance when a setting changes the
    // row, and must not make the window the listener again too early.
    w.rebuild_selector();
    EXPECT_EQ(selector->default_listener, nullptr) << "a rebuild keeps the settings' hold";

    w.show_settings(false);
    EXPECT_FALSE(w.get_setup_component()->isVisible());
    EXPECT_EQ(selector->default_listener, dynamic_cast<qvr_gui::Selector_Base::Listener*>(&w));
    // The same press that did nothing above now changes the view, so it was the settings' hold
    // that stopped it and not the press itself.
    press(w, "Synth");
    EXPECT_EQ(w.current_view, qvr_gui::View::synth);
}

TEST(SelectorRebuild, DesktopSettingsHandTheSelectorToTheTabletPanel)
{
    // A window built with the tablet settings page, then shown in the desktop layout.
    Layout_Scope tablet(true, false);
    // The rig has to be made while the tablet layout is on, because the test needs a window that
    // owns a tablet settings page.
    Window_Rig rig;
    auto& w = rig.base_window();
    auto* panel = dynamic_cast<qvr_gui::TabletSetup*>(w.get_tablet_setup());
    ASSERT_NE(panel, nullptr);
    Layout_Scope desktop(false, false);
    auto* selector = w.get_main_selector();
    ASSERT_NE(selector, nullptr);
    // The row still dates from the tablet layout. It is rebuilt before the captions are taken, so
    // that the later comparison is between two desktop rows.
    w.rebuild_selector();
    const auto row = selector_captions(w);
    ASSERT_TRUE(row.contains("Synth"));

    w.show_settings(true);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(selector_captions(w), row) << "the panel adds no buttons of its own";
    EXPECT_EQ(selector->default_listener, static_cast<qvr_gui::Selector_Base::Listener*>(panel));
    w.show_view(qvr_gui::View::tuning);
    press(w, "Synth");
    EXPECT_EQ(w.current_view, qvr_gui::View::tuning) << "the panel answers the click, not the window";
    // The rebuild has to keep whichever listener the settings chose: the panel here, null in the
    // test without a panel.
    w.rebuild_selector();
    EXPECT_EQ(selector->default_listener, static_cast<qvr_gui::Selector_Base::Listener*>(panel));

    w.show_settings(false);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(selector->default_listener, dynamic_cast<qvr_gui::Selector_Base::Listener*>(&w));
    press(w, "Synth");
    EXPECT_EQ(w.current_view, qvr_gui::View::synth);
}
