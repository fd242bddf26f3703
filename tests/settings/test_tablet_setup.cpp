// The settings page of the touch layouts in the Vire window: what the tablet and the phone show,
// the layout chooser, the channel combos, the operation mode, "Control All", and "Load All"
// asking before it overwrites everything.
#include "WindowRig.h"

#include "core/ProcessWide.h"
#include "midi/MIDIProcessor.h"
#include "doubles/ScriptedDialogs.h"
#include "window/TabletSetup.h"
#include "window/VireSetup.h"

#include <gtest/gtest.h>

using qvr_gui::TabletSetup;
using tq_window::Layout_Scope;
using tq_window::Window_Rig;

namespace
{
// The controls the tests press and measure are public members of the concrete panel, while the
// window hands out something more general, hence the cast. The returned reference is to the
// window's own panel, so it can be used only while the rig lives.
TabletSetup& tablet_of(Window_Rig& rig)
{
    auto* panel = dynamic_cast<TabletSetup*>(rig.base_window().get_tablet_setup());
    EXPECT_NE(panel, nullptr);
    return *panel;
}

// Looks at the component's own visible flag and its direct parent rather than isShowing(), so the
// answer does not depend on whether the panel itself is on screen. A control that is visible but
// was never added to the panel counts as not shown.
bool shown(juce::Component& c, juce::Component& parent)
{
    return c.isVisible() && c.getParentComponent() == &parent;
}
} // namespace

TEST(TabletSettings, TheTabletShowsLayoutsModeChannelsPanelAndHelp)
{
    // The scope comes before the rig so that the layout choice is in place when the window is
    // built. Locals are destroyed in reverse order, so it also outlasts the window.
    Layout_Scope tablet(true, false);
    Window_Rig rig;
    auto& t = tablet_of(rig);
    auto& w = rig.base_window();
    EXPECT_EQ(t.getName(), "TabletSetup");
    ASSERT_NE(t.get_setup_component(), nullptr);
    // Compared as base pointers because the two getters return different types. The panel must
    // host the very setup component the window knows, not a second one.
    EXPECT_EQ(static_cast<juce::Component*>(t.get_setup_component()), w.get_setup_component());
    EXPECT_FALSE(t.isVisible()) << "hidden until the settings view";

    w.show_settings(true);
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(t.getBounds(), w.getLocalBounds());
    // A fixed size makes the position checks below independent of the size the rig gave the
    // window.
    t.setBounds(0, 0, 1024, 768); // a tablet screen
    auto& setup = *t.get_setup_component();
    EXPECT_EQ(setup.getParentComponent(), &t);
    EXPECT_TRUE(setup.isVisible());

    EXPECT_TRUE(shown(t.layouts, t));
    EXPECT_TRUE(shown(t.view_modes_label, t));
    // The order matters as well as the names, since a choice is passed on by its position: "Env"
    // at index 2 selects page 2.
    EXPECT_EQ(t.layouts.items, juce::StringArray({"Default", "Osc", "Env", "FX", "LFO & Global"}));
    EXPECT_TRUE(shown(t.lpo_label, t));
    EXPECT_EQ(t.lpo_label.getText(), "Long Press Operations");
    const auto lines = juce::StringArray::fromLines(t.lpo.getText());
    EXPECT_EQ(lines.size(), 11) << "the Vire window's own eleven lines";
    EXPECT_EQ(lines[0], "Section options - SECTION button or macro headers");
    EXPECT_TRUE(shown(t.mode, t));
    EXPECT_FALSE(shown(t.control_all, t)) << "Control All needs its flag and three parts";
    EXPECT_FALSE(t.general.isShowing());
    EXPECT_TRUE(t.general.getToggleState());

    // The column: the file row on top (at most 50 high), the settings panel at most 150 high.
    EXPECT_EQ(t.load_all.getY(), 0);
    EXPECT_LE(t.load_all.getHeight(), 50);
    EXPECT_EQ(t.load_all.getX(), 10);
    // getRight() is x plus width, so touching buttons would give equal values. The strict
    // comparison demands at least one pixel between them.
    EXPECT_LT(t.load_all.getRight(), t.save_all.getX());
    EXPECT_LE(setup.getHeight(), 150);
    // These two checks fix the order of the top edges from mode to settings panel to help text.
    // They do not measure the gaps between them.
    EXPECT_GT(setup.getY(), t.mode.getY());
    EXPECT_GT(t.lpo.getY(), setup.getY());
    w.show_settings(false);
    EXPECT_FALSE(t.isVisible());
}

TEST(TabletSettings, ThePhoneHasNoLayoutsAndNoHelp)
{
    // The flags are the reverse of the tablet tests, which makes this the phone layout.
    Layout_Scope phone(false, true);
    Window_Rig rig;
    auto& t = tablet_of(rig);
    rig.base_window().show_settings(true);
    EXPECT_FALSE(shown(t.layouts, t));
    EXPECT_FALSE(shown(t.view_modes_label, t));
    EXPECT_FALSE(shown(t.lpo_label, t));
    EXPECT_FALSE(shown(t.lpo, t));
    EXPECT_TRUE(shown(t.load_all, t));
    EXPECT_TRUE(shown(t.mode, t));
    // Stops the test here on a wrong count, because the next lines use element 0.
    ASSERT_EQ(t.channel_combos.size(), 1);
    EXPECT_EQ(t.channel_combos[0]->getName(), "MIDI Ch");
    EXPECT_TRUE(shown(*t.channel_combos[0], t));
}

