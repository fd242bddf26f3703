// The main window as the listener of its status bar, the parameter table, the MIDI engine and
// the randomise and morph panels, on the real application against the simulated instrument.
#include "HelpOverlay.h"
#include "WindowRig.h"
#include "ScaleRecorder.h"

#include "browser/PresetsBarFactory.h"
#include "browser/Presets_UI.h"
#include "controls/MyLabel.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "perform/MorphControls.h"
#include "perform/PerformPages.h"
#include "perform/RandControls.h"
#include "perform/SubPanel.h"
#include "presets/Presets.h"
#include "window/PageRegistry.h"
#include "window/PresetsBarSeam.h"

#include <gtest/gtest.h>

using tq_window::Window_Rig;

namespace
{
/** The presets bar and the performance panels for the tests of a scope. */
struct Pages_Registration
{
    Pages_Registration()
    {
        qvr_gui::Page_Registry::clear();
        qvr_gui::register_presets_bar();
        qvr_gui::register_perform_pages();
        qvr_gui::register_sub_panel();
    }
    ~Pages_Registration()
    {
        qvr_gui::set_presets_bar_factory({});
        qvr_gui::Page_Registry::clear();
    }
};

juce::Slider* slider_of(qvr_midi::Parameter& p)
{
    return qvr_gui::get_slider(p.get_control());
}

/** The section listens to its controls one second after start-up; run that now. */
void wire(qvr_gui::MainGUI_Base& w)
{
    w.stopTimer();
    for (int i = 0; i < qvr_gui::MainGUI_Base::start_countdown_ticks; ++i)
        w.timerCallback();
    w.startTimer(qvr_gui::MainGUI_Base::timer_period_ms);
}
} // namespace

TEST(WindowListeners, TheSynthesizersPatchAndControllersReachTheStatusBarAndTheControls)
{
    Pages_Registration pages;
    Window_Rig rig;
    rig.sim->set_edit_patch(tq_sim::Synth_Simulator::make_patch("Fetched Lead", 7));
    auto& w = rig.window();
    w.setSize(1700, 900);
    auto& bar = w.get_vire_status_bar();
    rig.connect();
    wire(w);
    EXPECT_TRUE(rig.settle_until([&] { return bar.get_patch_name() == "Fetched Lead"; }));
    EXPECT_TRUE(bar.name_label.getText().startsWith("Fetched Lead"));
    EXPECT_EQ(bar.getParentComponent(), &w);
    EXPECT_EQ(w.get_presets_bar().getParentComponent(), &bar) << "the presets bar is docked";

    // A controller turned on the instrument moves the parameter and its control.
    auto& coarse = *rig.app->get_parameters()->find("/osc1/coarse");
    auto* slider = slider_of(coarse);
    ASSERT_NE(slider, nullptr);
    const int before = coarse.get_current_value();
    // An 8-bit value: its upper seven bits on the controller, its lowest bit on controller + 32.
    rig.sim->turn_controller(1, coarse.cc, before + 64 == 70 ? 60 : 70);
    rig.sim->turn_controller(1, coarse.cc + 32, 0);
    EXPECT_TRUE(rig.settle_until([&]
                                 { return coarse.get_current_value() != before && (int)slider->getValue() == coarse.get_current_value(); }))
        << before << " " << coarse.get_current_value();
    EXPECT_EQ((int)slider->getValue(), coarse.get_current_value());

    // Choosing a stored patch in the presets bar shows its name, clean.
    auto& presets_bar = dynamic_cast<qvr_gui::Presets_UI&>(w.get_presets_bar());
    auto* store = rig.app->get_presets();
    const auto second = store->get_preset(1, false, true, true)->get_name();
    presets_bar.select_preset(1, true, true, true);
    EXPECT_TRUE(rig.settle_until([&] { return bar.get_patch_name() == second && !bar.is_patch_dirty(); }));
    EXPECT_EQ(bar.name_label.getText(), second);

    // An edit on the page makes the edit buffer dirty: the name shows the mark.
    slider->setValue(slider->getValue() > 0 ? 0 : 5, juce::sendNotificationSync);
    EXPECT_TRUE(rig.settle_until([&] { return bar.is_patch_dirty(); }));
    EXPECT_EQ(bar.name_label.getText(), second + " *");
}

