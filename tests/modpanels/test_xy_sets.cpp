// The XY panel as the one owner of the global and the patch set of the edition's window: the
// controls' mapping menus and the set switches of the bar and the performance view, the global
// set in the window state under "xy_global", the patch set in the preset (and at start-up that of
// the program the instrument holds), a global mapping from a control's menu written to the
// settings file at once, and a drag of a pad mapped through the window sending both parameters to
// the instrument.
#include "MenuCapture.h"
#include "ModPanelsSupport.h"
#include "VSectionsSupport.h"

#include "core/Interfaces.h"
#include "modulation/XYPanel.h"
#include "pages/LabeledControl.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "platform/Modifiers.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "doubles/HeldModifiers.h"

#include <gtest/gtest.h>

using tq_modpanels::Pages_Rig;
using qvr_gui::XYPanel;

namespace
{
XYPanel& panel_of(Pages_Rig& r)
{
    auto* panel = dynamic_cast<XYPanel*>(r.window.get_place_page("XYPanel"));
    EXPECT_NE(panel, nullptr);
    return *panel;
}

qvr_midi::Parameter& param(Pages_Rig& r, const char* path)
{
    auto* p = r.rig.app->get_parameters()->find(path);
    EXPECT_NE(p, nullptr) << path;
    return *p;
}

struct Temp_Properties
{
    Temp_Properties()
    {
        juce::PropertiesFile::Options o;
        o.applicationName = "xy_sets";
        o.filenameSuffix = ".properties";
        file = std::make_unique<juce::PropertiesFile>(temp.getFile(), o);
    }
    juce::TemporaryFile temp{".properties"};
    std::unique_ptr<juce::PropertiesFile> file;
};
} // namespace

TEST(XYSets, TheWindowMapsIntoThePanelsSetsAndListsThemFromThere)
{
    Pages_Rig r;
    auto& panel = panel_of(r);
    auto& attack = param(r, "/env1/attack");
    const int position = panel.get_names().indexOf(attack.long_display_name);
    ASSERT_GE(position, 0);
    ASSERT_FALSE(panel.is_global_shown());

    // "Map to global XY" pad 2 X while the patch set is shown: only the global set changes.
    r.window.map_xy(&attack, true, 1, 0, false);
    EXPECT_EQ(panel.global_set.ids[2], position);
    EXPECT_EQ(panel.patch_set.ids[2], -1);
    EXPECT_FALSE(panel.is_global_shown());
    auto m = r.window.get_mappings(&attack);
    EXPECT_EQ(m.global_xy[2], &attack);
    EXPECT_EQ(m.patch_xy[2], nullptr);

    // "Map to XY" pad 1 Y in the patch set, which the pads show.
    r.window.map_xy(&attack, false, 0, 1, false);
    EXPECT_EQ(panel.patch_set.ids[1], position);
    EXPECT_EQ(panel.get_unit(0).get_pad().get_parameter(1), &attack);

    // Unmapping the global axis while the patch set is shown clears only that axis.
    r.window.map_xy(nullptr, true, 1, 0, false);
    EXPECT_EQ(panel.global_set.ids[2], -1);
    EXPECT_EQ(panel.patch_set.ids[1], position);
    EXPECT_FALSE(panel.is_global_shown());
    EXPECT_EQ(panel.get_unit(0).get_pad().get_parameter(1), &attack);
    EXPECT_EQ(r.window.get_mappings(&attack).global_xy[2], nullptr);
}

TEST(XYSets, ShiftXYSwitchesTheSetThePadsShow)
{
    Pages_Rig r;
    auto& panel = panel_of(r);
    auto& attack = param(r, "/env1/attack");
    auto& sustain = param(r, "/env1/sustain");
    r.window.map_xy(&attack, true, 0, 0, false);
    r.window.map_xy(&sustain, false, 0, 0, false);
    auto& pad = panel.get_unit(0).get_pad();
    ASSERT_EQ(pad.get_parameter(0), &sustain);

    // A Shift-click on the bar's "XY" (the window's handler of that click): the global set, and
    // back.
    auto* xy = r.window.door_button(qvr_gui::Door_Id::tab_xy);
    ASSERT_NE(xy, nullptr);
    qvr_platform::HeldModifiers keys{true};
    xy->setToggleState(true, juce::dontSendNotification);
    r.window.selector_selected(xy);
    EXPECT_TRUE(panel.is_global_shown());
    EXPECT_TRUE(r.window.xy_global_shown());
    EXPECT_EQ(pad.get_parameter(0), &attack);
    r.window.selector_selected(xy);
    keys.set_shift(false);
    EXPECT_FALSE(panel.is_global_shown());
    EXPECT_EQ(pad.get_parameter(0), &sustain);

    // The window switches the same way for the performance view and the "Extra" combo.
    r.window.set_xy_global(true);
    EXPECT_TRUE(panel.is_global_shown());
    EXPECT_EQ(pad.get_parameter(0), &attack);
}

