// The OSC link: connection, settings and sending.
#include "midi/osc/OSCLink.h"
#include "platform/Border.h"

#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"
#include "params/RemoteValue.h"
#include "core/AppState.h"
#include "core/Interfaces.h"

#include <cstdio>
#include <cstring>
#include <iostream>

namespace qvr_midi
{
namespace
{
// Opens and closes the UDP connection, keeps its settings and sends values, names and pings.
// open_osc first tears down the previous connection and starts the timer only when sender and
// receiver both work. The send methods end in send_locked, which tests the open flag and uses the
// sender under the mutex. That mutex also guards the settings texts and is not recursive, so it
// must be released before calling a getter, a send or the listener.
const char* const remote_device = "/zoduduv";

juce::String axis_name(bool y_axis)
{
    return y_axis ? "y" : "x";
}
} // namespace

OSCLink::OSCLink(qvr_app::AudioApp_Interface* owner_app, Parameters* parameter_table)
    : owner(owner_app), table(parameter_table)
{
}

OSCLink::~OSCLink()
{
    // Expires the token that callbacks posted by tell_sent test, so one still queued after
    // destruction does not touch the dead link. This holds only if the link is destroyed on the
    // message thread, where those callbacks run.
    alive.reset();
    stopTimer();
    close_all();
}

//==================================================================================================
// Connection

void OSCLink::close_all()
{
    stopTimer();
    receiver.removeListener(this);
    receiver.disconnect(); // before the filter: the receiver reads the filter's socket
    gate.close();
    // The sender disconnects and the flag drops under one lock, so a send waiting in send_locked
    // finds the link closed instead of using a disconnected sender.
    std::lock_guard<std::mutex> lock(mutex);
    sender.disconnect();
    open = false;
}

void OSCLink::open_osc(bool open_it)
{
    close_all();

    const auto target = get_host();
    const int outbound = out_port.load();
    const int inbound = in_port.load();
    bool out_ok = false, in_ok = false;

    if (open_it)
    {
        // The remote host must name at least one IPv4 address: incoming datagrams are accepted
        // from those addresses only.
        const auto addresses = qvr_platform::FilteredUdpReceiver::resolve_ipv4(target);
        {
            // The lookup above runs before the lock, so a slow name server does not hold up other
            // threads. The tests run left to right: connect is not tried without an address or
            // with a port outside 1 to 65535.
            std::lock_guard<std::mutex> lock(mutex);
            out_ok =
                !addresses.isEmpty() && outbound > 0 && outbound <= 65535 && sender.connect(target, outbound);
        }
        if (!out_ok)
            std::cerr << "Cannot open outbound OSC: " << target << ":" << outbound << "\n";

        // The gate has to open first, because the receiver listens on the gate's output socket
        // instead of binding the port itself. This is tried even when the outbound side failed, so
        // both errors get reported.
        in_ok = gate.open(inbound, addresses) && receiver.connectToSocket(*gate.get_output_socket());
        if (in_ok)
            receiver.addListener(this);
        else
            std::cerr << "Cannot open inbound OSC: " << inbound << "\n";
    }

    {
        // The ping address is rebuilt only here, so a later set_prefix leaves it unchanged until
        // the next open_osc.
        std::lock_guard<std::mutex> lock(mutex);
        ping_address = prefix + "/ping";
    }

    if (open_it && out_ok && in_ok)
    {
        // Must come before the values are sent below, since send_locked refuses everything while
        // the flag is false.
        open = true;
        startTimer(ping_period_ms);
        if (auto* l = listener.load())
            l->connected(true);
        send_all_remote_values();
        return;
    }
    // Reached when closing was asked for or either half failed, so a sender that connected alone
    // does not stay connected.
    close_all();
}

int OSCLink::send_all_remote_values()
{
    auto* t = get_table();
    return t != nullptr ? t->send_remote_values(true, true) : 0;
}

void OSCLink::set_enabled(bool on)
{
    enabled = on;
    // Set when switching off too, but timerCallback also requires enabled, so a disabled link does
    // not ping.
    ping = true;
}

juce::String OSCLink::get_prefix() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return prefix;
}

