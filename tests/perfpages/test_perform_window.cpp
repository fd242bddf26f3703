// The performance panels as pages of the real main window: each registered panel built into its
// place and shown there, and each driven through the window against the simulated instrument.
#include "WindowRig.h"

#include "core/AppState.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "presets/Presets.h"
#include "pages/UIComponent_Base.h"
#include "perform/KeyboardPages.h"
#include "perform/MIDI_Monitor.h"
#include "perform/MorphControls.h"
#include "perform/PerformControls.h"
#include "perform/PerformPages.h"
#include "perform/PerformanceMixer.h"
#include "perform/RandControls.h"
#include "perform/SubPanel.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"

#include <gtest/gtest.h>

using qvr_gui::Page_Registry;
using tq_window::Window_Rig;

namespace
{
/** The composition's registrations for one test, removed afterwards. */
struct Registered_Pages
{
    // The registry is shared by the whole process, so it is emptied before registering as well as
    // afterwards. Tests declare this object before their Window_Rig: the pages are then registered
    // when the window is built and are removed only after it has gone.
    Registered_Pages()
    {
        Page_Registry::clear();
        qvr_gui::register_keyboard_pages();
        qvr_gui::register_perform_pages();
        qvr_gui::register_sub_panel();
    }
    ~Registered_Pages() { Page_Registry::clear(); }
};

/** The window's side panel, which owns the randomise and morph panels. */
qvr_gui::SubPanel& side_panel_of(qvr_gui::MainGUI_Base& w)
{
    // The result is a reference and cannot report a missing panel as null, so the helper throws,
    // which fails the calling test.
    auto* panel = dynamic_cast<qvr_gui::SubPanel*>(w.get_place_page("SubPanel"));
    if (panel == nullptr)
        throw std::runtime_error("the window has no side panel");
    return *panel;
}

/** Whether `page` and its place are visible in the window. */
bool shown(const juce::Component* page)
{
    // Looks at the visible flags of the page and its direct parent only, not at the whole chain up
    // to the desktop. `page` must not be null.
    return page->isVisible() && page->getParentComponent() != nullptr && page->getParentComponent()->isVisible();
}

// Gives null both when the place has no page and when its page is of another type, so callers
// check the result before using it.
template <typename Page>
Page* page_of(qvr_gui::MainGUI_Base& w, const char* place)
{
    return dynamic_cast<Page*>(w.get_place_page(place));
}

/** Whether the instrument received a controller `number`. */
bool received_controller(tq_sim::Synth_Simulator& sim, int number)
{
    // Matches on the controller number alone; the channel and the value are not compared.
    for (const auto& m : sim.received_midi())
        if (m.isController() && m.getControllerNumber() == number)
            return true;
    return false;
}
} // namespace

