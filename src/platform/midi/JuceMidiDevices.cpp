// The real MIDI device service: JUCE's MidiInput/MidiOutput (ALSA sequencer on Linux).
#include "platform/midi/MidiDevices.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

namespace qvr_platform
{
namespace
{

class JuceInput : public MidiInputDevice, private juce::MidiInputCallback
{
public:
    JuceInput(MidiDeviceInfo i, MidiInputReceiver& r) : info(std::move(i)), receiver(r) {}
    ~JuceInput() override { stop(); }

    bool open_existing()
    {
        input = juce::MidiInput::openDevice(info.identifier, this);
        return input != nullptr;
    }

    bool create_virtual()
    {
        input = juce::MidiInput::createNewDevice(info.name, this);
        if (input != nullptr)
            info.identifier = input->getIdentifier();
        return input != nullptr;
    }

    const MidiDeviceInfo& get_info() const override { return info; }
    void start() override { input->start(); }
    void stop() override
    {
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
    JuceOutput(MidiDeviceInfo i, std::unique_ptr<juce::MidiOutput> o) : info(std::move(i)), output(std::move(o)) {}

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

class JuceMidiDevices : public MidiDeviceService
{
public:
    juce::Array<MidiDeviceInfo> get_inputs() override { return convert(juce::MidiInput::getAvailableDevices()); }
    juce::Array<MidiDeviceInfo> get_outputs() override { return convert(juce::MidiOutput::getAvailableDevices()); }

    std::unique_ptr<MidiInputDevice> open_input(const juce::String& identifier, MidiInputReceiver& receiver) override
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
                if (auto output = juce::MidiOutput::openDevice(identifier))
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
        if (auto output = juce::MidiOutput::createNewDevice(name))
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

} // namespace qvr_platform
