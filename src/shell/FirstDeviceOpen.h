#pragma once

#include "midi/MIDIPort.h"

#include <functional>

namespace qvr_audio_app
{

/** Runs an action once, the first time a port opens a device: the instance whose synthesizer port
    was set to "[None]" makes its virtual ports then, not when it is created. Message thread (the
    port's notifications run there). */
class FirstDeviceOpen : private qvr_midi::MIDIPort::Listener
{
public:
    FirstDeviceOpen() = default;
    ~FirstDeviceOpen() override { detach(); }

    FirstDeviceOpen(const FirstDeviceOpen&) = delete;
    FirstDeviceOpen& operator=(const FirstDeviceOpen&) = delete;

    /** Watches `watched` (after any earlier one) and runs `action` when it opens a device. */
    void attach(qvr_midi::MIDIPort& watched, std::function<void()> action)
    {
        detach();
        on_open = std::move(action);
        port = &watched;
        port->add_listener(this);
    }

    /** Stops watching, without running the action; before the watched port goes. */
    void detach()
    {
        if (port != nullptr)
            port->remove_listener(this);
        port = nullptr;
        on_open = nullptr;
    }

    /** Whether a port is watched. */
    bool is_attached() const noexcept { return port != nullptr; }

private:
    void device_opened(int, const juce::String&, const juce::String&, bool) override
    {
        auto action = std::move(on_open);
        detach();
        if (action)
            action();
    }

    qvr_midi::MIDIPort* port = nullptr;
    std::function<void()> on_open;
};

} // namespace qvr_audio_app