void OSCLink::set_prefix(const juce::String& new_prefix)
{
    std::lock_guard<std::mutex> lock(mutex);
    prefix = new_prefix;
}

juce::String OSCLink::get_host() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return host;
}

void OSCLink::set_host(const juce::String& new_host)
{
    std::lock_guard<std::mutex> lock(mutex);
    host = new_host;
}

juce::String OSCLink::get_ping_address() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return ping_address;
}

Parameters* OSCLink::get_table() const
{
    if (table != nullptr)
        return table;
    // Asked of the owner on each call instead of being cached, so the link follows the owner if it
    // answers with another table later.
    return owner != nullptr ? owner->get_parameters() : nullptr;
}

void OSCLink::save_settings(qvr_app::AppState& store) const
{
    store.set_property("osc_enabled", enabled.load());
    store.set_property("osc_prefix", get_prefix());
    store.set_property("osc_host", get_host());
    store.set_property("osc_in_port", in_port.load());
    store.set_property("osc_out_port", out_port.load());
}

void OSCLink::load_settings(qvr_app::AppState& store)
{
    auto text = [&store](const char* key) { return store.get_property(key).toString(); };
    set_prefix(text("osc_prefix"));
    set_host(text("osc_host"));
    in_port = text("osc_in_port").getIntValue();
    out_port = text("osc_out_port").getIntValue();
    // Only the number 1 enables the link: a missing entry reads as 0, and a text such as "true"
    // also gives 0.
    enabled = text("osc_enabled").getIntValue() == 1;
    ping = true;
}

void OSCLink::log(const juce::String& text) const
{
    // The processor's monitor comes first and the table's engine is the fallback. With neither,
    // the line is dropped.
    if (owner != nullptr)
        if (auto* midi = owner->get_midi_processor())
        {
            midi->log_text(text);
            return;
        }
    if (auto* t = get_table())
        if (auto* engine = t->get_engine())
            engine->log_text(text);
}

void OSCLink::timerCallback()
{
    qvr_platform::at_border("OSC ping timer", [&]
    {
        if (!open || !enabled || !ping)
            return;
        try
        {
            // Goes through send_message, so the listener's message_sent is called for pings as
            // well.
            send_message(juce::OSCMessage(juce::OSCAddressPattern(get_ping_address())));
        }
        catch (const juce::OSCFormatError&)
        {
            // A prefix that makes no OSC address: nothing to ping.
        }
    });
}

//==================================================================================================
// Sending

void OSCLink::tell_sent()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (auto* l = listener.load())
            l->message_sent();
        return;
    }
    // The callback may run after the link is gone, so it tests this weak copy before using any
    // member. The listener is read when the callback runs, so one removed in the meantime is not
    // called.
    std::weak_ptr<int> token = alive;
    juce::MessageManager::callAsync(
        [this, token]
        {
            if (token.lock() != nullptr)
                if (auto* l = listener.load())
                    l->message_sent();
        });
}

bool OSCLink::send_locked(const juce::OSCMessage* message, const juce::OSCBundle* bundle)
{
    // Callers pass exactly one non-null pointer. Testing the flag under the lock keeps close_all
    // from disconnecting between the test and the send.
    std::lock_guard<std::mutex> lock(mutex);
    if (!open)
        return false;
    try
    {
        return message != nullptr ? sender.send(*message) : sender.send(*bundle);
    }
    catch (const juce::OSCException&)
    {
        return false;
    }
}

bool OSCLink::send_message(const juce::OSCMessage& message)
{
    // Called before the mutex is taken, because a listener on this thread may call back into the
    // link. It is therefore told even if the send then fails.
    tell_sent();
    return send_locked(&message, nullptr);
}

bool OSCLink::send_bundle(const juce::OSCBundle& bundle)
{
    tell_sent();
    return send_locked(nullptr, &bundle);
}

