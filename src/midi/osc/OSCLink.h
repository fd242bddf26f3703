#pragma once

#include "params/RemoteLink.h"
#include "platform/net/FilteredUdpReceiver.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>
#include <juce_osc/juce_osc.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace qvr_app
{
class AppState;
class AudioApp_Interface;
} // namespace qvr_app

namespace qvr_midi
{
class Parameter;
class Parameters;

/** The link of one plug-in instance to a remote-control application over UDP with OSC 1.0
    messages: parameter values, preset names, XY pad and custom-control state go out; XY,
    custom-control, mute, refresh and parameter messages come in.

    Incoming datagrams are accepted only from the configured remote host (its IPv4 addresses);
    everything else is dropped before JUCE's receiver parses it. Incoming values are checked:
    normalised values are clamped to 0..1 and NaN is refused, pad and control indices must name
    an existing pad or control, and messages with arguments of the wrong count or type are
    refused with a line in the MIDI monitor.

    Threads: open, close, settings, the ping timer and every incoming message run on the message
    thread. Sends may come from any thread; they are serialised by the link. The listener's
    message_sent is called on the message thread (posted when a send comes from elsewhere). */
class OSCLink : public juce::OSCReceiver::Listener<juce::OSCReceiver::MessageLoopCallback>,
                public juce::Timer,
                public RemoteLink_Interface
{
public:
    /** Told of traffic and of the remote application's requests; message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A message with the link's prefix arrived. */
        virtual void message_received() {}
        /** A message or bundle is about to go out. */
        virtual void message_sent() {}
        /** The remote application moved an XY pad axis (pad 0 to 3, value 0..1). */
        virtual void xy(int pad, bool y_axis, float value) {}
        /** The remote application switched the global XY set on or off. */
        virtual void xy_global(bool on) {}
        /** The remote application moved custom control `index` (0 to 15, value 0..1). */
        virtual void custom(int index, float value) {}
        /** The remote application sent a mute value. */
        virtual void mute(int value) {}
        /** The remote application asked for every value again. */
        virtual void refresh() {}
        /** The link opened. */
        virtual void connected(bool is_connected) {}
    };

    /** Bytes of the address buffer of single messages, the terminating zero included. */
    static constexpr int address_buffer_size = 64;
    /** Period of the ping while the link is open. */
    static constexpr int ping_period_ms = 1000;
    /** The XY pads and custom controls the remote application may address. */
    static constexpr int num_xy_pads = 4;
    static constexpr int num_custom_controls = 16;

    /** A closed, disabled link of `owner`. The parameter table whose remote values the link
        sends is `table`, or the owner's when it is null. */
    explicit OSCLink(qvr_app::AudioApp_Interface* owner, Parameters* table = nullptr);
    ~OSCLink() override;

    OSCLink(const OSCLink&) = delete;
    OSCLink& operator=(const OSCLink&) = delete;

    //==============================================================================================
    // Connection

    /** Closes the link, then, when asked, opens the sender to host and outbound port and the
        receiver on the inbound port. Only when both open is the link open: the listener is told
        connected(true) and the table sends every remote value. Failures are written to the
        standard error stream. */
    void open_osc(bool open);
    /** The user's switch; also sets the ping flag. */
    void set_enabled(bool on);

    bool is_open() const noexcept { return open.load(); }
    bool is_enabled() const noexcept override { return enabled.load(); }
    bool is_pinging() const noexcept { return ping.load(); }

    /** Settings; changes take effect at the next open_osc. */
    juce::String get_prefix() const;
    void set_prefix(const juce::String& prefix);
    juce::String get_host() const;
    void set_host(const juce::String& host);
    int get_in_port() const noexcept { return in_port.load(); }
    void set_in_port(int port) noexcept { in_port = port; }
    int get_out_port() const noexcept { return out_port.load(); }
    void set_out_port(int port) noexcept { out_port = port; }
    /** The port the receiver is bound to (the chosen one when the setting is 0); -1 closed. */
    int get_bound_in_port() const noexcept { return gate.get_bound_port(); }
    /** The address the ping goes to: the prefix and "/ping". */
    juce::String get_ping_address() const;

    /** Writes "osc_enabled", "osc_prefix", "osc_host", "osc_in_port", "osc_out_port". */
    void save_settings(qvr_app::AppState& store) const;
    /** Reads them back (enabled only when it reads 1; texts empty and ports 0 when absent) and
        sets the ping flag. */
    void load_settings(qvr_app::AppState& store);

