// The custom controls and the remote-control application over UDP on the loopback interface:
// what a tie tells the remote, and the remote moving a control and the parameter behind it.
#include "PerfSupport.h"

#include "midi/MIDIProcessor.h"
#include "midi/osc/OSCLink.h"

#include <juce_osc/juce_osc.h>

namespace
{

/** The remote application: receives on a free port of 127.0.0.1, sends from `local_address`. */
class Remote_App : private juce::OSCReceiver::Listener<juce::OSCReceiver::MessageLoopCallback>
{
public:
    // Port 0 lets the system pick a free port, so parallel runs do not collide. Only the sending
    // socket uses `local_address`; receiving stays on 127.0.0.1.
    explicit Remote_App(const juce::String& local_address = "127.0.0.1")
    {
        in_socket.bindToPort(0, "127.0.0.1");
        receiver.connectToSocket(in_socket);
        // The listener is called on the message loop, so `custom` grows only while a test pumps
        // messages.
        receiver.addListener(this);
        out_socket.bindToPort(0, local_address);
    }
    ~Remote_App() override
    {
        receiver.removeListener(this);
        receiver.disconnect();
        sender.disconnect();
    }
    int port() const { return in_socket.getBoundPort(); }
    bool send(int link_port, const juce::OSCMessage& message)
    {
        // Connects on the first send and keeps that target: a later call with another `link_port`
        // still sends to the first one. A failed connection is tried again on the next call.
        if (!connected)
            connected = sender.connectToSocket(out_socket, "127.0.0.1", link_port);
        return sender.send(message);
    }
    /** The custom-control messages received, as texts. */
    juce::StringArray custom;

private:
    void oscMessageReceived(const juce::OSCMessage& m) override
    {
        if (!m.getAddressPattern().toString().endsWith("/custom"))
            return;
        juce::String text;
        for (const auto& a : m)
        {
            // The space goes in before the argument is looked at, so an empty string still leaves
            // its mark: 0, "name", "" becomes "0 name " with a trailing space.
            if (!text.isEmpty())
                text << " ";
            if (a.isInt32())
                text << a.getInt32();
            else if (a.isString())
                text << a.getString();
            else if (a.isFloat32())
                text << juce::String(a.getFloat32(), 3);
        }
        custom.add(text);
    }
    void oscBundleReceived(const juce::OSCBundle&) override {}

    // The receiver and the sender only borrow these sockets, so the sockets are declared first and
    // destroyed last.
    juce::DatagramSocket in_socket{false}, out_socket{false};
    juce::OSCReceiver receiver;
    juce::OSCSender sender;
    bool connected = false;
};

} // namespace

namespace
{
/** A running instance whose OSC link talks to a remote application at 127.0.0.1. */
struct Linked : public ::testing::Test
{
    Linked()
    {
        s.connect();
        auto owned = std::make_unique<qvr_midi::OSCLink>(s.app);
        // The processor takes ownership of the link below, which empties `owned`; this plain
        // pointer is what the tests keep using.
        link = owned.get();
        link->set_prefix("/a");
        link->set_host("127.0.0.1");
        link->set_out_port(remote.port());
        link->set_enabled(true);
        s.midi().set_osc_link(std::move(owned));
        link->open_osc(true);
        drift.setRange(0.0, 127.0, 1.0);
        s.param("/osc0/drift").set_control(&drift);
        panel.init(nullptr, &s.midi(), 16, false, false, {});
        panel.setBounds(0, 0, 800, 200);
    }
    ~Linked() override
    {
        // `drift` is destroyed before `s`, so the parameter must let go of its pointer to the
        // slider here.
        panel.unmap_control(0);
        s.param("/osc0/drift").set_control(nullptr);
    }

    tq_test::Sim_Instance s{qvr_tq::Vire::Mode::vire};
    Remote_App remote;
    qvr_midi::OSCLink* link = nullptr;
    qvr_gui::MySlider drift{"drift", false};
    qvr_gui::PerformControls panel{qvr_gui::PerformControls::Kind::perform};
};
} // namespace

TEST_F(Linked, TyingTellsTheRemoteNameColourAndValueTwice)
{
    ASSERT_TRUE(link->is_open());
    // Set before the tie, so that the announcement already carries 64: 64 / 127 = 0.5039, written
    // as 0.504.
    s.param("/osc0/drift").set_val(64, false, false);
    ASSERT_TRUE(panel.map_control(0, &drift));
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return remote.custom.size() >= 4; }));
    // White (no colour index) is sent as 229, 229, 229; the value is (64 - 0) / 127.
    EXPECT_EQ(remote.custom, juce::StringArray({"0 name /osc0/drift", "0 colour 229 229 229", "0 val 0.504",
                                                "0 val 0.504"}));
    remote.custom.clear();
    panel.unmap_control(0);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return remote.custom.size() >= 1; }));
    EXPECT_EQ(remote.custom[0], "0 name ") << "the empty name";
}

TEST_F(Linked, TheRemoteMovesTheControlAndTheParameterBehindIt)
{
    ASSERT_TRUE(panel.map_control(0, &drift));
    s.sim->clear_received();
    // The arguments are the control's index from 0 and a fraction of its range: 0.5 of 0 to 127 is
    // 63.5, which the slider's step of 1 turns into 64.
    ASSERT_TRUE(remote.send(link->get_bound_in_port(), juce::OSCMessage("/a/custom", 0, 0.5f)));
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return panel.slider_of(0)->getValue() == 64.0; }));
    EXPECT_EQ(drift.getValue(), 64.0);
    s.deliver();
    EXPECT_EQ(s.param("/osc0/drift").get_value(), 64);
    EXPECT_EQ(s.sim->edit_patch()[42], 64) << "the value reached the instrument";
}

TEST_F(Linked, DatagramsFromOtherHostsAreIgnored)
{
    ASSERT_TRUE(panel.map_control(0, &drift));
    const double before = panel.slider_of(0)->getValue();
    Remote_App stranger("127.0.0.2");
    ASSERT_TRUE(stranger.send(link->get_bound_in_port(), juce::OSCMessage("/a/custom", 0, 1.0f)));
    // Waiting for the count proves that the datagram arrived; otherwise an unmoved slider could
    // just mean that it was still on its way.
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return link->get_foreign_datagrams() >= 1; }));
    tq_test::settle();
    EXPECT_EQ(panel.slider_of(0)->getValue(), before);
    // An accepted 1.0 would give 127, so a slider already there would prove nothing.
    EXPECT_NE(before, 127.0);
}
