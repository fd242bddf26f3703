// The main selector of the edition's window: which view buttons it offers, what clicking them
// shows, and the edition's "Mod", "FX1", "Multi" and "A + B" buttons, on the real application
// and the simulated instrument.
#include "WindowRig.h"

#include "controls/MyTextButton.h"
#include "core/AppState.h"
#include "params/Parameters.h"
#include "perform/KeyboardPages.h"
#include "window/PageRegistry.h"

#include <gtest/gtest.h>

using tq_window::Window_Rig;

using tq_window::selector_button;
using tq_window::selector_captions;

namespace
{
/** Removes every page factory before and after a test. */
struct Registry_Scope
{
    Registry_Scope() { qvr_gui::Page_Registry::clear(); }
    ~Registry_Scope() { qvr_gui::Page_Registry::clear(); }
};

qvr_gui::Selector_Base& selector_of(qvr_gui::MainGUI_Base& w)
{
    auto* s = w.get_main_selector();
    EXPECT_NE(s, nullptr);
    return *s;
}

/** Clicks the selector's button of that text (laid out first, so the click lands). */
void click_button(qvr_gui::MainGUI_Base& w, const juce::String& text)
{
    w.setSize(1750, 950);
    w.resized();
    auto* b = selector_button(w, text);
    ASSERT_NE(b, nullptr) << text;
    ASSERT_FALSE(b->getBounds().isEmpty()) << text;
    tq_window::click(*b);
}

juce::StringPairArray touch_settings()
{
    juce::StringPairArray s;
    s.set("desktop_touch", "1");
    return s;
}

/** The "/synth/menu" values (NRPN 62/0) the instrument received, as "value@channel". */
juce::StringArray menu_values(tq_sim::Synth_Simulator& sim)
{
    juce::StringArray out;
    int msb = -1, lsb = -1;
    for (const auto& m : sim.received_midi())
    {
        if (!m.isController())
            continue;
        const int n = m.getControllerNumber(), v = m.getControllerValue();
        if (n == 99)
            msb = v;
        else if (n == 98)
            lsb = v;
        else if (n == 6 && msb == 62 && lsb == 0)
            out.add(juce::String(v) + "@" + juce::String(m.getChannel()));
    }
    return out;
}
} // namespace

TEST(Selectors, TheViewRowFollowsTheFeatureGates)
{
    struct Case
    {
        bool desktop_touch;
        bool expect_keys_and_perform;
    };
    for (const auto& c : {Case{false, false}, Case{true, true}})
    {
        Window_Rig rig(false, c.desktop_touch ? touch_settings() : juce::StringPairArray());
        auto& w = rig.base_window();
        const auto names = selector_captions(w);
        EXPECT_EQ(names.contains("Keys"), c.expect_keys_and_perform) << names.joinIntoString(",");
        EXPECT_EQ(names.contains("Perform"), c.expect_keys_and_perform);
        // The edition's "Mod" comes in every view but the performance page; no "Multi" for Vire.
        EXPECT_TRUE(names.contains("Mod"));
        EXPECT_FALSE(names.contains("Multi"));
        EXPECT_FALSE(names.contains("Back"));
        EXPECT_EQ(selector_of(w).button_size, 65);
    }
}

TEST(Selectors, KeysShowsTheRegisteredKeyboardPageAndModReturnsToTheSynthPage)
{
    Registry_Scope registry;
    qvr_gui::register_keyboard_pages();
    Window_Rig rig(false, touch_settings());
    auto& w = rig.window();
    auto* keyboard = w.get_place_page("Keyboard");
    ASSERT_NE(keyboard, nullptr);

    click_button(w, "Keys");
    EXPECT_EQ(w.current_view, qvr_gui::View::keyboard);
    EXPECT_TRUE(keyboard->isVisible() && keyboard->getParentComponent()->isVisible());
    EXPECT_FALSE(w.get_single_page()->isVisible());

    // "Mod" always returns to the synth page and keeps its own state.
    click_button(w, "Mod");
    EXPECT_EQ(w.current_view, qvr_gui::View::synth);
    EXPECT_TRUE(w.mod_shown);
    EXPECT_FALSE(keyboard->getParentComponent()->isVisible());
    EXPECT_TRUE(w.get_single_page()->isVisible());
    // Any other click clears it.
    click_button(w, "Keys");
    EXPECT_FALSE(w.mod_shown);
    EXPECT_EQ(w.current_view, qvr_gui::View::keyboard);
}

