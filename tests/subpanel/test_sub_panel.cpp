// The main window's side panel: its seven buttons (the side-panel doors), the views each shows, the start-up
// view, the exclusion marks, and the window's tab buttons that open it.
#include "SubPanelRig.h"

#include "controls/UIControl.h"
#include "core/AppState.h"
#include "core/ProcessWide.h"
#include "TestSupport.h"
#include "modulation/ModulationPages.h"
#include "modulation/XYPanel.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "pages/UIComponent_Base.h"
#include "perform/PerformControls.h"

#include <gtest/gtest.h>

using tq_subpanel::Registered_Pages;
using tq_subpanel::shown_in;
using tq_subpanel::side_panel_of;
using tq_window::Window_Rig;

namespace
{
/** The views the panel can show, by name. */
struct Views
{
    Views(qvr_gui::MainGUI_Base& w, qvr_gui::SubPanel& p)
        : all{{"settings", w.get_setup_component()},
              {"xy", w.find_place("XYPanel")},
              {"perform", w.find_place("Perform")},
              {"monitor", w.find_place("MIDI_Monitor")},
              {"rand", &p.rand_controls},
              {"rand_label", &p.rand_label},
              {"morph", &p.morph_controls},
              {"morph_label", &p.morph_label},
              {"favourites", &p.favourites},
              {"browser", &p.browser}}
    {
    }
    /** The names of the views shown inside `panel`. */
    juce::StringArray shown(const juce::Component& panel) const
    {
        juce::StringArray names;
        for (const auto& [name, view] : all)
            if (shown_in(view, &panel))
                names.add(name);
        return names;
    }
    std::vector<std::pair<juce::String, juce::Component*>> all;
};

/** The captions of the panel's visible buttons, left to right, with their widths. */
std::vector<std::pair<juce::String, int>> button_row(qvr_gui::SubPanel& panel)
{
    std::vector<std::pair<juce::String, int>> row;
    for (auto* child : panel.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(child); b != nullptr && b->isVisible())
            row.emplace_back(b->getName(), b->getWidth());
    auto x_of = [&panel](const juce::String& caption)
    {
        for (auto* child : panel.getChildren())
            if (child->getName() == caption)
                return child->getX();
        return -1;
    };
    std::sort(row.begin(), row.end(),
              [&](const auto& a, const auto& b) { return x_of(a.first) < x_of(b.first); });
    return row;
}
} // namespace

TEST(SubPanel, EachButtonShowsItsViewsUnderTheButtonRow)
{
    Registered_Pages pages;
    Window_Rig rig;
    auto& w = rig.base_window();
    auto* panel = side_panel_of(w);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return w.are_presets_loaded(); }, 10000));
    w.resized();
    ASSERT_GT(panel->getHeight(), 100);
    Views views(w, *panel);
    // The XY pads switch to their display mode whenever their view is laid out.
    int xy_shown = 0;
    panel->on_xy_shown = [&](juce::Component* page)
    {
        EXPECT_EQ(page->getName(), "XYPage");
        ++xy_shown;
    };

    using qvr_gui::Door_Id;
    using qvr_gui::Side_Mode;
    struct Case
    {
        Door_Id door;
        Side_Mode mode;
        juce::StringArray shown;
    };
    const Case cases[] = {
        {Door_Id::side_settings, Side_Mode::settings, {"settings"}},
        {Door_Id::side_xy_and_perform, Side_Mode::xy_and_perform, {"xy", "perform"}},
        {Door_Id::side_randomise_and_morph,
         Side_Mode::randomise_and_morph,
         {"rand", "rand_label", "morph", "morph_label"}},
        {Door_Id::side_favourites, Side_Mode::favourites, {"favourites"}},
        {Door_Id::side_browse, Side_Mode::browse, {"browser"}},
        {Door_Id::side_midi_monitor, Side_Mode::midi_monitor, {"monitor"}},
        {Door_Id::side_hide, Side_Mode::hide, {}},
        {Door_Id::side_randomise_and_morph,
         Side_Mode::randomise_and_morph,
         {"rand", "rand_label", "morph", "morph_label"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(qvr_gui::caption_of(c.door));
        auto* b = panel->button(c.door);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible() && b->isEnabled());
        tq_window::click(*b);
        EXPECT_TRUE(b->getToggleState());
        EXPECT_EQ(panel->get_mode(), c.mode);
        EXPECT_EQ(views.shown(*panel).joinIntoString(","), c.shown.joinIntoString(","));
        // Every view sits under the button row, inside the panel.
        for (const auto& [name, view] : views.all)
            if (shown_in(view, panel))
            {
                EXPECT_GE(view->getY(), b->getBottom() + 5) << name;
                EXPECT_TRUE(panel->getLocalBounds().contains(view->getBounds())) << name;
            }
        // The window hears whether the panel is open, keeps the setting and follows its view.
        EXPECT_EQ(w.sub_panel_shown, c.mode != Side_Mode::hide);
        EXPECT_EQ(static_cast<bool>(rig.state().get_property_or("show_sub_panel", false)),
                  c.mode != Side_Mode::hide);
        EXPECT_EQ(w.sub_panel_id, c.mode);
        EXPECT_EQ(w.sub_panel_page(), c.mode);
    }
    EXPECT_GT(xy_shown, 0);
    // The performance controls take their compact style beside the XY pads.
    auto* perform = dynamic_cast<qvr_gui::PerformControls*>(w.get_place_page("Perform"));
    ASSERT_NE(perform, nullptr);
    EXPECT_TRUE(perform->compact);

    // Clicking the lit button again keeps it lit and shows its view again.
    tq_window::click(*panel->button(Door_Id::side_randomise_and_morph));
    EXPECT_TRUE(panel->button(Door_Id::side_randomise_and_morph)->getToggleState());
    EXPECT_EQ(views.shown(*panel).joinIntoString(","), "rand,rand_label,morph,morph_label");

    // The window's monitor view takes the monitor back; the panel's monitor view adopts it again.
    tq_window::click(*panel->button(Door_Id::side_midi_monitor));
    auto* monitor = w.find_place("MIDI_Monitor");
    auto* mon_button = w.door_button(Door_Id::midi_monitor);
    mon_button->setToggleState(true, juce::dontSendNotification);
    w.selector_selected(mon_button);
    EXPECT_EQ(monitor->getParentComponent(), &w);
    EXPECT_TRUE(monitor->isVisible());
    w.show_view(qvr_gui::View::synth);
    EXPECT_TRUE(shown_in(monitor, panel)) << "back in the panel's monitor view";
}

