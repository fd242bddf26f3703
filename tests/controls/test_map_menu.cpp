// The right-hand mapping menu: its items for the kinds of parameters, the effects of its
// entries, and MIDI learn of a controller against the real engine.
#include "ControlsSupport.h"
#include "IntegrationSupport.h"

#include "controls/MapMenu.h"
#include "controls/MySlider.h"
#include "midi/MIDIPort.h"
#include "params/Parameter.h"
#include "core/AppState.h"

using qvr_tq::Vire::Mode;
using tq_controls::Counting_Page;
using tq_controls::lines_of;
using tq_controls::Menu_Capture;
using tq_controls::Recording_Listener;
using tq_test::Sim_Instance;

namespace
{
/** A slider on a page of the instance, bound to `path`, with the recording listener. */
struct Bound_Slider
{
    // Binding by path is what fills `slider.parameter`, so the subject can only be taken after it.
    // Without a subject the calls would read "other" instead of "p".
    Bound_Slider(Sim_Instance& s, const juce::String& path) : page(s.app, "Page"), slider("Knob", false)
    {
        page.setSize(300, 200);
        page.addAndMakeVisible(slider);
        slider.setBounds(0, 0, 100, 100);
        page.add_control_by_path(&slider, path);
        slider.UIControl::listener = &listener;
        listener.subject = slider.parameter;
    }
    // Runs before the members are destroyed, so the page lets go of the slider while both still
    // exist.
    ~Bound_Slider() { page.remove_control(&slider); }

    void right_click()
    {
        // Only the press is sent, straight to the slider; the menu opens on mouse down and needs
        // no release.
        slider.mouseDown(tq_controls::mouse_event(slider, {50, 50}, juce::ModifierKeys::rightButtonModifier));
    }

    Counting_Page page;
    qvr_gui::MySlider slider;
    Recording_Listener listener;
};

/** A parameter of the table that is no macro or modulation destination. */
qvr_midi::Parameter& plain_parameter(Sim_Instance& s)
{
    // Changes the instance's own table entry, so a slider bound to the same path sees the cleared
    // indexes too. Call it before opening a menu.
    auto& p = s.param("/filter/res");
    p.macro_dest_index = -1;
    p.mod_dest_index = -1;
    return p;
}
} // namespace

TEST(MapMenu, APlainUnlistedParameterOffersResetsAndLearnOnly)
{
    Sim_Instance s(Mode::vire);
    auto& p = plain_parameter(s);
    // Not being listable removes the XY, custom and unmap entries, which leaves two resets, a
    // separator and learn. The 17 stored below must show up in the patch reset.
    p.listable2 = false;
    p.stored_value = 17;
    Bound_Slider b(s, "/filter/res");
    Menu_Capture capture;
    b.right_click();
    ASSERT_EQ(capture.menus.size(), 1u);
    EXPECT_EQ(lines_of(capture.menus[0]).joinIntoString("|"),
              "1 Reset to default: " + juce::String(p.get_default_midi_val()) +
                  "|2 Reset to patch: 17|-|10000 MIDI Learn");
}

TEST(MapMenu, ResetsTheParameterAndSendsIt)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    auto& p = plain_parameter(s);
    Bound_Slider b(s, "/filter/res");
    // The current value 40 differs from the stored 77, so the reset has something to change and to
    // send.
    p.set_val(40, false, false);
    p.stored_value = 77;
    // Drops whatever was received while connecting and setting up, so that the count of one below
    // covers the reset alone.
    s.sim->clear_received();
    {
        // The constructor argument is the menu choice. The block ends the capture once the press
        // has been answered.
        Menu_Capture capture(qvr_gui::MapMenu::reset_patch);
        b.right_click();
    }
    EXPECT_EQ(p.get_value(), 77);
    // Sent messages have to be delivered before the simulated device can show them.
    s.deliver();
    ASSERT_EQ(s.sim->received_midi().size(), 1u);
    const auto m = s.sim->received_midi()[0];
    EXPECT_TRUE(m.isController() && m.getControllerNumber() == 79 && m.getControllerValue() == 77);
}

