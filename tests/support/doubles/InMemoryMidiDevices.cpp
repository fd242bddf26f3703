/*
 * Plays the part of the system's MIDI layer in memory. What an open output sends goes straight to
 * its endpoint's record and handler, while what an endpoint sends goes into one shared queue, from
 * which deliver_one() hands messages to the receiver of the open input. Of the two recursive
 * locks, `mutex` guards endpoints, queue and links, and `delivering` spans one whole delivery;
 * code that holds both takes `delivering` first. Endpoints are marked as removed, not erased, so
 * queued messages and open ports can keep plain pointers to them.
 */
#include "doubles/InMemoryMidiDevices.h"

namespace qvr_platform
{

class InMemoryInput : public MidiInputDevice
{
public:
    // The identifier carries the endpoint's number, so devices that share a name stay distinct:
    // number 3 gives "mem-in:3", which by_identifier() parses back.
    InMemoryInput(InMemoryMidiDevices& s, InMemoryMidiDevices::Endpoint& e, MidiInputReceiver& r)
        : service(s), endpoint(&e), receiver(r), info{e.get_name(), "mem-in:" + juce::String(e.number)}
    {
    }

    // stop() comes before the lock because it waits for `delivering`. Waiting with `mutex` held
    // could block for good, since a delivery in progress needs `mutex` to take its message.
    ~InMemoryInput() override
    {
        stop();
        std::lock_guard<std::recursive_mutex> lock(service.mutex);
        if (endpoint != nullptr)
            endpoint->open_in = nullptr;
    }

    const MidiDeviceInfo& get_info() const override { return info; }
    void start() override { started = true; }
    // Clearing the flag first keeps later deliveries from choosing this input; the lock then waits
    // out one that already has. As the lock is recursive, a receiver can stop its own input from
    // inside the callback.
    void stop() override
    {
        started = false;
        // Wait for a delivery in progress on another thread to finish.
        std::lock_guard<std::recursive_mutex> wait(service.delivering);
    }

    InMemoryMidiDevices& service;
    InMemoryMidiDevices::Endpoint* endpoint;
    MidiInputReceiver& receiver;
    MidiDeviceInfo info;
    std::atomic<bool> started{false};
};

class InMemoryOutput : public MidiOutputDevice
{
public:
    InMemoryOutput(InMemoryMidiDevices& s, InMemoryMidiDevices::Endpoint& e)
        : service(s), endpoint(&e), info{e.get_name(), "mem-out:" + juce::String(e.number)}
    {
    }

    ~InMemoryOutput() override
    {
        std::lock_guard<std::recursive_mutex> lock(service.mutex);
        if (endpoint != nullptr)
            endpoint->open_out = nullptr;
    }

