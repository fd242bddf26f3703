/*
 * Passes the engine's parameter requests on to the real table and its parameters. Reads and edits
 * of one parameter go straight to that Parameter, while look-ups, host updates and bulk sends go
 * through the table. Little is decided here: the adapter fixes some arguments the engine does not
 * choose, picks the text for a value, maps marks to fields and combines the answers of the change
 * callbacks. It keeps no parameter state of its own.
 */
#include "midi/TableParameterSeam.h"

#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"

namespace qvr_midi
{

// Both are held by reference, so the table and the engine must outlive this seam.
TableParameterSeam::TableParameterSeam(Parameters& t, MIDIProcessor& e) : table(t), engine(e) {}

int TableParameterSeam::get_num_parameters() const
{
    return table.size();
}

Parameter* TableParameterSeam::get_parameter(int index) const
{
    return table.get_parameter(index);
}

Parameter* TableParameterSeam::find_parameter(const juce::String& path) const
{
    return table.find(path);
}

ParamMidi TableParameterSeam::get_midi_info(const Parameter& p) const
{
    // The record is filled anew on each call. A field added to ParamMidi has to be copied here as
    // well, or the engine sees only its initial content.
    ParamMidi info;
    info.index = p.index;
    info.part = p.part;
    info.port = p.aux_number;
    info.type = p.type;
    info.cc = p.cc;
    info.second_number = p.second_number;
    info.nrpn_msb = p.nrpn_msb;
    info.nrpn_lsb = p.nrpn_lsb;
    info.nrpn_data_msb = p.nrpn_data_msb;
    info.bit_low = p.bit_low;
    info.cc_pair = p.cc_pair;
    info.nrpn_14bit = p.nrpn_14bit;
    info.channel_free = p.channel_free;
    info.not_in_patch = p.not_in_patch;
    info.sysex_part = p.sysex_part;
    info.sysex_offset = p.sysex_offset;
    info.min = p.min;
    info.max = p.max;
    info.midi_min = p.midi_min;
    info.midi_max = p.midi_max;
    info.host_index = p.host_index;
    info.path = p.path;
    info.remote_address = p.remote_address;
    return info;
}

int TableParameterSeam::get_value(const Parameter& p) const
{
    return p.get_value();
}

// The value comes from the caller and is not read from the parameter, so a number can be worked
// out for a value the parameter does not hold.
int TableParameterSeam::get_midi_val(const Parameter& p, int value) const
{
    return p.get_midi_val(value);
}

int TableParameterSeam::get_midi_max(const Parameter& p) const
{
    return p.get_midi_max();
}

int TableParameterSeam::midi_to_val(const Parameter& p, int number) const
{
    return p.midi_to_val(number, false);
}

juce::String TableParameterSeam::get_value_name(const Parameter& p, int value) const
{
    // With three value_names, values 0 to 2 take their text there; 3 or -1 falls through to
    // value_list.
    if (value >= 0 && value < p.extras().value_names.size())
        return p.extras().value_names[value];
    return p.extras().value_list.get_display_name(value);
}

bool TableParameterSeam::get_mark(const Parameter& p, Mark mark) const
{
    switch (mark)
    {
    case Mark::from_midi:
        return p.from_midi.load();
    case Mark::performance_move:
        return p.performance_move.load();
    case Mark::host_written:
        return p.host_written.load();
    case Mark::host_routed:
        return p.host_routed;
    case Mark::host_routed_once:
        return p.host_routed_once;
    }
    // Reached only by a Mark without a case above; it reads as not set.
    return false;
}

int TableParameterSeam::get_pending_pair_value(const Parameter& p) const
{
    return p.pending_pair_value.load();
}

juce::Component* TableParameterSeam::get_control(const Parameter& p) const
{
    return p.get_control();
}

bool TableParameterSeam::set_val(Parameter& p, int value, bool update_owner, bool notify)
{
    return p.set_val(value, update_owner, notify);
}

bool TableParameterSeam::set_from_midi(Parameter& p, int number, bool update_owner)
{
    return p.set_from_midi(number, update_owner, false);
}

void TableParameterSeam::set_awaiting_update(Parameter& p, bool poke_processor, bool awaiting)
{
    p.set_awaiting_update(poke_processor, awaiting);
}

void TableParameterSeam::set_mark(Parameter& p, Mark mark, bool on)
{
    // The cases must stay in step with get_mark: a Mark missing here would leave the parameter
    // unchanged without any sign of it.
    switch (mark)
    {
    case Mark::from_midi:
        p.from_midi = on;
        break;
    case Mark::performance_move:
        p.performance_move = on;
        break;
    case Mark::host_written:
        p.host_written = on;
        break;
    case Mark::host_routed:
        p.host_routed = on;
        break;
    case Mark::host_routed_once:
        p.host_routed_once = on;
        break;
    }
}

void TableParameterSeam::set_pending_pair_value(Parameter& p, int value)
{
    p.pending_pair_value = value;
}

void TableParameterSeam::set_control(Parameter& p, juce::Component* control)
{
    p.set_control(control);
}

bool TableParameterSeam::call_change_callbacks(Parameter& p, int value)
{
    bool accepted = true;
    // A refusal does not end the loop: if the first of three callbacks answers false, the other
    // two still run and the result is false. Empty callbacks are skipped, and without any callback
    // the value counts as accepted.
    for (auto& callback : p.change_callbacks)
        if (callback && !callback(value))
            accepted = false;
    return accepted;
}

void TableParameterSeam::note_applied_from_midi(Parameter& p)
{
    // Without notify_on_update, notify_once is left as it was, not cleared.
    if (p.notify_on_update)
        p.notify_once = true;
}

bool TableParameterSeam::update_host(Parameter& p, int value)
{
    return table.update_host(&p, value, false, 0, true);
}

void TableParameterSeam::update_host_with_echo(Parameter& p, int value, bool force)
{
    table.apply_synth_value(p, value, force);
}

void TableParameterSeam::send_all()
{
    table.send_all(); // the table's engine is this seam's engine
}

void TableParameterSeam::show_reference_values()
{
    table.show_reference_values();
}

void TableParameterSeam::send_all_to_host()
{
    table.send_all_to_host(false, -1);
}

} // namespace qvr_midi
