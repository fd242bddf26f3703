// The settings panel of the Vire window on the real application: its defaults, the switches and
// combos writing their settings through the real property stores, the Vire and Zurezu options,
// the OSC fields, the zoom slider, and the desktop and touch layouts.
#include "WindowRig.h"

#include "core/Helpers.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "midi/MIDIProcessor.h"
#include "midi/osc/OSCLink.h"
#include "params/Parameters.h"
#include "doubles/ScriptedDialogs.h"
#include "window/VireSetup.h"

#include <gtest/gtest.h>

using qvr_gui::Setup;
using tq_window::Window_Rig;

namespace
{
// Goes through the window instead of building a panel, so the tests work on the very instance the
// running application holds. The window returns a general component, and the cast gives access to
// the panel's own controls.
Setup& panel_of(Window_Rig& rig)
{
    auto* panel = dynamic_cast<Setup*>(rig.base_window().get_setup_component());
    EXPECT_NE(panel, nullptr);
    return *panel;
}

/** The value the ".properties" store holds for a key ("" when missing). */
juce::String stored(Window_Rig& rig, const char* key)
{
    // A missing store and a missing key both read as an empty string, so an expected "0" or "1"
    // also proves that the key was written.
    auto* file = rig.state().get_properties();
    return file != nullptr ? file->getValue(key) : juce::String();
}

// triggerClick posts the click as a message and returns before the button has reacted. The settle
// call has to follow, or a test would look at the state from before the click.
void click(juce::Button& button)
{
    button.triggerClick();
    tq_test::settle();
}
} // namespace

TEST(SettingsPanel, StartsWithTheDefaultsOfEveryField)
{
    Window_Rig rig;
    auto& s = panel_of(rig);
    EXPECT_EQ(s.getName(), "Tonquill-Vire");
    EXPECT_EQ(s.osc_host.getText(), "127.0.0.1");
    EXPECT_EQ(s.osc_out_port.getText(), "8000");
    EXPECT_EQ(s.osc_in_port.getText(), "6666");
    EXPECT_DOUBLE_EQ(s.zoom_slider.getMinimum(), 0.5);
    EXPECT_DOUBLE_EQ(s.zoom_slider.getMaximum(), 1.5);
    EXPECT_DOUBLE_EQ(s.zoom_slider.getInterval(), 0.05);
    EXPECT_DOUBLE_EQ(s.zoom_slider.getValue(), 1.0);
    EXPECT_EQ(tq_window::items_of(s.remote), juce::StringArray({"Off", "Target", "Remote"}));
    EXPECT_EQ(tq_window::items_of(s.double_click),
              juce::StringArray({"Off", "Zero/Centre", "Default", "Patch"}));
    EXPECT_EQ(tq_window::items_of(s.skin), juce::StringArray({"0", "1", "2", "3", "4", "5", "6"}))
        << "numbered as the settings file and the README number the skins";
    EXPECT_EQ(tq_window::items_of(s.mode), juce::StringArray({"Vire", "Zurezu"}));
    EXPECT_TRUE(s.midi_thru.getToggleState());
    EXPECT_TRUE(s.midi_in.getToggleState());
    EXPECT_FALSE(s.enable_osc.getToggleState());
    // Only the start of the text is compared, which leaves room for whatever follows the version
    // number.
    EXPECT_TRUE(s.version.getText().startsWith("Tonquill-Vire 2.1.0")) << s.version.getText();
    // The Vire options.
    EXPECT_EQ(s.track_pc.getButtonText(), "Track Prog Change");
    EXPECT_EQ(s.track_pc_refresh.getButtonText(), "Refresh after PC");
    EXPECT_FALSE(s.auto_send.isVisible()) << "this edition never offers Auto Send";
    EXPECT_TRUE(s.sync_on_upload.getToggleState()) << "Sync editor on upload defaults to on";
    // No switch has been clicked yet, so this shows that the default is written to the store and
    // not merely displayed.
    EXPECT_EQ(stored(rig, "sync_editor_on_upload"), "1");
    // An ASSERT because the next line reads the first entry, which must exist.
    ASSERT_EQ(s.channel_combos.size(), 1);
    EXPECT_EQ(s.channel_combos[0]->getName(), "MIDI Ch");
    // Building the panel changes no setting of the engine.
    auto& mp = *rig.app->get_midi_processor();
    // The engine's modes and the combos are compared separately: both modes are 1, and index 1 in
    // the combos is "Target" and "Zero/Centre". A panel that pushed its first entry into the
    // engine while filling a combo would leave 0 here.
    EXPECT_EQ(mp.remote_mode.load(), 1);
    EXPECT_EQ(mp.dc_mode.load(), 1);
    EXPECT_EQ(s.remote.getSelectedItemIndex(), 1);
    EXPECT_EQ(s.double_click.getSelectedItemIndex(), 1);
}

