// The OSC link: opening, the incoming vocabulary and its checks, mapped parameters, bundles,
// single parameter sends, the ping, settings, and the sender filter on the loopback interface.
#include "RemoteTestSupport.h"

#include "core/AppState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using qvr_midi::OSCLink;
using qvr_midi::Parameter;

namespace
{
/** A link with an address map of its own. */
class MappedLink : public OSCLink
{
public:
    using OSCLink::OSCLink;
    // Stores the bare pointer under an address without the prefix: a test maps "/drift" and then
    // sends "/a/drift". The parameter belongs to the table, so the table has to outlive the
    // mapping.
    void map(const juce::String& address, Parameter* p) { address_map[address] = p; }
    bool handle_message(const juce::OSCMessage&, const juce::String& address) override
    {
        // Claims a single address. The "/a/taken" row below expects such a message to be counted
        // as received, with no listener call and no log line.
        return address == "/taken";
    }
};

// Wires a link to a test engine, a parameter table, a UDP receiver on loopback and a recording
// listener. Members are destroyed in reverse order, so the link goes before the table and the
// engine it works with.
struct LinkFixture
{
    // Leaves the link configured and enabled but closed. A test that needs the socket calls
    // open_osc itself, after setting up the parameters the opening is to send.
    LinkFixture()
    {
        table.set_engine(&engine);
        engine.link = &link;
        link.set_listener(&listener);
        link.set_prefix("/a");
        link.set_host("127.0.0.1");
        link.set_out_port(remote.port());
        link.set_enabled(true);
    }
    ~LinkFixture()
    {
        // The engine outlives the link, so its pointer is cleared before the members are
        // destroyed; the table lets go of the engine for the same reason.
        engine.link = nullptr;
        table.set_engine(nullptr);
    }

    /** Registers a parameter of range 0..max. */
    Parameter& add(const juce::String& path, int max = 127)
    {
        // The defaults have to be set before the parameter is built into the table, since new
        // records take them over.
        table.get_defaults().set_device(1, 0);
        Parameter(path).set_range(0, max).add_to(table);
        // The new record is the last one. Tests keep this reference while adding further
        // parameters, so records must stay in place as the table grows.
        return *table.get_parameter(table.size() - 1);
    }

    tq_test::RemoteEngine engine;
    tq_test::CountingTable table;
    tq_test::RemoteApp remote;
    MappedLink link{nullptr, &table};
    tq_test::RecordingOscListener listener;
};

// Builds a message without arguments, for the row where "/a/refresh" arrives empty and is dropped
// before it counts as received.
juce::OSCMessage msg(const juce::String& address)
{
    return juce::OSCMessage(juce::OSCAddressPattern(address));
}
} // namespace

TEST(OscLink, IncomingVocabularyAndItsChecks)
{
    // NaN fails every ordered comparison, so clamping to 0..1 would not reliably catch it; the
    // rows expect a refusal instead.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        juce::OSCMessage message;
        const char* expected; // listener calls, "|"-joined; empty: none
        bool received;        // message_received is called
        bool refused;         // a monitor line says why
    };
    // An address without the "/a" prefix is ignored before message_received. The xy pad must be an
    // integer 0..3 and the axis "x" or "y"; custom controls run 0..15 and need a float. Finite
    // values are clamped to 0..1, so 2.5 becomes 1 and -3 becomes 0, while NaN is refused with a
    // log line. A wrong type is treated differently in mute and xy_global: it reads as 0 and is
    // passed on without a complaint. Pong, taken and unknown addresses count as received but reach
    // no listener call.
    const std::vector<Case> cases = {
        {juce::OSCMessage("/a/xy", 1, juce::String("y"), 0.5f), "xy 1 y 0.5", true, false},
        {juce::OSCMessage("/xy", 1, juce::String("y"), 0.5f), "", false, false},
        {juce::OSCMessage("/a/xy", 1, juce::String("y")), "", true, true},
        {juce::OSCMessage("/a/xy", 4, juce::String("x"), 0.5f), "", true, true},
        {juce::OSCMessage("/a/xy", -1, juce::String("x"), 0.5f), "", true, true},
        {juce::OSCMessage("/a/xy", 0, juce::String("z"), 0.5f), "", true, true},
        {juce::OSCMessage("/a/xy", 0, juce::String("x"), nan), "", true, true},
        {juce::OSCMessage("/a/xy", 0, juce::String("x"), 2.5f), "xy 0 x 1", true, false},
        {juce::OSCMessage("/a/xy", juce::String("1"), juce::String("x"), 0.5f), "", true, true},
        {juce::OSCMessage("/a/custom", 3, 0.25f), "custom 3 0.25", true, false},
        {juce::OSCMessage("/a/custom", 15, -3.0f), "custom 15 0", true, false},
        {juce::OSCMessage("/a/custom", 16, 0.25f), "", true, true},
        {juce::OSCMessage("/a/custom", 3, 1), "", true, true},
        {juce::OSCMessage("/a/custom", 3, nan), "", true, true},
        {juce::OSCMessage("/a/mute", 5), "mute 5", true, false},
        {juce::OSCMessage("/a/mute", 1.0f), "mute 0", true, false},
        {juce::OSCMessage("/a/xy_global", 1.0f), "xy_global 1", true, false},
        {juce::OSCMessage("/a/xy_global", 1), "xy_global 0", true, false},
        {juce::OSCMessage("/a/refresh", 1), "refresh", true, false},
        {msg("/a/refresh"), "", false, false},
        {juce::OSCMessage("/a/pong", 1), "", true, false},
        {juce::OSCMessage("/a/taken", 1), "", true, false},
        {juce::OSCMessage("/a/unknown", 1), "", true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message.getAddressPattern().toString() + " " + juce::String(c.message.size()));
        // A new fixture per row starts with empty calls, counters and log, so one row cannot
        // satisfy the next.
        LinkFixture f;
        // Called directly with the socket closed, so the outcome can be checked at once without
        // pumping messages.
        f.link.oscMessageReceived(c.message);
        EXPECT_EQ(f.listener.calls.joinIntoString("|"), c.expected);
        EXPECT_EQ(f.listener.received, c.received ? 1 : 0);
        EXPECT_EQ(f.engine.log.size() > 0, c.refused) << f.engine.log.joinIntoString("\n");
    }
}