TEST(XYSets, TheGlobalSetIsKeptAsXyGlobalInTheWindowState)
{
    Pages_Rig r;
    auto& panel = panel_of(r);
    auto& attack = param(r, "/env1/attack");
    const int position = panel.get_names().indexOf(attack.long_display_name);
    r.window.map_xy(&attack, true, 1, 1, false);
    panel.global_set.min[3] = 10;
    panel.global_set.max[3] = 90;
    panel.global_set.inv[3] = true;

    Temp_Properties props;
    r.window.save_state(props.file.get());
    ASSERT_TRUE(props.file->containsKey("xy_global"));
    auto xml = juce::parseXML(props.file->getValue("xy_global"));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "xy_global");
    auto* global = xml->getChildByName("GlobalXY");
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->getStringAttribute("id_3"), juce::String(position + 1));
    EXPECT_EQ(global->getStringAttribute("min_3"), "10");
    EXPECT_EQ(global->getStringAttribute("max_3"), "90");
    EXPECT_EQ(global->getStringAttribute("inv_3"), "1");
    EXPECT_FALSE(global->hasAttribute("id_0"));

    // Restoring brings it back into the panel (the patch set is untouched).
    r.window.map_xy(nullptr, true, 1, 1, false);
    panel.global_set.inv[3] = false;
    r.window.map_xy(&attack, false, 2, 0, false);
    r.window.restore_state(props.file.get());
    EXPECT_EQ(panel.global_set.ids[3], position);
    EXPECT_EQ(panel.global_set.min[3], 10);
    EXPECT_TRUE(panel.global_set.inv[3]);
    EXPECT_EQ(panel.patch_set.ids[4], position);

    // An unreadable value changes nothing.
    props.file->setValue("xy_global", "<xy_global");
    r.window.map_xy(nullptr, true, 1, 1, false);
    r.window.restore_state(props.file.get());
    EXPECT_EQ(panel.global_set.ids[3], -1);
}

TEST(XYSets, ThePatchSetTravelsWithThePreset)
{
    Pages_Rig r;
    auto& panel = panel_of(r);
    auto& attack = param(r, "/env1/attack");
    const int position = panel.get_names().indexOf(attack.long_display_name);
    panel.assign(false, 3, 0, attack.long_display_name);
    panel.get_unit(3).edited = true;
    ASSERT_TRUE(panel.any_edited());

    // Storing the window's data into a preset writes the patch set and clears the edited marks.
    qvr_midi::Preset preset(0, "Stored");
    r.window.store_gui_data(&preset);
    EXPECT_EQ(preset.get_xy(6).id, position);
    EXPECT_EQ(preset.get_xy(6).max, 100);
    EXPECT_FALSE(panel.any_edited());

    // A newly current preset brings its own patch set to the pads.
    auto* work = r.rig.app->get_current_presets()->get_work_preset(0);
    ASSERT_NE(work, nullptr);
    for (int i = 0; i < 8; ++i)
        work->set_xy(i, {});
    work->set_xy(1, {position, 20, 80, true});
    r.window.preset_changed(-1, -1, "Other", false, false);
    EXPECT_EQ(panel.patch_set.ids[6], -1);
    EXPECT_EQ(panel.patch_set.ids[1], position);
    EXPECT_EQ(panel.patch_set.min[1], 20);
    EXPECT_TRUE(panel.patch_set.inv[1]);
    EXPECT_EQ(panel.get_unit(0).get_pad().get_parameter(1), &attack);
}

TEST(XYSets, APadMappedThroughTheWindowSendsBothParametersToTheInstrument)
{
    Pages_Rig r;
    r.rig.connect();
    auto& panel = panel_of(r);
    auto& attack = param(r, "/env1/attack");
    auto& sustain = param(r, "/env1/sustain");
    // Without a host nothing echoes host-routed values: these go straight to the instrument.
    const bool routed[2] = {attack.host_routed, sustain.host_routed};
    attack.host_routed = sustain.host_routed = false;
    r.window.map_xy(&attack, false, 0, 0, false);
    r.window.map_xy(&sustain, false, 0, 1, false);
    panel.setBounds(0, 0, 600, 148);
    auto& pad = panel.get_unit(0).get_pad();
    r.rig.sim->clear_received();
    pad.move_to(141, 0); // top right
    pad.move_to(70, 70);
    r.rig.settle();
    const auto sent = tq_vsections::received_controllers(*r.rig.sim).joinIntoString(" ");
    EXPECT_EQ(sent, "cc 86=127 cc 88=127 cc 86=63 cc 88=64");
    EXPECT_EQ(attack.get_value(), 63);
    EXPECT_EQ(sustain.get_value(), 64);
    attack.host_routed = routed[0];
    sustain.host_routed = routed[1];
}

