#pragma once

#include "platform/midi/MidiDevices.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

namespace qvr_platform
{
class InMemoryInput;
class InMemoryOutput;

/** A MIDI device service that lives in memory: named devices are registered by tests (or by a
    simulated synthesizer), the plug-in opens them by name like real ones, and the far end of each
    device sees what the plug-in sends and can send back.

    Messages the plug-in sends reach the far end at once, on the sending thread. Messages the far
    end sends are queued and delivered to the plug-in's open input either by drain() on the
    calling thread (manual delivery: transfer tests need no sleeps) or by a delivery thread of the
    service (threaded delivery: like a real device's callback thread). */
class InMemoryMidiDevices : public MidiDeviceService
{
public:
    enum class Delivery
    {
        manual,
        threaded
    };

    /** The far end of one registered device. */
    class Endpoint
    {
    public:
        /** The device's name as the plug-in sees it. */
        const juce::String& get_name() const noexcept { return name; }

        /** Queues a message for the plug-in (through the device's input). Any thread. */
        void send(const juce::MidiMessage& message);

        /** Called on the plug-in's sending thread for every message it writes to the device's
            output. Must not call back into the plug-in; it may send() replies. */
        void set_on_receive(std::function<void(const juce::MidiMessage&)> handler);

        /** Messages the plug-in wrote to the device's output since the last call. */
        std::vector<juce::MidiMessage> take_received();

        /** Whether the plug-in has the device's input / output open. */
        bool input_open() const;
        bool output_open() const;

    private:
        friend class InMemoryMidiDevices;
        friend class InMemoryInput;
        friend class InMemoryOutput;
        Endpoint(InMemoryMidiDevices& s, juce::String n, bool in, bool out, int id);

        InMemoryMidiDevices& service;
        juce::String name;
        bool has_input, has_output;
        int number;
        bool removed = false, fail_open = false, is_virtual = false;
        std::function<void(const juce::MidiMessage&)> on_receive;
        std::vector<juce::MidiMessage> received;
        InMemoryInput* open_in = nullptr;
        InMemoryOutput* open_out = nullptr;
    };

    explicit InMemoryMidiDevices(Delivery delivery = Delivery::manual);
    ~InMemoryMidiDevices() override;

    InMemoryMidiDevices(const InMemoryMidiDevices&) = delete;
    InMemoryMidiDevices& operator=(const InMemoryMidiDevices&) = delete;

    /** Registers a device (an input/output pair by default) and answers its far end. Several
        devices may share a name, as real ones can. */
    Endpoint& add_device(const juce::String& name, bool input = true, bool output = true);

    /** Unplugs every device of that name: it leaves the lists and its open ports stop working. */
    void remove_device(const juce::String& name);

    /** Makes opening devices of that name fail (or succeed again). */
    void set_open_fails(const juce::String& name, bool fails);

    /** The far end of the first device (or virtual port) with that name, or null. */
    Endpoint* find(const juce::String& name);

    /** How many times the plug-in called the service (listing, opening or creating devices):
        each of those calls opens the system's MIDI layer in the real service. */
    int get_service_calls() const noexcept { return service_calls.load(); }

    /** Delivers queued messages to the plug-in on this thread, including replies queued while
        delivering, until none are left. Answers the number delivered. Manual delivery only. */
    int drain();

    /** Waits (threaded delivery) until the queue is empty and no callback is running. */
    bool wait_until_idle(int timeout_ms = 2000);

    // MidiDeviceService
    juce::Array<MidiDeviceInfo> get_inputs() override;
    juce::Array<MidiDeviceInfo> get_outputs() override;
    std::unique_ptr<MidiInputDevice> open_input(const juce::String& identifier, MidiInputReceiver& receiver) override;
    std::unique_ptr<MidiOutputDevice> open_output(const juce::String& identifier) override;
    std::unique_ptr<MidiInputDevice> create_virtual_input(const juce::String& name,
                                                          MidiInputReceiver& receiver) override;
    std::unique_ptr<MidiOutputDevice> create_virtual_output(const juce::String& name) override;

private:
    friend class InMemoryInput;
    friend class InMemoryOutput;
    struct Pending
    {
        Endpoint* endpoint;
        juce::MidiMessage message;
    };

    void enqueue(Endpoint& endpoint, const juce::MidiMessage& message);
    bool deliver_one();
    void delivery_loop();
    Endpoint* by_identifier(const juce::String& identifier, bool input);

    const Delivery delivery;
    std::recursive_mutex mutex; // guards endpoints, queue and open-device links
    std::recursive_mutex delivering; // held while one message is being delivered
    std::vector<std::unique_ptr<Endpoint>> endpoints;
    std::deque<Pending> queue;
    int next_number = 1;
    juce::WaitableEvent wake;
    std::atomic<bool> quit{false};
    std::atomic<int> service_calls{0};
    std::unique_ptr<std::thread> thread;
};

} // namespace qvr_platform
