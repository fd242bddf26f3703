// Every choice of the settings panel outlives a restart: each is changed on the panel as a user
// changes it, the settings are saved again later in the session, the instance is closed and
// started again from the same data folder, and then the panel shows the choice and the product
// behaves by it (with the simulated instrument where the behaviour is the instrument's).
#include "WindowRig.h"

#include "browser/Presets_UI.h"
#include "core/Skins.h"
#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "pages/Envelope.h"
#include "pages/LabeledControl.h"
#include "pages/UIComponent_Base.h"
#include "perform/SubPanel.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "doubles/ScriptedDialogs.h"
#include "plugin/PageComposition.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"
#include "window/Setup.h"

#include <gtest/gtest.h>

using qvr_gui::Setup;
using tq_window::Window_Rig;

// Named apart: the test files of this program are compiled together.
namespace settings_restart
{
/** Whether `c` and all its parents up to the window are visible. */
bool visible_in_window(juce::Component& c, juce::Component& window)
{
    for (auto* a = &c; a != nullptr && a != &window; a = a->getParentComponent())
        if (!a->isVisible())
            return false;
    return true;
}

/** The settings panel, opened as the user opens it (the side panel's door "Settings"). */
Setup& open_settings(Window_Rig& rig)
{
    auto& w = rig.base_window();
    auto* panel = dynamic_cast<Setup*>(w.get_setup_component());
    if (panel == nullptr)
        throw std::runtime_error("the window has no settings panel");
    // The side panel's "Settings" door shows it under the page.
    if (!visible_in_window(*panel, w))
        if (auto* side = dynamic_cast<qvr_gui::SubPanel*>(w.get_place_page("SubPanel")))
            if (auto* door = side->button(qvr_gui::Door_Id::side_settings))
                tq_window::click(*door);
    tq_test::pump_messages_until([&] { return visible_in_window(*panel, w) && panel->getWidth() > 0; }, 2000);
    if (!visible_in_window(*panel, w))
        throw std::runtime_error("the settings panel did not open");
    return *panel;
}

juce::ToggleButton* toggle_named(Setup& panel, const juce::String& name)
{
    return dynamic_cast<juce::ToggleButton*>(panel.find_child(name));
}

/** Every component of type T inside `root`. */
template <typename T> std::vector<T*> all_of(juce::Component& root)
{
    std::vector<T*> found;
    std::function<void(juce::Component&)> walk = [&](juce::Component& c)
    {
        if (auto* t = dynamic_cast<T*>(&c))
            found.push_back(t);
        for (auto* child : c.getChildren())
            walk(*child);
    };
    walk(root);
    return found;
}

qvr_midi::Parameter& param(Window_Rig& rig, const char* path)
{
    auto* p = rig.app->get_parameters()->find(path);
    if (p == nullptr)
        throw std::runtime_error(std::string("no parameter ") + path);
    return *p;
}

/** The knob of the filter's resonance (CC 79 on the part's channel). */
juce::Slider& resonance_knob(Window_Rig& rig)
{
    auto* slider = qvr_gui::get_slider(param(rig, "/filter/res").get_control());
    if (slider == nullptr)
        throw std::runtime_error("no resonance knob");
    return *slider;
}

/** The window's presets bar. */
qvr_gui::Presets_UI& presets_bar(Window_Rig& rig)
{
    auto& holder = rig.base_window().get_presets_bar();
    if (auto* bar = dynamic_cast<qvr_gui::Presets_UI*>(&holder))
        return *bar;
    auto bars = all_of<qvr_gui::Presets_UI>(holder);
    if (bars.empty())
        throw std::runtime_error("no presets bar");
    return *bars.front();
}

/** The user turns the resonance knob to `value`. */
void turn_resonance(Window_Rig& rig, int value)
{
    resonance_knob(rig).setValue(value, juce::sendNotificationSync);
    rig.settle();
}

/** The non-SysEx messages the instrument received, as "B0 4F 64". */
juce::StringArray received_midi(Window_Rig& rig)
{
    rig.settle();
    juce::StringArray out;
    for (const auto& m : rig.sim->received_midi())
        out.add(juce::String::toHexString(m.getRawData(), m.getRawDataSize(), 1).toUpperCase());
    return out;
}

/** How many pixels of `c`, painted alone, are of the purple an edited value's label shows. */
int purple_pixels(juce::Component& c)
{
    const auto image = tq_window::snapshot(c);
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = data.getPixelColour(x, y);
            n += p.getRed() > 40 && p.getBlue() > 40 && p.getGreen() < 20 ? 1 : 0;
        }
    return n;
}