TEST(PerformWindow, EachPanelIsBuiltIntoItsPlaceAndShownWithItsSubPanel)
{
    Registered_Pages pages;
    Window_Rig rig;
    auto& w = rig.base_window();
    auto* monitor = page_of<qvr_gui::MIDI_Monitor>(w, "MIDI_Monitor");
    auto& panel = side_panel_of(w);
    auto* rand = &panel.rand_controls;
    auto* morph = &panel.morph_controls;
    auto* perform = page_of<qvr_gui::PerformControls>(w, "Perform");
    ASSERT_NE(monitor, nullptr);
    ASSERT_NE(perform, nullptr);
    // Every randomise request of the window goes through its randomise panel.
    EXPECT_EQ(w.get_randomiser(), static_cast<qvr_gui::Randomiser_Interface*>(rand));
    // The mixer is built and owned by the window but not placed on screen.
    auto* mixer = dynamic_cast<qvr_gui::PerformanceMixer*>(w.get_mixer());
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->getParentComponent(), nullptr);
    // The "Perform" panel has its sixteen "/custom/" controls.
    ASSERT_NE(perform->slider_of(15), nullptr);

    // One click on a side panel door and which of the three panels must be visible after it. The
    // cases run in turn on the same window, so each also checks that the previous door's panels
    // have gone.
    struct Case
    {
        qvr_gui::Door_Id door;
        bool rand, morph, perform;
    };
    const Case cases[] = {{qvr_gui::Door_Id::side_hide, false, false, false},
                          {qvr_gui::Door_Id::side_xy_and_perform, false, false, true},
                          {qvr_gui::Door_Id::side_randomise_and_morph, true, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(qvr_gui::caption_of(c.door));
        tq_window::click(*panel.button(c.door));
        // Lays the window out at once, so that the bounds read below belong to the door just
        // clicked.
        w.resized();
        EXPECT_EQ(shown(rand), c.rand);
        EXPECT_EQ(shown(morph), c.morph);
        EXPECT_EQ(shown(perform), c.perform);
        for (juce::Component* side_page :
             {static_cast<juce::Component*>(rand), static_cast<juce::Component*>(morph)})
            if (shown(side_page))
            {
                // The page's own bounds start at 0, 0, so they are converted to window coordinates
                // before being compared with the place that should contain them.
                const auto area = w.getLocalArea(side_page, side_page->getLocalBounds());
                EXPECT_FALSE(area.isEmpty());
                EXPECT_TRUE(w.find_place("SubPanel")->getBounds().contains(area));
            }
    }
    // Both shown: randomise above morph, neither overlapping the other.
    tq_window::click(*panel.button(qvr_gui::Door_Id::side_randomise_and_morph));
    // A higher bottom edge alone would still allow an overlap, hence the second check.
    EXPECT_LT(rand->getBottom(), morph->getBottom());
    EXPECT_FALSE(rand->getBounds().intersects(morph->getBounds()));

    // The monitor in the window's "MIDI Mon" view.
    w.show_view(qvr_gui::View::midi_monitor);
    w.resized();
    EXPECT_TRUE(shown(monitor));
    EXPECT_FALSE(monitor->getBounds().isEmpty());
}

TEST(PerformWindow, TheMonitorViewShowsAControllerTheInstrumentSent)
{
    Registered_Pages pages;
    Window_Rig rig;
    rig.app->get_app_state()->set_property("show_midi_monitor", true);
    rig.app->get_midi_processor()->reload_monitor_setting();
    auto& w = rig.base_window();
    rig.connect();
    auto* monitor = page_of<qvr_gui::MIDI_Monitor>(w, "MIDI_Monitor");
    ASSERT_NE(monitor, nullptr);
    w.show_view(qvr_gui::View::midi_monitor);
    w.resized();
    // Looks for an incoming row whose bytes end in controller 7 with value 99, which is 63 in hex
    // (6 * 16 + 3). Comparing only the end leaves the status byte, and with it the channel, out of
    // the match.
    const auto shows_controller = [&]
    {
        for (int r = 0; r < monitor->lines.getNumRows(); ++r)
        {
            const auto row = monitor->lines.get_row(r);
            if (row.valid && row.is_input && row.has_bytes && row.hex.endsWith("07 63"))
                return true;
        }
        return false;
    };
    // The row must be absent at first, or finding it later would prove nothing.
    ASSERT_FALSE(shows_controller());
    // The window's timer sees the new entry and has its monitor catch up: held, the monitor
    // stays behind.
    const int interval = w.getTimerInterval();
    // A stopped timer reports an interval of 0, so the interval was read beforehand in order to
    // restart the timer at the same rate.
    w.stopTimer();
    rig.sim->turn_controller(1, 7, 99);
    // Gives the message time to arrive while the timer is held, so that the missing row is due to
    // the timer and not to a late message.
    rig.settle();
    EXPECT_FALSE(shows_controller());
    w.startTimer(interval);
    EXPECT_TRUE(rig.settle_until(shows_controller));

    // "Clear" empties the queue and the list.
    monitor->buttonClicked(&monitor->clear_button);
    // Both are checked without pumping messages in between, so the button's handler must have
    // emptied the queue and the list before it returned.
    EXPECT_TRUE(rig.app->get_midi_processor()->get_monitor_entries().empty());
    EXPECT_FALSE(shows_controller());
}