TEST(SettingsPanel, ZurezuModeHasAChannelComboPerPartBoundToItsOwnEntry)
{
    // With true the rig starts in Zurezu mode and the panel has three channel combos, where the
    // default rig gives it one.
    Window_Rig rig(true);
    auto& s = panel_of(rig);
    ASSERT_EQ(s.channel_combos.size(), 3);
    EXPECT_EQ(s.channel_combos[0]->getName(), "Global");
    EXPECT_EQ(s.channel_combos[1]->getName(), "Part A");
    EXPECT_EQ(s.channel_combos[2]->getName(), "Part B");
    auto& port0 = *rig.app->get_midi_processor()->get_port(0);
    for (int k = 0; k < 3; ++k)
    {
        // The combo index counts from 0 and the channel from 1, so index 4 for the first combo
        // becomes channel 5 and index 6 for the last becomes channel 7. Three different values
        // show that no combo writes into another's entry. The synchronous notification runs the
        // listeners inside the call, so the port can be read on the next line.
        s.channel_combos[k]->setSelectedItemIndex(4 + k, juce::sendNotificationSync);
        EXPECT_EQ(port0.get_part_channel(k), 5 + k) << k;
    }
    // The channels reached the property store.
    EXPECT_TRUE(stored(rig, "midi_chs_0").startsWith("5;6;7;")) << stored(rig, "midi_chs_0");
}

// Follows one choice through the button, the parameter table, the processor and the store. The
// order of clicks matters: each of the two exclusive switches is turned on while the other is on,
// so the exclusion is tested in both directions, and the third switch is set between them to show
// that it survives.
TEST(SettingsPanel, ValueDisplaySwitchesExcludeEachOtherAndReachTheTableAndTheStore)
{
    Window_Rig rig;
    auto& s = panel_of(rig);
    auto& table = *rig.app->get_parameters();
    auto& mp = *rig.app->get_midi_processor();

    click(s.show_val);
    EXPECT_TRUE(s.show_val.getToggleState());
    EXPECT_TRUE(table.get_show_val());
    click(s.show_vals);
    EXPECT_TRUE(s.show_vals.getToggleState());
    EXPECT_FALSE(s.show_val.getToggleState()) << "Show Vals switches Show Val off";
    EXPECT_FALSE(mp.get_show_val());
    EXPECT_TRUE(table.get_show_vals());
    EXPECT_FALSE(table.get_show_val());
    click(s.show_vals_above);
    EXPECT_TRUE(s.show_vals.getToggleState()) << "Show Vals Above is independent";
    EXPECT_TRUE(table.get_show_vals_above());
    // The earlier click on Show Vals left this switch off, so the click turns it on again.
    click(s.show_val);
    EXPECT_FALSE(s.show_vals.getToggleState()) << "Show Val switches Show Vals off";
    EXPECT_TRUE(s.show_vals_above.getToggleState());
    // The store must match the end of the whole sequence: Show Val on, Show Vals off, Show Vals
    // Above on. A store that missed the automatic switching off would still hold "1" for
    // show_vals.
    EXPECT_EQ(stored(rig, "show_val"), "1");
    EXPECT_EQ(stored(rig, "show_vals"), "0");
    EXPECT_EQ(stored(rig, "show_vals_above"), "1");
}