// --- What each switch does, checked in the restarted instance ----------------------------------

void check_load_at_startup(Window_Rig& rig, bool on)
{
    rig.connect();
    juce::MemoryBlock state;
    rig.processor->getStateInformation(state);
    turn_resonance(rig, param(rig, "/filter/res").get_value() == 20 ? 30 : 20);
    rig.sim->clear_received();
    rig.processor->setStateInformation(state.getData(), (int)state.getSize());
    rig.settle();
    // The host's restore applies and sends the saved patch only with "Load at startup".
    EXPECT_EQ(!rig.sim->received_sysex().empty(), on) << "the restored patch was sent";
}

void check_show_envelope(Window_Rig& rig, bool on)
{
    auto& w = rig.base_window();
    const auto envelopes = all_of<qvr_gui::Envelope>(w);
    ASSERT_FALSE(envelopes.empty());
    int shown = 0;
    for (auto* e : envelopes)
        shown += e->isVisible() ? 1 : 0;
    EXPECT_EQ(shown > 0, on) << "the envelope displays";
    EXPECT_EQ(shown == (int)envelopes.size(), on);
}

void check_show_envelope_controls(Window_Rig& rig, bool on)
{
    // With the envelope display on (its default), the envelope's own knobs show with it or not.
    auto* attack = param(rig, "/env1/attack").get_control();
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(visible_in_window(*attack, rig.base_window()), on) << "the amp envelope's attack control";
}

void check_auto_upload(Window_Rig& rig, bool on)
{
    rig.connect();
    auto& bar = presets_bar(rig);
    rig.sim->clear_received();
    // What "Store" does once the user has named the patch.
    bar.store_edit_buffer(bar.get_current_name(), -1, false);
    rig.settle();
    int dumps = 0;
    for (const auto& message : rig.sim->received_sysex())
        dumps += message.size() > 100 ? 1 : 0;
    EXPECT_EQ(dumps > 0, on) << "the stored patch is uploaded to the instrument";
}

void check_perform(Window_Rig& rig, bool on)
{
    EXPECT_EQ(tq_window::selector_captions(rig.base_window()).contains("Perform"), on)
        << tq_window::selector_captions(rig.base_window()).joinIntoString(", ");
}

/** The name of the patch the status bar shows. */
juce::String shown_patch_name(Window_Rig& rig)
{
    return rig.window().get_vire_status_bar().get_patch_name();
}

/** The name of preset `index` of the patch store. */
juce::String stored_name(Window_Rig& rig, int index)
{
    return rig.app->get_presets()->get_preset(index)->get_name();
}

void check_track_program_change(Window_Rig& rig, bool on)
{
    rig.connect();
    const auto before = shown_patch_name(rig);
    ASSERT_NE(before, stored_name(rig, 5));
    rig.sim->select_program(5, 1); // the user picks program 5 on the instrument
    rig.settle_until([&] { return shown_patch_name(rig) == stored_name(rig, 5); }, on ? 2000 : 300);
    EXPECT_EQ(shown_patch_name(rig), on ? stored_name(rig, 5) : before)
        << "the editor follows the instrument's program";
}

void check_track_refresh(Window_Rig& rig, bool on)
{
    rig.connect();
    // Following program changes is the other switch of the row: the user ticks it.
    auto& panel = open_settings(rig);
    toggle_named(panel, "Track Prog Change")->triggerClick();
    rig.settle();
    const int fetches = rig.sim->count_received(0x40);
    rig.sim->select_program(5, 1);
    rig.settle_until([&] { return rig.sim->count_received(0x40) > fetches; }, on ? 2000 : 500);
    EXPECT_EQ(rig.sim->count_received(0x40) > fetches, on)
        << "the new patch is fetched after the program change";
}

void check_sync_on_upload(Window_Rig& rig, bool on)
{
    rig.connect();
    auto& bar = presets_bar(rig);
    auto& res = param(rig, "/filter/res");
    const int stored = bar.get_presets()->get_preset(3)->get_int_value("/filter/res", -1);
    const int edited = stored == 20 ? 30 : 20;
    turn_resonance(rig, edited);
    // What "Upload" does once the user has chosen slot 3.
    bar.upload_edit_buffer(3, 0, false);
    rig.settle();
    EXPECT_EQ(res.get_value(), edited);
    EXPECT_EQ(bar.get_presets()->get_preset(3)->get_int_value("/filter/res", -1), on ? edited : stored)
        << "the editor's copy of the uploaded slot";
}

