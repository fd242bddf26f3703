#pragma once

#include <juce_core/juce_core.h>

namespace qvr_app
{
class AppState;
class AudioApp_Interface;
} // namespace qvr_app

namespace qvr_midi
{
class Parameter;
class RemoteLink_Interface;

/** What the parameter model needs of the MIDI engine. The MIDI processor implements it and hands
    itself to the table when it adopts it (Parameters::set_engine); tests use a fake. Every
    operation has a neutral default so that an engine implements only what it has. Unless stated,
    the operations may be called on any thread. */
class ParameterEngine
{
public:
    virtual ~ParameterEngine() = default;

    /** The application object (settings, application state, is_external); may be null. */
    virtual qvr_app::AudioApp_Interface* get_app() const { return nullptr; }

    /** The application state (settings such as "param_show_dirty"); by default the
        application's. May be null. */
    virtual qvr_app::AppState* get_app_state() const;

    /** The SysEx format (1 patch, 2 multi) and format part being edited: bulk visits and the
        table's XML take only parameters whose sysex_kind and sysex_part equal them. */
    virtual int get_current_device() const { return -1; }
    virtual int get_current_part() const { return -1; }

    /** The engine sends 8-bit CC pairs also for parameters that have an NRPN number. */
    virtual bool is_nrpn_pair_mode() const { return false; }

    /** The setting "midi_sets_dirty": values received from the synthesizer raise the dirty state. */
    virtual bool midi_sets_dirty() const { return true; }

    /** The SysEx processor's 8-bit flag (add_to copies it into each record). */
    virtual bool is_sysex_eight_bit() const { return false; }

    /** Maps a received SysEx number that is outside the parameter's range (a device hook);
        answers the number unchanged by default. */
    virtual int map_received_sysex_value(Parameter& parameter, int number) { return number; }

    /** Marks that a controller value was applied (set_awaiting_update with poke). */
    virtual void set_controller_applied(bool applied) {}

    /** Stores a value (in value units) for the parameter at running index `index` and sends its
        transmitted number on a logical port and MIDI channel (1 to 16; -1 the port's own).
        Answers whether it was sent. Message thread. */
    virtual bool set_param_and_send(int index, int value, int port, int channel) { return false; }

    /** The channel entry (0 to 15, -1 none) of a part on a logical port. */
    virtual int get_part_channel(int port, int part) const { return -1; }

    /** The pause between two messages of a bulk send, in ms. */
    virtual int get_inter_message_delay() const { return 0; }

    /** The shared event that short bulk pauses wait on; null when there is none. */
    virtual juce::WaitableEvent* get_send_event() { return nullptr; }

    /** The display mode ("dc_mode") that chooses the controls' reference markers. */
    virtual int get_display_mode() const { return 0; }

    /** The remote mode ("remote_mode"): with 2, remote-only parameters are written to the host too. */
    virtual int get_remote_mode() const { return 1; }

    /** Whether the host's transport was playing at its last audio block: its automation then
        plays or records, so the plug-in tells it nothing it did not ask for. */
    virtual bool is_host_playing() const { return false; }

    /** Adds a text line to the MIDI monitor. */
    virtual void log_text(const juce::String& text) {}

    /** Whether a SysEx processor exists. */
    virtual bool has_sysex_processor() const { return false; }

    /** Whether the engine has been started. */
    virtual bool is_started() const { return false; }

    /** Decodes a SysEx image into the live parameters (selector -1: all parameters); answers the
        number of parameters updated. A null buffer means the format's own image. */
    virtual int decode_parameters(const juce::uint8* buffer, int selector, int option_a, int option_b,
                                  int option_c)
    {
        return 0;
    }

    /** Encodes the live parameters into a SysEx image (selector -1: all); answers the number of
        values written. A null buffer means the format's own image. */
    virtual int encode_parameters(juce::uint8* buffer, int selector, int option_a, int option_b) { return 0; }

    /** Sends the current patch image of the current device to the synthesizer. */
    virtual void send_current_patch() {}

    /** The link to the remote-control application, or null while there is none. */
    virtual RemoteLink_Interface* get_remote_link() const { return nullptr; }

    /** The table was (re)built: the engine takes its format registry and parameter map again.
        Message thread. */
    virtual void table_built() {}

    //----------------------------------------------------------------------------------------------
    // What the host bridge and the editing operations ask of the engine

    /** Sends the parameter's current value to the synthesizer (send_param); with `force` also a
        value the synthesizer already has. Answers whether it went out. Not on the audio thread. */
    virtual bool send_parameter(Parameter& parameter, bool force) { return false; }

    /** The last value sent to or received from the synthesizer on the parameter's controller (its
        port, the channel of its part, its CC or NRPN numbers); -1 when none. */
    virtual int get_last_sent_value(const Parameter& parameter) const { return -1; }

    /** Forgets that value, so that the next send of the parameter is not suppressed. */
    virtual void forget_sent_value(Parameter& parameter) {}

    /** Marks that the host changed parameter values (the external-change flag). */
    virtual void set_external_change() {}
};

} // namespace qvr_midi
