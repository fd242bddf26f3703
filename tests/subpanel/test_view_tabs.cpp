// The main window's view buttons and tabs: the "Extra" combo, the "Motion" chooser, the "V-Mod"
// notice, the SysEx tester, audition, the step-sequencer overlay, the patch colours, the
// sequencer pages' places, the selectors' places and the view predicates.
#include "SubPanelRig.h"

#include "controls/MyTextButton.h"
#include "core/AppState.h"
#include "core/ProcessWide.h"
#include "platform/Screen.h"
#include "doubles/ScriptedDialogs.h"
#include "window/PageRegistry.h"
#include "doubles/FixedScreen.h"

#include <gtest/gtest.h>

using tq_subpanel::Registered_Pages;
using tq_window::Window_Rig;

namespace
{

/** Clicks a button of the button bar the way its selector reports it. */
bool select_tab(qvr_gui::MainGUI_Base& w, juce::TextButton* b, bool on = true)
{
    EXPECT_NE(b, nullptr);
    if (b == nullptr)
        return false;
    b->setToggleState(on, juce::dontSendNotification);
    return w.selector_selected(b);
}

bool select_tab(qvr_gui::MainGUI_Base& w, qvr_gui::Door_Id door, bool on = true)
{
    return select_tab(w, w.door_button(door), on);
}

bool select_tab(qvr_gui::MainGUI_Base& w, qvr_gui::Bar_Command command, bool on = true)
{
    return select_tab(w, w.command_button(command), on);
}

/** The "Extra" combo of the window (a child named "Extra"). */
juce::ComboBox* extra_combo_of(qvr_gui::MainGUI_Base& w)
{
    for (auto* child : w.getChildren())
        if (auto* combo = dynamic_cast<juce::ComboBox*>(child); combo != nullptr && combo->getName() == "Extra")
            return combo;
    return nullptr;
}
} // namespace

TEST(ViewTabs, TheExtraComboOffersTheFeaturesSubPanelsAndActsOnTheChosenText)
{
    Registered_Pages pages;
    tq_window::Layout_Scope tablet(true, false);
    Window_Rig rig;
    auto& w = rig.base_window();
    auto* combo = extra_combo_of(w);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(tq_window::items_of(*combo).joinIntoString(","), "Hide,Glob XY,XY,Perf,Rand,Morph");

    struct Case
    {
        std::vector<const char*> off;
        const char* items;
    };
    const Case cases[] = {{{"has_xy"}, "Hide,Perf,Rand,Morph"},
                          {{"has_xy", "has_perf"}, "Hide,Rand,Morph"},
                          {{"has_rand", "has_morph"}, "Hide,Glob XY,XY,Perf"},
                          {{"has_xy", "has_perf", "has_rand", "has_morph"}, ""}};
    for (const auto& c : cases)
    {
        for (const char* f : {"has_xy", "has_perf", "has_rand", "has_morph"})
            tq_subpanel::set_flag(rig.state(), f, true);
        for (const char* f : c.off)
            tq_subpanel::set_flag(rig.state(), f, false);
        w.fill_extra_combo();
        EXPECT_EQ(tq_window::items_of(*combo).joinIntoString(","), juce::String(c.items));
    }

    // Without XY pads the third entry is "Rand": the chosen text decides, not its position.
    for (const char* f : {"has_perf", "has_rand", "has_morph"})
        tq_subpanel::set_flag(rig.state(), f, true);
    tq_subpanel::set_flag(rig.state(), "has_xy", false);
    w.fill_extra_combo();
    combo->setSelectedItemIndex(2, juce::sendNotificationSync);
    EXPECT_EQ(w.sub_panel_id, qvr_gui::Side_Mode::randomise);
    tq_subpanel::set_flag(rig.state(), "has_xy", true);
    w.fill_extra_combo();
    combo->setSelectedItemIndex(1, juce::sendNotificationSync); // "Glob XY"
    EXPECT_EQ(w.sub_panel_id, qvr_gui::Side_Mode::xy);
    EXPECT_TRUE(w.xy_global_set);
    combo->setSelectedItemIndex(2, juce::sendNotificationSync); // "XY"
    EXPECT_FALSE(w.xy_global_set);
    combo->setSelectedItemIndex(0, juce::sendNotificationSync); // "Hide"
    EXPECT_EQ(w.sub_panel_id, qvr_gui::Side_Mode::hide);
    EXPECT_TRUE(w.tabs_hidden);
}