void check_midi_thru(Window_Rig& rig, bool on)
{
    rig.connect();
    rig.sim->clear_received();
    juce::AudioBuffer<float> audio(2, 64);
    juce::MidiBuffer host;
    host.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), 0);
    rig.processor->processBlock(audio, host);
    EXPECT_EQ(received_midi(rig).contains("90 3C 64"), on) << "the host's note reaches the instrument";
}

void check_midi_in(Window_Rig& rig, bool on)
{
    rig.connect();
    auto& res = param(rig, "/filter/res");
    const int before = res.get_value();
    const int sent = before == 90 ? 91 : 90;
    rig.sim->turn_controller(1, 79, sent);
    rig.settle_until([&] { return res.get_value() == sent; }, on ? 2000 : 300);
    EXPECT_EQ(res.get_value(), on ? sent : before) << "a controller from the instrument moves the parameter";
}

/** The value box of the resonance knob: its position, or NoTextBox when none shows. */
juce::Slider::TextEntryBoxPosition value_box(Window_Rig& rig)
{
    auto& knob = resonance_knob(rig);
    for (auto* child : knob.getChildren())
        if (auto* box = dynamic_cast<juce::Label*>(child);
            box != nullptr && box->isVisible() && !box->getText().isEmpty())
            return knob.getTextBoxPosition();
    return juce::Slider::NoTextBox;
}

void check_show_vals(Window_Rig& rig, bool on)
{
    EXPECT_EQ(value_box(rig) != juce::Slider::NoTextBox, on) << "every knob shows its value";
}

void check_show_val(Window_Rig& rig, bool on)
{
    // The value shows while a knob moves (a bubble over the screen); the table holds the choice.
    EXPECT_EQ(rig.app->get_parameters()->get_show_val(), on);
    EXPECT_EQ(value_box(rig), juce::Slider::NoTextBox);
}

void check_show_vals_above(Window_Rig& rig, bool on)
{
    // Only where the values show: the user ticks "Show vals".
    auto& panel = open_settings(rig);
    toggle_named(panel, "Show Vals")->triggerClick();
    rig.settle();
    EXPECT_EQ(value_box(rig), on ? juce::Slider::TextBoxAbove : juce::Slider::TextBoxBelow);
}

void check_show_all_midi(Window_Rig& rig, bool on)
{
    // A device of another name behind a hub: listed only when every device is shown.
    auto& panel = open_settings(rig);
    dynamic_cast<juce::Button*>(panel.find_child("Rescan"))->triggerClick();
    rig.settle();
    juce::StringArray listed;
    for (int i = 0; i < panel.synth_midi.getNumItems(); ++i)
        listed.add(panel.synth_midi.getItemText(i));
    EXPECT_EQ(listed.contains("Hub Port 2"), on) << listed.joinIntoString(", ");
}

void check_midi_sets_dirty(Window_Rig& rig, bool on)
{
    rig.connect();
    auto& table = *rig.app->get_parameters();
    // The user stores the patch the instrument gave: nothing is edited.
    auto& bar = presets_bar(rig);
    bar.store_edit_buffer(bar.get_current_name(), -1, false);
    rig.settle();
    ASSERT_FALSE(table.is_edited());
    auto& res = param(rig, "/filter/res");
    const int sent = res.get_value() == 90 ? 91 : 90;
    rig.sim->turn_controller(1, 79, sent);
    rig.settle_until([&] { return res.get_value() == sent; }, 2000);
    rig.settle();
    EXPECT_EQ(table.is_edited(), on) << "a value from the instrument marks the patch edited";
}

void check_show_mapped(Window_Rig& rig, bool on)
{
    auto* control = dynamic_cast<qvr_gui::UIControl*>(param(rig, "/filter/res").get_control());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->marks_enabled(), on) << "the controls draw their macro and modulation marks";
}

void check_show_dirty(Window_Rig& rig, bool on)
{
    rig.connect();
    auto* control = dynamic_cast<qvr_gui::LabeledControl*>(param(rig, "/filter/res").get_control());
    ASSERT_NE(control, nullptr);
    auto& res = param(rig, "/filter/res");
    turn_resonance(rig, res.get_value() == 20 ? 30 : 20);
    ASSERT_NE(res.get_value(), res.get_stored_value()) << "the knob edited the patch";
    rig.settle();
    EXPECT_EQ(purple_pixels(*control) > 20, on) << "the edited knob's caption is marked";
}