    const MidiDeviceInfo& get_info() const override { return info; }

protected:
    // Records the message before the handler runs, so the handler can already find it with
    // take_received(). The handler is copied under the lock and called outside it, so other
    // threads can use the service meanwhile and replacing the handler does not destroy the running
    // one.
    bool send_now(const juce::MidiMessage& message) override
    {
        std::function<void(const juce::MidiMessage&)> handler;
        {
            std::lock_guard<std::recursive_mutex> lock(service.mutex);
            if (endpoint == nullptr || endpoint->removed)
                return false;
            endpoint->received.push_back(message);
            handler = endpoint->on_receive;
        }
        if (handler)
            handler(message);
        return true;
    }

public:
    InMemoryMidiDevices& service;
    InMemoryMidiDevices::Endpoint* endpoint;
    MidiDeviceInfo info;
};

// --- Endpoint ------------------------------------------------------------------------------

InMemoryMidiDevices::Endpoint::Endpoint(InMemoryMidiDevices& s, juce::String n, bool in, bool out, int id)
    : service(s), name(std::move(n)), has_input(in), has_output(out), number(id)
{
}

void InMemoryMidiDevices::Endpoint::send(const juce::MidiMessage& message)
{
    service.enqueue(*this, message);
}

void InMemoryMidiDevices::Endpoint::set_on_receive(std::function<void(const juce::MidiMessage&)> handler)
{
    std::lock_guard<std::recursive_mutex> lock(service.mutex);
    on_receive = std::move(handler);
}

std::vector<juce::MidiMessage> InMemoryMidiDevices::Endpoint::take_received()
{
    std::lock_guard<std::recursive_mutex> lock(service.mutex);
    std::vector<juce::MidiMessage> out;
    out.swap(received);
    return out;
}

bool InMemoryMidiDevices::Endpoint::input_open() const
{
    std::lock_guard<std::recursive_mutex> lock(service.mutex);
    return open_in != nullptr;
}

bool InMemoryMidiDevices::Endpoint::output_open() const
{
    std::lock_guard<std::recursive_mutex> lock(service.mutex);
    return open_out != nullptr;
}

// --- Service -------------------------------------------------------------------------------

InMemoryMidiDevices::InMemoryMidiDevices(Delivery d) : delivery(d)
{
    if (delivery == Delivery::threaded)
        thread = std::make_unique<std::thread>([this] { delivery_loop(); });
}

// Joins before taking `mutex`, because the loop may need that lock to finish its current pass. The
// loop checks `quit` between messages, so those still queued are dropped.
InMemoryMidiDevices::~InMemoryMidiDevices()
{
    quit = true;
    wake.signal();
    if (thread)
        thread->join();
    std::lock_guard<std::recursive_mutex> lock(mutex);
    for (auto& e : endpoints)
    {
        if (e->open_in != nullptr)
            e->open_in->endpoint = nullptr;
        if (e->open_out != nullptr)
            e->open_out->endpoint = nullptr;
    }
}

// Endpoints are allocated one by one, so the reference handed out stays valid when the vector
// grows. Numbers are not reused, so an old identifier cannot reach a later device.
InMemoryMidiDevices::Endpoint& InMemoryMidiDevices::add_device(const juce::String& name, bool input, bool output)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    endpoints.emplace_back(new Endpoint(*this, name, input, output, next_number++));
    return *endpoints.back();
}

void InMemoryMidiDevices::remove_device(const juce::String& name)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    for (auto& e : endpoints)
        if (e->name == name)
            e->removed = true;
}

void InMemoryMidiDevices::set_open_fails(const juce::String& name, bool fails)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    for (auto& e : endpoints)
        if (e->name == name)
            e->fail_open = fails;
}

InMemoryMidiDevices::Endpoint* InMemoryMidiDevices::find(const juce::String& name)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    for (auto& e : endpoints)
        if (e->name == name && !e->removed)
            return e.get();
    return nullptr;
}

juce::Array<MidiDeviceInfo> InMemoryMidiDevices::get_inputs()
{
    ++service_calls;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    juce::Array<MidiDeviceInfo> out;
    for (auto& e : endpoints)
        if (e->has_input && !e->removed && !e->is_virtual)
            out.add({e->name, "mem-in:" + juce::String(e->number)});
    return out;
}

juce::Array<MidiDeviceInfo> InMemoryMidiDevices::get_outputs()
{
    ++service_calls;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    juce::Array<MidiDeviceInfo> out;
    for (auto& e : endpoints)
        if (e->has_output && !e->removed && !e->is_virtual)
            out.add({e->name, "mem-out:" + juce::String(e->number)});
    return out;
}

// The caller holds `mutex`. For an input, "mem-in:3" passes the prefix test and the text after the
// colon gives 3; "mem-out:3" gives null even if device 3 has both directions.
InMemoryMidiDevices::Endpoint* InMemoryMidiDevices::by_identifier(const juce::String& identifier, bool input)
{
    const juce::String prefix = input ? "mem-in:" : "mem-out:";
    if (!identifier.startsWith(prefix))
        return nullptr;
    const int number = identifier.fromFirstOccurrenceOf(":", false, false).getIntValue();
    for (auto& e : endpoints)
        if (e->number == number && !e->removed && (input ? e->has_input : e->has_output))
            return e.get();
    return nullptr;
}