TEST(XYSets, AtStartUpThePadsShowThePatchSetOfTheProgramTheInstrumentHolds)
{
    tq_window::Product_Pages pages;
    // The positions of the assignable names, as the product's window lists them.
    int position = -1;
    {
        tq_window::Window_Rig earlier;
        auto* panel = dynamic_cast<XYPanel*>(earlier.base_window().get_place_page("XYPanel"));
        ASSERT_NE(panel, nullptr);
        auto* attack = earlier.app->get_parameters()->find("/env1/attack");
        ASSERT_NE(attack, nullptr);
        position = panel->get_names().indexOf(attack->long_display_name);
    }
    ASSERT_GE(position, 0);

    // The instrument is there when the instance starts; the stored patch of the program it holds
    // keeps attack on the y axis of pad 2 in its XY record.
    tq_window::Window_Rig rig(false, {}, {}, juce::AudioProcessor::wrapperType_VST3, true);
    ASSERT_TRUE(rig.app->get_midi_processor()->is_device_ready());
    auto* store = rig.app->get_presets();
    ASSERT_NE(store, nullptr);
    const int program = rig.app->get_current_program();
    ASSERT_TRUE(juce::isPositiveAndBelow(program, store->size()));
    auto* held = store->get_preset(program);
    ASSERT_NE(held, nullptr);
    held->set_xy(3, {position, 10, 90, false});

    auto& window = rig.base_window();
    auto* panel = dynamic_cast<XYPanel*>(window.get_place_page("XYPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->is_global_shown());
    EXPECT_EQ(panel->patch_set.ids[3], position);
    EXPECT_EQ(panel->get_unit(1).get_pad().get_parameter(1), rig.app->get_parameters()->find("/env1/attack"))
        << "pad 2 moves attack with its y axis";
}

TEST(XYSets, AGlobalXYEntryOfAControlsMenuReachesTheSettingsFileAtOnce)
{
    tq_window::Product_Pages pages;
    tq_window::Window_Rig rig;
    auto& window = rig.base_window();
    auto* panel = dynamic_cast<XYPanel*>(window.get_place_page("XYPanel"));
    ASSERT_NE(panel, nullptr);
    auto* attack = rig.app->get_parameters()->find("/env1/attack");
    ASSERT_NE(attack, nullptr);
    auto* control = dynamic_cast<qvr_gui::LabelSlider*>(attack->get_control());
    ASSERT_NE(control, nullptr) << "the synth page shows attack's knob";
    auto* knob = &control->slider;
    const int position = panel->get_names().indexOf(attack->long_display_name);
    ASSERT_GE(position, 0);
    // The global set's pad 1 x axis as the settings file on disk holds it (empty: none).
    const auto file = rig.app->get_properties_store().get_user_settings()->getFile();
    auto stored_axis = [&file]
    {
        const juce::PropertiesFile settings(file, juce::PropertiesFile::Options());
        auto xml = juce::parseXML(settings.getValue("xy_global"));
        auto* set = xml != nullptr ? xml->getChildByName("GlobalXY") : nullptr;
        return set != nullptr ? set->getStringAttribute("id_0") : juce::String();
    };

    // The right button on attack's knob opens its menu; the user picks an entry.
    const std::pair<int, juce::String> steps[] = {
        {16, juce::String(position + 1)}, // "Map to global XY 1-X"
        {128, {}},                        // "Unmap from global XY 1-X"
    };
    for (const auto& [item, stored] : steps)
    {
        tq_test::Menu_Capture capture(item);
        const auto now = juce::Time::getCurrentTime();
        knob->mouseDown(juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), {2.0f, 2.0f},
            juce::ModifierKeys::rightButtonModifier, juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
            juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, knob, knob, now,
            {2.0f, 2.0f}, now, 1, false));
        ASSERT_EQ(capture.menus.size(), 1u) << "the knob's menu opened for entry " << item;
        EXPECT_EQ(panel->global_set.ids[0], stored.isEmpty() ? -1 : position) << item;
        EXPECT_EQ(stored_axis(), stored) << "the settings file after entry " << item;
    }
}
