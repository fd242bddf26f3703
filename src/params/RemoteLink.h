#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace qvr_midi
{

/** The link that carries the remote-enabled parameters' values to the remote-control application
    (the OSC link implements it). Sends may come from any thread. */
class RemoteLink_Interface
{
public:
    /** One value to send: the parameter's remote address (without the link's prefix) and its
        normalised value. */
    using RemoteValue = std::pair<juce::String, float>;

    virtual ~RemoteLink_Interface() = default;

    /** The user's switch. */
    virtual bool is_enabled() const noexcept = 0;

    /** Sends the values as one bundle, each to the link's prefix and its address cut to
        `address_bytes` bytes with the terminating zero; an address that is not a valid one is
        logged and left out. Answers how many values went into the bundle. */
    virtual int send_values(const std::vector<RemoteValue>& values, int address_bytes) = 0;
};

} // namespace qvr_midi