TEST(SubPanel, TheButtonRowOffersWhatTheFeaturesAllow)
{
    Registered_Pages pages;
    Window_Rig rig;
    auto& w = rig.base_window();
    auto* panel = side_panel_of(w);
    ASSERT_NE(panel, nullptr);

    // The seven buttons, added in this order, one radio group, toggling on click.
    juce::StringArray order;
    for (auto* child : panel->getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(child))
        {
            order.add(b->getName());
            EXPECT_EQ(b->getRadioGroupId(), 1);
            EXPECT_TRUE(b->getClickingTogglesState());
        }
    EXPECT_EQ(order.joinIntoString("|"),
              "Settings|Hide|XY / Performance|Randomise / Morph|Favourites|Browse|MIDI Monitor");

    // Every feature on: all seven, equal widths.
    panel->setSize(700, 200);
    const auto full = button_row(*panel);
    ASSERT_EQ(full.size(), 7u);
    EXPECT_EQ(full.front().first, "Hide");
    EXPECT_EQ(full.back().first, "MIDI Monitor");
    EXPECT_EQ(full.front().second, 100);

    // A new panel with the features off and the monitor not allowed: "Hide" and "Settings",
    // each half the width. Its "Browse" starts disabled.
    for (const char* f : {"has_xy", "has_rand", "has_morph", "has_favourites", "has_patch_browse"})
        tq_subpanel::set_flag(rig.state(), f, false);
    rig.state().set_property("show_midi_monitor", false);
    qvr_gui::SubPanel bare(w, nullptr);
    EXPECT_FALSE(bare.button(qvr_gui::Door_Id::side_browse)->isEnabled());
    bare.ui_post_create();
    bare.setSize(400, 200);
    const auto row = button_row(bare);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0], std::make_pair(juce::String("Hide"), 200));
    EXPECT_EQ(row[1], std::make_pair(juce::String("Settings"), 200));
    // The row is as high as the window's button bar.
    EXPECT_EQ(bare.button(qvr_gui::Door_Id::side_hide)->getHeight(), w.get_button_bar_height());
}

