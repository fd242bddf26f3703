#pragma once

#include <juce_core/juce_core.h>

namespace juce
{
class Component;
}

namespace qvr_midi
{
class Parameter;

/** The numbers, ranges and marks of one parameter record that the MIDI engine reads. Filled by
    the seam from the record's fields of the same names. */
struct ParamMidi
{
    int index = -1;              ///< `index`: running index in the table; -1 = unregistered
    int part = -1;               ///< `part`: -1 = none
    int port = 0;                ///< `aux_number`: the logical port the parameter is sent on
    int type = 1;                ///< `type` (19 = text; 15, 20, 21, 22, 24 two's complement)
    int cc = -1;                 ///< `cc`
    int second_number = -1;      ///< `second_number`: MSB x 128 + LSB
    int nrpn_msb = -1;           ///< `nrpn_msb`
    int nrpn_lsb = -1;           ///< `nrpn_lsb`
    int nrpn_data_msb = -1;      ///< `nrpn_data_msb`
    int bit_low = -1;            ///< `bit_low` (selects the key of a `second_number`)
    bool cc_pair = false;        ///< `cc_pair`: 8-bit CC pair
    bool nrpn_14bit = false;     ///< `nrpn_14bit`
    bool channel_free = false;   ///< `channel_free`: keys without a channel
    bool not_in_patch = false;   ///< `not_in_patch`
    int sysex_part = -1;         ///< `sysex_part`
    int sysex_offset = -1;       ///< `sysex_offset`
    int min = 0, max = 127;      ///< `min`, `max`
    int midi_min = -1;           ///< `midi_min`
    int midi_max = -1;           ///< `midi_max`
    int host_index = -1;         ///< `host_index`
    juce::String path;           ///< `path`
    juce::String remote_address; ///< `remote_address` (OSC)

    /** Whether the parameter travels as NRPN (an NRPN number wins over `cc`). */
    bool is_nrpn() const noexcept { return nrpn_msb != -1 && nrpn_lsb != -1; }
    /** Whether it travels as a CC. */
    bool is_cc() const noexcept { return cc != -1 && nrpn_msb == -1; }
    /** Whether the CC/NRPN output sends it at all. */
    bool has_controller() const noexcept { return is_cc() || is_nrpn(); }
};

/** Everything the MIDI engine asks of the parameter model, in one place.

    The engine never touches a parameter record directly: it holds `Parameter*` as opaque
    handles (in its controller tables and decoded controllers) and goes through this interface
    for the record's fields and operations. The parameter model implements it with the real
    `qvr_midi::Parameter` and `qvr_midi::Parameters`; tests implement it with fakes. */
class ParameterSeam
{
public:
    /** Cross-thread marks of a record. */
    enum class Mark
    {
        from_midi,        ///< `from_midi`: set by MIDI input, cleared by output
        performance_move, ///< `performance_move`
        host_written,     ///< `host_written`
        host_routed,      ///< `host_routed`
        host_routed_once  ///< `host_routed_once`
    };

    virtual ~ParameterSeam() = default;

    // The table
    /** Number of records (`Parameters` size). */
    virtual int get_num_parameters() const = 0;
    /** The record at a running index, or null (outside the table or an empty slot). */
    virtual Parameter* get_parameter(int index) const = 0;
    /** The record registered under a path, or null. */
    virtual Parameter* find_parameter(const juce::String& path) const = 0;

    // Fields
    /** The record's MIDI numbers, ranges and names. */
    virtual ParamMidi get_midi_info(const Parameter& p) const = 0;
    /** The current value (`value`). */
    virtual int get_value(const Parameter& p) const = 0;
    /** `get_midi_val(value)`: the number sent for a value. */
    virtual int get_midi_val(const Parameter& p, int value) const = 0;
    /** `get_midi_max()`: the largest number the record sends. */
    virtual int get_midi_max(const Parameter& p) const = 0;
    /** `midi_to_val(number, false)`: the value of a received number. */
    virtual int midi_to_val(const Parameter& p, int number) const = 0;
    /** The name of a value (`value_names`), empty when it has none. */
    virtual juce::String get_value_name(const Parameter& p, int value) const = 0;
    /** A mark of the record. */
    virtual bool get_mark(const Parameter& p, Mark mark) const = 0;
    /** `pending_pair_value`: the first half of an 8-bit CC pair, -1 when none. */
    virtual int get_pending_pair_value(const Parameter& p) const = 0;
    /** `control`: the bound control, or null. */
    virtual juce::Component* get_control(const Parameter& p) const = 0;

    // Operations
    /** `set_val(value, update_owner, notify)`; answers whether the value changed. */
    virtual bool set_val(Parameter& p, int value, bool update_owner, bool notify) = 0;
    /** `set_from_midi(number, update_owner, false)`. */
    virtual bool set_from_midi(Parameter& p, int number, bool update_owner) = 0;
    /** `set_awaiting_update(poke_processor, awaiting)`. */
    virtual void set_awaiting_update(Parameter& p, bool poke_processor, bool awaiting) = 0;
    /** Sets or clears a mark. */
    virtual void set_mark(Parameter& p, Mark mark, bool on) = 0;
    /** Sets `pending_pair_value`. */
    virtual void set_pending_pair_value(Parameter& p, int value) = 0;
    /** Sets `control`. */
    virtual void set_control(Parameter& p, juce::Component* control) = 0;
    /** Calls every `change_callbacks` entry with the value; false when one refused it. */
    virtual bool call_change_callbacks(Parameter& p, int value) = 0;
    /** After a received value changed a bound record: sets `notify_once` when the record has
        `notify_on_update`. */
    virtual void note_applied_from_midi(Parameter& p) = 0;

    // The host bridge
    /** `update_host(value)`: answers whether the host took the value. */
    virtual bool update_host(Parameter& p, int value) = 0;
    /** `update_host_with_echo(p, value, force, 0, true)`; message thread only. */
    virtual void update_host_with_echo(Parameter& p, int value, bool force) = 0;

    // Table-wide follow-ups
    /** `send_all(true)` of the table (a full-state send). */
    virtual void send_all() {}
    /** `send_all_to_host(0, -1)` of the table. */
    virtual void send_all_to_host() {}
    /** `show_reference_values()` of the table. */
    virtual void show_reference_values() {}
};

} // namespace qvr_midi
