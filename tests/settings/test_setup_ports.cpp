// The settings panel's MIDI connection rows end to end: two in-memory device pairs listed,
// choosing the instrument's port opens it and runs the handshake with the simulated synthesizer,
// the status line, combo colours and the window's logo follow the port, an unplugged device turns
// the logo red, failures warn, and the status survives arriving from another thread.
#include "WindowRig.h"

#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "doubles/ScriptedDialogs.h"
#include "window/VireSetup.h"

#include <gtest/gtest.h>

#include <thread>

using qvr_gui::Setup;
using tq_window::Window_Rig;

namespace
{
Setup& setup_panel_of(Window_Rig& rig)
{
    auto* panel = dynamic_cast<Setup*>(rig.base_window().get_setup_component());
    EXPECT_NE(panel, nullptr);
    return *panel;
}

juce::String stored_setting(Window_Rig& rig, const char* key)
{
    auto* file = rig.state().get_properties();
    return file != nullptr ? file->getValue(key) : juce::String();
}

// Items are listed in combo order, so a position in this list is also the item index that the
// selection calls expect.
juce::StringArray combo_items(juce::ComboBox& combo)
{
    juce::StringArray items;
    for (int i = 0; i < combo.getNumItems(); ++i)
        items.add(combo.getItemText(i));
    return items;
}

/** Chooses a device in a port combo as the grid does. */
void choose(qvr_gui::MultiCombo& combo, const juce::String& name)
{
    // A name that is not listed gives -1. The ASSERT then leaves this helper before anything is
    // chosen, though the calling test carries on.
    const int index = combo_items(combo).indexOf(name);
    ASSERT_GE(index, 0) << name;
    combo.selection_clicked(&combo.popup, index, name, 0);
}

juce::Colour background_of(juce::Component& c)
{
    return c.findColour(juce::ComboBox::backgroundColourId);
}

/** Identity requests (7E id 06 01) the instrument received. */
int identity_requests(tq_sim::Synth_Simulator& sim)
{
    // The second byte of the pattern, the device id, may have any value: F0 7E 7F 06 01 F7 matches
    // at offset 1. Writing the limit as i + 3 < size also copes with messages shorter than four
    // bytes, where a subtraction from the unsigned size would wrap round.
    int n = 0;
    for (const auto& m : sim.received_sysex())
        for (size_t i = 0; i + 3 < m.size(); ++i)
            if (m[i] == 0x7e && m[i + 2] == 0x06 && m[i + 3] == 0x01)
            {
                ++n;
                // Leaves the inner loop after the first match, so one message counts once.
                break;
            }
    return n;
}

// Keeps the connection warnings and drops other dialogs, such as the notice raised by Show All
// MIDI. Title and message are joined with a bar so that one comparison checks both.
juce::StringArray warnings(qvr_platform::ScriptedDialogs& dialogs)
{
    juce::StringArray out;
    for (const auto& r : dialogs.get_records())
        if (r.title.startsWith("Connect "))
            out.add(r.title + "|" + r.message);
    return out;
}
} // namespace

TEST(SettingsPorts, StatusCodesShowTheirTextsAndColours)
{
    Window_Rig rig;
    auto& s = setup_panel_of(rig);
    auto& w = rig.base_window();
    struct Case
    {
        int code;
        const char* text;
        juce::uint32 combo;
        juce::uint32 label;
        bool logo_ok;
    };
    const juce::String no_device = "Please select synth MIDI port in Synth MIDI - Control Surface MIDI port is for a "
                                   "MIDI controller, e.g. a knob and fader controller";
    // The results are collected first and judged afterwards, because the connected state they are
    // measured against comes second in the list.
    std::vector<std::pair<bool, double>> redness; // logo_ok, how red the logo is drawn
    for (const auto& c : {Case{6, "Sending handshake", 0xffb8860b, 0xff202020, false},
                          Case{0, "Connected", 0xff204020, 0xff204020, true},
                          Case{4, "Handshake failed", 0xff800080, 0xff202020, false},
                          Case{3, "Failed to open MIDI input/output", 0xffff0000, 0xff202020, false},
                          Case{5, "Failed to open MIDI input/output", 0xff0000ff, 0xff202020, false},
                          Case{7, "", 0xff000000, 0xff202020, false}, Case{9, "Unknown", 0xff000000, 0xff202020, false},
                          Case{-1, "Unknown", 0xff000000, 0xff202020, false}})
    {
        // Called directly for port 0, so no device is needed to reach the rarer codes. Codes 9 and
        // -1 stand for values outside the known set and must give "Unknown".
        s.show_port_status(0, c.code);
        EXPECT_EQ(s.status_label.getText(), c.code == 7 ? no_device : juce::String(c.text)) << c.code;
        EXPECT_EQ(background_of(s.synth_midi).getARGB(), c.combo) << c.code;
        EXPECT_EQ(s.status_label.findColour(juce::Label::backgroundColourId).getARGB(), c.label) << c.code;
        redness.emplace_back(c.logo_ok, tq_window::logo_redness(w));
    }
    // The logo is plain once connected and tinted red in every other state.
    double connected = 0.0;
    for (const auto& [ok, red] : redness)
        if (ok)
            connected = red;
    for (size_t i = 0; i < redness.size(); ++i)
    {
        if (!redness[i].first)
        {
            // The margin keeps small drawing differences from counting as red: with a connected
            // value of 2, any other state must exceed 17.
            EXPECT_GT(redness[i].second, connected + 15.0) << "case " << i;
        }
    }
}