TEST(SettingsPanel, EachSwitchWritesItsKeyIntoThePropertyStore)
{
    Window_Rig rig;
    auto& s = panel_of(rig);
    auto& mp = *rig.app->get_midi_processor();
    struct Case
    {
        juce::ToggleButton* toggle;
        const char* key;
    };
    // Every row pairs a button with the key it must write. The host MIDI row comes last because
    // the checks after the loop depend on that switch having been clicked.
    for (const auto& c : {Case{&s.track_pc, "track_pc"}, Case{&s.track_pc_refresh, "track_pc_refresh"},
                          Case{&s.sync_on_upload, "sync_editor_on_upload"},
                          Case{&s.load_at_startup, "plugin_load_at_startup"},
                          Case{&s.write_global, "plugin_writes_auto_save"}, Case{&s.show_env, "show_env"},
                          Case{&s.show_env_controls, "show_env_controls"}, Case{&s.show_dirty, "param_show_dirty"},
                          Case{&s.perform, "desktop_touch"}, Case{&s.auto_upload, "auto_upload"},
                          Case{&s.show_mapped, "show_macro_mod_map"}, Case{&s.host_midi, "use_host_midi"}})
    {
        // The state is read before the click, so no row depends on a default: a switch that was on
        // must store "0", and one that was off must store "1".
        const bool before = c.toggle->getToggleState();
        click(*c.toggle);
        EXPECT_EQ(stored(rig, c.key), before ? "0" : "1") << c.key;
    }
    // Relies on the last row of the table, whose click turned host MIDI on.
    EXPECT_TRUE(mp.use_host_midi.load());
    EXPECT_FALSE(s.synth_midi.isEnabled()) << "host MIDI disables the device pickers";

    // The engine's own switches are saved with the engine's settings.
    click(s.midi_in);
    click(s.midi_sets_dirty);
    // MIDI In starts switched on, so a single click gives false in the engine and "0" in the
    // store.
    EXPECT_FALSE(mp.midi_in.load());
    EXPECT_EQ(stored(rig, "midi_in"), "0");
    // Compared with the engine's value instead of a fixed one, so the check holds whichever way
    // this switch starts.
    EXPECT_EQ(stored(rig, "midi_sets_dirty"), mp.midi_sets_dirty.load() ? "1" : "0");
}

TEST(SettingsPanel, MidiThruTurnsPatternPlaybackOff)
{
    Window_Rig rig;
    auto& s = panel_of(rig);
    auto& mp = *rig.app->get_midi_processor();
    // Set directly on the processor, so that there is a running state for the switch to end.
    mp.pattern_play = true;
    // MIDI Thru starts switched on, so it has to go off first before it can be switched on.
    click(s.midi_thru); // off
    click(s.midi_thru); // on
    EXPECT_TRUE(mp.midi_thru.load());
    EXPECT_FALSE(mp.pattern_play.load());
    EXPECT_EQ(stored(rig, "midi_thru"), "1");
}

TEST(SettingsPanel, TheHubNoticeShowsEachTimeShowAllMidiIsSwitchedOn)
{
    // Declared before the rig, so the scripted dialogs are already in place while the application
    // starts. Destruction runs in reverse order, so the rig is gone before the scope ends.
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scope(dialogs);
    Window_Rig rig;
    auto& s = panel_of(rig);
    auto& port0 = *rig.app->get_midi_processor()->get_port(0);
    // Counted once the panel exists, so dialogs raised during start-up do not enter the difference
    // taken at the end.
    const auto before = dialogs.count();
    click(s.show_all_midi); // on
    // The port's flag is the inverse of the switch: showing all MIDI means no filtering, which is
    // also why the store ends with "0" for a switch that is on.
    EXPECT_FALSE(port0.filtered);
    click(s.show_all_midi); // off
    EXPECT_TRUE(port0.filtered);
    click(s.show_all_midi); // on again
    int notices = 0;
    for (const auto& r : dialogs.get_records())
        if (r.title == "Show All MIDI")
        {
            ++notices;
            EXPECT_EQ(r.message, "This is provided for using Tonquill through MIDI hubs.\n\nFor direct connection "
                                 "please leave this disabled.");
        }
    EXPECT_EQ(notices, 2);
    // Two records with the right title and two dialogs in total together show that switching off
    // raised none.
    EXPECT_EQ(dialogs.count() - before, 2u);
    EXPECT_EQ(stored(rig, "midi_filter_0"), "0");
}