TEST(MapMenu, ScaledFourteenBitDefaultIsShownInMidiUnits)
{
    Sim_Instance s(Mode::vire);
    // Stands outside the instance's table, so it is bound with `set_parameter` rather than by
    // path.
    qvr_midi::Parameter p("/test/fine");
    p.set_nrpn(1, 2);
    p.nrpn_14bit = true;
    p.nrpn_scaled = true;
    p.default_value = 64;
    p.listable2 = false;
    Counting_Page page(s.app, "Page");
    qvr_gui::MySlider slider("Fine", false);
    page.addAndMakeVisible(slider);
    slider.set_parameter(&p);
    Recording_Listener listener;
    slider.UIControl::listener = &listener;
    Menu_Capture capture;
    slider.show_map_rhm();
    ASSERT_EQ(capture.menus.size(), 1u);
    // The default of 64 is scaled to 14 bits: 64 * 128 = 8192, the middle of the range 0 to 16383.
    EXPECT_EQ(lines_of(capture.menus[0])[0], "1 Reset to default: 8192");
}

TEST(MapMenu, XYAndCustomAssignmentsAreListedAndUnmapped)
{
    Sim_Instance s(Mode::vire);
    auto& p = plain_parameter(s);
    auto& other = s.param("/filter/frequency");
    Bound_Slider b(s, "/filter/res");
    // A slot index is pad * 2 + axis, both from 0, so 3 means pad 1, axis 1, shown as "2-Y". Its
    // map id is 16 + 3 = 19 and its unmap id 128 + 3 = 131.
    b.listener.mappings.global_xy[3] = &p; // pad 2, axis Y
    b.listener.mappings.patch_xy[0] = &other;
    b.listener.mappings.custom[4] = &p;

    Menu_Capture capture(131); // "Unmap from global XY 2-Y"
    b.right_click();
    ASSERT_EQ(capture.menus.size(), 1u);
    const auto lines = lines_of(capture.menus[0]);
    EXPECT_TRUE(lines.contains("Map to global XY/19 Map to global XY 2-Y: " + p.long_display_name));
    EXPECT_TRUE(lines.contains("Map to global XY/16 Map to global XY 1-X: <Empty>"));
    EXPECT_TRUE(lines.contains("Map to XY/32 Map to XY 1-X: " + other.long_display_name));
    EXPECT_TRUE(lines.contains("Map to custom/52 Map to custom 5: " + p.long_display_name));
    // These lines must follow each other directly. The patch XY slot belongs to the other
    // parameter, so no unmap entry for it may stand between the global and the custom one.
    const juce::String unmap = "Unmap/131 Unmap from global XY 2-Y|Unmap/164 Unmap from custom 5|Unmap/-|"
                               "Unmap/10002 Unmap all";
    EXPECT_TRUE(lines.joinIntoString("|").contains(unmap)) << lines.joinIntoString("\n");
    EXPECT_EQ(lines[lines.size() - 1], "10000 MIDI Learn");
    // Unmapping is a mapping of null to the same slot: global, pad 1, axis 1, saved.
    EXPECT_EQ(b.listener.calls.joinIntoString(";"), "map_xy(null,1,1,1,1)");

    // Every map and unmap entry reaches the services with its pad, axis and index.
    const std::pair<int, const char*> cases[] = {
        {16, "map_xy(p,1,0,0,1)"},
        {23, "map_xy(p,1,3,1,1)"},
        {33, "map_xy(p,0,0,1,1)"},
        {63, "map_custom(p,15,1)"},
        {150, "map_xy(null,0,3,0,1)"},
        {160, "map_custom(null,0,1)"},
        {1026, "map_macro(p,2,0)"},
        {2049, "map_macro(p,1,1)"},
        {3073, "map_mod(p,1,0)"},
        {4100, "map_mod(p,4,1)"},
        {0, ""},
    };
    // The id alone selects the service and the slot: 23 is 16 + 7, so pad 3, axis 1, and 150 is
    // 144 + 6, so patch pad 3, axis 0. The capture returns its choice even when the menu lists no
    // such entry, as with the route ids here. Id 0 is a dismissed menu and must call nothing.
    for (const auto& [id, call] : cases)
    {
        b.listener.calls.clear();
        capture.choice = id;
        b.right_click();
        EXPECT_EQ(b.listener.calls.joinIntoString(";"), call) << id;
    }
}

