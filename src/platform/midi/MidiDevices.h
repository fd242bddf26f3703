#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <mutex>

namespace qvr_platform
{
class MidiInputDevice;

/** What the system knows of one MIDI device before opening it. */
struct MidiDeviceInfo
{
    juce::String name;       ///< the name users see and settings store
    juce::String identifier; ///< unique among the devices of one direction
};

/** Receives the messages of an open input device. Called on the device's own thread (or, for
    in-memory devices in manual delivery, on the thread that drains them). */
class MidiInputReceiver
{
public:
    virtual ~MidiInputReceiver() = default;

    /** One complete message (SysEx arrives whole) from `source`. */
    virtual void midi_received(MidiInputDevice& source, const juce::MidiMessage& message) = 0;
};

/** An open MIDI input. Messages flow to its receiver between start() and stop(). */
class MidiInputDevice
{
public:
    virtual ~MidiInputDevice() = default;

    /** The device's name and identifier. */
    virtual const MidiDeviceInfo& get_info() const = 0;

    /** Starts delivering messages to the receiver. */
    virtual void start() = 0;

    /** Stops delivering; when this returns no callback is running or will run. */
    virtual void stop() = 0;
};

/** An open MIDI output. Sends are serialised per device, so any thread may send. */
class MidiOutputDevice
{
public:
    virtual ~MidiOutputDevice() = default;

    /** The device's name and identifier. */
    virtual const MidiDeviceInfo& get_info() const = 0;

    /** Sends one message at once; answers whether the device took it. */
    bool send(const juce::MidiMessage& message)
    {
        bool sent = false;
        {
            std::lock_guard<std::mutex> lock(send_mutex);
            sent = send_now(message);
            send_handed_over();
        }
        take_handed_over();
        return sent;
    }

    /** Sends a short message without ever waiting (the audio thread's notes): when another
        sender is writing (a long SysEx dump), the message is handed over and that sender writes
        it as soon as it is done. One thread at a time may hand over. Answers false only when the
        hand-over is full and the message is dropped. */
    bool send_without_waiting(const juce::MidiMessage& message)
    {
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        handed_over.prepareToWrite(1, start1, size1, start2, size2);
        if (size1 + size2 == 0)
            return false;
        pending[(size_t)(size1 > 0 ? start1 : start2)] = message;
        handed_over.finishedWrite(1);
        take_handed_over();
        return true;
    }

protected:
    /** Writes one message to the device; called with the send lock held. */
    virtual bool send_now(const juce::MidiMessage& message) = 0;

private:
    static constexpr int handover_size = 256;

    /** Writes what was handed over; called with the send lock held. */
    void send_handed_over()
    {
        const auto scope = handed_over.read(handed_over.getNumReady());
        for (int i = 0; i < scope.blockSize1; ++i)
            send_now(pending[(size_t)(scope.startIndex1 + i)]);
        for (int i = 0; i < scope.blockSize2; ++i)
            send_now(pending[(size_t)(scope.startIndex2 + i)]);
    }

    /** Writes what was handed over when nobody else is sending; whoever holds the lock checks
        again after letting go, so nothing handed over stays behind. */
    void take_handed_over()
    {
        while (handed_over.getNumReady() > 0 && send_mutex.try_lock())
        {
            send_handed_over();
            send_mutex.unlock();
        }
    }

    std::mutex send_mutex;
    juce::AbstractFifo handed_over{handover_size};
    std::array<juce::MidiMessage, (size_t)handover_size> pending;
};

/** Lists, opens and creates MIDI devices. The real service uses JUCE's devices (ALSA on Linux);
    tests install an in-memory one. */
class MidiDeviceService
{
public:
    virtual ~MidiDeviceService() = default;

    /** Devices that can be opened for input / output, in the system's order. */
    virtual juce::Array<MidiDeviceInfo> get_inputs() = 0;
    virtual juce::Array<MidiDeviceInfo> get_outputs() = 0;

    /** Opens an input by identifier (stopped); null when it cannot be opened. */
    virtual std::unique_ptr<MidiInputDevice> open_input(const juce::String& identifier,
                                                        MidiInputReceiver& receiver) = 0;

    /** Opens an output by identifier; null when it cannot be opened. */
    virtual std::unique_ptr<MidiOutputDevice> open_output(const juce::String& identifier) = 0;

    /** Creates a virtual input port other programs can send to; null where unsupported. */
    virtual std::unique_ptr<MidiInputDevice> create_virtual_input(const juce::String& name,
                                                                  MidiInputReceiver& receiver) = 0;

    /** Creates a virtual output port other programs can read; null where unsupported. */
    virtual std::unique_ptr<MidiOutputDevice> create_virtual_output(const juce::String& name) = 0;

    /** The service in use: the installed one, else JUCE's. */
    static MidiDeviceService& get();

    /** Installs a service for the whole process (tests); nullptr restores JUCE's. The service
        must outlive every device opened through it. */
    static void install(MidiDeviceService* service);

    /** Where the messages the system's MIDI layer prints itself (libasound's errors, such as a
        sequencer it cannot open) go while JUCE's devices are listed, opened or closed: a plug-in
        sends them to its log, not to the host's output. An empty sink leaves them to the system
        (its standard error). Any thread. */
    static void set_system_message_sink(std::function<void(const juce::String&)> sink);
};

/** Installs a service for the lifetime of this object. */
class ScopedMidiDeviceService
{
public:
    explicit ScopedMidiDeviceService(MidiDeviceService& service) { MidiDeviceService::install(&service); }
    ~ScopedMidiDeviceService() { MidiDeviceService::install(nullptr); }
    ScopedMidiDeviceService(const ScopedMidiDeviceService&) = delete;
    ScopedMidiDeviceService& operator=(const ScopedMidiDeviceService&) = delete;
};

} // namespace qvr_platform
