// The main window's interface operations on the Vire window: view history, content sizes,
// visibility by view, the settings panel in the sub panel, side-panel marks, the dirty commands,
// the connection logo and the zoom in full screen.
#include "WindowRig.h"

#include "browser/PresetsBarFactory.h"
#include "browser/Presets_UI.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "window/PresetsBarSeam.h"
#include "window/Setup.h"
#include "window/StatusBar.h"

#include <gtest/gtest.h>

using tq_window::Window_Rig;

namespace
{
/** A control that records the mapping marks it is asked to show. */
struct Mark_Recorder : juce::Component, qvr_midi::Parameter::Control_Interface
{
    void set_value(int, bool) override {}
    void set_mapping(juce::int64 target, int mode, bool state) override
    {
        calls.push_back({target, mode, state});
    }
    struct Call
    {
        juce::int64 target;
        int mode;
        bool state;
    };
    std::vector<Call> calls;
};

juce::Component* child_named(juce::Component& parent, const juce::String& name)
{
    for (auto* c : parent.getChildren())
        if (c->getName() == name)
            return c;
    return nullptr;
}
} // namespace

TEST(MainWindowInterface, BackReturnsToThePreviousViewAndStaysThere)
{
    Window_Rig rig;
    auto& w = rig.base_window();
    w.show_view(qvr_gui::View::tuning);
    w.show_view(qvr_gui::View::keyboard);
    w.show_view(qvr_gui::View::back);
    EXPECT_EQ(w.current_view, qvr_gui::View::tuning);
    w.show_view(qvr_gui::View::back);
    EXPECT_EQ(w.current_view, qvr_gui::View::tuning) << "17 does not overwrite the back view";
}

TEST(MainWindowInterface, ContentSizeFollowsTheViewAndTheSubPanel)
{
    Window_Rig rig;
    auto& w = rig.base_window();
    w.show_view(qvr_gui::View::synth);
    w.sub_panel_shown = false;
    EXPECT_EQ(w.get_content_size(), juce::Array<int>({1700, 730}));
    w.sub_panel_shown = true;
    EXPECT_EQ(w.get_content_size(), juce::Array<int>({1700, 910}));
    w.apply_window_size();
    EXPECT_EQ(w.getWidth(), 1700);
    EXPECT_EQ(w.getHeight(), 910);
    EXPECT_EQ(w.get_sub_panel_height(), 200);
    EXPECT_EQ(w.get_content_height(), 700);
    w.show_view(qvr_gui::View::organiser);
    EXPECT_EQ(w.get_sub_panel_height(), 0);
    EXPECT_EQ(w.get_content_height(), 870);
    w.show_view(qvr_gui::View::synth);
    w.sub_panel_shown = false;
    w.apply_window_size();
}

TEST(MainWindowInterface, VisibilityFollowsTheView)
{
    Window_Rig rig;
    auto& w = rig.base_window();
    auto* presets = child_named(w, "Presets");
    ASSERT_NE(presets, nullptr);
    for (int view = 0; view <= 18; ++view)
    {
        if (view == 17)
            continue; // not a view: back to the one before
        w.show_view(static_cast<qvr_gui::View>(view));
        const bool expected = view == 0 || view == 6 || view == 7 || view == 8 || view == 9 || view == 12 ||
                              view == 14 || view == 15 || view == 16;
        EXPECT_EQ(presets->isVisible(), expected) << view;
    }
    w.show_view(qvr_gui::View::synth);
}

TEST(MainWindowInterface, TheSettingsPanelShowsInTheSubPanelAndCanBeSuppressed)
{
    Window_Rig rig;
    auto& w = rig.base_window();
    auto* setup = w.get_setup_component();
    ASSERT_NE(dynamic_cast<qvr_gui::Setup*>(setup), nullptr) << "the settings panel replaced its placeholder";
    EXPECT_EQ(setup->getParentComponent(), &w);
    EXPECT_FALSE(setup->isVisible());

    w.sub_panel_shown = true;
    w.apply_window_size();
    w.resized();
    w.update_visibility();
    EXPECT_TRUE(setup->isVisible());
    EXPECT_EQ(setup->getBounds(), juce::Rectangle<int>(0, 705, 1700, 200));
    EXPECT_GT(tq_window::lit_pixels(tq_window::snapshot(*setup)), 500);

    w.set_settings_suppressed(true);
    w.update_visibility();
    EXPECT_FALSE(setup->isVisible());
    EXPECT_FALSE(w.sub_panel_shown) << "suppressing closes the sub panel";
    w.set_settings_suppressed(false);

    w.show_settings(true);
    EXPECT_TRUE(w.settings_shown);
    EXPECT_TRUE(setup->isVisible());
    w.show_settings(false);
    w.update_visibility();
    EXPECT_FALSE(setup->isVisible());
}

TEST(MainWindowInterface, LeavingTheRandomisePanelsClearsTheirMarks)
{
    Window_Rig rig;
    auto& w = rig.base_window();
    auto& table = *rig.app->get_parameters();
    auto* p = table.find("/osc1/coarse");
    ASSERT_NE(p, nullptr);
    auto* old = p->get_control();
    Mark_Recorder recorder;
    p->set_control(&recorder);

    w.show_sub_panel(qvr_gui::Side_Mode::randomise, false);
    recorder.calls.clear();
    w.show_sub_panel(qvr_gui::Side_Mode::morph, false);
    EXPECT_TRUE(recorder.calls.empty()) << "randomise to morph keeps the marks";
    w.show_sub_panel(qvr_gui::Side_Mode::xy, false);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].target, 0);
    EXPECT_EQ(recorder.calls[0].mode, 1);
    EXPECT_FALSE(recorder.calls[0].state);
    p->set_control(old);
}