TEST(MapMenu, RoutesOfMacroAndModulationDestinations)
{
    Sim_Instance s(Mode::vire);
    auto& p = s.param("/filter/res");
    // Indexes other than -1 make the parameter a macro and a modulation destination, which brings
    // in the two route sub-menus.
    p.macro_dest_index = 5;
    p.mod_dest_index = 7;
    Bound_Slider b(s, "/filter/res");
    auto& macro = b.listener.mappings.macro;
    for (int i = 0; i < 4; ++i)
    {
        macro.names.add("Macro " + juce::String(i + 1));
        macro.texts.add("text " + juce::String(i));
        // Routes 0 and 3 target the parameter but only route 3 is ticked. Unmap entries must
        // follow the targets (2048 and 2051), and the "[x]" must follow the ticks (1027).
        macro.targets.push_back(i == 0 || i == 3 ? &p : nullptr);
        macro.ticks.push_back(i == 3);
    }
    auto& mod = b.listener.mappings.modulation;
    mod.names.add("Mod 1");
    mod.texts.add("m");
    mod.targets.push_back(&p);
    mod.ticks.push_back(false);

    Menu_Capture capture(qvr_gui::MapMenu::unmap_all);
    b.right_click();
    const auto lines = lines_of(capture.menus[0]).joinIntoString("|");
    EXPECT_TRUE(
        lines.contains("> Map to Macro|Map to Macro/1024 Map to Macro 1: text 0|"
                       "Map to Macro/1025 Map to Macro 2: text 1|Map to Macro/1026 Map to Macro 3: text 2|"
                       "Map to Macro/1027 Map to Macro 4: text 3 [x]|-|> Map to Mod|"
                       "Map to Mod/3072 Map to Mod 1: m|-|"))
        << lines;
    EXPECT_TRUE(lines.contains("Unmap/2048 Unmap from Macro 1|Unmap/2051 Unmap from Macro 4|"
                               "Unmap/4096 Unmap from Mod 1|"))
        << lines;
    // One choice expands into one unmap call per route that targets the parameter, macros before
    // modulation. The XY and custom slots are empty here and add no calls.
    EXPECT_EQ(b.listener.calls.joinIntoString(";"), "map_macro(p,0,1);map_macro(p,3,1);map_mod(p,0,1)");

    // The route lists behind the marks.
    b.listener.calls.clear();
    // Ids in this list are the route plus 1, as 0 means dismissed. Choice 2 therefore shows route
    // 1, although only routes 0 and 3 are listed.
    capture.choice = 2;
    capture.menus.clear();
    b.slider.show_mapped_macro();
    EXPECT_EQ(lines_of(capture.menus[0]).joinIntoString("|"), "1 Macro 1|4 Macro 4");
    EXPECT_EQ(b.listener.calls.joinIntoString(";"), "show_macro(1)");
    b.listener.calls.clear();
    capture.choice = 1;
    b.slider.show_mapped_mod();
    EXPECT_EQ(b.listener.calls.joinIntoString(";"), "show_mod(" + juce::String(p.route_kind) + ",0)");

    // Not listable: no XY, custom or unmap entries even with routes.
    p.listable2 = false;
    // The targets set above still point to the parameter, so only the flag can be the cause of the
    // missing unmap entries.
    capture.menus.clear();
    capture.choice = 0;
    b.right_click();
    EXPECT_FALSE(lines_of(capture.menus[0]).joinIntoString("|").contains("Unmap"));
}