TEST(ViewTabs, TheMotionChooserOffersTheConfiguredPagesAndShowsTheirViews)
{
    Registered_Pages pages;
    // Stand-ins for the motion and step-sequencer pages: the chooser needs only their places.
    for (const char* name : {"Motion", "SynthSeq"})
        qvr_gui::Page_Registry::set_factory(name, [name](qvr_gui::MainGUI_Base&)
                                            { return std::make_unique<juce::Component>(name); });
    Window_Rig rig;
    for (const char* f : {"has_motion", "has_synth_seq", "full_screen_motion_seq"})
        tq_subpanel::set_flag(rig.state(), f, true);
    auto& w = rig.base_window();
    ASSERT_NE(w.get_place_page("Motion"), nullptr);
    ASSERT_NE(w.get_place_page("SynthSeq"), nullptr);
    w.setSize(1750, 950);
    w.rebuild_selector();
    auto* motion = dynamic_cast<qvr_gui::MyTextButton*>(w.door_button(qvr_gui::Door_Id::motion));
    ASSERT_NE(motion, nullptr);
    ASSERT_TRUE(motion->isShowing() || motion->getParentComponent() == w.get_main_selector());
    EXPECT_EQ(motion->getButtonText(), "Motion");

    // Outside the motion views a click shows the view of the text; inside, it steps the choice.
    const qvr_gui::View views[] = {qvr_gui::View::motion, qvr_gui::View::seq, qvr_gui::View::motion_and_seq,
                                   qvr_gui::View::motion};
    const char* texts[] = {"Motion", "Seq", "M/S", "Motion"};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        tq_window::click(*motion);
        EXPECT_EQ(w.current_view, views[i]);
        EXPECT_EQ(motion->getButtonText(), juce::String(texts[i]));
    }
    // The sequencer pages fill the page area under the status bar and the view buttons: motion
    // above the step sequencer, 3 to 4.
    w.show_view(qvr_gui::View::motion_and_seq);
    const auto area = w.get_page_rect();
    EXPECT_GE(area.getY(), w.get_main_selector()->getBottom());
    auto* motion_place = w.find_place("Motion");
    auto* seq_place = w.find_place("SynthSeq");
    EXPECT_EQ(motion_place->getY(), area.getY());
    EXPECT_EQ(seq_place->getY(), motion_place->getBottom());
    EXPECT_EQ(seq_place->getBottom(), area.getBottom());
    EXPECT_NEAR(motion_place->getHeight(), area.getHeight() * 3.0 / 7.0, 1.0);
    w.layout_seq_view(qvr_gui::View::seq);
    EXPECT_EQ(seq_place->getBounds(), area);

    // Only the motion part configured: one choice.
    w.show_view(qvr_gui::View::synth);
    w.set_motion_options(true, false);
    EXPECT_EQ(motion->getButtonText(), "Motion");
    tq_window::click(*motion);
    EXPECT_EQ(w.current_view, qvr_gui::View::motion);
}

TEST(ViewTabs, VModExplainsItselfOnceForTheRemoteSynthesizers)
{
    Registered_Pages pages;
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);
    Window_Rig rig;
    auto& w = rig.base_window();
    auto notices = [&]
    {
        int n = 0;
        for (const auto& r : dialogs.get_records())
            n += r.title == "Virtual Modulators" ? 1 : 0;
        return n;
    };
    // "Vire": no notice.
    EXPECT_TRUE(select_tab(w, qvr_gui::Door_Id::vmod));
    EXPECT_EQ(w.current_view, qvr_gui::View::vmod);
    EXPECT_EQ(notices(), 0);
    select_tab(w, qvr_gui::Door_Id::vmod, false);
    EXPECT_EQ(w.current_view, qvr_gui::View::synth);

    rig.state().set_synth_name("Zodede");
    select_tab(w, qvr_gui::Door_Id::vmod);
    select_tab(w, qvr_gui::Door_Id::vmod);
    ASSERT_EQ(notices(), 1) << "once per settings store";
    const auto record = dialogs.get_records().back();
    EXPECT_EQ(record.icon, juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ(record.message,
              "This functionality is provided by the application and will only operate when the application is running.");
    EXPECT_TRUE(static_cast<bool>(rig.state().get_property_or("vmod_shown", false)));
    EXPECT_EQ(w.current_view, qvr_gui::View::vmod);
}

TEST(ViewTabs, SysexAuditionAndTheStepSequencerOverlay)
{
    Registered_Pages pages;
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);
    Window_Rig rig;
    auto& w = rig.base_window();

    // "Sysex" starts the SysEx tester under a progress window.
    select_tab(w, qvr_gui::Bar_Command::sysex);
    const auto records = dialogs.get_records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().kind, qvr_platform::ScriptedDialogs::Kind::progress);
    EXPECT_EQ(records.back().title, "Sysex Tester");
    dialogs.cancel_progress();
    tq_test::pump_messages_until([&] { return dialogs.completed_progress_tasks() > 0; }, 5000);

    // "Audition" shows the audition window once its folder registered it.
    auto* audition = w.find_place("Audition");
    ASSERT_NE(audition, nullptr);
    ASSERT_NE(audition->get_page(), nullptr);
    EXPECT_FALSE(audition->isVisible());
    select_tab(w, qvr_gui::Bar_Command::audition);
    EXPECT_TRUE(audition->isVisible());

    // "Seq" with "seq_full_screen" (as the Vire edition sets it) is view 2.
    EXPECT_TRUE(select_tab(w, qvr_gui::Door_Id::seq));
    EXPECT_EQ(w.current_view, qvr_gui::View::seq_full_screen);
    w.show_view(qvr_gui::View::synth);
    // Without it: the step sequencer over the sub panel's place with the settings kept hidden,
    // and back to the sub panel shown before.
    tq_subpanel::set_flag(rig.state(), "seq_full_screen", false);
    select_tab(w, qvr_gui::Door_Id::tab_randomise_and_morph);
    ASSERT_EQ(w.sub_panel_id, qvr_gui::Side_Mode::randomise_and_morph);
    EXPECT_TRUE(select_tab(w, qvr_gui::Door_Id::seq));
    EXPECT_EQ(w.sub_panel_id, qvr_gui::Side_Mode::seq);
    EXPECT_TRUE(w.seq_page_shown());
    EXPECT_TRUE(w.settings_suppressed);
    select_tab(w, qvr_gui::Door_Id::seq, false);
    EXPECT_EQ(w.sub_panel_id, qvr_gui::Side_Mode::randomise_and_morph);
    EXPECT_FALSE(w.settings_suppressed);
}