void check_midi_monitor(Window_Rig& rig, bool on)
{
    EXPECT_EQ(tq_window::selector_captions(rig.base_window()).contains("MIDI Mon"), on)
        << tq_window::selector_captions(rig.base_window()).joinIntoString(", ");
}

struct Toggle_Case
{
    const char* name;                             ///< the toggle's component name
    std::function<void(Window_Rig&, bool)> check; ///< the product behaves by the state
};

class SettingsRestart : public ::testing::TestWithParam<Toggle_Case>
{
};

/** The window as the product composes it, for one test. */
struct Product_Pages
{
    Product_Pages() { qvr_gui::register_plugin_pages(); }
    ~Product_Pages() { qvr_gui::Page_Registry::clear(); }
};

/** A device pair of another maker's name, as a MIDI hub shows it. */
void add_hub(qvr_platform::InMemoryMidiDevices& devices)
{
    devices.add_device("Hub Port 2", true, true);
}
} // namespace settings_restart

using settings_restart::SettingsRestart;

TEST_P(SettingsRestart, TheToggleOutlivesARestartAndTheProductFollowsIt)
{
    using namespace settings_restart;
    const auto& c = GetParam();
    Product_Pages pages;
    qvr_platform::ScriptedDialogs dialogs; // notices ("Show All MIDI", "MIDI Monitor") are acknowledged
    qvr_platform::ScopedDialogs scoped(dialogs);
    const auto kept = juce::File::createTempFile("settings_session");
    bool chosen = false;
    {
        // A first start, with the monitor the product's way (off) rather than the rig's.
        juce::StringPairArray product_defaults;
        product_defaults.set("show_midi_monitor", "0");
        Window_Rig first(false, product_defaults);
        auto& panel = open_settings(first);
        auto* toggle = toggle_named(panel, c.name);
        ASSERT_NE(toggle, nullptr);
        ASSERT_TRUE(toggle->isVisible()) << "the panel shows it";
        chosen = !toggle->getToggleState();
        toggle->triggerClick();
        first.settle();
        ASSERT_EQ(toggle->getToggleState(), chosen);
        // Later in the session the settings are saved again (here by a switch of the engine's
        // clicked off and on): a setting must not be written back over with an older value.
        auto* other = toggle_named(panel, juce::String(c.name) == "MIDI In" ? "MIDI Thru" : "MIDI In");
        other->triggerClick();
        other->triggerClick();
        first.settle();
        first.close_and_keep_data(kept);
    }
    Window_Rig again(false, {}, kept, juce::AudioProcessor::wrapperType_VST3, false, add_hub);
    // The host opens the plug-in's editor, which holds the window and its status bar.
    std::unique_ptr<juce::AudioProcessorEditor> editor(again.processor->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    auto& panel = open_settings(again);
    auto* toggle = toggle_named(panel, c.name);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getToggleState(), chosen) << "the panel shows the choice after the restart";
    c.check(again, chosen);
    editor.reset();
    kept.deleteRecursively();
}

namespace settings_restart
{
const Toggle_Case toggle_cases[] = {
    {"Load at startup", check_load_at_startup},
    {"Show Envelope", check_show_envelope},
    {"Show Envelope Controls", check_show_envelope_controls},
    {"Auto Upload", check_auto_upload},
    {"Perform", check_perform},
    {"Track Prog Change", check_track_program_change},
    {"Track PC Refresh", check_track_refresh},
    {"Sync editor on upload", check_sync_on_upload},
    {"MIDI Thru", check_midi_thru},
    {"MIDI In", check_midi_in},
    {"Show Vals", check_show_vals},
    {"Show Val", check_show_val},
    {"Show Vals Above", check_show_vals_above},
    {"Show all MIDI", check_show_all_midi},
    {"MIDI Sets Dirty", check_midi_sets_dirty},
    {"Show Mapped", check_show_mapped},
    {"Show dirty params", check_show_dirty},
    {"MIDI Monitor", check_midi_monitor},
};
} // namespace settings_restart

INSTANTIATE_TEST_SUITE_P(EveryToggle, SettingsRestart, ::testing::ValuesIn(settings_restart::toggle_cases),
                         [](const ::testing::TestParamInfo<settings_restart::Toggle_Case>& case_info)
                         { return juce::String(case_info.param.name).removeCharacters(" ").toStdString(); });