TEST(OscLink, RefreshSendsEveryRemoteValue)
{
    LinkFixture f;
    auto& p = f.add("/osc0/drift");
    // Set before opening, because the opening sends the remote-enabled values and the wait below
    // counts on that packet.
    p.remote_enabled = true;
    p.remote_address = "/drift";
    p.value = 127;
    f.link.open_osc(true);
    ASSERT_TRUE(f.remote.wait_for(1)); // the values sent when the link opened
    f.link.oscMessageReceived(juce::OSCMessage("/a/refresh", 1));
    ASSERT_TRUE(f.remote.wait_for(2));
    // Packet 0 came from the opening, so packet 1 is the answer to the refresh. The value 127 of a
    // range 0..127 goes out as 1.0000.
    EXPECT_EQ(describe(f.remote.packets[1]), juce::StringArray({"/a/drift 1.0000"}));
    EXPECT_EQ(f.listener.calls, juce::StringArray({"connected 1", "refresh"}));
}

TEST(OscLink, MappedParameterSetsItsControl)
{
    struct Case
    {
        juce::OSCArgument argument;
        double expected;
        bool refused;
    };
    // The argument is a fraction of the slider's range, and an integer 1 counts as 1.0. Values
    // above 1 stop at 127. A negative value leaves the slider at 10 silently, whereas NaN and text
    // leave it there with a log line.
    const Case cases[] = {
        {juce::OSCArgument(0.5f), 64.0, false}, // 63.5 rounds to the even 64
        {juce::OSCArgument(-1.0f), 10.0, false},
        {juce::OSCArgument(1), 127.0, false},
        {juce::OSCArgument(7.0f), 127.0, false},
        {juce::OSCArgument(std::numeric_limits<float>::quiet_NaN()), 10.0, true},
        {juce::OSCArgument(juce::String("half")), 10.0, true},
    };
    for (const auto& c : cases)
    {
        LinkFixture f;
        auto& p = f.add("/osc0/drift");
        juce::Slider slider;
        slider.setRange(0.0, 127.0, 1.0);
        // Starting at 10 rather than 0 separates a slider left alone from one moved to the bottom
        // of its range.
        slider.setValue(10.0, juce::dontSendNotification);
        p.set_control(&slider);
        f.link.map("/drift", &p);

        juce::OSCMessage m("/a/drift");
        m.addArgument(c.argument);
        f.link.oscMessageReceived(m);
        EXPECT_EQ(slider.getValue(), c.expected);
        EXPECT_EQ(f.engine.log.size() > 0, c.refused);
        // The expected count is derived from the slider value, so a new row must not use 10 as the
        // result of an accepted message.
        EXPECT_EQ(f.engine.controller_applied, c.expected != 10.0 ? 1 : 0);
        // The slider is declared after the fixture and dies first, so the parameter has to drop
        // its pointer here.
        p.set_control(nullptr);
    }

    LinkFixture f;
    auto& p = f.add("/osc0/wave", 3);
    juce::ComboBox combo;
    // JUCE keeps item id 0 for "nothing selected", so ids start at 1. With a maximum of 3, the
    // value 1.0 selects index 3, which has id 4.
    combo.addItemList({"a", "b", "c", "d"}, 1);
    p.set_control(&combo);
    f.link.map("/wave", &p);
    f.link.oscMessageReceived(juce::OSCMessage("/a/wave", 1.0f));
    EXPECT_EQ(combo.getSelectedItemIndex(), 3);
    p.set_control(nullptr);
}