// The status bar's mark and the Store button show the current patch's edited state, which the
// table alone decides: they agree after every change, whoever asks the table again.
TEST(MainWindowInterface, TheStatusBarsMarkAndStoreFollowTheTablesEditedState)
{
    // The plug-in's presets bar, whose Store button shows the edited state.
    qvr_gui::register_presets_bar();
    struct Unregistered
    {
        ~Unregistered() { qvr_gui::set_presets_bar_factory({}); }
    } unregistered;
    Window_Rig rig;
    rig.connect();
    auto& w = rig.base_window();
    auto* bar = dynamic_cast<qvr_gui::Presets_UI*>(&w.get_presets_bar());
    ASSERT_NE(bar, nullptr);
    auto* status = w.get_status_bar();
    ASSERT_NE(status, nullptr);
    // What the Store button shows, after checking that the status bar's mark says the same.
    auto shown = [&]
    {
        tq_test::settle();
        EXPECT_EQ(status->is_patch_dirty(), bar->is_alert_shown()) << "the status bar and the Store button agree";
        EXPECT_EQ(w.dirty_indicator_shown(), bar->is_alert_shown()) << "the window reads the same state";
        return bar->is_alert_shown();
    };
    // The table at its defaults, each value its stored one: the window's look finds it clean.
    rig.app->get_parameters()->start_at_defaults();
    auto* p = rig.app->get_parameters()->find("/osc1/coarse");
    ASSERT_NE(p, nullptr);
    const int v = p->get_current_value();
    ASSERT_FALSE(w.refresh_dirty_state(true));
    EXPECT_FALSE(shown());

    // An edit makes the patch edited: both show it at once, and asking again changes nothing.
    p->set_val(v == p->max ? v - 1 : v + 1, true, true);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(w.refresh_dirty_state(true));
    EXPECT_TRUE(shown());

    // The value set back without the table being told: the window's next look finds the patch
    // as stored, with or without the update flag, and both marks follow.
    p->set_val(v, false, true);
    EXPECT_TRUE(shown()) << "nobody asked yet";
    EXPECT_FALSE(w.refresh_dirty_state(false));
    EXPECT_FALSE(shown());
    p->set_val(v == p->max ? v - 1 : v + 1, false, true);
    EXPECT_TRUE(w.refresh_dirty_state(true));
    EXPECT_TRUE(shown());
}

TEST(MainWindowInterface, TheLogoTurnsRedWithoutASynthesizerAndFullScreenKeepsTheZoom)
{
    Window_Rig rig;
    auto& w = rig.base_window();
    w.set_connection_state(false);
    const double disconnected = tq_window::logo_redness(w);
    w.set_connection_state(true);
    const double connected = tq_window::logo_redness(w);
    EXPECT_GT(disconnected, connected + 15.0) << "the logo is tinted red while no synthesizer answers";
    w.set_connection_state(false);
    EXPECT_NEAR(tq_window::logo_redness(w), disconnected, 1.0);

    w.set_zoom(1.2f, true);
    w.full_screen = true;
    w.set_zoom(0.8f, true, true);
    EXPECT_FLOAT_EQ(w.get_scale(), 1.2f) << "full screen keeps the zoom";
    w.full_screen = false;
    w.set_zoom(1.0f, true);
}

TEST(MainWindowInterface, AStoredOpenSubPanelShowsTheSettingsAndSizesTheWindow)
{
    Window_Rig rig(false, [] {
        juce::StringPairArray s;
        s.set("show_sub_panel", "1");
        return s;
    }());
    auto& w = rig.base_window();
    EXPECT_TRUE(w.sub_panel_shown);
    int width = 0, height = 0;
    w.get_natural_size(width, height);
    EXPECT_EQ(width, 1700);
    EXPECT_EQ(height, 910);
    ASSERT_NE(w.get_setup_component(), nullptr);
    EXPECT_TRUE(w.get_setup_component()->isVisible());
    EXPECT_EQ(w.get_setup_component()->getY(), 705);
}

TEST(MainWindowInterface, TheExpandButtonOpensTheSettingsUnderThePage)
{
    Window_Rig rig;
    auto& w = rig.base_window();
    auto* expand = dynamic_cast<juce::Button*>(child_named(w, "expand"));
    ASSERT_NE(expand, nullptr);
    auto* setup = w.get_setup_component();
    ASSERT_FALSE(setup->isVisible());
    expand->triggerClick();
    tq_test::pump_messages_until([&] { return w.sub_panel_shown; });
    EXPECT_TRUE(w.sub_panel_shown);
    EXPECT_EQ(w.getHeight(), 910);
    EXPECT_TRUE(setup->isVisible());
    EXPECT_EQ(setup->getBounds(), juce::Rectangle<int>(0, 705, 1700, 200));
    expand->triggerClick();
    tq_test::pump_messages_until([&] { return !w.sub_panel_shown; });
    EXPECT_EQ(w.getHeight(), 730);
    EXPECT_FALSE(setup->isVisible());
}
