// The two-way link between a MIDI processor and its parameter table.
#include "midi/EngineLink.h"

#include "midi/MIDIProcessor.h"
#include "midi/TableParameterSeam.h"
#include "params/Parameters.h"

namespace qvr_midi
{

// The engine is handed the seam itself by unique_ptr, while the table gets only a plain pointer to
// this link, which the destructor has to clear again.
EngineLink::EngineLink(MIDIProcessor& mp, Parameters& t) : engine(mp), table(t)
{
    table.set_engine(this);
    engine.set_parameter_seam(std::make_unique<TableParameterSeam>(table, engine));
}

EngineLink::~EngineLink()
{
    // Another link may have registered with the table since; clearing only our own pointer leaves
    // that one connected.
    if (table.get_engine() == this)
        table.set_engine(nullptr);
}

qvr_app::AudioApp_Interface* EngineLink::get_app() const
{
    return engine.get_app();
}

int EngineLink::get_current_device() const
{
    const int kind = engine.current_kind.load();
    // A stored -1 is answered as 1 here, whereas get_current_part turns it into 0, so callers of
    // either never see -1.
    return kind == -1 ? 1 : kind;
}

int EngineLink::get_current_part() const
{
    const int part = engine.current_part.load();
    return part == -1 ? 0 : part;
}

bool EngineLink::is_nrpn_pair_mode() const
{
    return engine.nrpn_pair_mode.load();
}

bool EngineLink::midi_sets_dirty() const
{
    return engine.midi_sets_dirty.load();
}

void EngineLink::set_controller_applied(bool applied)
{
    engine.set_controller_applied(applied);
}

bool EngineLink::set_param_and_send(int index, int value, int port, int channel)
{
    return engine.set_param_and_send(port, channel, index, value, true, true);
}

int EngineLink::get_part_channel(int port, int part) const
{
    auto* p = engine.get_port(port);
    const int entry = p != nullptr ? p->get_part_entry(part) : -1;
    // A missing port and any negative entry both come out as -1, leaving callers one value to test
    // for.
    return entry >= 0 ? entry : -1;
}

int EngineLink::get_inter_message_delay() const
{
    return engine.inter_message_delay.load();
}

int EngineLink::get_display_mode() const
{
    return engine.dc_mode.load();
}

void EngineLink::log_text(const juce::String& text)
{
    engine.log_text(text);
}

bool EngineLink::has_sysex_processor() const
{
    return engine.get_sysex_processor() != nullptr;
}

bool EngineLink::is_started() const
{
    return engine.is_started();
}

int EngineLink::get_remote_mode() const
{
    return engine.remote_mode.load();
}

bool EngineLink::send_parameter(Parameter& parameter, bool force)
{
    return engine.send_param(&parameter, false, false, force);
}

// The parameter's aux_number picks the port and its part the channel; a part whose channel is -1
// falls back to the channel of the port.
int EngineLink::channel_of(const Parameter& parameter) const
{
    auto* port = engine.get_port(parameter.aux_number);
    if (port == nullptr)
        return -1;
    const int channel = port->get_part_channel(parameter.part);
    return channel != -1 ? channel : port->channel.load();
}

int EngineLink::get_last_sent_value(const Parameter& parameter) const
{
    const int channel = channel_of(parameter);
    // channel_of passes the port's own channel on without a range check, so this stops -1 and
    // anything else outside 1 to 16 before the lookup.
    if (channel < 1 || channel > 16)
        return -1;
    // The NRPN wins when a parameter also has a CC. The CC lookup below passes -1 for both MSBs,
    // and a parameter with neither address answers -1.
    if (parameter.has_nrpn())
        return engine.get_sent_value(parameter.aux_number, channel, parameter.nrpn_lsb, parameter.nrpn_msb,
                                     parameter.nrpn_data_msb);
    if (parameter.cc != -1)
        return engine.get_sent_value(parameter.aux_number, channel, parameter.cc, -1, -1);
    return -1;
}

void EngineLink::forget_sent_value(Parameter& parameter)
{
    engine.reset_sent_value(&parameter);
}

} // namespace qvr_midi
