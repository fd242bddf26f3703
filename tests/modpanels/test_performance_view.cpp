// The performance view as view 1 of the edition's window: its selector row, the panels it
// arranges in the window, the custom-control morph, the mixer mode, snapshot and auto-return,
// the visibility rules and the D-Ozara sliders.
#include "ModPanelsSupport.h"

#include "midi/MIDIProcessor.h"
#include "midi/VMacro.h"
#include "modulation/XYPanel.h"
#include "perform/PerformanceView.h"
#include "platform/Modifiers.h"
#include "doubles/HeldModifiers.h"

#include <gtest/gtest.h>

using tq_modpanels::Pages_Rig;
using qvr_gui::PerformanceView;

namespace
{
PerformanceView& view_of(Pages_Rig& r)
{
    auto* view = dynamic_cast<PerformanceView*>(r.window.get_place_page("PerformanceView"));
    EXPECT_NE(view, nullptr);
    return *view;
}

/** Shows view 1 as the "Perform" button of the window's bar does. */
void show_performance(Pages_Rig& r)
{
    auto* perform = r.window.door_button(qvr_gui::Door_Id::perform);
    ASSERT_NE(perform, nullptr);
    perform->setToggleState(true, juce::sendNotificationSync);
    ASSERT_EQ(r.window.current_view, qvr_gui::View::perform);
}

/** A selector click as the selector hands it to the view. */
void press(PerformanceView& view, juce::Button& b, bool on)
{
    b.setToggleState(on, juce::dontSendNotification);
    view.selector_button_clicked(&b);
}
} // namespace

TEST(PerformanceView, TheWindowShowsItAsView1WithItsSelectorRowAndPanels)
{
    Pages_Rig r;
    auto& view = view_of(r);
    EXPECT_FALSE(view.is_shown());
    show_performance(r);
    EXPECT_TRUE(view.is_shown());
    EXPECT_TRUE(view.isShowing() || view.isVisible());
    ASSERT_NE(view.xy_panel, nullptr);
    ASSERT_NE(view.custom, nullptr);
    EXPECT_EQ(view.xy_panel, r.window.get_place_page("XYPanel"));
    EXPECT_EQ(view.custom, r.window.get_place_page("Perform"));

    // The desktop row without a mixer.
    auto* selector = r.window.get_main_selector();
    ASSERT_NE(selector, nullptr);
    juce::StringArray row;
    bool in_row = false;
    selector->for_each_component(
        [&](juce::Component* c)
        {
            in_row = in_row || c == &view.all_button;
            if (in_row)
                row.add(dynamic_cast<juce::Button*>(c) != nullptr ? dynamic_cast<juce::Button*>(c)->getButtonText()
                                                                  : juce::String("(empty)"));
            return c == &view.auto_button;
        });
    EXPECT_EQ(row.joinIntoString(","), "All,Morph,Range,Banks,Select,XY Global,(empty),Snap,Auto");

    // Mode "All": D-Ozara sliders, custom controls and XY panel stacked in the view's rectangle,
    // as children of the window.
    view.resized();
    EXPECT_TRUE(view.vmacro_visible && view.custom_visible && view.xy_visible);
    // The view's rectangle in the window's coordinates (its place fills the page area).
    const auto area = r.window.getLocalArea(&view, view.getLocalBounds());
    auto* custom_place = r.window.find_place("Perform");
    auto* xy_place = r.window.find_place("XYPanel");
    ASSERT_TRUE(custom_place != nullptr && xy_place != nullptr);
    EXPECT_TRUE(view.custom->isVisible() && view.xy_panel->isVisible());
    for (juce::Component* c : {(juce::Component*)&view.vmacro_sliders, (juce::Component*)custom_place,
                               (juce::Component*)xy_place})
    {
        EXPECT_EQ(c->getParentComponent(), &r.window);
        EXPECT_TRUE(c->isVisible());
        EXPECT_TRUE(area.contains(c->getBounds())) << c->getName() << " " << c->getBounds().toString();
    }
    EXPECT_LT(view.vmacro_sliders.getY(), custom_place->getY());
    EXPECT_LT(custom_place->getY(), xy_place->getY());

    // "All" steps to "Slider" and "XY".
    view.all_button.triggerClick();
    r.rig.settle();
    EXPECT_EQ(view.view_mode, 1);
    EXPECT_FALSE(view.xy_visible);
    view.choose_mode(2);
    EXPECT_TRUE(view.xy_visible);
    EXPECT_FALSE(view.custom_visible);
    EXPECT_FALSE(view.vmacro_visible);

    // Another view hides it again.
    r.window.show_view(qvr_gui::View::synth);
    EXPECT_FALSE(view.is_shown());
    EXPECT_FALSE(view.isVisible());
}