TEST(Selectors, PerformTakesTheRowAndBackReturns)
{
    Window_Rig rig(false, touch_settings());
    auto& w = rig.window();
    click_button(w, "Perform");
    EXPECT_EQ(w.current_view, qvr_gui::View::perform);
    EXPECT_EQ(w.back_view, qvr_gui::View::synth);
    // The page owns the rest of the row: only "Back" is left, "Mod" goes.
    EXPECT_EQ(selector_captions(w), juce::StringArray("Back"));
    click_button(w, "Back");
    EXPECT_EQ(w.current_view, qvr_gui::View::synth);
    EXPECT_TRUE(selector_captions(w).contains("Mod"));
    EXPECT_FALSE(selector_button(w, "Perform")->getToggleState());
}

TEST(Selectors, ZurezuMultiSwitchesEditingAndTellsTheSynthesizer)
{
    Window_Rig rig(true);
    rig.connect();
    auto& w = rig.window();
    auto* menu = rig.app->get_parameters()->find("/synth/menu");
    ASSERT_NE(menu, nullptr);
    const auto names = selector_captions(w);
    int multis = 0;
    for (const auto& n : names)
        multis += n == "Multi" ? 1 : 0;
    EXPECT_EQ(multis, 1) << "one Multi chooser";
    ASSERT_TRUE(names.contains("Multi"));
    EXPECT_EQ(selector_button(w, "A + B"), nullptr); // only while the multi is edited

    rig.sim->clear_received();
    click_button(w, "Multi");
    EXPECT_TRUE(w.multi_mode);
    EXPECT_EQ(w.current_part, 1); // part A the first time
    EXPECT_NE(selector_button(w, "Part A"), nullptr);
    EXPECT_NE(selector_button(w, "Part B"), nullptr);
    EXPECT_TRUE(w.get_part_a_page()->isVisible());
    EXPECT_EQ(w.get_multi_button().getButtonText(), "Single");

    // Part B shows the second part's page.
    click_button(w, "Part B");
    EXPECT_EQ(w.current_part, 2);
    EXPECT_TRUE(w.get_part_b_page()->isVisible());
    EXPECT_FALSE(w.get_part_a_page()->isVisible());

    click_button(w, "Single");
    EXPECT_FALSE(w.multi_mode);
    EXPECT_EQ(w.current_part, 0);
    EXPECT_EQ(selector_button(w, "Part A"), nullptr);
    rig.settle();
    // Entering is told on part A's channel, leaving on the channel of the part left (B).
    EXPECT_EQ(menu_values(*rig.sim), juce::StringArray({"1@1", "0@2"}));

    // Entering again returns to the part left last; the same mode twice sends nothing.
    w.set_edit_multi(true, true);
    w.set_edit_multi(true, true);
    EXPECT_EQ(w.current_part, 2);
    rig.settle();
    EXPECT_EQ(menu_values(*rig.sim), juce::StringArray({"1@1", "0@2", "1@1"}));
}

TEST(Selectors, ZurezuTabletFx1CyclesTheLowerRowAndABIsWhite)
{
    tq_window::Layout_Scope tablet(true, false);
    Window_Rig rig(true);
    auto& w = rig.window();
    auto& fx = w.get_fx_button();
    ASSERT_TRUE(selector_captions(w).contains("Global"));
    EXPECT_EQ(selector_of(w).button_size, 100);
    const char* expected[] = {"FX", "FM", "Global"};
    for (const auto* text : expected)
    {
        click_button(w, fx.getButtonText());
        EXPECT_EQ(fx.getButtonText(), text);
    }
    for (auto* page : {w.get_single_page(), w.get_part_a_page(), w.get_part_b_page()})
        EXPECT_FALSE(page->show_fx_row || page->show_fm_row);
    EXPECT_EQ(w.get_both_parts_button().findColour(juce::TextButton::buttonOnColourId).getARGB(), 0xffffffffu);
    EXPECT_EQ(w.get_both_parts_button().findColour(juce::TextButton::textColourOnId).getARGB(), 0xff000000u);
}

TEST(Selectors, TheSynthesizersOwnSwitchIsFollowedWithoutAnAnswer)
{
    Window_Rig rig(true);
    rig.connect();
    auto& w = rig.window();
    rig.sim->clear_received();
    w.handleCommandMessage(11);
    EXPECT_TRUE(w.multi_mode);
    EXPECT_EQ(w.get_multi_button().getButtonText(), "Multi") << "the chooser keeps its option";
    EXPECT_NE(selector_button(w, "Part A"), nullptr);
    w.handleCommandMessage(10);
    EXPECT_FALSE(w.multi_mode);
    EXPECT_EQ(selector_button(w, "Part A"), nullptr);
    rig.settle();
    EXPECT_TRUE(menu_values(*rig.sim).isEmpty());
}
