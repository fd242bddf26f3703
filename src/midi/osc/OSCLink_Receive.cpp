// The OSC link: messages from the remote application.
#include "midi/osc/OSCLink.h"

#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"
#include "core/Interfaces.h"

#include <cmath>

namespace qvr_midi
{
namespace
{
/** A normalised value from the remote application: NaN is refused, the rest is kept in 0..1. */
bool take_normalised(float in, float& out)
{
    // Tested first because NaN compares false with both limits and would pass through jlimit
    // unchanged. Other values are clamped, so 1.5 becomes 1 and -0.2 becomes 0; on refusal `out`
    // is left alone.
    if (std::isnan(in))
        return false;
    out = juce::jlimit(0.0f, 1.0f, in);
    return true;
}
} // namespace

bool OSCLink::handle_message(const juce::OSCMessage&, const juce::String&)
{
    return false;
}

void OSCLink::oscBundleReceived(const juce::OSCBundle& bundle)
{
    for (const auto& element : bundle)
    {
        if (!element.isMessage())
        {
            log("OSC: Access error in OSC bundle element.");
            // Messages ahead of the nested bundle have already been applied and stay so.
            return;
        }
        oscMessageReceived(element.getMessage());
    }
}

void OSCLink::map_address(const juce::String& address, Parameter* parameter)
{
    // An empty key would match a message whose address is exactly the prefix.
    if (address.isEmpty())
        return;
    // A second call with the same address replaces the parameter. The address is then recorded
    // twice, which does no harm, as erasing a missing key does nothing.
    address_map[address] = parameter;
    recorded_addresses.push_back(address);
}

void OSCLink::unmap_addresses()
{
    // Erases only the recorded keys, so entries a subclass added under other addresses survive.
    for (const auto& address : recorded_addresses)
        address_map.erase(address);
    recorded_addresses.clear();
}

void OSCLink::oscMessageReceived(const juce::OSCMessage& message)
{
    // isEmpty means no arguments. Dropping such messages here lets the handlers below read
    // argument 0 without a size check, and it means "/refresh" needs an argument too.
    if (message.isEmpty())
        return;
    const auto full = message.getAddressPattern().toString();
    const auto own_prefix = get_prefix();
    // A plain text comparison: with prefix "/a", "/a/xy" leaves "/xy". An empty prefix accepts
    // every address.
    if (!full.startsWith(own_prefix))
        return;
    const auto address = full.substring(own_prefix.length());

    // Told before the address is looked at, so pongs and unknown addresses count as traffic too.
    if (auto* l = listener.load())
        l->message_received();
    if (address == "/pong")
        return;
    if (handle_message(message, address))
        return;

    const auto mapped = address_map.find(address);
    if (mapped != address_map.end())
    {
        // An entry with a null parameter still uses up the message, so it does not reach dispatch.
        if (mapped->second != nullptr)
            apply_mapped(*mapped->second, message, address);
        return;
    }
    dispatch(message, address);
}

void OSCLink::apply_mapped(Parameter& parameter, const juce::OSCMessage& message, const juce::String& address)
{
    const auto& first = message[0];
    float f = 0.0f;
    if (first.isFloat32())
        f = first.getFloat32();
    else if (first.isInt32())
        f = (float)first.getInt32();
    else
    {
        log("OSC: " + address + " refused: the value is not a number");
        return;
    }
    // Exactly -1 leaves the parameter untouched. The test must precede the clamping, which would
    // turn it into 0.
    if (f == -1.0f)
        return;
    if (!take_normalised(f, f))
    {
        log("OSC: " + address + " refused: the value is not a number");
        return;
    }

    // Scales to whole steps above the minimum: with min 20, max 147 and f 0.25, 127 * 0.25 = 31.75
    // rounds to 32 and gives 52.
    const double v = (double)parameter.min + round_half_even((double)(parameter.max - parameter.min) * f);
    Parameters::move_control(parameter, v);

    parameter.set_awaiting_update(false, false);
    auto* midi = owner != nullptr ? owner->get_midi_processor() : nullptr;
    if (midi != nullptr)
        midi->set_controller_applied(true);
    else if (auto* t = get_table())
        if (auto* engine = t->get_engine())
            engine->set_controller_applied(true);
}

void OSCLink::dispatch(const juce::OSCMessage& m, const juce::String& address)
{
    auto* l = listener.load();
    auto refuse = [this, &address](const char* why) { log("OSC: " + address + " refused: " + why); };

    if (address == "/xy")
    {
        float value = 0.0f;
        // The size is tested first so that the argument reads stay in range. The position must be
        // a float here, while apply_mapped also takes integers.
        if (m.size() != 3 || !m[0].isInt32() || !m[1].isString() || !m[2].isFloat32())
            return refuse("expected pad, axis and value");
        const int pad = m[0].getInt32();
        const auto axis = m[1].getString();
        if (pad < 0 || pad >= num_xy_pads)
            return refuse("no such pad");
        if (axis != "x" && axis != "y")
            return refuse("no such axis");
        if (!take_normalised(m[2].getFloat32(), value))
            return refuse("the value is not a number");
        if (l != nullptr)
            l->xy(pad, axis == "y", value);
    }
    else if (address == "/custom")
    {
        float value = 0.0f;
        if (m.size() != 2 || !m[0].isInt32() || !m[1].isFloat32())
            return refuse("expected control and value");
        const int index = m[0].getInt32();
        if (index < 0 || index >= num_custom_controls)
            return refuse("no such control");
        if (!take_normalised(m[1].getFloat32(), value))
            return refuse("the value is not a number");
        if (l != nullptr)
            l->custom(index, value);
    }
    else if (address == "/refresh")
    {
        if (l != nullptr)
            l->refresh();
        // Runs after the listener's refresh and also without a listener.
        send_all_remote_values();
    }
    else if (address == "/xy_global")
    {
        // Only a float of exactly 1 means on; any other value or type means off.
        if (l != nullptr)
            l->xy_global(m[0].isFloat32() && m[0].getFloat32() == 1.0f);
    }
    else if (address == "/mute")
    {
        // Anything but an integer is passed on as 0.
        if (l != nullptr)
            l->mute(m[0].isInt32() ? m[0].getInt32() : 0);
    }
}

} // namespace qvr_midi