namespace settings_restart
{
/** The user picks `entry` in the grid of a combo of the panel (the grid's click on that cell). */
juce::String pick(qvr_gui::MultiCombo& combo, const juce::String& entry)
{
    int index = -1;
    for (int i = 0; i < combo.getNumItems(); ++i)
        if (combo.getItemText(i) == entry)
            index = i;
    if (index < 0)
        throw std::runtime_error(("no entry " + entry + " in " + combo.getName()).toStdString());
    combo.selection_clicked(&combo.popup, index, entry, 0);
    tq_test::settle();
    return entry;
}

/** The user drags the slider's thumb to `value` and lets go. */
void drag_to(juce::Slider& slider, double value)
{
    if (slider.getWidth() < 20 || !slider.isVisible())
        throw std::runtime_error(
            "the slider cannot be dragged: " + slider.getBounds().toString().toStdString() + " in " +
            slider.getParentComponent()->getBounds().toString().toStdString() + " vis " +
            std::to_string(slider.getParentComponent()->isVisible()));
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const auto y = (float)slider.getHeight() / 2.0f;
    const juce::Point<float> from((float)slider.getPositionOfValue(slider.getValue()), y);
    const juce::Point<float> to((float)slider.getPositionOfValue(value), y);
    auto event = [&](juce::Point<float> at, juce::ModifierKeys mods)
    {
        return juce::MouseEvent(source, at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider, now, from,
                                now, 1, at != from);
    };
    slider.mouseDown(event(from, juce::ModifierKeys::leftButtonModifier));
    slider.mouseDrag(event(to, juce::ModifierKeys::leftButtonModifier));
    slider.mouseUp(event(to, juce::ModifierKeys()));
    tq_test::settle();
}

struct Choice_Case
{
    const char* what;
    /** Makes the choice on the panel of the first session; answers what the panel shows then. */
    std::function<juce::String(Setup&, Window_Rig&)> choose;
    /** What the panel shows for the setting. */
    std::function<juce::String(Setup&)> shown;
    /** The product behaves by the choice, in the restarted instance. */
    std::function<void(Window_Rig&)> check;
    /** The instrument's device is there before each start. */
    bool plugged_first = false;
};

class SettingsChoiceRestart : public ::testing::TestWithParam<Choice_Case>
{
};

/** A control surface's device. */
void add_knobs(qvr_platform::InMemoryMidiDevices& devices)
{
    devices.add_device("Knob Box", true, true);
}

juce::String text_of(juce::ComboBox& combo)
{
    return combo.getText();
}
} // namespace settings_restart

using settings_restart::SettingsChoiceRestart;