TEST(SettingsPanel, ChoosingTheShownModeStillStoresItAndAsksForAReload)
{
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scope(dialogs);
    Window_Rig rig;
    auto& s = panel_of(rig);
    ASSERT_EQ(s.mode.getSelectedItemIndex(), 0);
    // Calls the handler a pick in the grid leads to, with the entry that is already selected.
    // Setting the same index on the combo would not do, because an unchanged selection sends no
    // notification.
    s.mode.selection_clicked(&s.mode.popup, 0, "Vire", 0);
    tq_test::settle();
    // The fallback "none" separates a missing entry from a stored mode name.
    EXPECT_EQ(rig.app->get_startup_property("startup", "none"), "Vire");
    s.mode.selection_clicked(&s.mode.popup, 1, "Zurezu", 0);
    tq_test::settle();
    EXPECT_EQ(rig.app->get_startup_property("startup", "none"), "Zurezu");
    int notices = 0;
    for (const auto& r : dialogs.get_records())
        if (r.title == "Operation Mode")
        {
            ++notices;
            EXPECT_EQ(r.message, "Please reload plugin."); // the rig is a VST3 instance
        }
    // One notice for each pick, including the first, which chose the mode already shown.
    EXPECT_EQ(notices, 2);
}

TEST(SettingsPanel, TheModeComboFollowsTheStartUpRuleForUnknownNames)
{
    Window_Rig rig;
    auto& s = panel_of(rig);
    struct Case
    {
        const char* stored;
        int entry;
    };
    // Start-up runs Vire for an empty name or "vire" in any letter case, Zurezu otherwise.
    for (const auto& c : {Case{"Zurezu", 1}, Case{"zurezu", 1}, Case{"VIRE", 0}, Case{"", 0}, Case{"zurezu2", 1},
                          Case{"Vire", 0}})
    {
        // Writes the name straight into the start-up store, past the combo, so that names the
        // combo does not offer can be tried.
        rig.app->set_startup_property("startup", juce::String(c.stored));
        // Makes the panel read the stored name again. The cases move the combo from 1 to 0 at
        // "VIRE" and back to 1 at "zurezu2", so a combo that stayed where it was would be caught.
        s.update_option_rows(&rig.base_window(), rig.app->get_midi_processor());
        EXPECT_EQ(s.mode.getSelectedItemIndex(), c.entry) << c.stored;
    }
}

