#pragma once
// Helpers of the remote tests: a stand-in for the remote-control application on the loopback
// interface, a recording link listener and an engine with an OSC link.

#include "ParamTestSupport.h"
#include "TestSupport.h"

#include "midi/osc/OSCLink.h"

#include <juce_osc/juce_osc.h>

#include <mutex>
#include <vector>

namespace juce
{
/** Readable string lists in test failures. */
inline void PrintTo(const StringArray& lines, std::ostream* os)
{
    *os << "[" << lines.joinIntoString(" | ") << "]";
}
} // namespace juce

namespace tq_test
{

/** The remote application: receives on a free port of 127.0.0.1 and sends from `local_address`. */
class RemoteApp : private juce::OSCReceiver::Listener<juce::OSCReceiver::MessageLoopCallback>
{
public:
    /** One received packet: a message, or the messages of a bundle. */
    struct Packet
    {
        bool bundle = false;
        std::vector<juce::OSCMessage> messages;
    };

    explicit RemoteApp(const juce::String& local_address = "127.0.0.1")
    {
        in_socket.bindToPort(0, "127.0.0.1");
        receiver.connectToSocket(in_socket);
        receiver.addListener(this);
        out_socket.bindToPort(0, local_address);
    }

    ~RemoteApp() override
    {
        receiver.removeListener(this);
        receiver.disconnect();
        sender.disconnect();
    }

    /** The port the application listens on (the link's outbound port). */
    int port() const { return in_socket.getBoundPort(); }

    /** Sends a message to the link's inbound port. */
    bool send(int link_port, const juce::OSCMessage& message)
    {
        if (!connected)
            connected = sender.connectToSocket(out_socket, "127.0.0.1", link_port);
        return sender.send(message);
    }
    bool send(int link_port, const juce::OSCBundle& bundle)
    {
        if (!connected)
            connected = sender.connectToSocket(out_socket, "127.0.0.1", link_port);
        return sender.send(bundle);
    }

    /** Pumps the message loop until `count` packets have arrived. */
    bool wait_for(size_t count, int timeout_ms = 3000)
    {
        return pump_messages_until([this, count] { return packets.size() >= count; }, timeout_ms);
    }

    std::vector<Packet> packets;

private:
    void oscMessageReceived(const juce::OSCMessage& message) override
    {
        packets.push_back({false, {message}});
    }
    void oscBundleReceived(const juce::OSCBundle& bundle) override
    {
        Packet p{true, {}};
        for (const auto& e : bundle)
            if (e.isMessage())
                p.messages.push_back(e.getMessage());
        packets.push_back(p);
    }

    juce::DatagramSocket in_socket{false}, out_socket{false};
    juce::OSCReceiver receiver;
    juce::OSCSender sender;
    bool connected = false;
};

/** Records what the link tells its listener, one text per call. */
struct RecordingOscListener : qvr_midi::OSCLink::Listener
{
    void message_received() override { ++received; }
    void message_sent() override { ++sent; }
    void xy(int pad, bool y_axis, float value) override
    {
        calls.add("xy " + juce::String(pad) + (y_axis ? " y " : " x ") + juce::String(value));
    }
    void xy_global(bool on) override { calls.add("xy_global " + juce::String((int)on)); }
    void custom(int index, float value) override
    {
        calls.add("custom " + juce::String(index) + " " + juce::String(value));
    }
    void mute(int value) override { calls.add("mute " + juce::String(value)); }
    void refresh() override { calls.add("refresh"); }
    void connected(bool on) override { calls.add("connected " + juce::String((int)on)); }

    juce::StringArray calls;
    int received = 0, sent = 0;
};

/** A fake engine that also hands out an OSC link. */
class RemoteEngine : public FakeEngine
{
public:
    qvr_midi::RemoteLink_Interface* get_remote_link() const override { return link; }
    qvr_midi::OSCLink* link = nullptr;
};

/** A table whose host bridge is a counter. */
class CountingTable : public qvr_midi::Parameters
{
public:
    CountingTable() : qvr_midi::Parameters("Test") {}
    int send_all_to_host(bool force, int device) override
    {
        ++host_pushes;
        return 0;
    }
    bool should_send_remote(qvr_midi::Parameter* p) override { return !p->path.contains("skip"); }
    int host_pushes = 0;
};

/** The float arguments of a packet's messages, by address. */
inline juce::StringArray describe(const RemoteApp::Packet& packet)
{
    juce::StringArray out;
    for (const auto& m : packet.messages)
    {
        juce::String text = m.getAddressPattern().toString();
        for (const auto& a : m)
        {
            if (a.isFloat32())
                text << " " << juce::String(a.getFloat32(), 4);
            else if (a.isInt32())
                text << " " << a.getInt32();
            else if (a.isString())
                text << " '" << a.getString() << "'";
        }
        out.add(text);
    }
    return out;
}

} // namespace tq_test
