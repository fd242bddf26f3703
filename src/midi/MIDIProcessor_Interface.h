#pragma once

#include <juce_core/juce_core.h>

namespace qvr_midi
{
class Parameters;
}

namespace qvr_app
{

/** The MIDI engine as code outside it sees it. */
class MIDIProcessor_Interface
{
public:
    virtual ~MIDIProcessor_Interface() = default;

    /** Whether the instance's start-up has started the engine. */
    virtual bool is_started() const = 0;
    /** Unmapped controllers from other ports go on to the synthesizer. */
    virtual void set_forward_unmapped(bool on) = 0;
    /** Sends one complete SysEx message (F0 ... F7) on a port. */
    virtual bool send_sysex(int port, const juce::uint8* data, int length, int retry_ms, int retries) = 0;
    /** Marks that received or automated values changed parameters. */
    virtual void set_controller_applied(bool applied) = 0;
    /** Sends All Notes Off to the synthesizer. */
    virtual void all_notes_off(bool skip = false) = 0;
    /** The parameter table. */
    virtual qvr_midi::Parameters* get_parameters() const = 0;
    /** Starts the engine (the application's start_engine, once per instance). */
    virtual void start() = 0;
    /** Asks the synthesizer for its current patch. */
    virtual void fetch_current(bool skip) = 0;
    /** Sets the connected flag (the handshake result). */
    virtual void set_connected(bool connected) = 0;
    /** The value display settings of bound controls. */
    virtual bool get_show_val() const = 0;
    virtual bool get_show_vals() const = 0;
    virtual bool get_show_vals_above() const = 0;
};

} // namespace qvr_app
