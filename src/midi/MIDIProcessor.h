#pragma once

#include "midi/MonitorEntry.h"
#include "midi/SynthControllerRing.h"
#include "shell/Interfaces.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <mutex>

namespace qvr_midi
{
class Parameters;

/** The MIDI engine of one instance.

    This is the part of the engine the plug-in shell drives: its flags, the ring of controllers
    the synthesizer sent (for the host echo test) and the entry points of block handling. Ports,
    sending, receiving and SysEx grow on top of it. */
class MIDIProcessor : public juce::MidiInputCallback
{
public:
    MIDIProcessor(qvr_app::AudioApp_Interface* app, qvr_app::Sequencer_Interface* sequencer,
                  Parameters* parameters);
    ~MIDIProcessor() override;

    MIDIProcessor(const MIDIProcessor&) = delete;
    MIDIProcessor& operator=(const MIDIProcessor&) = delete;

    /** Receives a message from an input device, or from the host (source null). */
    void handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message) override;

    /** Sends a message unchanged on a port's output. */
    virtual bool send_midi(int port, const juce::MidiMessage& message, bool check_repeat, bool quiet,
                           const juce::String& text);

    /** Forwards a received message unchanged to a port's output. */
    virtual bool forward(int port, const juce::MidiMessage& message);

    /** Sends a note on or off on a port. */
    virtual bool send_note_on_port(int port, const juce::MidiMessage& note);

    /** A program change from the host (channel 1 to 16). */
    virtual bool on_pc(int channel, int program, bool skip_echo, bool echo);

    /** Sends All Notes Off on every channel of the synthesizer's port. */
    virtual void all_notes_off(bool skip = false);

    /** Whether a logical port has both its input and its output device open. */
    virtual bool port_fully_open(int port) const { return false; }

    /** Whether the MIDI monitor records entries. */
    bool monitor_enabled();

    /** Appends an entry to the monitor queue (dropped while paused unless forced). */
    void queue_monitor_entry(const MonitorEntry& entry, bool force);

    /** A text line for the monitor (and the log file when asked). */
    void log_text(const juce::String& text, bool force = false, bool to_log_file = false);

    /** A message line for the monitor. */
    void log_midi(bool incoming, const std::vector<juce::uint8>& bytes, const juce::String& controller_text,
                  const juce::String& text, bool force = false);

    /** A copy of the monitor queue's entries (tests and the monitor page). */
    std::vector<MonitorEntry> get_monitor_entries() const;

    /** The application that owns this engine. */
    qvr_app::AudioApp_Interface* get_app() const noexcept { return app; }

    /** The parameter table. */
    Parameters* get_parameters() const noexcept { return parameters; }

    /** Host MIDI passes through to the synthesizer ("midi_thru"). */
    std::atomic<bool> midi_thru{true};
    /** Outgoing MIDI goes to the host, and host controllers enter the receiving side. */
    std::atomic<bool> use_host_midi{false};
    /** The last CC 0 and CC 32 values the host sent; read by the next host program change. */
    std::atomic<int> host_bank_msb{0};
    std::atomic<int> host_bank{0};

    /** Controllers the synthesizer sent recently (host echo suppression). */
    SynthControllerRing recent_synth_controllers;

protected:
    qvr_app::AudioApp_Interface* app;
    qvr_app::Sequencer_Interface* sequencer;
    Parameters* parameters;

private:
    mutable std::recursive_mutex monitor_mutex;
    std::vector<MonitorEntry> monitor_entries;
    int monitor_setting = -1;
};

} // namespace qvr_midi