TEST(PerformanceView, MorphBetweenTwoStoredSetsOfTheCustomControls)
{
    Pages_Rig r;
    auto& view = view_of(r);
    auto& custom = *view.custom;
    ASSERT_EQ(custom.count, 16);
    ASSERT_EQ((int)custom.snapshots.size(), 16 * 16);
    ASSERT_EQ(view.morph_panel.preset_1_box.getSelectedItemIndex(), 0);
    ASSERT_EQ(view.morph_panel.preset_2_box.getSelectedItemIndex(), 1);
    auto set_pair = [&](int i, int a, int b)
    {
        custom.snapshots[(size_t)i] = a;
        custom.snapshots[(size_t)(16 + i)] = b;
    };
    auto value = [&](int i) { return (int)custom.slider_of(i)->getValue(); };
    set_pair(0, 0, 100);
    set_pair(1, 100, 0);
    set_pair(2, 50, 50);
    set_pair(3, 0, 100);
    set_pair(4, 0, 127);
    custom.excluded[3] = true;
    custom.slider_of(2)->setValue(7);
    custom.slider_of(3)->setValue(9);

    struct Case
    {
        int position, c0, c1;
    };
    for (const auto& c : {Case{0, 0, 100}, Case{64, 50, 50}, Case{127, 100, 0}})
    {
        SCOPED_TRACE(c.position);
        EXPECT_TRUE(view.morph("Perform", c.position, 0));
        EXPECT_EQ(value(0), c.c0);
        EXPECT_EQ(value(1), c.c1);
        EXPECT_EQ(value(2), 7) << "equal values are left alone without force";
        EXPECT_EQ(value(3), 9) << "an excluded control never moves";
    }
    // The whole way ends on the second set's value also for a full-range pair.
    view.morph("Perform", 127, 0);
    EXPECT_EQ(value(4), 127);
    view.morph("Perform", 126, 0);
    EXPECT_EQ(value(4), 126);
    // With force, equal values are set too.
    view.morph("Perform", 10, 1);
    EXPECT_EQ(value(2), 50);
    EXPECT_FALSE(view.morph("Preset", 10, 1));
    EXPECT_EQ(value(0), 7) << "position 10 of 0..100 (+1): trunc(101 x 10 / 127) = 7";
}

TEST(PerformanceView, MixerModeSnapshotAutoReturnAndHome)
{
    Pages_Rig r;
    auto& view = view_of(r);
    show_performance(r);
    // "Mixer" from mode 2 and back (the edition's window offers no mixer; the view's rule holds).
    view.choose_mode(2);
    press(view, view.mixer_button, true);
    EXPECT_EQ(view.view_mode, 3);
    EXPECT_FALSE(view.xy_visible) << "mode 3 hides the XY panel";
    EXPECT_FALSE(view.all_button.isEnabled());
    press(view, view.mixer_button, false);
    EXPECT_EQ(view.view_mode, 2);
    EXPECT_TRUE(view.all_button.isEnabled());

    // Snap stores, Auto turns Snap off, which restores the snapshot.
    auto& custom = *view.custom;
    auto* slider = custom.slider_of(0);
    slider->setValue(10);
    view.snap_button.setToggleState(true, juce::sendNotificationSync);
    slider->setValue(90);
    view.auto_button.setToggleState(true, juce::sendNotificationSync);
    EXPECT_FALSE(view.snap_button.getToggleState());
    EXPECT_EQ(slider->getValue(), 10.0);
    EXPECT_TRUE(custom.spring_back);
    EXPECT_TRUE(view.xy_panel->get_unit(0).get_pad().auto_return);
    // Snap turns Auto off.
    view.snap_button.setToggleState(true, juce::sendNotificationSync);
    EXPECT_FALSE(view.auto_button.getToggleState());
    EXPECT_FALSE(custom.spring_back);

    // Shift + "Auto": the current values become home; the button keeps its state.
    slider->setValue(33);
    qvr_platform::HeldModifiers keys{true};
    press(view, view.auto_button, true);
    keys.set_shift(false);
    EXPECT_FALSE(view.auto_button.getToggleState());
    EXPECT_EQ(custom.home_values[0], 33.0);

    // "Range" and "Banks" reach the custom controls and the XY panel.
    press(view, view.range_button, true);
    EXPECT_TRUE(custom.range_view);
    EXPECT_TRUE(view.xy_panel->get_unit(0).show_ranges);
    press(view, view.banks_button, true);
    EXPECT_TRUE(custom.show_banks);
    // "Select" puts both slider groups into the select overlay; hiding the view ends it.
    press(view, view.select_button, true);
    EXPECT_TRUE(custom.select_mode);
    EXPECT_TRUE(view.vmacro_sliders.select_mode);
    r.window.show_view(qvr_gui::View::synth);
    EXPECT_FALSE(view.select_overlay);
    EXPECT_FALSE(custom.select_mode);
}

