// A port switched to another device: the port, its names and the saved settings follow the
// device that is open, and the next start opens that device.
#include "PortSwitch.h"

using tq_bridge::BridgeRig;

namespace
{

void add_box(BridgeRig::Devices& d)
{
    d.add_device("Box In", true, false);
    d.add_device("Box Out", false, true);
}

} // namespace

TEST(PortSwitch, TheSynthesizerSwitchedToAnotherDeviceIsSavedAndOpenedAtTheNextStart)
{
    BridgeRig rig(tq_bridge::small_table, true, add_box);
    rig.connect();
    auto& mp = rig.midi();
    ASSERT_TRUE(rig.synth_out->output_open()) << "the start-up scan chose the synthesizer";

    // "Show all MIDI" lists every device, then the user picks the other one.
    mp.get_port(0)->set_filtered(false, {}, {});
    ASSERT_TRUE(tq_ports::select_device(mp, 0, "Box", false));
    EXPECT_TRUE(rig.devices->find("Box In")->input_open());
    EXPECT_TRUE(rig.devices->find("Box Out")->output_open());
    EXPECT_FALSE(rig.synth_in->input_open());
    EXPECT_FALSE(rig.synth_out->output_open());
    EXPECT_EQ(mp.get_port(0)->get_device_name(), "Box");
    EXPECT_EQ(mp.get_port_device_name(0), "Box Out");

    ASSERT_TRUE(rig.app->save_auto_save(true));
    EXPECT_EQ(rig.app->get_app_state()->get_property("midi_port_0").toString(), "Box");

    tq_ports::restart(rig);
    EXPECT_TRUE(rig.devices->find("Box In")->input_open());
    EXPECT_TRUE(rig.devices->find("Box Out")->output_open());
    EXPECT_FALSE(rig.synth_in->input_open()) << "the saved device wins over the scan";
    EXPECT_EQ(rig.midi().get_port(0)->get_device_name(), "Box");
}

TEST(PortSwitch, OpeningAnotherDevicesOutputMovesThePortToThatDevice)
{
    // Port 1 holds outputs alone here, as the copy and routing outputs do.
    BridgeRig rig(tq_bridge::small_table, true,
                  [](BridgeRig::Devices& d)
                  {
                      d.add_device("Keys A");
                      d.add_device("Keys B");
                  });
    rig.connect();
    auto& mp = rig.midi();
    auto* port = mp.get_port(1);
    port->refresh_devices(true, false);
    auto* a = rig.devices->find("Keys A");
    auto* b = rig.devices->find("Keys B");

    ASSERT_TRUE(port->open_output_by_name("Keys A", true));
    ASSERT_TRUE(port->open_output_by_name("Keys B", true));
    EXPECT_FALSE(a->output_open());
    EXPECT_TRUE(b->output_open());
    EXPECT_EQ(port->get_device_name(), "Keys B");
    EXPECT_EQ(mp.get_port_device_name(1), "Keys B");
    EXPECT_TRUE(port->output_entry_open());
    for (const auto& entry : port->get_device_list())
        EXPECT_EQ(entry->output_open.load(), entry->name == "Keys B") << entry->name;

    // Asking for the first device again opens it again (not an answer from a stale mark).
    ASSERT_TRUE(port->open_output_by_name("Keys A", true));
    EXPECT_TRUE(a->output_open());
    EXPECT_FALSE(b->output_open());
    EXPECT_EQ(mp.get_port_device_name(1), "Keys A");

    // What the port sends reaches the device it names.
    a->take_received();
    ASSERT_TRUE(mp.forward(1, juce::MidiMessage::noteOn(1, 60, (juce::uint8)100)));
    EXPECT_EQ(a->take_received().size(), 1u);
    EXPECT_TRUE(b->take_received().empty());
}