TEST(TabletSettings, EmptyHelpTextShowsTheNineDefaultLines)
{
    Layout_Scope tablet(true, false);
    Window_Rig rig;
    rig.base_window();
    qvr_tq::Vire::Setup setup(rig.app);
    // The panel is built directly, since the window's own panel comes with its eleven lines and
    // would never reach the default text. The setup is declared first because the panel holds a
    // pointer to it.
    TabletSetup t(&setup, {"Default"}, {});
    const auto lines = juce::StringArray::fromLines(t.lpo.getText());
    EXPECT_EQ(lines, TabletSetup::default_help_lines());
    EXPECT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[8], "Store & Name Snapshot - Snapshot button");
}

TEST(TabletSettings, ChoosingALayoutReachesTheSynthPage)
{
    Layout_Scope tablet(true, false);
    Window_Rig rig;
    auto& t = tablet_of(rig);
    auto& w = rig.window();
    // Calls the chooser's callback directly, so no popup has to open. Index and page both count
    // from zero, so the third entry gives page 2.
    t.selection_clicked(&t.layouts, 2, "Env", 0);
    EXPECT_EQ(w.get_single_page()->get_tablet_page(), 2);
}

TEST(TabletSettings, ZurezuChannelCombosWriteTheirOwnChannel)
{
    Layout_Scope tablet(true, false);
    // With true the rig has the three channel combos checked below, where the phone test's default
    // rig has one.
    Window_Rig rig(true);
    auto& t = tablet_of(rig);
    ASSERT_EQ(t.channel_combos.size(), 3);
    EXPECT_EQ(t.channel_combos[0]->getName(), "Global");
    EXPECT_EQ(t.channel_combos[1]->getName(), "Part A");
    EXPECT_EQ(t.channel_combos[2]->getName(), "Part B");
    auto& port0 = *rig.app->get_midi_processor()->get_port(0);
    // Item indices start at 0 and channels at 1, so index 11 means channel 12. The synchronous
    // notification runs the handler before the call returns, so the port can be checked at once.
    t.channel_combos[2]->setSelectedItemIndex(11, juce::sendNotificationSync);
    EXPECT_EQ(port0.get_part_channel(2), 12);
    EXPECT_TRUE(rig.state().get_properties()->getValue("midi_chs_0").contains("12;"));
}

TEST(TabletSettings, ModeStoresTheChoiceAndAsksForARestart)
{
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scope(dialogs);
    Layout_Scope tablet(true, false);
    Window_Rig rig;
    auto& t = tablet_of(rig);
    // resized() also brings the mode chooser into line with the stored start-up name, which is why
    // the test calls it by hand here and again after changing that name.
    t.resized();
    ASSERT_EQ(t.mode.getSelectedItemIndex(), 0);
    t.mode.selection_clicked(&t.mode.popup, 0, "Vire", 0);
    t.mode.selection_clicked(&t.mode.popup, 1, "Zurezu", 0);
    tq_test::settle();
    EXPECT_EQ(rig.app->get_startup_property("startup", {}), "Zurezu");
    int notices = 0;
    for (const auto& r : dialogs.get_records())
        if (r.title == "Operation Mode")
        {
            ++notices;
            EXPECT_EQ(r.message, "Please restart the app.");
        }
    EXPECT_EQ(notices, 2) << "choosing the shown entry stores it and asks again";
    // This text matches neither entry exactly, yet the second one must be selected.
    rig.app->set_startup_property("startup", juce::String("zurezu2"));
    t.resized();
    EXPECT_EQ(t.mode.getSelectedItemIndex(), 1) << "unknown names follow the start-up rule";
}

TEST(TabletSettings, LoadAllAsksBeforeItOverwritesEverything)
{
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scope(dialogs);
    // The answer stands for Cancel and has to be queued before the click that raises the question.
    dialogs.queue_answer(false);
    Layout_Scope tablet(true, false);
    Window_Rig rig;
    auto& t = tablet_of(rig);
    // Counting from here keeps dialogs recorded while the rig was built out of the result.
    const auto before = dialogs.count();
    // JUCE posts a triggered click as a message instead of running it at once, so the queue must
    // be drained before the records are read.
    t.load_all.triggerClick();
    ASSERT_TRUE(tq_test::drain_messages());
    const auto records = dialogs.get_records();
    ASSERT_EQ(records.size(), before + 1) << "one question and no file chooser after Cancel";
    EXPECT_EQ(records.back().title, "Load All");
    EXPECT_EQ(records.back().kind, qvr_platform::ScriptedDialogs::Kind::question);
    EXPECT_EQ(records.back().message,
              "Proceeding will cause all settings and presets to be overwritten. Do you wish to continue?");
}

TEST(TabletSettings, ControlAllStaysAwayWithoutItsFlagOrWithFewerThanThreeParts)
{
    Layout_Scope tablet(true, false);
    Window_Rig rig;
    rig.base_window();
    // Nothing in this edition switches "has_control_all" on: whatever the part count, the chooser
    // is neither shown nor laid out.
    for (const int count : {1, 2, 3, 4})
    {
        // The count is set before the panel is built, so the panel sees it both in its constructor
        // and when it is laid out. The values run from below the three-part threshold to above it.
        rig.state().control_all_count = count;
        qvr_tq::Vire::Setup setup(rig.app);
        TabletSetup t(&setup, {"Default"}, {});
        t.setSize(800, 900);
        t.resized();
        EXPECT_FALSE(t.control_all_offered()) << count;
        EXPECT_FALSE(shown(t.control_all, t)) << count;
        EXPECT_FALSE(shown(t.control_all_label, t)) << count;
        // A height of 0 shows that the layout never gave the chooser any bounds, which is a
        // stronger check than its being hidden.
        EXPECT_EQ(t.control_all.getHeight(), 0) << count;
    }
    rig.state().control_all_count = 1;
}