TEST(PerformanceView, WhileHiddenTheSidePanelDecidesWhatShows)
{
    Pages_Rig r;
    auto& view = view_of(r);
    ASSERT_EQ(r.window.current_view, qvr_gui::View::synth);
    using qvr_gui::Side_Mode;
    using qvr_gui::View;
    struct Case
    {
        Side_Mode side;
        View view;
        bool custom, xy;
    };
    for (const auto& c : {Case{Side_Mode::xy_and_perform, View::synth, true, true},
                          Case{Side_Mode::xy, View::synth, false, true},
                          Case{Side_Mode::perform_controls, View::macro, true, false},
                          Case{Side_Mode::xy_and_perform, View::keyboard, false, false},
                          Case{Side_Mode::hide, View::synth, false, false}})
    {
        SCOPED_TRACE(::testing::PrintToString(c.side) + " in view " + ::testing::PrintToString(c.view));
        r.window.current_view = c.view;
        r.window.show_sub_panel(c.side, true);
        ASSERT_EQ(r.window.sub_panel_page(), c.side);
        view.update_visibility();
        EXPECT_EQ(view.custom_visible, c.custom);
        EXPECT_EQ(view.xy_visible, c.xy);
        EXPECT_FALSE(view.vmacro_visible);
    }
}

TEST(PerformanceView, TheDOzaraSlidersFollowTheMacrosAndXYGlobalSwitchesTheSet)
{
    Pages_Rig r;
    auto& view = view_of(r);
    ASSERT_TRUE(view.has_vmacro);
    EXPECT_EQ(view.slider_group, 2);
    EXPECT_EQ(view.group_names, juce::StringArray({"D-Ozara"}));
    auto& sliders = view.vmacro_sliders;
    ASSERT_EQ(sliders.count, 8);
    for (int n = 1; n <= 8; ++n)
    {
        EXPECT_EQ(sliders.paths[n - 1], "/vm" + juce::String(n) + "/pos");
        // The loaded presets assign no destinations: every slider shows the empty name.
        EXPECT_EQ(sliders.names[n - 1], "[D-Ozara " + juce::String(n) + "]");
    }
    auto* engine = r.rig.app->get_midi_processor();
    ASSERT_NE(engine->get_vmacro(2), nullptr);
    // Without destinations a D-Ozara is named "[D-Ozara n]" (an empty rename gives the
    // automatic name).
    engine->get_vmacro(2)->set_name({});
    view.update_vmacro_names();
    EXPECT_EQ(sliders.names[2], "[D-Ozara 3]");

    show_performance(r);
    ASSERT_FALSE(view.xy_panel->is_global_shown());
    press(view, view.global_button, true);
    EXPECT_TRUE(view.xy_panel->is_global_shown());
    EXPECT_TRUE(r.window.xy_global_shown());
    press(view, view.global_button, false);
    EXPECT_FALSE(view.xy_panel->is_global_shown());
}