TEST(PerformWindow, RandInTheWindowsRandomisePanelSendsToTheInstrument)
{
    Registered_Pages pages;
    Window_Rig rig;
    auto& w = rig.base_window();
    rig.connect();
    auto& panel = side_panel_of(w);
    auto* rand = &panel.rand_controls;
    tq_window::click(*panel.button(qvr_gui::Door_Id::side_randomise_and_morph));
    w.resized();
    ASSERT_TRUE(shown(rand) && rand->rand_button.isVisible());
    // Emptied after the panel has been opened, so that only what the click on Rand causes is
    // counted.
    rig.sim->clear_received();
    tq_window::click(rand->rand_button);
    EXPECT_TRUE(rand->undo_button.isEnabled()) << "the click reached Rand";
    // The randomised patch goes to the instrument as a patch dump.
    EXPECT_TRUE(rig.settle_until([&] { return rig.sim->count_received(0x00) > 0; }));

    // "Exclude Rand" on switches the morph panel's exclusion off.
    auto* morph = &panel.morph_controls;
    // Synchronous notification runs the listeners before the call returns, so the other button can
    // be checked on the very next line. The exclusion is tried in both directions: morph on, rand
    // on clears morph, morph on clears rand. The last call leaves both off.
    morph->exclude_button.setToggleState(true, juce::sendNotificationSync);
    rand->exclude_button.setToggleState(true, juce::sendNotificationSync);
    EXPECT_FALSE(morph->exclude_button.getToggleState());
    morph->exclude_button.setToggleState(true, juce::sendNotificationSync);
    EXPECT_FALSE(rand->exclude_button.getToggleState());
    morph->exclude_button.setToggleState(false, juce::sendNotificationSync);
}

TEST(PerformWindow, TheWindowsMorphPanelSendsTheSecondPresetAtItsEnd)
{
    Registered_Pages pages;
    Window_Rig rig;
    auto& w = rig.base_window();
    rig.connect();
    auto& panel = side_panel_of(w);
    auto* morph = &panel.morph_controls;
    auto* store = rig.app->get_current_presets();
    auto& table = *rig.app->get_parameters();
    auto& drift = *table.find("/osc0/drift");
    // The two presets hold the same parameter at opposite ends, 0 and 127, so the value that
    // arrives shows which preset it came from.
    store->get(0, false, true, false).set_value("/osc0/drift", 0, false);
    store->get(1, false, true, false).set_value("/osc0/drift", 127, false);
    morph->set_preset_names(store->get_names(0, false));
    morph->dials_only_toggle.setToggleState(false, juce::dontSendNotification);
    tq_window::click(*panel.button(qvr_gui::Door_Id::side_randomise_and_morph));
    rig.sim->clear_received();
    morph->morph_slider.setValue(127.0, juce::sendNotificationSync);
    // Byte 42 of the edit patch is where this parameter's value lands. Reading it from the
    // simulator shows that the morph reached the instrument and not just the parameter table.
    EXPECT_TRUE(rig.settle_until([&] { return rig.sim->edit_patch()[42] == 127; }));
    EXPECT_EQ(drift.get_value(), 127);
}