TEST(OscLink, BundleStopsAtANestedBundle)
{
    LinkFixture f;
    juce::OSCBundle inner;
    inner.addElement(juce::OSCMessage("/a/mute", 9));
    juce::OSCBundle outer;
    outer.addElement(juce::OSCMessage("/a/mute", 1));
    // The nested bundle sits between two messages to show where handling ends: mute 1 is
    // delivered, reading the inner bundle as a message raises the error, and mute 2 is never
    // reached.
    outer.addElement(inner);
    outer.addElement(juce::OSCMessage("/a/mute", 2));
    f.link.oscBundleReceived(outer);
    EXPECT_EQ(f.listener.calls, juce::StringArray({"mute 1"}));
    EXPECT_TRUE(f.engine.log.joinIntoString("\n").contains("Access error in OSC bundle element."));
}

TEST(OscLink, SendsParametersAndTheVocabularyOverUdp)
{
    LinkFixture f;
    auto& p = f.add("/osc0/drift");
    p.remote_address = "/drift";
    p.value = 127;

    // Closed, or not remote-enabled: nothing goes out; message_sent is still told while closed.
    p.remote_enabled = true;
    EXPECT_FALSE(f.link.send_param(&p));
    EXPECT_FALSE(f.link.send_message(juce::OSCMessage("/a/x")));
    // Both refused sends are still reported, and the reports are awaited by running the message
    // loop.
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return f.listener.sent == 2; }));

    f.link.open_osc(true);
    ASSERT_TRUE(f.link.is_open());
    ASSERT_TRUE(f.remote.wait_for(1)); // the open's bundle

    auto& fx = f.add("/fx/one");
    fx.remote_enabled = true;
    // The prefix is joined on as it stands, with no slash added, which gives "/afx1_param". The
    // expected message also carries no value.
    fx.remote_address = "fx1_param";
    auto& longer = f.add("/osc0/long");
    longer.remote_enabled = true;
    // With the prefix the address has 83 characters. It is cut to 63, which leaves "/a/" and 60 of
    // the 80 letters.
    longer.remote_address = "/" + juce::String::repeatedString("p", 80);
    auto& quiet = f.add("/osc0/quiet");
    quiet.remote_address = "/quiet";

    EXPECT_TRUE(f.link.send_param(&p));
    EXPECT_TRUE(f.link.send_param(&fx));
    EXPECT_TRUE(f.link.send_param(&longer));
    EXPECT_FALSE(f.link.send_param(&quiet));
    // The xy and custom messages go to fixed "/zoduduv" addresses instead of the prefix. True
    // selects the y axis, false the x axis.
    EXPECT_TRUE(f.link.send_xy_value(2, true, 0.25f));
    EXPECT_TRUE(f.link.send_xy_name(2, false, "Cutoff"));
    // The control number is zero-based, so number 4 goes with the name "Custom 5".
    EXPECT_TRUE(f.link.send_custom_name(4, "Custom 5"));
    EXPECT_TRUE(f.link.send_custom_colour(4, juce::Colour(10, 20, 30)));
    EXPECT_TRUE(f.link.send_custom_value(4, &p));
    // Called by hand so that the ping goes out now, at a known place in the sequence.
    f.link.timerCallback();
    // Ten packets: the opening bundle, three parameters, two xy messages, three custom messages
    // and the ping. The quiet parameter adds none.
    ASSERT_TRUE(f.remote.wait_for(10));

    juce::StringArray got;
    for (size_t i = 1; i < 10; ++i)
        got.addArray(describe(f.remote.packets[i]));
    juce::StringArray expected;
    for (const juce::String& line :
         {juce::String("/a/drift 1.0000"), juce::String("/afx1_param"),
          "/a/" + juce::String::repeatedString("p", 60) + " 0.0000",
          juce::String("/zoduduv/xy 2 'y' 'val' 0.2500"), juce::String("/zoduduv/xy 2 'x' 'name' 'Cutoff'"),
          juce::String("/zoduduv/custom 4 'name' 'Custom 5'"),
          juce::String("/zoduduv/custom 4 'colour' 10 20 30"), juce::String("/zoduduv/custom 4 'val' 1.0000"),
          juce::String("/a/ping")})
        expected.add(line);
    EXPECT_EQ(got, expected);

    // Disabled: parameters and the ping stay quiet.
    f.link.set_enabled(false);
    // The link is still open here, so the refusal comes from the enabled flag alone.
    EXPECT_FALSE(f.link.send_param(&p));
    f.link.open_osc(false);
    EXPECT_FALSE(f.link.is_open());
}

