// The engine's settings in the application state's properties.
#include "MidiRig.h"

#include "core/AppState.h"

using tq_test::cc_param;
using tq_test::MidiRig;

namespace
{
// GoogleTest builds a new fixture for each test, so properties and bindings set by one test cannot
// reach the next.
struct SettingsFixture : public ::testing::Test
{
    qvr_app::AppState store{"Test", "Test", "Test"}; // an in-memory property set
    MidiRig rig;
};
} // namespace

TEST_F(SettingsFixture, SavesChannelsAndTheLearnedControlSurfaceMap)
{
    auto& m = rig.midi();
    rig.port(0).set_midi_channel(0, 1, false);
    rig.port(0).set_midi_channel(1, 2, false);
    auto a = cc_param(7);
    a.path = "/mixer/volume";
    auto b = cc_param(74);
    b.path = "/filter/cutoff";
    auto& pa = rig.params->add(a);
    auto& pb = rig.params->add(b);
    int t1 = 0, t2 = 0;
    ASSERT_TRUE(m.map_param_to_cc(2, pa.info.index, tq_test::fake_control(t1), 1, false));
    // The fourth argument becomes part of the saved key: control 7 with 1 is written as 7, while
    // control 74 with 2 is written as 8266, which is 8192 + 74.
    ASSERT_TRUE(m.map_param_to_cc(2, pb.info.index, tq_test::fake_control(t2), 2, false));
    m.track_pc = true;
    m.midi_ch = 5;

    m.save_settings(store);
    // Slots 0 and 1 were set to 1 and 2 above; the unset slots stay as empty fields, so a field's
    // position identifies its slot.
    EXPECT_EQ(store.get_property("midi_chs_0").toString(), "1;2;;;;;;;;;;;;;;;");
    EXPECT_EQ(store.get_property("midi_map_2").toString(), "7:/mixer/volume,8266:/filter/cutoff");
    EXPECT_EQ(store.get_property("midi_port_2").toString(), "[None]");
    EXPECT_EQ(store.get_property("track_pc").toString(), "1");
    EXPECT_EQ(store.get_property("midi_ch").toString(), "5");
    EXPECT_EQ(store.get_property("session_preset").toString(), "-1");
}

TEST_F(SettingsFixture, LoadsBackAndKeepsCurrentValuesForAbsentKeys)
{
    auto& m = rig.midi();
    store.set_property("midi_ch", 3);
    store.set_property("midi_thru", 0);
    store.set_property("track_pc", 1);
    store.set_property("remote_mode", 2);
    store.set_property("session_preset", 12);
    store.set_property("midi_port_0", "Vire MIDI");
    // The suffix picks the port: midi_ch_0 gives port 0 channel 9, while midi_ch without a suffix
    // sets the engine's own value to 3.
    store.set_property("midi_ch_0", 9);
    m.load_settings(store);

    EXPECT_EQ(m.midi_ch.load(), 3);
    EXPECT_FALSE(m.midi_thru.load());
    EXPECT_TRUE(m.track_pc.load());
    EXPECT_EQ(m.session_preset.load(), 12);
    // The remote mode is checked through its side effect: the rig's parameters count the calls,
    // and one load must cause exactly one.
    EXPECT_EQ(rig.params->send_all_to_host_calls.load(), 1) << "remote mode 2 sends the host-mapped values";
    EXPECT_EQ(rig.port(0).saved_device_name, "Vire MIDI");
    EXPECT_EQ(rig.port(0).channel.load(), 9);

    EXPECT_TRUE(m.midi_in.load()) << "an absent key keeps the current value";
    EXPECT_EQ(m.dc_mode.load(), 1);
    EXPECT_EQ(m.skin.load(), 4) << "no default skin set: skin 4";
}

TEST_F(SettingsFixture, LearnedMapRoundTripsAndBadEntriesAreSkipped)
{
    auto& m = rig.midi();
    auto a = cc_param(7);
    a.path = "/mixer/volume";
    auto& pa = rig.params->add(a);
    int token = 0;
    // This must be set before the load, because the restored binding is expected to carry this
    // same control.
    pa.control = tq_test::fake_control(token); // bound on a page, not yet on port 2
    // Only the first entry is valid. The others have a key that is too large, a negative key, a
    // path no parameter has, and no colon at all; each must be dropped without stopping the load.
    store.set_property("midi_map_2",
                       "8266:/mixer/volume,999999999:/mixer/volume,-4:/mixer/volume,5:/nothing,junk");
    m.load_settings(store);
    EXPECT_EQ(rig.port(2).get_parameter(8266), rig.params->handle(pa));
    EXPECT_EQ(rig.port(2).get_control(8266), pa.control);
    EXPECT_EQ(rig.port(2).get_bound_parameters().size(), 1u);
}

TEST_F(SettingsFixture, SettingsChangedReachesListenersOnTheMessageThread)
{
    struct L : qvr_midi::MIDIProcessor::Listener
    {
        void settings_changed(qvr_midi::MIDIProcessor*) override { ++calls; }
        int calls = 0;
    } listener;
    rig.midi().add_listener(&listener);
    rig.midi().add_listener(&listener);
    EXPECT_EQ(listener.calls, 2) << "told at once each time it is added";
    rig.midi().load_settings(store);
    // Although the listener was added twice, the load notifies it once, taking the count from 2 to
    // 3.
    EXPECT_EQ(listener.calls, 3);
    // The listener is a local while the rig belongs to the fixture and outlives it, so it has to
    // be unregistered before the test body ends.
    rig.midi().remove_listener(&listener);
}
