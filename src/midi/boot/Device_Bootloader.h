#pragma once

#include "midi/boot/BootloadTask.h"
#include "midi/boot/FirmwareFile.h"

#include <functional>
#include <memory>

namespace qvr_midi
{
class MIDIProcessor;
struct Sysex_Template;

/** Exchanges files with a device's bootloader over SysEx: sends a file of SysEx messages to the
    device, or downloads the device's sessions into a ".syx" file. Each transfer first reconnects
    the port to the bootloader; a file is checked before anything is sent and goes out only
    after the user confirmed it. Transfers run as BootloadTask under a progress window.

    While it exists, the bootloader takes the bootloader's SysEx messages on its port from the
    MIDI processor's input (ahead of the handshake and the SysEx processor). Message thread;
    the callbacks arrive on the message thread. Only one transfer at a time. */
class Device_Bootloader
{
public:
    /** The two device variants of a download. */
    struct Variant
    {
        int blocks_expected;
        size_t buffer_bytes;
        const Sysex_Template* start;
    };
    static Variant variant(bool variant_b);

    /** Told when an operation has ended: true when it succeeded. */
    using Done = std::function<void(bool success)>;
    /** Asks the user where to save: title, proposed file, patterns; calls back with the chosen
        file (an empty File when the user cancelled). */
    using SaveChooser =
        std::function<void(const juce::String& title, const juce::File& proposed,
                           const juce::String& patterns, std::function<void(juce::File)> chosen)>;

    /** The bootloader of the device `device_name` reached through `port` of `midi`. */
    Device_Bootloader(MIDIProcessor& midi, int port = 0, juce::String device_name = "Zoduduv",
                      bool variant_b = false);
    ~Device_Bootloader();

    Device_Bootloader(const Device_Bootloader&) = delete;
    Device_Bootloader& operator=(const Device_Bootloader&) = delete;

    /** Replaces the waits (tests). */
    void set_timing(BootTiming new_timing) { timing = new_timing; }
    /** Replaces the variant's download size and buffer (tests). */
    void set_download_limits(int blocks_expected, size_t buffer_bytes);
    /** Replaces the file chooser of a finished download (the default is JUCE's). */
    void set_save_chooser(SaveChooser chooser) { save_chooser = std::move(chooser); }

    /** Reconnects the port's input and output (or with `input_only` its input) to the device.
        On failure the user is told "Cannot connect to bootloader". */
    void connect(Done done, bool input_only = false);
    /** Checks `file`, asks the user, connects and sends the file's messages one by one, each
        answered by the bootloader. */
    void send_file(const juce::File& file, Done done);
    /** Connects, starts the download and saves the received sessions where the user chooses. */
    void download(Done done);

    /** Whether a transfer is running. */
    bool is_busy() const noexcept { return busy; }
    /** The shared reception state (tests). */
    const BootSession& get_session() const noexcept { return *session; }
    const juce::String& get_device_name() const noexcept { return device_name; }

private:
    void run_task(std::unique_ptr<BootloadTask> task);
    void finish(const Done& done, bool success);
    void start_send(std::vector<std::vector<juce::uint8>> messages, Done done);
    void start_download(Done done);
    void save_download(Done done);
    void warn(const juce::String& title, const juce::String& text);

    MIDIProcessor& midi;
    const int port;
    const juce::String device_name;
    const bool variant_b;
    int blocks_expected;
    size_t buffer_bytes;
    BootTiming timing;
    SaveChooser save_chooser;
    std::shared_ptr<BootSession> session;
    bool busy = false;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

} // namespace qvr_midi