TEST(OscLink, ReceivesOnlyFromTheConfiguredHost)
{
    // The link expects its remote application at 127.0.0.2; a program at 127.0.0.1 is a stranger.
    LinkFixture f;
    f.link.set_host("127.0.0.2");
    f.link.open_osc(true);
    ASSERT_TRUE(f.link.is_open());
    const int port = f.link.get_bound_in_port();
    ASSERT_GT(port, 0);

    tq_test::RemoteApp stranger("127.0.0.1"), friendly("127.0.0.2");
    // The stranger sends first, so its datagram is ahead of the friendly one whose arrival ends
    // the wait.
    ASSERT_TRUE(stranger.send(port, juce::OSCMessage("/a/custom", 1, 0.5f)));
    ASSERT_TRUE(friendly.send(port, juce::OSCMessage("/a/custom", 2, 0.5f)));
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return f.listener.calls.size() >= 2; }));
    EXPECT_EQ(f.listener.calls, juce::StringArray({"connected 1", "custom 2 0.5"}));
    EXPECT_EQ(f.link.get_foreign_datagrams(), 1);
}

TEST(OscLink, RoundTripFromTheRemoteApplication)
{
    LinkFixture f;
    f.link.open_osc(true);
    ASSERT_TRUE(f.link.is_open());
    juce::OSCBundle bundle;
    bundle.addElement(juce::OSCMessage("/a/mute", 3));
    bundle.addElement(juce::OSCMessage("/a/xy", 0, juce::String("x"), 0.75f));
    ASSERT_TRUE(f.remote.send(f.link.get_bound_in_port(), bundle));
    // Three calls are due: the connection and the two bundle elements, which must keep their
    // order.
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return f.listener.calls.size() >= 3; }));
    EXPECT_EQ(f.listener.calls, juce::StringArray({"connected 1", "mute 3", "xy 0 x 0.75"}));
}

TEST(OscLink, OpeningFailsWithoutAHostOrPort)
{
    struct Case
    {
        const char* host;
        bool out_port;
    };
    // The top-level domain "invalid" is reserved and never resolves, so that row fails on name
    // lookup. The other two lack a host or an outgoing port.
    const Case cases[] = {{"", true}, {"no.such.host.invalid", true}, {"127.0.0.1", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.host);
        LinkFixture f;
        f.link.set_host(c.host);
        if (!c.out_port)
            f.link.set_out_port(0);
        f.link.open_osc(true);
        EXPECT_FALSE(f.link.is_open());
        EXPECT_EQ(f.link.get_bound_in_port(), -1);
        EXPECT_TRUE(f.listener.calls.isEmpty());
        // The ping address follows from the prefix and is available even though the opening
        // failed.
        EXPECT_EQ(f.link.get_ping_address(), "/a/ping");
    }
}

TEST(OscLink, SettingsRoundTrip)
{
    qvr_app::AppState store("Tonquill-Vire", "Vire", "Vire");
    OSCLink link(nullptr);
    link.set_prefix("/tq");
    link.set_host("localhost");
    link.set_in_port(9000);
    link.set_out_port(9001);
    link.set_enabled(true);
    link.save_settings(store);

    OSCLink loaded(nullptr);
    loaded.load_settings(store);
    EXPECT_TRUE(loaded.is_enabled());
    EXPECT_TRUE(loaded.is_pinging());
    EXPECT_EQ(loaded.get_prefix(), "/tq");
    EXPECT_EQ(loaded.get_host(), "localhost");
    EXPECT_EQ(loaded.get_in_port(), 9000);
    EXPECT_EQ(loaded.get_out_port(), 9001);

    qvr_app::AppState empty("Tonquill-Vire", "Vire", "Vire");
    // Loading from a store without settings must reset the earlier values, not keep them: enabled
    // turns false, the prefix empty and the port 0.
    loaded.load_settings(empty);
    EXPECT_FALSE(loaded.is_enabled());
    EXPECT_EQ(loaded.get_prefix(), "");
    EXPECT_EQ(loaded.get_in_port(), 0);
}

TEST(OscLink, AddressesAreCutAtWholeCharacters)
{
    EXPECT_EQ(OSCLink::cut_address("/abc", 64), "/abc");
    // A limit of 64 leaves room for 63 bytes.
    EXPECT_EQ(OSCLink::cut_address(juce::String::repeatedString("a", 70), 64).length(), 63);
    // "é" takes two bytes: a cut inside it drops the whole character.
    const auto accented = juce::String::repeatedString("a", 62) + juce::String::fromUTF8("\xc3\xa9");
    EXPECT_EQ(OSCLink::cut_address(accented, 64), juce::String::repeatedString("a", 62));
}