TEST(SettingsPorts, AStatusPostedFromAnotherThreadForPort2RecoloursOnlyTheControlSurface)
{
    Window_Rig rig;
    auto& s = setup_panel_of(rig);
    // Gives the synthesizer row a known connected state, so that an unwanted change to it would
    // show.
    s.show_port_status(0, 0);
    const auto synth_before = background_of(s.synth_midi);
    const auto text_before = s.status_label.getText();
    std::thread other([&s] { s.status_changed(2, 4); });
    // Joining first means the call has already returned on the other thread. If the colour is
    // still the old one after that, the update was queued and not applied from the wrong thread.
    other.join();
    EXPECT_NE(background_of(s.control_surface_midi).getARGB(), 0xff800080u) << "nothing before the message loop";
    tq_test::pump_messages_until([&] { return background_of(s.control_surface_midi).getARGB() == 0xff800080u; });
    // Repeats the awaited condition because the pump may also give up waiting.
    EXPECT_EQ(background_of(s.control_surface_midi).getARGB(), 0xff800080u);
    EXPECT_EQ(background_of(s.synth_midi), synth_before);
    EXPECT_EQ(s.status_label.getText(), text_before);
}

TEST(SettingsPorts, ChoosingTheSynthesizersPortConnectsAndRunsTheHandshake)
{
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scope(dialogs);
    Window_Rig rig;
    rig.devices->add_device("Other Synth");
    auto& s = setup_panel_of(rig);
    auto& w = rig.base_window();
    auto& mp = *rig.app->get_midi_processor();
    auto& port0 = *mp.get_port(0);
    rig.settle();
    // Brings the panel in line with the port's present status before the test starts to watch for
    // changes.
    s.show_port_status(0, port0.get_status());
    ASSERT_FALSE(mp.is_connected());

    // Both device pairs are offered, after "[None]", once every device is listed (a hub).
    s.show_all_midi.setToggleState(true, juce::sendNotificationSync);
    const auto items = combo_items(s.synth_midi);
    EXPECT_EQ(items[0], "[None]");
    EXPECT_TRUE(items.contains("Vire")) << items.joinIntoString(",");
    EXPECT_TRUE(items.contains("Other Synth")) << items.joinIntoString(",");

    // Requests may already have been sent during start-up, so only the increase after the choice
    // is tested.
    const int requests_before = identity_requests(*rig.sim);
    choose(s.synth_midi, "Vire");
    EXPECT_EQ(port0.get_device_name(), "Vire");
    EXPECT_TRUE(port0.input_entry_open());
    EXPECT_TRUE(port0.output_entry_open());
    // The handshake needs messages to pass between port and simulator, hence the wait. It is an
    // ASSERT because everything after it assumes a connection.
    ASSERT_TRUE(rig.settle_until([&] { return mp.is_connected() && port0.get_status() == 0; }));
    EXPECT_GT(identity_requests(*rig.sim), requests_before) << "the identity request reached the instrument";
    // The label may change later than the port's own status, so it gets its own wait. The result
    // is not used, since the next line reports the text if it is wrong.
    rig.settle_until([&] { return s.status_label.getText() == "Connected"; });
    EXPECT_EQ(s.status_label.getText(), "Connected");
    EXPECT_EQ(background_of(s.synth_midi).getARGB(), 0xff204020u);
    // Taken while connected, as the reference for the red logo after the device is unplugged.
    const double connected = tq_window::logo_redness(w);
    EXPECT_EQ(s.synth_midi.getText(), "Vire");
    EXPECT_EQ(stored_setting(rig, "midi_port_0"), "Vire") << "the choice is saved with the settings";
    EXPECT_TRUE(warnings(dialogs).isEmpty());

    // Choosing the device in use does nothing and saves nothing.
    rig.state().get_properties()->setValue("midi_port_0", "sentinel");
    // Starts as true, so the call has to clear it. A call that left the flag alone would fail the
    // check.
    bool changed = true;
    EXPECT_TRUE(s.select_port(0, items.indexOf("Vire"), "Vire", false, changed));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(mp.is_connected());
    // The made-up value would have been replaced by "Vire" if the call had saved anything.
    EXPECT_EQ(stored_setting(rig, "midi_port_0"), "sentinel");
    // Puts the real name back before the rescan.
    rig.state().get_properties()->setValue("midi_port_0", "Vire");

    // Unplugged: a rescan finds the device gone and the logo turns red.
    rig.devices->remove_device("Vire");
    // The click is only posted here. It runs while the following wait handles messages.
    s.rescan.triggerClick();
    EXPECT_TRUE(rig.settle_until([&] { return tq_window::logo_redness(w) > connected + 15.0; }))
        << "the logo turns red";
    EXPECT_NE(s.status_label.getText(), "Connected");
    EXPECT_FALSE(combo_items(s.synth_midi).contains("Vire"));
}