TEST(SettingsPanel, ZoomAppliesWhenTheSliderIsReleased)
{
    Window_Rig rig;
    auto& s = panel_of(rig);
    auto& w = rig.base_window();
    // The notification runs at once, so the next check sees the state after the slider's listeners
    // have been told about 1.25.
    s.zoom_slider.setValue(1.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(w.get_scale(), 1.0f) << "moving the slider changes nothing";
    // Stands for letting go of the slider, the step that passes its value on to the window.
    s.sliderDragEnded(&s.zoom_slider);
    EXPECT_FLOAT_EQ(w.get_scale(), 1.25f);
    EXPECT_FLOAT_EQ(s.get_zoom(), 1.25f);
    // The window stores its zoom with the settings.
    EXPECT_NEAR(stored(rig, ("zoom_" + qvr_audio_app::get_plugin_format_name()).toRawUTF8()).getDoubleValue(), 1.25,
                1e-6);
}

TEST(SettingsPanel, OscFieldsApplyOnReturnAndOnFocusLossAndRefuseBadPorts)
{
    Window_Rig rig;
    auto& s = panel_of(rig);
    auto& mp = *rig.app->get_midi_processor();
    // The link may not exist yet, and the checks below need one to read the accepted values from.
    if (mp.get_osc_link() == nullptr)
        mp.set_osc_link(std::make_unique<qvr_midi::OSCLink>(rig.app));
    auto* link = mp.get_osc_link();
    // With false the text change sends no notification, so the new host can reach the link only
    // through the focus handler called next.
    s.osc_host.setText("127.0.0.2", false);
    s.textEditorFocusLost(s.osc_host);
    EXPECT_EQ(link->get_host(), "127.0.0.2");
    s.osc_host.setText("127.0.0.3", false);
    s.textEditorReturnKeyPressed(s.osc_host);
    EXPECT_EQ(link->get_host(), "127.0.0.3");
    EXPECT_EQ(stored(rig, "osc_host"), "127.0.0.3");

    s.osc_out_port.setText("9001", false);
    s.textEditorReturnKeyPressed(s.osc_out_port);
    EXPECT_EQ(link->get_out_port(), 9001);
    EXPECT_EQ(stored(rig, "osc_out_port"), "9001");
    // The texts cover letters, a number below the port range, one above 65535, digits followed by
    // a letter, and an empty field. Each must leave the earlier 9001 in the link and turn the text
    // red.
    for (const char* bad : {"abc", "0", "70000", "12x", ""})
    {
        s.osc_out_port.setText(bad, false);
        s.textEditorFocusLost(s.osc_out_port);
        EXPECT_EQ(link->get_out_port(), 9001) << bad;
        EXPECT_EQ(s.osc_out_port.findColour(juce::TextEditor::textColourId), juce::Colours::red) << bad;
    }
    s.osc_in_port.setText("7000", false);
    s.textEditorReturnKeyPressed(s.osc_in_port);
    EXPECT_EQ(link->get_in_port(), 7000);
    link->open_osc(false);
}

TEST(SettingsPanel, DesktopLayoutPlacesTheRows)
{
    Window_Rig rig;
    auto& s = panel_of(rig);
    // A fixed size makes the positions repeatable, and the explicit layout call makes sure they
    // are up to date before they are read.
    s.setSize(1700, 200);
    s.update_layout();
    const int text_width = s.version.getFont().getStringWidth(s.version.getText());
    EXPECT_EQ(s.version.getWidth(), text_width + 12);
    EXPECT_EQ(s.mode.getWidth(), 100);
    EXPECT_EQ(s.rescan.getWidth(), 100);
    EXPECT_EQ(s.control_surface_midi.getWidth(), s.synth_midi.getWidth());
    EXPECT_EQ(s.get_left_row_count(), 7) << "rows 0 to 6 with the channel row";
    // A plug-in lays out "Load at startup", never "Write global".
    EXPECT_TRUE(s.load_at_startup.isVisible());
    EXPECT_GT(s.load_at_startup.getWidth(), 0);
    EXPECT_FALSE(s.write_global.isVisible());
    // "Refresh after PC" takes the second place of the program-change row; "Auto Upload" moves on.
    EXPECT_EQ(s.track_pc_refresh.getY(), s.track_pc.getY());
    EXPECT_GT(s.auto_upload.getY(), s.track_pc.getY());

    // The OSC fields take the places of the three MIDI switches.
    const auto in = s.midi_in.getBounds(), thru = s.midi_thru.getBounds(), dirty = s.midi_sets_dirty.getBounds();
    // The bounds above are copies taken before this click, since the click hides the three
    // switches whose places are compared.
    click(s.osc);
    EXPECT_TRUE(s.osc_fields_shown());
    EXPECT_FALSE(s.midi_in.isVisible());
    EXPECT_TRUE(s.osc_host.isVisible());
    // The field is inset by 5 pixels on both sides: a switch at x 100 with width 120 gives a field
    // at x 105 with width 110.
    EXPECT_EQ(s.osc_host.getBounds(), juce::Rectangle<int>(in.getX() + 5, in.getY(), in.getWidth() - 10, in.getHeight()));
    EXPECT_EQ(s.osc_out_port.getX(), thru.getX() + 5);
    EXPECT_EQ(s.osc_in_port.getX(), dirty.getX() + 5);

    // Without channel combos and without OSC the left column has one row fewer.
    qvr_gui::Setup plain(rig.app, {});
    // The empty options create no channel combos, which takes the count from 7 rows to 6.
    plain.setSize(1700, 200);
    plain.update_layout();
    EXPECT_EQ(plain.get_left_row_count(), 6);

    // The panel paints on black.
    const auto image = tq_window::snapshot(s);
    // The bottom right corner samples the bare background, and the count of lit pixels then makes
    // sure that the picture is not simply black all over.
    EXPECT_EQ(image.getPixelAt(s.getWidth() - 1, s.getHeight() - 1), juce::Colours::black);
    EXPECT_GT(tq_window::lit_pixels(image), 500);
}

TEST(SettingsPanel, TheSkinChoicesShowTheirNumbers)
{
    Window_Rig rig;
    auto& s = panel_of(rig);
    s.setSize(1700, 200);
    s.update_layout();
    tq_window::click(s.skin);
    tq_test::settle();
    ASSERT_TRUE(s.skin.popup.isVisible()) << "a click opens the skin choices";

    // Each choice's cell is only as wide as its digit: the digit must still show whole, at the
    // grid's font height, and no two cells may look alike (a cut-off text shows "..." in all).
    std::vector<juce::Image> pictures;
    for (int i = 0; i < 7; ++i)
    {
        auto* cell = s.skin.popup.get_cell(i);
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->getText(), juce::String(i));
        const auto picture = tq_window::snapshot(*cell);
        // Sampled one pixel below the top edge at the centre, a spot taken to be free of text. Any
        // pixel that differs from it counts as part of the digit.
        const auto background = picture.getPixelAt(picture.getWidth() / 2, 1);
        // The start values describe an empty range. If nothing is drawn in a cell 20 pixels high,
        // the height works out as -1 - 20 + 1 = -20, and the check below fails as it should.
        int top = picture.getHeight(), bottom = -1;
        // Both loops leave out the outermost pixels, so a frame around the cell is not taken for
        // part of the digit.
        for (int y = 1; y < picture.getHeight() - 1; ++y)
            for (int x = 1; x < picture.getWidth() - 1; ++x)
                if (picture.getPixelAt(x, y) != background)
                {
                    top = juce::jmin(top, y);
                    bottom = juce::jmax(bottom, y);
                }
        // Both end rows count, hence the + 1: a digit from row 4 to row 12 is 9 pixels high and
        // just passes.
        EXPECT_GE(bottom - top + 1, 9)
            << "the digit " << i << " is drawn small or cut off (" << cell->getWidth() << " pixels wide)";
        for (const auto& earlier : pictures)
        {
            // Pictures of different size already differ. Comparing the bounds first also keeps the
            // pixel reads inside both images.
            bool same = earlier.getBounds() == picture.getBounds();
            for (int y = 0; same && y < picture.getHeight(); ++y)
                for (int x = 0; same && x < picture.getWidth(); ++x)
                    same = earlier.getPixelAt(x, y) == picture.getPixelAt(x, y);
            EXPECT_FALSE(same) << "the cell of " << i << " looks like an earlier one";
        }
        pictures.push_back(picture);
    }
    // Closes the open grid before the rig is taken down.
    s.skin.hide_grid();
}