TEST(PerformWindow, APerformControlTiedToAnEditorControlDrivesTheInstrumentAndIsSavedWithTheWindow)
{
    Registered_Pages pages;
    const auto file = juce::File::createTempFile(".settings");
    juce::PropertiesFile::Options options;
    // Lives outside both blocks below, because it carries the saved state from the first window to
    // the second.
    juce::PropertiesFile properties(file, options);
    {
        Window_Rig rig;
        auto& w = rig.base_window();
        rig.connect();
        auto* perform = page_of<qvr_gui::PerformControls>(w, "Perform");
        ASSERT_NE(perform, nullptr);
        auto& coarse = *rig.app->get_parameters()->find("/osc1/coarse");
        auto* page_slider = qvr_gui::get_slider(coarse.get_control());
        ASSERT_NE(page_slider, nullptr) << "the editor page's control";
        // The test later looks for this number among the received controllers, so the parameter
        // has to have one.
        ASSERT_GE(coarse.cc, 0);
        ASSERT_TRUE(perform->map_control(0, coarse.get_control()));
        EXPECT_EQ(perform->get_mapped_parameters()[0], &coarse);

        auto* slider = perform->slider_of(0);
        // Setting a slider to the value it already has notifies nobody, so the target must differ:
        // 90 if the slider stands at 40, otherwise 40.
        const double target = slider->getValue() == 40.0 ? 90.0 : 40.0;
        rig.sim->clear_received();
        slider->setValue(target, juce::sendNotificationSync);
        // Checked without settling: the synchronous notification must have carried the value to
        // the parameter already, while the instrument's copy takes time and is waited for.
        EXPECT_EQ(coarse.get_value(), (int)target) << "the tied parameter follows the custom control";
        EXPECT_TRUE(rig.settle_until([&] { return received_controller(*rig.sim, coarse.cc); }));

        w.save_state(&properties);
        EXPECT_TRUE(properties.getValue("perform_controls").startsWith("<?xml"));
    }
    {
        // A new window takes the tie back from the saved state.
        Window_Rig rig;
        auto& w = rig.base_window();
        auto* perform = page_of<qvr_gui::PerformControls>(w, "Perform");
        ASSERT_NE(perform, nullptr);
        // Shows that a new window starts without the tie, so that the tie found below can only
        // come from restore_state().
        EXPECT_EQ(perform->get_mapped_parameters()[0], nullptr);
        w.restore_state(&properties);
        // Each rig has its own parameter table, so the expected pointer is looked up again in this
        // one.
        EXPECT_EQ(perform->get_mapped_parameters()[0], rig.app->get_parameters()->find("/osc1/coarse"));
    }
    file.deleteFile();
}

TEST(PerformWindow, CustomControlTiesAndRangesAreThereAfterARestart)
{
    Registered_Pages pages;
    // As a plug-in (whose host keeps no window state) and as the standalone program.
    for (const auto type : {juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone})
    {
        const bool standalone = type == juce::AudioProcessor::wrapperType_Standalone;
        SCOPED_TRACE(standalone ? "standalone" : "plug-in");
        const auto session = tq_test::unique_temp_folder("tq_perform_session_");
        // The values expected after the restart. The plug-in pass leaves the range alone and so
        // expects 0 and 100; the standalone pass replaces them with what the click produced.
        int low = 0, high = 100;
        {
            Window_Rig rig(false, {}, {}, type);
            auto* perform = page_of<qvr_gui::PerformControls>(rig.base_window(), "Perform");
            ASSERT_NE(perform, nullptr);
            rig.connect();
            auto& res = *rig.app->get_parameters()->find("/filter/res");
            ASSERT_NE(res.get_control(), nullptr) << "the editor page's control";

            // Control 5's menu: "Assign" > the parameter.
            perform->control_menu_chosen(4, 1000 + res.index, true);
            // The menu choice passed above is 1000 plus the parameter's index, so index 20 would
            // be 1020. Controls count from 0, which makes control 5 number 4 here and in the
            // arrays below.
            ASSERT_EQ(perform->get_mapped_parameters()[4], &res);
            if (standalone)
            {
                // Its Range slider moved and let go: kept when the program closes.
                perform->setBounds(0, 0, 800, 200);
                // The range sliders need the range view and a layout before they can be clicked,
                // hence the bounds, the view and resized() in this order.
                perform->set_range_view(true);
                perform->resized();
                ASSERT_TRUE(perform->range_sliders[4]->isVisible());
                tq_window::click(*perform->range_sliders[4]);
                // Where the click lands decides which end moves, so the new range is read back
                // rather than predicted, and one changed end is enough.
                low = perform->range_min[4];
                high = perform->range_max[4];
                ASSERT_TRUE(low != 0 || high != 100) << "the release took the new range";
            }
            // Closes the first program and leaves its data in `session`, which the second rig is
            // given as its starting data. This has to be finished before that rig is built.
            rig.close_and_keep_data(session);
        }
        // The next start on what the first one left.
        Window_Rig rig(false, {}, session, type);
        auto* perform = page_of<qvr_gui::PerformControls>(rig.base_window(), "Perform");
        ASSERT_NE(perform, nullptr);
        EXPECT_EQ(perform->get_mapped_parameters()[4], rig.app->get_parameters()->find("/filter/res"));
        EXPECT_EQ(perform->range_min[4], low);
        EXPECT_EQ(perform->range_max[4], high);
        session.deleteRecursively();
    }
}