TEST(SubPanel, StartsOnTheStoredViewUnlessRemoteControlled)
{
    Registered_Pages pages;
    juce::StringPairArray settings;
    settings.set("show_sub_panel", "1");
    Window_Rig rig(false, settings);
    auto& w = rig.base_window();
    auto* panel = side_panel_of(w);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->get_mode(), qvr_gui::Side_Mode::settings);
    EXPECT_TRUE(panel->button(qvr_gui::Door_Id::side_settings)->getToggleState());
    EXPECT_TRUE(w.sub_panel_shown);
    w.resized();
    EXPECT_TRUE(shown_in(w.get_setup_component(), panel)) << "the settings page shows in the panel";
    EXPECT_TRUE(w.settings_panel_visible());

    // Stored "false": "Hide".
    rig.state().set_property("show_sub_panel", false);
    qvr_gui::SubPanel hidden(w, nullptr);
    hidden.ui_post_create();
    EXPECT_EQ(hidden.get_mode(), qvr_gui::Side_Mode::hide);
    EXPECT_TRUE(hidden.button(qvr_gui::Door_Id::side_hide)->getToggleState());

    // The remote-control flag starts hidden whatever is stored.
    auto* process_state = qvr_audio_app::ProcessWide::get_app_state();
    ASSERT_NE(process_state, nullptr);
    rig.state().set_property("show_sub_panel", true);
    tq_subpanel::set_flag(*process_state, "tqcontrol", true);
    qvr_gui::SubPanel remote(w, nullptr);
    remote.ui_post_create();
    tq_subpanel::set_flag(*process_state, "tqcontrol", false);
    EXPECT_EQ(remote.get_mode(), qvr_gui::Side_Mode::hide);
    EXPECT_FALSE(remote.button(qvr_gui::Door_Id::side_settings)->getToggleState());
}

TEST(SubPanel, RandomiseAndMorphShowOneExclusionModeAtATime)
{
    Registered_Pages pages;
    Window_Rig rig;
    auto& w = rig.base_window();
    auto* panel = side_panel_of(w);
    ASSERT_NE(panel, nullptr);
    // A mappable control of the editor page.
    auto* control = dynamic_cast<qvr_gui::UIControl*>(
        qvr_gui::get_slider(rig.app->get_parameters()->find("/osc1/coarse")->get_control()));
    ASSERT_NE(control, nullptr);
    // The mark kind a control shows (0: none).
    auto mark = [control] { return control->mapping_target != nullptr ? control->mapping_mode : 0; };

    // Switching one exclusion on switches the other off, without a report.
    auto& rand_exclude = panel->rand_controls.exclude_button;
    auto& morph_exclude = panel->morph_controls.exclude_button;
    morph_exclude.setToggleState(true, juce::sendNotificationSync);
    rand_exclude.setToggleState(true, juce::sendNotificationSync);
    EXPECT_FALSE(morph_exclude.getToggleState());
    morph_exclude.setToggleState(true, juce::sendNotificationSync);
    EXPECT_FALSE(rand_exclude.getToggleState());

    // Choosing "Randomise / Morph" shows the marks of the exclusion that is on.
    rig.app->get_parameters()->set_exclude_mode(0, false, 2);
    ASSERT_EQ(mark(), 0);
    using qvr_gui::Door_Id;
    tq_window::click(*panel->button(Door_Id::side_randomise_and_morph));
    EXPECT_EQ(mark(), 2) << "Exclude Morph is on";
    morph_exclude.setToggleState(false, juce::sendNotificationSync);
    rand_exclude.setToggleState(true, juce::dontSendNotification);
    tq_window::click(*panel->button(Door_Id::side_hide));
    tq_window::click(*panel->button(Door_Id::side_randomise_and_morph));
    EXPECT_EQ(mark(), 1) << "Exclude Rand is on";
    // Leaving the randomise views clears the marks.
    tq_window::click(*panel->button(Door_Id::side_settings));
    EXPECT_EQ(mark(), 0);
    rand_exclude.setToggleState(false, juce::sendNotificationSync);
}