TEST(MapMenu, MenuClicksNeedTheFlagAndTheRightButtonOrTheTouchSetting)
{
    Sim_Instance s(Mode::vire);
    Bound_Slider b(s, "/filter/res");
    Menu_Capture capture;
    // Outside the touch layouts a left press is an ordinary slider press. It is released again so
    // that the next step starts without a held button.
    b.slider.mouseDown(tq_controls::mouse_event(b.slider, {50, 50}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE(capture.menus.empty());
    b.slider.mouseUp(tq_controls::mouse_event(b.slider, {50, 50}, {}));

    int overrides = 0;
    // The override runs in place of the menu: it is counted once and nothing is captured. It is
    // removed again before the flag is tested.
    b.slider.menu_override = [&overrides] { ++overrides; };
    b.right_click();
    EXPECT_EQ(overrides, 1);
    EXPECT_TRUE(capture.menus.empty());
    b.slider.menu_override = nullptr;
    b.slider.mappable = false;
    b.right_click();
    EXPECT_TRUE(capture.menus.empty());
    b.slider.mappable = true;

    // Touch layouts: any press while "select_map" is 1.
    tq_controls::Layout_Scope tablet(true);
    auto* state = s.app->get_app_state();
    // The layout alone is not enough: with the setting not yet made, a left press opens no menu.
    b.slider.mouseDown(tq_controls::mouse_event(b.slider, {50, 50}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE(capture.menus.empty());
    b.slider.mouseUp(tq_controls::mouse_event(b.slider, {50, 50}, {}));
    state->set_int_setting("select_map", 1);
    b.slider.mouseDown(tq_controls::mouse_event(b.slider, {50, 50}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(capture.menus.size(), 1u);
    state->set_int_setting("select_map", 0);

    // A slider outside any page finds no application: a right press goes to the slider.
    qvr_gui::MySlider loose("Loose", false);
    Recording_Listener listener;
    loose.UIControl::listener = &listener;
    loose.setBounds(0, 0, 100, 20);
    loose.mouseDown(tq_controls::mouse_event(loose, {50, 10}, juce::ModifierKeys::rightButtonModifier));
    // The one menu is still that of the touch press above; the loose slider must not add a second.
    EXPECT_EQ(capture.menus.size(), 1u);
}

TEST(MapMenu, MidiLearnOfAControllerBindsItAndSurvivesSaveAndRestore)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    auto& knobs = s.devices->add_device("Knobs");
    auto* port2 = s.midi().get_port(2);
    port2->refresh_devices(true, false);
    ASSERT_TRUE(port2->open_input_by_name("Knobs", true));

    Bound_Slider b(s, "/filter/res");
    auto& p = *b.slider.parameter;
    {
        // Choosing learn only arms the port. The callback outlives the menu and waits for the next
        // controller message.
        Menu_Capture capture(qvr_gui::MapMenu::midi_learn);
        b.right_click();
        EXPECT_EQ(lines_of(capture.menus[0])[lines_of(capture.menus[0]).size() - 1], "10000 MIDI Learn");
    }
    EXPECT_TRUE(port2->has_learn_callback());

    // The controller's CC 21 on channel 1 is learned: taken on the input path, bound on the
    // message thread.
    knobs.send(juce::MidiMessage::controllerEvent(1, 21, 5));
    // Draining runs the input path, which takes the message and removes the callback. The binding
    // is made later on the message thread, so the test pumps messages until the slider has a key;
    // -1 means it has none.
    s.devices->drain();
    EXPECT_FALSE(port2->has_learn_callback());
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return port2->get_control_key(&b.slider) != -1; }));
    const int key = port2->get_control_key(&b.slider);
    EXPECT_EQ(port2->get_parameter(key), &p);
    EXPECT_EQ(p.get_value() == 5, false); // the learning message itself is consumed

    // The learned map is in the settings.
    const auto saved = s.app->get_app_state()->get_property("midi_map_2").toString();
    // One entry is the controller key, a colon and the parameter path, kept under the port's own
    // property.
    EXPECT_EQ(saved, juce::String(key) + ":/filter/res");

    // The next menu offers to forget it.
    {
        Menu_Capture capture;
        b.right_click();
        const auto lines = lines_of(capture.menus[0]);
        // A bound slider ends its menu with the unmap entry 10001, where an unbound one ends with
        // learn, 10000.
        EXPECT_EQ(lines[lines.size() - 1], "10001 Unmap " + s.midi().describe_controller_key(key, -1));
    }

    // Turning the controller moves the parameter, the synthesizer and (after a refresh) the slider.
    s.sim->clear_received();
    knobs.send(juce::MidiMessage::controllerEvent(1, 21, 99));
    s.devices->drain();
    ASSERT_TRUE(s.settle_until([&] { return p.get_value() == 99; })) << p.get_value();
    // The slider is read only after this refresh, as the incoming message is checked on the
    // parameter alone.
    s.table().refresh_controls(true);
    EXPECT_EQ((int)b.slider.getValue(), 99);

    // Restored from the saved text after the port forgot everything.
    port2->clear_bindings();
    EXPECT_EQ(port2->get_control_key(&b.slider), -1);
    // Entries are split at commas, so the saved text can hold several. The restored key must equal
    // the old one, and the message after it proves that input reaches the parameter again.
    s.midi().restore_learned_map(juce::StringArray::fromTokens(saved, ",", ""));
    EXPECT_EQ(port2->get_control_key(&b.slider), key);
    knobs.send(juce::MidiMessage::controllerEvent(1, 21, 12));
    s.devices->drain();
    ASSERT_TRUE(s.settle_until([&] { return p.get_value() == 12; })) << p.get_value();

    // Forgetting it clears both tables and the saved map.
    {
        Menu_Capture capture(qvr_gui::MapMenu::midi_unlearn);
        b.right_click();
    }
    // Both directions must be gone, control to key and key to parameter, and the saved text must
    // be empty so that a later restore brings nothing back.
    EXPECT_EQ(port2->get_control_key(&b.slider), -1);
    EXPECT_EQ(port2->get_parameter(key), nullptr);
    EXPECT_EQ(s.app->get_app_state()->get_property("midi_map_2").toString(), "");
}
