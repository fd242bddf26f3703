#pragma once

#include "midi/ParameterSeam.h"

namespace qvr_midi
{
class MIDIProcessor;
class Parameters;

/** The MIDI engine's view of the real parameter table: every field and operation of the seam
    answered by `qvr_midi::Parameter` and `qvr_midi::Parameters`. The engine installs it when it
    adopts a table (MIDIProcessor::set_parameters); the engine's own tests install a fake. */
class TableParameterSeam : public ParameterSeam
{
public:
    TableParameterSeam(Parameters& table, MIDIProcessor& engine);

    int get_num_parameters() const override;
    Parameter* get_parameter(int index) const override;
    Parameter* find_parameter(const juce::String& path) const override;

    ParamMidi get_midi_info(const Parameter& p) const override;
    int get_value(const Parameter& p) const override;
    int get_midi_val(const Parameter& p, int value) const override;
    int get_midi_max(const Parameter& p) const override;
    int midi_to_val(const Parameter& p, int number) const override;
    juce::String get_value_name(const Parameter& p, int value) const override;
    bool get_mark(const Parameter& p, Mark mark) const override;
    int get_pending_pair_value(const Parameter& p) const override;
    juce::Component* get_control(const Parameter& p) const override;

    bool set_val(Parameter& p, int value, bool update_owner, bool notify) override;
    bool set_from_midi(Parameter& p, int number, bool update_owner) override;
    void set_awaiting_update(Parameter& p, bool poke_processor, bool awaiting) override;
    void set_mark(Parameter& p, Mark mark, bool on) override;
    void set_pending_pair_value(Parameter& p, int value) override;
    void set_control(Parameter& p, juce::Component* control) override;
    bool call_change_callbacks(Parameter& p, int value) override;
    void note_applied_from_midi(Parameter& p) override;

    /** An edit of a host-routed parameter: written to the host inside a change gesture. */
    bool update_host(Parameter& p, int value) override;
    /** A value received from the synthesizer: written to the host without a gesture (the
        table's apply_synth_value). Message thread. */
    void update_host_with_echo(Parameter& p, int value, bool force) override;

    /** Sends every parameter with a CC, NRPN or second MIDI number through the engine. */
    void send_all() override;
    /** Writes every host-mapped value to the host. */
    void send_all_to_host() override;
    void show_reference_values() override;

private:
    Parameters& table;
    MIDIProcessor& engine;
};

} // namespace qvr_midi