TEST_P(SettingsChoiceRestart, TheChoiceOutlivesARestartAndTheProductFollowsIt)
{
    using namespace settings_restart;
    const auto& c = GetParam();
    Product_Pages pages;
    qvr_platform::ScriptedDialogs dialogs; // the notices of "Mode" and of port failures are acknowledged
    qvr_platform::ScopedDialogs scoped(dialogs);
    const auto kept = juce::File::createTempFile("settings_session");
    juce::String chosen;
    {
        juce::StringPairArray product_defaults;
        product_defaults.set("show_midi_monitor", "0");
        Window_Rig first(false, product_defaults, {}, juce::AudioProcessor::wrapperType_VST3, c.plugged_first,
                         add_knobs);
        first.settle();
        auto& panel = open_settings(first);
        chosen = c.choose(panel, first);
        ASSERT_EQ(c.shown(panel), chosen);
        // Later in the session the settings are saved again.
        auto* other = toggle_named(panel, "MIDI In");
        other->triggerClick();
        other->triggerClick();
        first.settle();
        first.close_and_keep_data(kept);
    }
    Window_Rig again(false, {}, kept, juce::AudioProcessor::wrapperType_VST3, c.plugged_first, add_knobs);
    std::unique_ptr<juce::AudioProcessorEditor> editor(again.processor->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    again.settle();
    auto& panel = open_settings(again);
    EXPECT_EQ(c.shown(panel), chosen) << "the panel shows the choice after the restart";
    c.check(again);
    editor.reset();
    kept.deleteRecursively();
}

namespace settings_restart
{
const Choice_Case choice_cases[] = {
    {"RemoteMode", [](Setup& s, Window_Rig&) { return pick(s.remote, "Remote"); },
     [](Setup& s) { return text_of(s.remote); },
     [](Window_Rig& rig) { EXPECT_EQ(rig.app->get_midi_processor()->get_remote_mode(), 2); }},
    {"DoubleClick", [](Setup& s, Window_Rig&) { return pick(s.double_click, "Default"); },
     [](Setup& s) { return text_of(s.double_click); },
     [](Window_Rig& rig)
     {
         // A double-click on a knob returns it to the parameter's default.
         auto& knob = resonance_knob(rig);
         EXPECT_TRUE(knob.isDoubleClickReturnEnabled());
         EXPECT_DOUBLE_EQ(knob.getDoubleClickReturnValue(), param(rig, "/filter/res").default_value);
     }},
    {"Skin", [](Setup& s, Window_Rig&) { return pick(s.skin, "2"); },
     [](Setup& s) { return text_of(s.skin); },
     [](Window_Rig&) { EXPECT_EQ(qvr_app::get_current_skin().index, 2) << "the controls draw with skin 2"; }},
    {"Mode", [](Setup& s, Window_Rig&) { return pick(s.mode, "Zurezu"); },
     [](Setup& s) { return text_of(s.mode); },
     [](Window_Rig& rig)
     {
         // The instance runs the Zurezu: a channel per part.
         auto& panel = open_settings(rig);
         ASSERT_EQ(panel.channel_combos.size(), 3);
         EXPECT_EQ(panel.channel_combos[1]->getName(), "Part A");
     }},
    {"MidiChannel", [](Setup& s, Window_Rig&) { return pick(*s.channel_combos[0], "5"); },
     [](Setup& s) { return text_of(*s.channel_combos[0]); },
     [](Window_Rig& rig)
     {
         rig.connect();
         rig.sim->clear_received();
         turn_resonance(rig, param(rig, "/filter/res").get_value() == 20 ? 30 : 20);
         const auto sent = received_midi(rig);
         ASSERT_FALSE(sent.isEmpty());
         EXPECT_TRUE(sent[0].startsWith("B4 4F"))
             << "the knob's controller goes out on channel 5: " << sent[0];
     }},
    {"SynthPortChosen",
     [](Setup& s, Window_Rig&)
     {
         // The instrument was plugged in after the start: the user rescans and picks it.
         dynamic_cast<juce::Button*>(s.find_child("Rescan"))->triggerClick();
         tq_test::settle();
         return pick(s.synth_midi, "Vire");
     },
     [](Setup& s) { return text_of(s.synth_midi); },
     [](Window_Rig& rig)
     {
         EXPECT_TRUE(rig.settle_until([&] { return rig.app->get_midi_processor()->is_connected(); }))
             << "the start opens the instrument's port and it answers the enquiry";
     },
     true},
    {"SynthPortNone",
     [](Setup& s, Window_Rig& rig)
     {
         rig.settle_until([&] { return rig.app->get_midi_processor()->is_connected(); });
         return pick(s.synth_midi, "[None]");
     },
     [](Setup& s) { return text_of(s.synth_midi); },
     [](Window_Rig& rig)
     {
         rig.settle();
         EXPECT_FALSE(rig.app->get_midi_processor()->is_connected()) << "the port stays closed";
         EXPECT_TRUE(rig.sim->received_sysex().empty()) << "nothing was sent to the instrument";
     },
     true},
    {"ControlSurfacePort", [](Setup& s, Window_Rig&) { return pick(s.control_surface_midi, "Knob Box"); },
     [](Setup& s) { return text_of(s.control_surface_midi); },
     [](Window_Rig& rig)
     {
         auto* port2 = rig.app->get_midi_processor()->get_port(2);
         EXPECT_EQ(rig.app->get_midi_processor()->get_port_device_name(2), "Knob Box");
         EXPECT_TRUE(port2->input_entry_open()) << "the control surface's input is open";
     }},
    {"Zoom",
     [](Setup& s, Window_Rig&)
     {
         drag_to(s.zoom_slider, 1.25);
         return juce::String(s.zoom_slider.getValue(), 2);
     },
     [](Setup& s) { return juce::String(s.zoom_slider.getValue(), 2); },
     [](Window_Rig& rig)
     { EXPECT_FLOAT_EQ(rig.base_window().get_scale(), 1.25f) << "the window opens zoomed"; }},
};
} // namespace settings_restart

INSTANTIATE_TEST_SUITE_P(EveryChoice, SettingsChoiceRestart,
                         ::testing::ValuesIn(settings_restart::choice_cases),
                         [](const ::testing::TestParamInfo<settings_restart::Choice_Case>& case_info)
                         { return std::string(case_info.param.what); });
