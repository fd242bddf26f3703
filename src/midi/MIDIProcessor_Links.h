#pragma once

#include "midi/sysex/SysexLink.h"
#include "params/ParameterEngine.h"

namespace qvr_midi
{

/** The two faces the MIDI processor shows to the parameter model (ParameterEngine) and to the
    SysEx engine (Sysex_Link), for the operations whose names the processor already uses for
    members of its own: the "midi_sets_dirty" setting, the monitor's log_text with its options,
    the nine-argument set_param_and_send and the current kind and part fields. Each of these
    forwards to a hook that the processor implements; every other operation of the two
    interfaces the processor overrides directly. */
class MIDIProcessor_Links : public ParameterEngine, public Sysex_Link
{
public:
    ~MIDIProcessor_Links() override = default;

    // ParameterEngine. The processor's own log_text (with options) and nine-argument
    // set_param_and_send hide these forms on purpose: the parameter model reaches them here.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#endif
    bool midi_sets_dirty() const final { return link_midi_sets_dirty(); }
    void log_text(const juce::String& text) final { link_log_text(text); }
    bool set_param_and_send(int index, int value, int port, int channel) final
    {
        return link_set_param_and_send(index, value, port, channel);
    }
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

    // Sysex_Link
    int current_kind() const final { return link_current_kind(); }
    int current_part() const final { return link_current_part(); }

protected:
    /** The setting "midi_sets_dirty". */
    virtual bool link_midi_sets_dirty() const = 0;
    /** A monitor text line, not forced. */
    virtual void link_log_text(const juce::String& text) = 0;
    /** Stores and sends a value of the parameter at a running index on a port and channel. */
    virtual bool link_set_param_and_send(int index, int value, int port, int channel) = 0;
    /** The SysEx format kind (1 patch when none is set) and part (0 when none is set) being edited. */
    virtual int link_current_kind() const = 0;
    virtual int link_current_part() const = 0;
};

} // namespace qvr_midi