TEST(WindowListeners, StatusBarChoicesReachThePatchAndTheHelp)
{
    Pages_Registration pages;
    Window_Rig rig;
    auto& w = rig.window();
    auto& bar = w.get_vire_status_bar();
    auto* table = rig.app->get_parameters();
    ASSERT_GT(bar.category_combo.getNumItems(), 4) << "the categories were handed over";
    ASSERT_GT(bar.genre_combo.getNumItems(), 2) << "the genres were handed over";

    // The patch database keeps genres, not categories: the category is the patch's parameter,
    // genre and rating belong to the working preset.
    bar.category_combo.setSelectedItemIndex(4, juce::sendNotificationSync);
    EXPECT_EQ(table->find("/patch/category")->get_value(), 4);
    auto& working = rig.app->get_presets()->get_current(false);
    bar.genre_combo.setSelectedItemIndex(2, juce::sendNotificationSync);
    EXPECT_EQ(working.get_genre(false), 2);
    bar.rating_combo.setSelectedItemIndex(1, juce::sendNotificationSync); // "****"
    EXPECT_EQ(working.get_rating(), 3);

    // Help: the overlay, the synth page and the view buttons follow the button.
    w.show_help(false);
    bar.help_button.setToggleState(true, juce::sendNotificationSync);
    EXPECT_TRUE(tq_test::help_shown(w));
    EXPECT_FALSE(w.get_single_page()->isEnabled());
    EXPECT_FALSE(w.get_main_selector()->isEnabled());
    bar.help_button.setToggleState(false, juce::sendNotificationSync);
    EXPECT_FALSE(tq_test::help_shown(w));
    EXPECT_TRUE(w.get_single_page()->isEnabled());
    EXPECT_TRUE(w.get_main_selector()->isEnabled());

    // Two zoom reports before the window handles the first: one zoom command, which takes the
    // window's scale straight to the last one.
    tq_test::Scale_Recorder scales(w);
    w.zoom_changed(1.1);
    w.zoom_changed(1.2);
    tq_test::settle();
    EXPECT_EQ(scales.taken, std::vector<float>({1.2f}));
    EXPECT_FLOAT_EQ(w.get_scale(), 1.2f);
}

TEST(WindowListeners, RandomiseAndMorphPanelsMarkExcludedSectionsAndOfferThePresets)
{
    Pages_Registration pages;
    Window_Rig rig;
    auto& w = rig.window();
    w.setSize(1700, 900);
    // The side panel's randomise and morph panels, their one owner.
    auto* panel = dynamic_cast<qvr_gui::SubPanel*>(w.get_place_page("SubPanel"));
    ASSERT_NE(panel, nullptr);
    auto* rand = &panel->rand_controls;
    auto* morph = &panel->morph_controls;

    // Both panels offer the presets of the store the presets bar shows: every slot of it.
    auto names = rig.app->get_presets()->get_names(-1, false);
    ASSERT_EQ(names.size(), rig.app->get_presets()->size());
    ASSERT_GT(names.size(), rig.app->get_presets()->get_per_bank());
    EXPECT_EQ(morph->preset_1_box.getNumItems(), names.size());
    EXPECT_EQ(morph->preset_2_box.getItemText(1), names[1]);
    EXPECT_EQ(rand->preset_1_box.getItemText(0), names[0]);

    // "Exclude Rand" marks every section title by whether the section takes part.
    auto* table = rig.app->get_parameters();
    int excluded = 0, included = 0;
    rand->exclude_button.setToggleState(true, juce::sendNotificationSync);
    for (auto& entry : w.rand_labels)
    {
        auto* label = entry.getComponent();
        if (label == nullptr || label->operation_value < 0)
            continue;
        const auto n = (size_t)(label->operation_value % 100);
        const bool out = n < table->randomise_sections.size() && !table->randomise_sections[n];
        EXPECT_TRUE(label->use_alt_colour);
        EXPECT_EQ(label->findColour(juce::Label::backgroundColourId).getARGB(), out ? 0xa0c080ffu : 0xb0404040u)
            << label->getText();
        (out ? excluded : included)++;
    }
    EXPECT_GT(excluded, 0);
    EXPECT_GT(included, 0);
    rand->exclude_button.setToggleState(false, juce::sendNotificationSync);
    for (auto& entry : w.rand_labels)
        if (auto* label = entry.getComponent(); label != nullptr && label->operation_value >= 0)
        {
            EXPECT_FALSE(label->use_alt_colour) << label->getText();
        }

    // "Undo" after a randomisation: the controls show the restored values again.
    auto& coarse = *table->find("/osc1/coarse");
    const int before = coarse.get_current_value();
    rand->rand_button.triggerClick();
    ASSERT_TRUE(tq_test::drain_messages());
    rand->undo_button.triggerClick();
    ASSERT_TRUE(tq_test::drain_messages());
    EXPECT_EQ(coarse.get_current_value(), before);
    if (auto* slider = slider_of(coarse))
    {
        EXPECT_EQ((int)slider->getValue(), before);
    }
}

TEST(WindowListeners, AMappingOnTheTouchLayoutsEndsTheMapMode)
{
    tq_window::Layout_Scope tablet(true, false);
    Window_Rig rig;
    auto& w = rig.window();
    auto* map = w.command_button(qvr_gui::Bar_Command::map);
    ASSERT_NE(map, nullptr);
    map->setToggleState(true, juce::dontSendNotification);
    rig.state().set_int_setting("select_map", 1);
    // Unmapping (no parameter) routes nothing and shows nothing, but still ends the mode.
    w.map_macro(nullptr, 2, false);
    EXPECT_FALSE(map->getToggleState());
    EXPECT_EQ(rig.state().get_int_setting("select_map"), 0);
    EXPECT_EQ(w.current_view, qvr_gui::View::synth);
}