TEST(SettingsPanel, TouchLayoutHidesTheDesktopOnlyControls)
{
    Window_Rig rig;
    // Called for its effect only: the window is created before the layout scope starts, so the
    // touch layout applies to the separate panel built below.
    rig.base_window();
    tq_window::Layout_Scope tablet(true, false);
    qvr_tq::Vire::Setup s(rig.app);
    s.setSize(800, 150);
    s.update_layout();
    // The casts give the list a single element type, which the braces need for the loop to
    // compile.
    for (juce::Component* c : {(juce::Component*)&s.zoom_slider, (juce::Component*)&s.load, (juce::Component*)&s.save,
                               (juce::Component*)&s.rescan, (juce::Component*)&s.midi_in,
                               (juce::Component*)&s.show_all_midi, (juce::Component*)&s.osc})
        EXPECT_FALSE(c->isVisible()) << c->getName();
    EXPECT_TRUE(s.fine_control.isVisible());
    EXPECT_GT(s.fine_control.getWidth(), 0);
    // The larger touch font is handed over as a component property, so the test reads the property
    // instead of measuring drawn text.
    EXPECT_EQ((int)s.show_vals.getProperties()["font_size"], 20);
    EXPECT_EQ((int)s.show_dirty.getProperties()["font_size"], 20);
}

TEST(SettingsPanel, TheUserGuideOpensAFixedSecureAddress)
{
    Window_Rig rig;
    auto& s = panel_of(rig);
    std::vector<juce::String> opened;
    // The launcher is static and shared by all panels, so it is saved here and put back after the
    // click. Left in place, it would refer to the local list after this test had ended.
    const auto previous = qvr_gui::Setup::url_launcher;
    qvr_gui::Setup::url_launcher = [&opened](const juce::URL& url)
    {
        // With false the address is recorded without any query parameters.
        opened.push_back(url.toString(false));
        return true;
    };
    click(s.user_guide);
    qvr_gui::Setup::url_launcher = previous;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].startsWith("https://")) << opened[0];
    // The spaces of the file name must arrive encoded as %20.
    EXPECT_TRUE(opened[0].endsWith("Tonquill%20Vire%20User%20Guide.pdf")) << opened[0];
}