// Gives null for an unknown or removed device, one set to fail, or one whose input is already
// open. The caller owns the port; its destructor clears the endpoint's link, so the device can be
// opened again.
std::unique_ptr<MidiInputDevice> InMemoryMidiDevices::open_input(const juce::String& identifier,
                                                                 MidiInputReceiver& receiver)
{
    ++service_calls;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    auto* e = by_identifier(identifier, true);
    if (e == nullptr || e->fail_open || e->open_in != nullptr)
        return nullptr;
    auto input = std::make_unique<InMemoryInput>(*this, *e, receiver);
    e->open_in = input.get();
    return input;
}

std::unique_ptr<MidiOutputDevice> InMemoryMidiDevices::open_output(const juce::String& identifier)
{
    ++service_calls;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    auto* e = by_identifier(identifier, false);
    if (e == nullptr || e->fail_open || e->open_out != nullptr)
        return nullptr;
    auto output = std::make_unique<InMemoryOutput>(*this, *e);
    e->open_out = output.get();
    return output;
}

// Adds a new endpoint even if the name is taken. add_device() locks `mutex` a second time, which
// works because it is recursive. The flag keeps the port out of the lists, while find() still
// reaches it.
std::unique_ptr<MidiInputDevice> InMemoryMidiDevices::create_virtual_input(const juce::String& name,
                                                                           MidiInputReceiver& receiver)
{
    ++service_calls;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    auto& e = add_device(name, true, false);
    e.is_virtual = true;
    auto input = std::make_unique<InMemoryInput>(*this, e, receiver);
    e.open_in = input.get();
    return input;
}

std::unique_ptr<MidiOutputDevice> InMemoryMidiDevices::create_virtual_output(const juce::String& name)
{
    ++service_calls;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    auto& e = add_device(name, false, true);
    e.is_virtual = true;
    auto output = std::make_unique<InMemoryOutput>(*this, e);
    e.open_out = output.get();
    return output;
}

void InMemoryMidiDevices::enqueue(Endpoint& endpoint, const juce::MidiMessage& message)
{
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        queue.push_back({&endpoint, message});
    }
    wake.signal();
}

// True means that a message left the queue, even if it was dropped. The target is chosen now, not
// at sending, so a message queued before the input was started still arrives if it has started
// since.
bool InMemoryMidiDevices::deliver_one()
{
    std::lock_guard<std::recursive_mutex> busy(delivering);
    InMemoryInput* target = nullptr;
    juce::MidiMessage message;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (queue.empty())
            return false;
        auto pending = std::move(queue.front());
        queue.pop_front();
        auto* e = pending.endpoint;
        if (!e->removed && e->open_in != nullptr && e->open_in->started)
            target = e->open_in;
        message = std::move(pending.message);
    }
    // `mutex` is free here, so other threads can list and open devices during the callback.
    // `delivering` is still held, so a thread destroying the target waits in stop() until the
    // callback returns.
    if (target != nullptr)
        target->receiver.midi_received(*target, message); // dropped when nobody listens
    return true;
}

// Dropped messages count too. If one message makes the plug-in send and the device's handler
// queues one reply, the loop takes both and the result is 2.
int InMemoryMidiDevices::drain()
{
    jassert(delivery == Delivery::manual);
    int delivered = 0;
    while (deliver_one())
        ++delivered;
    return delivered;
}

// An empty queue alone would not prove idleness, as the last message leaves it before its callback
// runs. Holding `delivering` as well rules that out.
bool InMemoryMidiDevices::wait_until_idle(int timeout_ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeout_ms;
    for (;;)
    {
        {
            std::lock_guard<std::recursive_mutex> busy(delivering);
            std::lock_guard<std::recursive_mutex> lock(mutex);
            if (queue.empty())
                return true;
        }
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep(1);
    }
}

// Waits only after finding the queue empty, so a burst is delivered without pauses. A signal that
// comes just before the wait is kept by the event and ends it at once.
void InMemoryMidiDevices::delivery_loop()
{
    while (!quit)
    {
        if (!deliver_one())
            wake.wait(20);
    }
}

} // namespace qvr_platform
