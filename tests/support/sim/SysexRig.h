#pragma once

#include "midi/sysex/Sysex_Processor.h"
#include "platform/midi/MidiDevices.h"

#include <mutex>

namespace tq_sim
{

/** What a test needs of the MIDI engine around a SysEx processor: it opens a device pair by name
    through the installed MIDI device service, sends the processor's SysEx on its output, hands
    every received SysEx message (without F0 and F7) to the processor's scan on the delivering
    thread, and records the monitor lines and labels. */
class Sysex_Rig : public qvr_midi::Sysex_Link, private qvr_platform::MidiInputReceiver
{
public:
    /** One line of the monitor. */
    struct Line
    {
        bool incoming = false;
        bool is_sysex = false;
        bool forced = false;
        juce::String text;
        std::vector<juce::uint8> bytes;
    };

    Sysex_Rig(qvr_platform::MidiDeviceService& service, const juce::String& device_name,
              qvr_midi::Sysex_Processor& processor);
    ~Sysex_Rig() override;

    Sysex_Rig(const Sysex_Rig&) = delete;
    Sysex_Rig& operator=(const Sysex_Rig&) = delete;

    /** Whether both directions of the device are open. */
    bool is_open() const { return input != nullptr && output != nullptr; }

    /** A copy of the monitor lines so far. */
    std::vector<Line> lines() const;
    /** Whether a text line contains `text`. */
    bool has_text(const juce::String& text) const;
    /** Every received SysEx's (processed, complete) as the scan answered it. */
    std::vector<std::pair<bool, bool>> scans() const;

    /** The kind and part the processor is told are being edited. */
    void set_current(int kind, int part)
    {
        current_kind_value = kind;
        current_part_value = part;
    }

    // Sysex_Link
    bool send_sysex(int port, const juce::uint8* bytes, int length, int resend_interval, int extra) override;
    void monitor_text(const juce::String& text, bool force) override;
    void monitor_sysex(bool incoming, const juce::uint8* bytes, int length, const juce::String& label,
                       int lines) override;
    int current_kind() const override { return current_kind_value; }
    int current_part() const override { return current_part_value; }

private:
    void midi_received(qvr_platform::MidiInputDevice& source, const juce::MidiMessage& message) override;

    qvr_midi::Sysex_Processor& processor;
    std::unique_ptr<qvr_platform::MidiInputDevice> input;
    std::unique_ptr<qvr_platform::MidiOutputDevice> output;
    std::recursive_mutex input_mutex;
    mutable std::mutex line_mutex;
    std::vector<Line> monitor;
    std::vector<std::pair<bool, bool>> scan_results;
    std::atomic<int> current_kind_value{1}, current_part_value{0};
};

} // namespace tq_sim