TEST(SettingsPorts, AFailedDeviceWarnsAndNoneClosesThePortQuietly)
{
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scope(dialogs);
    Window_Rig rig;
    rig.devices->add_device("Other Synth");
    // The device stays in the list but refuses to open, which leads to the failure path and not to
    // a missing entry.
    rig.devices->set_open_fails("Other Synth", true);
    auto& s = setup_panel_of(rig);
    auto& port0 = *rig.app->get_midi_processor()->get_port(0);
    s.show_all_midi.setToggleState(true, juce::sendNotificationSync);

    choose(s.synth_midi, "Other Synth");
    tq_test::settle();
    const auto shown = warnings(dialogs);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "Connect Vire|Unable to open MIDI in & MIDI out: \n\nOther Synth" +
                            juce::String(qvr_gui::Setup::multi_client_notice))
        << "a plug-in build adds the multi-client sentence";
    EXPECT_FALSE(port0.input_entry_open());
    EXPECT_FALSE(port0.output_entry_open());

    // With the synthesizer name "Zoduduv" the sentence is left out.
    rig.state().set_synth_name("Zoduduv");
    bool changed = false;
    // The index belongs to the listed device while the name differs, and the expected warning
    // quotes the name that was passed in. A failed choice returns false yet still reports a
    // change.
    EXPECT_FALSE(s.select_port(0, combo_items(s.synth_midi).indexOf("Other Synth"), "Other Synth 2", false, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(warnings(dialogs).size(), 2);
    EXPECT_EQ(warnings(dialogs)[1], "Connect Zoduduv|Unable to open MIDI in & MIDI out: \n\nOther Synth 2");
    rig.state().set_synth_name("Vire");

    // "[None]" closes whatever is open and warns about nothing.
    choose(s.synth_midi, "Vire");
    // Makes sure that something is open first, or the closing checks below would pass without
    // testing anything.
    ASSERT_TRUE(port0.input_entry_open());
    choose(s.synth_midi, "[None]");
    tq_test::settle();
    EXPECT_FALSE(port0.input_entry_open());
    EXPECT_FALSE(port0.output_entry_open());
    // Still the two warnings from before, so neither the successful opening nor the closing added
    // one.
    EXPECT_EQ(warnings(dialogs).size(), 2);
}

TEST(SettingsPorts, ChannelCombosAreNamedByCountAndFollowThePortOnCommandMinusOne)
{
    Window_Rig rig;
    rig.base_window();
    qvr_gui::Setup::Options options;
    options.has_channel_combos = true;
    options.channel_combos_enabled = true;
    options.num_channel_combos = 2;
    qvr_gui::Setup two(rig.app, options);
    ASSERT_EQ(two.channel_combos.size(), 2);
    // Several combos are numbered from 0, while a single one gets the plain name without a number.
    EXPECT_EQ(two.channel_combos[0]->getName(), "Midi Ch0");
    EXPECT_EQ(two.channel_combos[1]->getName(), "Midi Ch1");
    options.num_channel_combos = 1;
    qvr_gui::Setup one(rig.app, options);
    ASSERT_EQ(one.channel_combos.size(), 1);
    EXPECT_EQ(one.channel_combos[0]->getName(), "Midi Ch");

    auto& port0 = *rig.app->get_midi_processor()->get_port(0);
    // Changes the port behind the panel's back: part 1 is the second combo, and channel 9 is index
    // 8 there because the indices start at 0.
    port0.set_midi_channel(1, 9, false);
    // The command makes the panel read the channels back from the port, the reverse of a choice in
    // a combo. Calling the handler directly avoids waiting for the message loop.
    two.handleCommandMessage(-1);
    EXPECT_EQ(two.channel_combos[1]->getSelectedItemIndex(), 8);
}
