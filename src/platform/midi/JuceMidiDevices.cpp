// The real MIDI device service: JUCE's MidiInput/MidiOutput (ALSA sequencer on Linux).
#include "platform/midi/MidiDevices.h"

#include <juce_audio_devices/juce_audio_devices.h>

#if JUCE_LINUX || JUCE_BSD
// Its header declares the thread's own error handler outside its C linkage block.
extern "C"
{
#include <alsa/asoundlib.h>
}
#endif

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>

namespace qvr_platform
{
namespace
{

/** JUCE's ALSA MIDI keeps one sequencer client for the whole process, made by the first call that
    needs it and deleted with the last device or list that held it, with nothing guarding the
    pointer to it. A plug-in is called from the host's threads and from its own message thread at
    once (a device list read while the instance is built, another refreshed by an update), so
    every call that takes or lets go of that client goes through this one lock: lists, opening,
    starting, stopping and closing. Sending does not: it uses a device already open, which keeps
    the client alive. */
std::mutex& client_lock()
{
    static std::mutex lock;
    return lock;
}

/** Where the MIDI system's own messages go (see MidiDeviceService::set_system_message_sink). */
std::mutex& sink_lock()
{
    static std::mutex lock;
    return lock;
}

std::function<void(const juce::String&)>& system_message_sink()
{
    static std::function<void(const juce::String&)> sink;
    return sink;
}

#if JUCE_LINUX || JUCE_BSD
/** libasound's error handler of a thread while one of our calls runs there: the message goes to
    the sink. */
void alsa_message(const char* file, int line, const char* function, int error, const char* format,
                  va_list arguments)
{
    char text[512] = {};
    std::vsnprintf(text, sizeof(text), format, arguments);
    juce::String message = "ALSA lib " + juce::String(file != nullptr ? file : "") + ":" +
                           juce::String(line) + ":(" + juce::String(function != nullptr ? function : "") +
                           ") " + juce::String::fromUTF8(text);
    if (error != 0)
        message << ": " << juce::String::fromUTF8(snd_strerror(error));
    const std::lock_guard<std::mutex> lock(sink_lock());
    if (auto& sink = system_message_sink())
        sink(message);
}
#endif

/** Holds the client lock for one call into JUCE's MIDI devices; while it is held, libasound's
    messages on this thread (it prints one line per failed attempt to open the sequencer, on a
    machine without one) go to the sink when there is one instead of the host's standard error.
    The handler is the thread's own (libasound's local handler), so the host's handler and other
    threads are left alone, and the one in force before is put back afterwards. */
class Client_Guard
{
public:
    explicit Client_Guard(std::mutex& client) : guard(client)
    {
#if JUCE_LINUX || JUCE_BSD
        bool has_sink = false;
        {
            const std::lock_guard<std::mutex> lock(sink_lock());
            has_sink = static_cast<bool>(system_message_sink());
        }
        if (has_sink)
        {
            previous = snd_lib_error_set_local(&alsa_message);
            routed = true;
        }
#endif
    }

    ~Client_Guard()
    {
#if JUCE_LINUX || JUCE_BSD
        if (routed)
            snd_lib_error_set_local(previous);
#endif
    }

    Client_Guard(const Client_Guard&) = delete;
    Client_Guard& operator=(const Client_Guard&) = delete;

private:
    std::lock_guard<std::mutex> guard;
#if JUCE_LINUX || JUCE_BSD
    snd_local_error_handler_t previous = nullptr;
    bool routed = false;
#endif
};

class JuceInput : public MidiInputDevice, private juce::MidiInputCallback
{
public:
    JuceInput(MidiDeviceInfo i, MidiInputReceiver& r) : info(std::move(i)), receiver(r) {}
    ~JuceInput() override
    {
        const Client_Guard guard(client_lock());
        if (input != nullptr)
            input->stop();
        input.reset();
    }

    bool open_existing()
    {
        const Client_Guard guard(client_lock());
        input = juce::MidiInput::openDevice(info.identifier, this);
        return input != nullptr;
    }

    bool create_virtual()
    {
        const Client_Guard guard(client_lock());
        input = juce::MidiInput::createNewDevice(info.name, this);
        if (input != nullptr)
            info.identifier = input->getIdentifier();
        return input != nullptr;
    }