    void set_listener(Listener* new_listener) noexcept { listener = new_listener; }
    Listener* get_listener() const noexcept { return listener.load(); }
    /** The table the link sends and refreshes (the owner's unless one was given). */
    Parameters* get_table() const;

    //==============================================================================================
    // Sending

    /** Has the table send every remote value (send_remote_values(true, true)); answers the
        number sent. */
    int send_all_remote_values();

    /** Tells the listener, then sends to the remote application when open; false when closed
        or the send failed. */
    bool send_message(const juce::OSCMessage& message);
    bool send_bundle(const juce::OSCBundle& bundle);
    /** The parameter table's remote values as one bundle (RemoteLink_Interface); nothing is sent
        when no value is left. */
    int send_values(const std::vector<RemoteValue>& values, int address_bytes) override;

    /** Sends a remote-enabled parameter's normalised value to the prefix and its remote address
        ("fx1_param" and "fx2_param" go out without an argument); false when the link is
        disabled, the parameter is not remote-enabled or the send failed. */
    bool send_param(Parameter* parameter);

    /** "/zoduduv/xy" pad, "x" or "y", "val", position. */
    bool send_xy_value(int pad, bool y_axis, float position);
    /** "/zoduduv/xy" pad, "x" or "y", "name", label of the assigned parameter. */
    bool send_xy_name(int pad, bool y_axis, const juce::String& label);
    /** "/zoduduv/custom" index, "name", label. */
    bool send_custom_name(int index, const juce::String& label);
    /** "/zoduduv/custom" index, "colour", red, green, blue. */
    bool send_custom_colour(int index, juce::Colour colour);
    /** "/zoduduv/custom" index, "val", the mapped parameter's normalised value (0 without one). */
    bool send_custom_value(int index, const Parameter* mapped);

    /** `address` cut to fit a buffer of `buffer_bytes` bytes with its terminating zero (whole
        UTF-8 characters only). */
    static juce::String cut_address(const juce::String& address, int buffer_bytes);

    //==============================================================================================
    // Receiving (message thread)

    void oscMessageReceived(const juce::OSCMessage& message) override;
    /** Hands each message of the bundle on in order; a nested bundle ends the handling there. */
    void oscBundleReceived(const juce::OSCBundle& bundle) override;
    /** Asked first for every received message but "/pong" (address without the prefix); true
        ends the handling. Nothing here. */
    virtual bool handle_message(const juce::OSCMessage& message, const juce::String& address);

    /** Records `parameter` under an incoming address (without the prefix), so that messages to
        that address set it; a parameter bound to a control takes its address here. */
    void map_address(const juce::String& address, Parameter* parameter);
    /** Forgets the parameters recorded by map_address (before their table is rebuilt). */
    void unmap_addresses();

    /** Sends the ping while open, enabled and pinging. */
    void timerCallback() override;

    /** Datagrams refused because they came from another host. */
    int get_foreign_datagrams() const noexcept { return gate.get_dropped(); }

protected:
    /** Incoming parameter addresses (without the prefix); filled by subclasses. */
    std::map<juce::String, Parameter*> address_map;

    /** A diagnostic line in the owner's MIDI monitor (or the table engine's). */
    void log(const juce::String& text) const;

private:
    std::vector<juce::String> recorded_addresses; // entries written by map_address

    void close_all();
    bool send_locked(const juce::OSCMessage* message, const juce::OSCBundle* bundle);
    void tell_sent();
    void apply_mapped(Parameter& parameter, const juce::OSCMessage& message, const juce::String& address);
    void dispatch(const juce::OSCMessage& message, const juce::String& address);

    qvr_app::AudioApp_Interface* owner;
    Parameters* table;

    mutable std::mutex mutex; // guards the sender and the settings texts
    juce::OSCSender sender;
    juce::OSCReceiver receiver{"OSC receiver"};
    qvr_platform::FilteredUdpReceiver gate;
    char address_buffer[address_buffer_size] = {};

    std::atomic<bool> open{false}, enabled{false}, ping{false};
    juce::String prefix, host, ping_address;
    std::atomic<int> in_port{0}, out_port{0};
    std::atomic<Listener*> listener{nullptr};
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

} // namespace qvr_midi