TEST(ViewTabs, SelectorsSitUnderTheStatusBarAndSynthTakesPatchColourZero)
{
    Registered_Pages pages;
    Window_Rig rig;
    auto& w = rig.base_window();
    w.resized();
    auto* selector = w.get_main_selector();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->getHeight(), w.get_button_bar_height());
    EXPECT_GE(selector->getY(), w.get_status_bar_height()) << "the view buttons do not cover the status bar";
    EXPECT_LE(selector->getBottom(), w.get_page_rect().getY()) << "the view buttons do not cover the page";

    // Patch colour 0 of the colour table; the default colour without a table entry.
    auto* synth = dynamic_cast<qvr_gui::MyTextButton*>(w.door_button(qvr_gui::Door_Id::synth));
    ASSERT_NE(synth, nullptr);
    rig.state().set_colour(0, 0xff2f7cf6u);
    w.rebuild_selector();
    EXPECT_EQ(synth->own_colour, juce::Colour(0xff2f7cf6u));
    EXPECT_TRUE(static_cast<bool>(synth->getProperties()["own_colour"]));
    EXPECT_EQ(w.patch_colour(0), juce::Colour(0xff2f7cf6u));
    EXPECT_EQ(w.patch_colour(500), w.get_default_colour());
}

TEST(ViewTabs, TheSidePanelsPagesFollowTheViewTheSidePanelsButtonsAndFullScreen)
{
    // A display of 1920 x 1200 for full screen.
    qvr_platform::FixedScreen screen{juce::Rectangle<int>(0, 0, 1920, 1200)};
    Registered_Pages pages;
    Window_Rig rig;
    auto& w = rig.base_window();
    auto* panel = tq_subpanel::side_panel_of(w);
    ASSERT_NE(panel, nullptr);
    // The side panel shows under the synth page and the D-Ozara panel, the page its button chose;
    // in full screen the settings page shows only under the synth page.
    struct Case
    {
        qvr_gui::View view;
        qvr_gui::Door_Id button;
        bool full;
        bool settings, perform, xy, monitor;
    };
    const Case cases[] = {
        {qvr_gui::View::synth, qvr_gui::Door_Id::side_settings, false, true, false, false, false},
        {qvr_gui::View::synth, qvr_gui::Door_Id::side_hide, false, false, false, false, false},
        {qvr_gui::View::keyboard, qvr_gui::Door_Id::side_settings, true, false, false, false, false},
        {qvr_gui::View::mod, qvr_gui::Door_Id::side_settings, true, true, false, false, false},
        {qvr_gui::View::dozara, qvr_gui::Door_Id::side_settings, true, false, false, false, false},
        {qvr_gui::View::synth, qvr_gui::Door_Id::side_xy_and_perform, false, false, true, true, false},
        {qvr_gui::View::drum_pads, qvr_gui::Door_Id::side_xy_and_perform, false, false, false, false, false},
        {qvr_gui::View::tuning, qvr_gui::Door_Id::side_xy_and_perform, false, false, false, false, false},
        {qvr_gui::View::synth, qvr_gui::Door_Id::side_midi_monitor, false, false, false, false, true},
    };
    auto shown = [&w](juce::Component* c) { return tq_test::shown_within(w, c); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String((int)c.view) + " " + qvr_gui::caption_of(c.button) + (c.full ? " full screen" : ""));
        tq_window::click(*panel->button(c.button));
        w.set_full_screen(c.full);
        w.show_view(c.view);
        EXPECT_EQ(shown(w.get_setup_component()), c.settings) << "the settings";
        EXPECT_EQ(shown(w.find_place("Perform")), c.perform) << "the performance controls";
        EXPECT_EQ(shown(w.find_place("XYPanel")), c.xy) << "the XY pads";
        EXPECT_EQ(shown(w.find_place("MIDI_Monitor")), c.monitor) << "the MIDI monitor";
        w.set_full_screen(false);
        w.show_view(qvr_gui::View::synth);
    }
}