int OSCLink::send_values(const std::vector<RemoteValue>& values, int address_bytes)
{
    // One copy serves the whole bundle, so a prefix changed meanwhile cannot mix two prefixes in
    // it.
    const auto prefix = get_prefix();
    juce::OSCBundle bundle;
    int count = 0;
    for (const auto& [remote, value] : values)
    {
        const auto address = cut_address(prefix + remote, address_bytes);
        try
        {
            bundle.addElement(juce::OSCMessage(juce::OSCAddressPattern(address), value));
            ++count;
        }
        catch (const juce::OSCFormatError&)
        {
            // Only the bad entry is left out; the remaining values still go.
            log("OSC: not an address: " + address);
        }
    }
    if (count > 0)
        send_bundle(bundle);
    // Counts the values put into the bundle, whether or not the send succeeded.
    return count;
}

juce::String OSCLink::cut_address(const juce::String& address, int buffer_bytes)
{
    const auto* utf8 = address.toRawUTF8();
    const size_t limit = buffer_bytes > 0 ? (size_t)buffer_bytes - 1 : 0;
    size_t length = std::strlen(utf8);
    if (length <= limit)
        return address;
    // Byte `length` is the first one dropped. If it is a continuation byte, the cut lies inside a
    // character and moves back to that character's lead byte. With a 64-byte buffer the limit is
    // 63; a two-byte character at bytes 62 and 63 moves the cut to 62 and is dropped whole.
    length = limit;
    while (length > 0 && ((unsigned char)utf8[length] & 0xC0) == 0x80)
        --length; // never split a character
    return juce::String::fromUTF8(utf8, (int)length);
}

bool OSCLink::send_param(Parameter* parameter)
{
    if (!enabled || parameter == nullptr || !parameter->remote_enabled)
        return false;
    const float x = (float)normalised_remote_value(*parameter);
    const auto& remote = parameter->remote_address;

    juce::String address;
    {
        // address_buffer is shared by all sending threads, so it is filled and copied out under
        // the lock. The block ends before send_locked, which takes the same mutex and would
        // otherwise deadlock.
        std::lock_guard<std::mutex> lock(mutex);
        std::snprintf(address_buffer, sizeof(address_buffer), "%s",
                      cut_address(prefix + remote, address_buffer_size).toRawUTF8());
        address = juce::String::fromUTF8(address_buffer);
    }

    try
    {
        const juce::OSCAddressPattern pattern(address);
        if (remote == "fx1_param" || remote == "fx2_param")
        {
            // These two return before tell_sent, so the listener does not hear of them.
            const juce::OSCMessage bare(pattern);
            return send_locked(&bare, nullptr);
        }
        tell_sent();
        const juce::OSCMessage message(pattern, x);
        return send_locked(&message, nullptr);
    }
    catch (const juce::OSCFormatError&)
    {
        log("OSC: not an address: " + address);
        return false;
    }
}

bool OSCLink::send_xy_value(int pad, bool y_axis, float position)
{
    // The device address is fixed and does not include the configurable prefix, unlike parameter
    // messages.
    return send_message(juce::OSCMessage(juce::String(remote_device) + "/xy", (juce::int32)pad,
                                         axis_name(y_axis), juce::String("val"), position));
}

bool OSCLink::send_xy_name(int pad, bool y_axis, const juce::String& label)
{
    return send_message(juce::OSCMessage(juce::String(remote_device) + "/xy", (juce::int32)pad,
                                         axis_name(y_axis), juce::String("name"), label));
}

bool OSCLink::send_custom_name(int index, const juce::String& label)
{
    return send_message(juce::OSCMessage(juce::String(remote_device) + "/custom", (juce::int32)index,
                                         juce::String("name"), label));
}

bool OSCLink::send_custom_colour(int index, juce::Colour colour)
{
    return send_message(juce::OSCMessage(juce::String(remote_device) + "/custom", (juce::int32)index,
                                         juce::String("colour"), (juce::int32)colour.getRed(),
                                         (juce::int32)colour.getGreen(), (juce::int32)colour.getBlue()));
}

bool OSCLink::send_custom_value(int index, const Parameter* mapped)
{
    // An unmapped control still sends 0, so the remote side does not keep showing an old value.
    const float x = mapped != nullptr ? (float)normalised_remote_value(*mapped) : 0.0f;
    return send_message(juce::OSCMessage(juce::String(remote_device) + "/custom", (juce::int32)index,
                                         juce::String("val"), x));
}

} // namespace qvr_midi
