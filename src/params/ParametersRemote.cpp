// The remote parameters: custom performance controls, XY pad axes and morph position, the
// forwarding of custom control values, and the bulk send of remote values over the OSC link.
#include "params/Parameters.h"

#include "params/RemoteLink.h"
#include "params/RemoteValue.h"

namespace qvr_midi
{
namespace
{
constexpr int custom_controls = 16;
constexpr int xy_pads = 4;
constexpr int morph_host_index = 125;
/** Bytes of a bundle address, the terminating zero included. */
constexpr int remote_address_bytes = 128;

/** Registers one remote-only record. */
void add_remote(Parameters& table, const juce::String& path, int host_index, bool remote_only,
                const juce::String& address)
{
    Parameter record(path);
    record.set_host_index(host_index).clear_listable();
    if (remote_only)
        record.set_remote_only();
    record.remote_address = address;
    record.add_to(table);
}
} // namespace

bool Parameters::CustomForwarder::operator()(int value) const
{
    return table != nullptr && table->forward_custom_value(control, value);
}

void Parameters::attach_custom_forwarders()
{
    for (int n = 1; n <= custom_controls; ++n)
        if (auto* registered = find_parameter("/custom/" + juce::String(n)))
            registered->add_value_listener(CustomForwarder{this, n - 1});
}

void Parameters::create_remote_parameters(bool, int)
{
    // The records are built on the section defaults channel 10 without a SysEx format. The
    // defaults are put back afterwards: records built later must not inherit them.
    const auto saved = defaults;
    defaults.set_channel(10);
    defaults.set_device(-1, -1);

    for (int n = 1; n <= custom_controls; ++n)
        add_remote(*this, "perf/custom/" + juce::String(n), n - 1, true, {});
    attach_custom_forwarders();
    for (int pad = 1; pad <= xy_pads; ++pad)
    {
        const auto prefix = "perf/xy" + juce::String(pad);
        add_remote(*this, prefix + "/x", 16 + 2 * (pad - 1), true, "/xy" + juce::String(pad) + "/x");
        add_remote(*this, prefix + "/y", 17 + 2 * (pad - 1), true, "/xy" + juce::String(pad) + "/y");
    }
    add_remote(*this, "/morph", morph_host_index, false, {});

    defaults = saved;
}

bool Parameters::forward_custom_value(int control, int value)
{
    auto* custom = find_parameter("/custom/" + juce::String(control + 1));
    if (custom == nullptr || custom->custom_target == nullptr || engine == nullptr)
        return false;
    const auto& target = *custom->custom_target;
    const int port = target.aux_number;
    int part = target.part;
    if (part == -1)
        part = engine->get_current_part();
    if (part == -1)
        return false;
    // A port outside the list, a missing port or a part without a channel has no channel entry.
    const int entry = engine->get_part_channel(port, part);
    if (entry < 0 || entry > 15)
        return false;
    engine->set_param_and_send(target.index, value, port, entry + 1);
    return true;
}

int Parameters::send_remote_values(bool notify, bool all)
{
    auto* link = engine != nullptr ? engine->get_remote_link() : nullptr;
    if (link == nullptr || !link->is_enabled())
        return 0;

    std::vector<RemoteLink_Interface::RemoteValue> values;
    for (auto* p : parameter_view)
        if (p != nullptr && p->remote_enabled && (all || should_send_remote(p)))
            values.emplace_back(p->remote_address, (float)normalised_remote_value(*p));
    const int count = link->send_values(values, remote_address_bytes);

    send_all_to_host(false, -1);
    async_notify = notify;
    triggerAsyncUpdate();
    return count;
}

} // namespace qvr_midi