TEST(SubPanel, TheWindowsTabButtonsOpenThePerformRandomiseAndMorphPanels)
{
    Registered_Pages pages;
    Window_Rig rig;
    auto& w = rig.base_window();
    rig.connect();
    auto* panel = side_panel_of(w);
    ASSERT_NE(panel, nullptr);
    Views views(w, *panel);
    // Without the side panel the window has no randomise panel of its own: requests go to the
    // panel's.
    EXPECT_EQ(w.get_place_page("RandControls"), nullptr);
    EXPECT_EQ(w.get_randomiser(), static_cast<qvr_gui::Randomiser_Interface*>(&panel->rand_controls));

    const int closed_height = w.getHeight();
    using qvr_gui::Door_Id;
    using qvr_gui::Side_Mode;
    struct Case
    {
        Door_Id tab;
        Side_Mode id;
        juce::StringArray shown;
    };
    const Case cases[] = {{Door_Id::tab_perform, Side_Mode::perform_controls, {"perform"}},
                          {Door_Id::tab_randomise, Side_Mode::randomise, {"rand", "rand_label"}},
                          {Door_Id::tab_morph, Side_Mode::morph, {"morph", "morph_label"}},
                          {Door_Id::tab_randomise_and_morph,
                           Side_Mode::randomise_and_morph,
                           {"rand", "rand_label", "morph", "morph_label"}},
                          {Door_Id::tab_xy, Side_Mode::xy, {"xy"}},
                          {Door_Id::tab_xy_and_perform, Side_Mode::xy_and_perform, {"xy", "perform"}},
                          {Door_Id::tab_settings, Side_Mode::settings, {"settings"}},
                          {Door_Id::tab_hide, Side_Mode::hide, {}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(qvr_gui::caption_of(c.tab));
        auto* tab = w.door_button(c.tab);
        ASSERT_NE(tab, nullptr);
        tab->setToggleState(true, juce::dontSendNotification);
        EXPECT_TRUE(w.selector_selected(tab));
        EXPECT_EQ(w.sub_panel_id, c.id);
        EXPECT_EQ(panel->get_mode(), c.id);
        EXPECT_EQ(views.shown(*panel).joinIntoString(","), c.shown.joinIntoString(","));
        EXPECT_EQ(w.sub_panel_shown, c.id != Side_Mode::hide);
        EXPECT_EQ(w.tabs_hidden, c.id == Side_Mode::hide);
        // The window grows to show the panel, and shrinks to its button row again.
        if (c.id != Side_Mode::hide)
            EXPECT_GT(w.getHeight(), closed_height);
        else
            EXPECT_EQ(w.getHeight(), closed_height);
        EXPECT_EQ(w.perform_controls_visible(),
                  c.id == Side_Mode::perform_controls || c.id == Side_Mode::xy_and_perform);
        EXPECT_EQ(w.xy_pads_visible(), c.id == Side_Mode::xy || c.id == Side_Mode::xy_and_perform);
    }

    // "Rand" in the panel opened from the window randomises the patch on the instrument.
    auto* tab = w.door_button(Door_Id::tab_randomise);
    tab->setToggleState(true, juce::dontSendNotification);
    w.selector_selected(tab);
    rig.sim->clear_received();
    tq_window::click(panel->rand_controls.rand_button);
    EXPECT_TRUE(panel->rand_controls.undo_button.isEnabled());
    EXPECT_TRUE(rig.settle_until([&] { return rig.sim->count_received(0x00) > 0; }));
}

TEST(SubPanel, XYAndPerformanceStayWithTheWindowInTheTouchLayouts)
{
    Registered_Pages pages;
    tq_window::Layout_Scope tablet(true, false);
    Window_Rig rig;
    auto& w = rig.base_window();
    auto* panel = side_panel_of(w);
    ASSERT_NE(panel, nullptr);
    panel->setSize(800, 200);
    // The view is chosen, its content area stays empty and the panel does not keep laying
    // itself out for views it cannot adopt.
    panel->show_mode(qvr_gui::Side_Mode::xy_and_perform);
    EXPECT_EQ(panel->get_mode(), qvr_gui::Side_Mode::xy_and_perform);
    Views views(w, *panel);
    EXPECT_TRUE(views.shown(*panel).isEmpty());
    EXPECT_NE(w.find_place("XYPanel")->getParentComponent(), panel);
    EXPECT_NE(w.find_place("Perform")->getParentComponent(), panel);
}

TEST(SubPanel, TheWindowsXYPanelTakesItsDisplayModeInTheXYView)
{
    Registered_Pages pages;
    qvr_gui::register_modulation_pages(); // the real XY panel in the window's "XYPanel" place
    Window_Rig rig;
    auto& w = rig.base_window();
    auto* panel = side_panel_of(w);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return w.are_presets_loaded(); }, 10000));
    w.resized();
    auto* pads = dynamic_cast<qvr_gui::XYPanel*>(w.get_place_page("XYPanel"));
    ASSERT_NE(pads, nullptr);
    EXPECT_FALSE(pads->show_mapping);
    tq_window::click(*panel->button(qvr_gui::Door_Id::side_xy_and_perform));
    EXPECT_EQ(panel->get_mode(), qvr_gui::Side_Mode::xy_and_perform);
    EXPECT_TRUE(pads->show_mapping);
}