    const MidiDeviceInfo& get_info() const override { return info; }
    void start() override
    {
        const Client_Guard guard(client_lock());
        input->start();
    }
    void stop() override
    {
        const Client_Guard guard(client_lock());
        if (input != nullptr)
            input->stop();
    }

private:
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
    {
        receiver.midi_received(*this, message);
    }

    MidiDeviceInfo info;
    MidiInputReceiver& receiver;
    std::unique_ptr<juce::MidiInput> input;
};

class JuceOutput : public MidiOutputDevice
{
public:
    JuceOutput(MidiDeviceInfo i, std::unique_ptr<juce::MidiOutput> o)
        : info(std::move(i)), output(std::move(o))
    {
    }
    ~JuceOutput() override
    {
        const Client_Guard guard(client_lock());
        output.reset();
    }

    const MidiDeviceInfo& get_info() const override { return info; }

protected:
    bool send_now(const juce::MidiMessage& message) override
    {
        output->sendMessageNow(message);
        return true;
    }

private:
    MidiDeviceInfo info;
    std::unique_ptr<juce::MidiOutput> output;
};

juce::Array<MidiDeviceInfo> convert(const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::Array<MidiDeviceInfo> out;
    for (const auto& d : devices)
        out.add({d.name, d.identifier});
    return out;
}

std::unique_ptr<juce::MidiOutput> open_output_device(const juce::String& identifier)
{
    const Client_Guard guard(client_lock());
    return juce::MidiOutput::openDevice(identifier);
}

std::unique_ptr<juce::MidiOutput> create_output_device(const juce::String& name)
{
    const Client_Guard guard(client_lock());
    return juce::MidiOutput::createNewDevice(name);
}

class JuceMidiDevices : public MidiDeviceService
{
public:
    juce::Array<MidiDeviceInfo> get_inputs() override
    {
        const Client_Guard guard(client_lock());
        return convert(juce::MidiInput::getAvailableDevices());
    }

    juce::Array<MidiDeviceInfo> get_outputs() override
    {
        const Client_Guard guard(client_lock());
        return convert(juce::MidiOutput::getAvailableDevices());
    }

    std::unique_ptr<MidiInputDevice> open_input(const juce::String& identifier,
                                                MidiInputReceiver& receiver) override
    {
        for (const auto& d : get_inputs())
            if (d.identifier == identifier)
            {
                auto input = std::make_unique<JuceInput>(d, receiver);
                if (input->open_existing())
                    return input;
            }
        return nullptr;
    }

    std::unique_ptr<MidiOutputDevice> open_output(const juce::String& identifier) override
    {
        for (const auto& d : get_outputs())
            if (d.identifier == identifier)
                if (auto output = open_output_device(identifier))
                    return std::make_unique<JuceOutput>(d, std::move(output));
        return nullptr;
    }

    std::unique_ptr<MidiInputDevice> create_virtual_input(const juce::String& name,
                                                          MidiInputReceiver& receiver) override
    {
        auto input = std::make_unique<JuceInput>(MidiDeviceInfo{name, {}}, receiver);
        if (input->create_virtual())
            return input;
        return nullptr;
    }

    std::unique_ptr<MidiOutputDevice> create_virtual_output(const juce::String& name) override
    {
        if (auto output = create_output_device(name))
        {
            MidiDeviceInfo info{name, output->getIdentifier()};
            return std::make_unique<JuceOutput>(info, std::move(output));
        }
        return nullptr;
    }
};

std::atomic<MidiDeviceService*> installed{nullptr};

} // namespace

MidiDeviceService& MidiDeviceService::get()
{
    if (auto* service = installed.load(std::memory_order_acquire))
        return *service;
    static JuceMidiDevices juce_devices;
    return juce_devices;
}

void MidiDeviceService::install(MidiDeviceService* service)
{
    installed.store(service, std::memory_order_release);
}

void MidiDeviceService::set_system_message_sink(std::function<void(const juce::String&)> sink)
{
    const std::lock_guard<std::mutex> lock(sink_lock());
    system_message_sink() = std::move(sink);
}

} // namespace qvr_platform
