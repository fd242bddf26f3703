// Sending: parameters as CC, 8-bit pairs and NRPN, notes, program and bank changes, SysEx, with
// the handshake and port gates and the last-value (repeat) tables.
#include "midi/MIDIProcessor.h"

#include "platform/Clock.h"

#include "midi/PresetSeam.h"
#include "core/ProcessWide.h"

namespace qvr_midi
{
namespace
{
// Turns parameter values, notes, program changes and SysEx into MIDI messages and hands them to
// the host or to a port's output device. Parameters enter through set_param_and_send, send_param
// or output_param_cc; output_cc then picks a single controller, a controller pair or NRPN, while
// SysEx parameters go to auto_send. Messages pass the port gates before delivery. Per-port tables
// of last sent values let repeated parameter values be dropped; a value is entered once its
// messages went out or an interceptor took it, and a program change clears the table because the
// receiver's sound has changed.
constexpr bool valid_channel(int channel) noexcept
{
    return channel >= 1 && channel <= 16;
}
} // namespace

// --- Gates and delivery ----------------------------------------------------------------------

bool MIDIProcessor::gates_pass(int port, bool need_connection) const
{
    // The port must exist even when the host takes the MIDI, since callers dereference it after
    // this check. In host mode the connection and the device state do not matter.
    auto* p = get_port(port);
    if (p == nullptr)
        return false;
    if (use_host_midi)
        return true;
    if (need_connection && !connected)
        return false;
    return p->output_entry_open() && p->holds_output();
}

// In host mode the port and never_wait play no part, and true means the message was handed over.
// For a device the result is that of its own send.
bool MIDIProcessor::deliver(MIDIPort& port, const juce::MidiMessage& message, bool never_wait)
{
    if (use_host_midi)
    {
        if (app == nullptr)
            return false;
        app->send_midi_to_host(message);
        return true;
    }
    auto output = port.get_output(); // keeps the device alive while it sends
    if (output == nullptr)
        return false;
    return never_wait ? output->send_without_waiting(message) : output->send(message);
}

// --- Raw messages -----------------------------------------------------------------------------

bool MIDIProcessor::send_midi(int port, const juce::MidiMessage& message, bool check_repeat, bool quiet,
                              const juce::String& text)
{
    // One-byte messages are refused because the second byte is read below. Passing the gates also
    // proves that the port exists, which the dereference below relies on.
    if (message.getRawDataSize() < 2 || !gates_pass(port, true))
        return false;
    const auto* raw = message.getRawData();
    const int kind = raw[0] & 0xF0;
    const int channel = (raw[0] & 0x0F) + 1;
    auto& p = *get_port(port);

    switch (kind)
    {
    case 0xB0:
        if (message.getRawDataSize() < 3)
            return false;
        // A dropped repeat returns false, so to the caller it looks the same as a message that
        // could not be sent.
        if (check_repeat && get_sent_value(port, channel, raw[1], -1, -1) == raw[2])
            return false;
        // Host delivery leaves before the logging, here and in the other cases, so these monitor
        // lines appear for device output alone.
        if (use_host_midi)
            return deliver(p, message);
        // Callers that split one value over several controllers pass quiet and log a single
        // combined line themselves. Controller 123, all notes off, is left out when sent without
        // the repeat check, which keeps the sixteen messages of all_notes_off out of the monitor.
        if (!quiet && (check_repeat || raw[1] != 123) && monitor_enabled())
            log_midi(false, bytes_of(message), describe_message(message), text + " " + juce::String(raw[2]));
        break;
    case 0xC0:
        if (use_host_midi)
            return deliver(p, message);
        if (monitor_enabled())
            log_midi(false, bytes_of(message),
                     "Prog Change " + juce::String(channel) + " " + juce::String(raw[1]), {});
        break;
    case 0xE0:
        if (use_host_midi)
            return deliver(p, message);
        // Pitch bend carries its low seven bits first: data bytes 0 and 64 give 64 << 7 | 0 =
        // 8192, the centre position.
        if (monitor_enabled() && message.getRawDataSize() >= 3)
            log_midi(false, bytes_of(message), {},
                     text + "Pitch bend " + juce::String(channel) + " " + juce::String(raw[2] << 7 | raw[1]));
        break;
    case 0xA0:
        if (use_host_midi)
            return deliver(p, message);
        if (monitor_enabled() && message.getRawDataSize() >= 3)
            log_midi(false, bytes_of(message), {},
                     text + "PAT " + juce::String(channel) + " " + juce::String(raw[2]));
        break;
    case 0xD0:
        if (use_host_midi)
            return deliver(p, message);
        if (monitor_enabled())
            log_midi(false, bytes_of(message), {},
                     text + "PAT " + juce::String(channel) + " " + juce::String(raw[1]));
        break;
    default:
        return false; // notes go through send_note, SysEx through send_sysex
    }
    return deliver(p, message);
}

// Passes the message on unchanged: no repeat check, no monitor line, and the last-value tables do
// not learn of it.
bool MIDIProcessor::forward(int port, const juce::MidiMessage& message)
{
    if (!gates_pass(port, true))
        return false;
    return deliver(*get_port(port), message);
}

bool MIDIProcessor::send_note(MIDIPort* port, const juce::MidiMessage& note, bool never_wait)
{
    if (port == nullptr || !gates_pass(port->get_index(), true))
        return false;
    if (!note.isNoteOnOrOff())
        return false;
    const int ch_setting = midi_ch.load();
    int channel = note.getChannel();
    // With -1 or 255 the note keeps its own channel. With another setting a valid port channel
    // takes precedence over the one in the note.
    if (ch_setting != -1 && ch_setting != 255)
        channel = valid_channel(port->channel.load()) ? port->channel.load() : ch_setting + 1;
    if (!valid_channel(channel))
        return false;
    const int number = note.getNoteNumber() & 0x7F;
    const auto velocity = (juce::uint8)juce::jlimit(0, 127, (int)note.getVelocity());
    // JUCE's isNoteOn is false for velocity 0, so a note-on with velocity 0 leaves here as a real
    // note-off.
    const auto out = note.isNoteOn() ? juce::MidiMessage::noteOn(channel, number, velocity)
                                     : juce::MidiMessage::noteOff(channel, number, velocity);
    return deliver(*port, out, never_wait);
}

bool MIDIProcessor::send_note_on_port(int port, const juce::MidiMessage& note, bool never_wait)
{
    return send_note(get_port(port), note, never_wait);
}

// Takes a complete message including F0 and F7 and checks its bytes before looking at the port, so
// a malformed one is refused even when nothing is connected. A positive retry_ms also keeps a copy
// and starts the resend timer; retries has no effect.
bool MIDIProcessor::send_sysex(int port, const juce::uint8* data, int length, int retry_ms, int retries)
{
    juce::ignoreUnused(retries);
    if (data == nullptr || length < 2 || data[0] != 0xF0 || data[length - 1] != 0xF7)
        return false;
    for (int i = 1; i < length - 1; ++i)
        if (data[i] >= 0x80)
        {
            // A status byte inside SysEx would end or corrupt the message on the wire.
            log_text("Sysex not sent: byte " + juce::String(i) + " is " +
                         juce::String::toHexString((int)data[i]),
                     true);
            return false;
        }
    // SysEx may go out before the connection is established, unlike the other messages here; the
    // output must still be open and held by the port.
    if (!gates_pass(port, false))
        return false;
    const juce::MidiMessage message(data, length);
    if (retry_ms > 0)
    {
        {
            // Message and count change under one lock, so a thread holding the same lock cannot
            // pair the new message with the old count. Both are set before the timer starts.
            std::lock_guard<std::mutex> lock(resend_mutex);
            kept_sysex = message;
            resend_count = 0;
        }
        startTimer(resend_timer, retry_ms);
    }
    return deliver(*get_port(port), message);
}

// Sends once without a resend timer. The vector must already hold F0 and F7; an empty one is
// refused by the length check.
bool MIDIProcessor::send_sysex_data(int port, const std::vector<juce::uint8>& data)
{
    return send_sysex(port, data.data(), (int)data.size(), 0, 0);
}

void MIDIProcessor::all_notes_off(bool skip)
{
    if (skip)
        return;
    const int setting = midi_ch.load();
    // These settings name no single channel, so all sixteen are silenced. Other values address one
    // channel, capped at 16. The messages go to port 0.
    if (setting <= 0 || setting == 255)
    {
        for (int channel = 1; channel <= 16; ++channel)
            send_midi(0, juce::MidiMessage::controllerEvent(channel, 123, 0), false, false, {});
        return;
    }
    send_midi(0, juce::MidiMessage::controllerEvent(juce::jmin(16, setting), 123, 0), false, false, {});
}

// --- Program and bank changes ----------------------------------------------------------------

void MIDIProcessor::send_bank_and_program(int port, int channel, int bank, int program)
{
    channel = juce::jlimit(1, 16, channel);
    // The bank has to precede the program, because a receiver applies a bank select at the next
    // program change. Masking keeps both in seven bits: bank 130 is sent as 2.
    send_midi(port, juce::MidiMessage::controllerEvent(channel, 32, bank & 0x7F), false, false, {});
    send_midi(port, juce::MidiMessage::programChange(channel, program & 0x7F), false, false, {});
}

// Selects a program on port 0, then may schedule a send of the whole state. The result tells that
// channel and gates were accepted, not that both messages arrived.
bool MIDIProcessor::send_program_change(int bank, int program, int channel, bool no_state_send)
{
    if (channel == -1)
    {
        // Without a given channel, the channel of part 0 is tried first and the general setting
        // second. Whatever comes out must still be 1 to 16.
        channel = channel_of_part(0, 0);
        if (channel == -1)
            channel = midi_ch.load();
    }
    if (!valid_channel(channel) || !gates_pass(0, true))
        return false;
    send_bank_and_program(0, channel, bank, program);
    // The remembered values belong to the previous program. If they stayed, a parameter set to the
    // same number again would be dropped as a repeat although the receiver now holds something
    // else.
    reset_sent_values(0);
    // Host mode passes the gates without a held output, so that is tested separately here. The
    // state itself is sent later, from the asynchronous update.
    if (get_port(0)->holds_output() && send_state_on_pc && !no_state_send)
    {
        send_all_pending = true;
        triggerAsyncUpdate();
    }
    return true;
}

// Returns true when the program change selects a preset in this program, in which case it is not
// passed on. Otherwise it may be echoed to the synthesizer, and the result is false either way.
bool MIDIProcessor::on_pc(int channel, int program, bool skip_echo, bool echo)
{
    const int bank_lsb = host_bank.load();
    const int bank_msb = host_bank_msb.load();
    if (bank_lsb == 0)
    {
        int kind = -1, index = program;
        const auto* seam = preset_seam();
        auto* store = seam != nullptr ? get_presets() : nullptr;
        // Kept at 1 or more because the capacity is divided by it below.
        const int banks = store != nullptr ? juce::jmax(1, seam->num_banks(store)) : 1;
        if (store != nullptr && bank_msb >= 16 && bank_msb < 16 + banks)
        {
            kind = 0;
            // Bank select MSB 16 is the first bank of the store. With a capacity of 512 in 4
            // banks, MSB 18 and program 5 give 5 + 128 * 2 = 261, and MSB 20 is already out of
            // range.
            index = program + seam->capacity(store) / banks * (bank_msb - 16);
        }
        else if (bank_msb == 32)
            kind = 1;
        else if (bank_msb == 33)
            kind = 2;
        if (kind != -1)
        {
            // Kind, channel and index are packed into one number so they are handed over together.
            // Kind 1, channel 2, index 5 become 0x01020005; a channel of -1 is stored as 0.
            pending_selection = kind << 24 | juce::jlimit(0, 255, channel) << 16 | (index & 0xFFFF);
            triggerAsyncUpdate();
            return true;
        }
    }
    // The host's bank select LSB (CC 32) is the bank the synthesizer gets.
    if (echo && !skip_echo && !pc_just_received(channel, program))
        send_program_change(bank_lsb, program, channel, false);
    return false;
}

// Keeps a program change from being echoed when the same channel and program were recorded within
// the last 500 ms. The two are compared as one number: channel 3, program 10 is 3 << 8 | 10 = 778.
bool MIDIProcessor::pc_just_received(int channel, int program) const
{
    return (channel << 8 | program) == last_program_change.load() &&
           qvr_platform::within_ms(qvr_platform::millis(), last_program_change_time.load(), 500);
}

// --- Parameters ---------------------------------------------------------------------------------

bool MIDIProcessor::output_cc(int port, int channel, int index, int value, bool force, bool update)
{
    auto* p = get_port(port);
    // Channel -1 stands for the port's own channel.
    if (channel == -1 && p != nullptr)
        channel = p->channel.load();
    if (!valid_channel(channel) || p == nullptr)
        return false;
    // This gate does not ask whether the port holds its output. send_midi does so later, which
    // means an interceptor can still take the value when it does not.
    if (!use_host_midi && !(connected && p->output_entry_open()))
        return false;
    auto* parameter = parameter_at(index);
    if (parameter == nullptr)
        return false;
    const auto info = seam->get_midi_info(*parameter);
    if (info.index == -1)
        return false;
    // The value is in the parameter's MIDI range, not its own units, and is refused rather than
    // clamped when outside.
    if (value < 0 || value > seam->get_midi_max(*parameter))
        return false;

    // Stays false for an unforced repeat, so the result means that something was sent or
    // intercepted now.
    bool result = false;
    if (!info.is_cc())
        result = output_nrpn(port, channel, index, value, force);
    else if (value != get_sent_value(port, channel, info.cc, -1, -1) || force)
    {
        if (intercept_cc(port, channel, index, value))
            result = true;
        else if (info.cc_pair)
        {
            // An eight-bit value is split into its upper seven bits on the controller and its
            // lowest bit, moved to bit 6, on the controller 32 higher. Value 201 on controller 20
            // goes out as 100 on 20 and 64 on 52.
            const int cc2 = (info.cc + 32) & 0x7F;
            const int first = (value >> 1) & 0x7F, second = ((value & 1) << 6) & 0x7F;
            // Both halves skip the repeat check, because the table holds the whole value under the
            // first controller and a half cannot be compared with it. If the first message is
            // refused, the second is not tried.
            result =
                send_midi(port, juce::MidiMessage::controllerEvent(channel, info.cc, first), false, true,
                          {}) &&
                send_midi(port, juce::MidiMessage::controllerEvent(channel, cc2, second), false, true, {});
            if (result && monitor_enabled())
            {
                const auto status = (juce::uint8)(0xB0 + channel - 1);
                log_midi(false,
                         {status, (juce::uint8)info.cc, (juce::uint8)(value >> 1), status, (juce::uint8)cc2,
                          (juce::uint8)((value & 1) << 6)},
                         describe_controller_key(controller_key(channel, info.cc, -1, -1), -1),
                         info.path + " " + juce::String(value));
            }
        }
        else
            result = send_midi(port, juce::MidiMessage::controllerEvent(channel, info.cc, value & 0x7F),
                               !force, false, info.path);
        // Only a value that went out counts as sent; a refused one is tried again next time.
        if (result)
            set_sent_cc_value(port, channel, info.cc, value);
    }
    // This also runs when nothing was sent, for example on a repeat, so the parameter follows the
    // value regardless of the result. The early returns above do skip it.
    if (update)
        seam->set_from_midi(*parameter, value, true);
    return result;
}

// Sends the value as a run of three or four controllers that belong together, then records it
// under a single key. A repeat that is not forced returns false.
bool MIDIProcessor::output_nrpn(int port, int channel, int index, int value, bool force)
{
    auto* parameter = parameter_at(index);
    auto* p = get_port(port);
    if (parameter == nullptr || p == nullptr || !valid_channel(channel))
        return false;
    if (!use_host_midi && !(connected && p->output_entry_open()))
        return false;
    const auto info = seam->get_midi_info(*parameter);
    if (!info.is_nrpn())
        return false;
    // The fixed data MSB is part of the key, so parameters that share an NRPN number and differ in
    // that byte have separate last values.
    const int key = controller_key(channel, info.nrpn_lsb, info.nrpn_msb, info.nrpn_data_msb);
    if (value == get_sent_value(port, channel, info.nrpn_lsb, info.nrpn_msb, info.nrpn_data_msb) && !force)
        return false;
    if (intercept_nrpn(port, channel, index, value))
    {
        set_sent_value(port, key, value);
        return true;
    }

    // Controllers 99 and 98 select the number, 6 and 38 carry the data. A 14-bit value of 1000 is
    // sent as 7 and 104, since 7 * 128 + 104 = 1000. With a fixed data MSB, controller 6 carries
    // that instead and 38 the value's low seven bits. A 7-bit value goes whole into controller 6,
    // and 38 is left out.
    const int data = info.nrpn_14bit ? (info.nrpn_data_msb != -1 ? info.nrpn_data_msb : value / 128) : value;
    const int pairs[4][2] = {{99, info.nrpn_msb}, {98, info.nrpn_lsb}, {6, data}, {38, value % 128}};
    const int count = info.nrpn_14bit ? 4 : 3;
    const auto status = (juce::uint8)(0xB0 + channel - 1);
    std::vector<juce::uint8> bytes;
    for (int i = 0; i < count; ++i)
    {
        const auto message = juce::MidiMessage::controllerEvent(channel, pairs[i][0], pairs[i][1] & 0x7F);
        // Stopping here leaves the last value unrecorded, so the next attempt repeats the whole
        // sequence, starting with the number selection.
        if (!send_midi(port, message, false, true, {}))
            return false;
        bytes.insert(bytes.end(), {status, (juce::uint8)pairs[i][0], (juce::uint8)(pairs[i][1] & 0x7F)});
    }
    if (monitor_enabled())
        log_midi(false, bytes, describe_controller_key(key, -1), info.path + " " + juce::String(value));
    set_sent_value(port, key, value);
    return true;
}

// For a bare NRPN number with no parameter behind it, hence a key without data MSB. With
// two_bytes, 300 goes out as 2 and 44. The messages are sent quietly and no combined line is
// logged.
bool MIDIProcessor::send_nrpn(int port, int channel, int lsb, int msb, int value, bool two_bytes,
                              bool check_repeat)
{
    if (lsb == -1 || msb == -1 || !valid_channel(channel) || !gates_pass(port, true))
        return false;
    if (check_repeat && value == get_sent_value(port, channel, lsb, msb, -1))
        return false;
    const int pairs[4][2] = {{99, msb}, {98, lsb}, {6, two_bytes ? value / 128 : value}, {38, value % 128}};
    for (int i = 0; i < (two_bytes ? 4 : 3); ++i)
        if (!send_midi(port, juce::MidiMessage::controllerEvent(channel, pairs[i][0], pairs[i][1] & 0x7F),
                       false, true, {}))
            return false;
    set_sent_value(port, controller_key(channel, lsb, msb, -1), value);
    return true;
}

// Stores the value first if asked, then sends it. True means that the host took the value or that
// it was sent; a repeat gives false although it has been stored. When nothing is stored here, the
// value goes out as given, so it must already be the MIDI number.
bool MIDIProcessor::set_param_and_send(int port, int channel, int index, int value, bool store_value,
                                       bool mark_awaiting, void*, bool send_only, bool no_store)
{
    auto* parameter = parameter_at(index);
    if (parameter == nullptr)
        return false;
    auto& s = *seam;
    const auto info = s.get_midi_info(*parameter);
    using Mark = ParameterSeam::Mark;

    if (store_value && !send_only && !no_store)
    {
        if (qvr_audio_app::ProcessWide::is_plugin() && s.get_mark(*parameter, Mark::host_routed))
        {
            // The routing mark is removed before the host is asked, so it holds for this one
            // change even if the host declines.
            if (s.get_mark(*parameter, Mark::host_routed_once))
                s.set_mark(*parameter, Mark::host_routed, false);
            if (s.update_host(*parameter, value))
            {
                call_listeners([](Listener& l) { l.host_value_taken(); });
                s.set_mark(*parameter, Mark::performance_move, false);
                return true; // the host's echo sends it
            }
            s.set_val(*parameter, value, false, true);
        }
        else if (qvr_audio_app::ProcessWide::is_plugin())
            s.set_val(*parameter, value, false, true);
        else
        {
            // A change that came in by MIDI updates the owner when midi_sets_dirty is on; other
            // changes do so unless marked as a performance move.
            const bool update_owner = s.get_mark(*parameter, Mark::from_midi)
                                          ? midi_sets_dirty.load()
                                          : !s.get_mark(*parameter, Mark::performance_move);
            // A refusal by set_val ends the call only if the parameter holds a different value. If
            // it already has this one, the send still goes ahead.
            if (!s.set_val(*parameter, value, update_owner, true) && s.get_value(*parameter) != value)
                return false;
        }
        // The stored value is read back rather than reusing the argument, and is converted from
        // the parameter's units to the MIDI number that the sending code expects.
        if (info.has_controller() || info.second_number != -1)
            value = s.get_midi_val(*parameter, s.get_value(*parameter));
    }

    // Placed after the storing, so a change made without a connection is kept and merely not sent.
    if (!connected && !use_host_midi)
        return false;
    // Cleared after the owner choice above has read it; doing this earlier would make each change
    // look like a local one.
    s.set_mark(*parameter, Mark::from_midi, false);

    bool result = false;
    if (info.has_controller())
        result = output_cc(port, channel, index, value, false, !send_only);
    else if (info.sysex_offset != -1)
    {
        bool handled = false;
        result = auto_send(port, index, value, handled);
        if (handled && monitor_enabled())
            log_midi(false, {0xFF}, "Sysex", info.path + " " + juce::String(value));
    }

    if (result && osc_link != nullptr && info.remote_address.isNotEmpty())
        send_remote_value(index);
    // A host_written mark is used up by one successful send, which leaves the awaiting state
    // alone; without the mark, that state is cleared.
    if (result && !store_value && mark_awaiting)
    {
        if (s.get_mark(*parameter, Mark::host_written))
            s.set_mark(*parameter, Mark::host_written, false);
        else
            s.set_awaiting_update(*parameter, false, false);
    }
    return result;
}

// Sends the value the parameter currently holds, on its own port and the channel of its part. A
// parameter with nothing to send returns true, so loops over a table do not see it as a failure.
bool MIDIProcessor::send_param(Parameter* parameter, bool mark_awaiting, bool allow_sysex, bool force)
{
    if (parameter == nullptr || seam == nullptr)
        return false;
    auto& s = *seam;
    using Mark = ParameterSeam::Mark;
    s.set_mark(*parameter, Mark::from_midi, false);
    const auto info = s.get_midi_info(*parameter);
    const int number = s.get_midi_val(*parameter, s.get_value(*parameter));

    bool result = true; // nothing to send counts as done
    if (info.has_controller())
        result = output_cc(info.port, channel_of_part(info.port, info.part), info.index, number, force, true);
    else if (allow_sysex && !info.not_in_patch && info.sysex_part != -1)
    {
        // With automatic sending off, auto_send returns false, so the remote value and the
        // awaiting state below stay untouched until something is really sent.
        bool handled = false;
        result = auto_send(info.port, info.index, number, handled);
    }

    if (result && osc_link != nullptr && info.remote_address.isNotEmpty())
        send_remote_value(info.index);
    if (result && mark_awaiting)
    {
        if (s.get_mark(*parameter, Mark::host_written))
            s.set_mark(*parameter, Mark::host_written, false);
        else
            s.set_awaiting_update(*parameter, false, false);
    }
    return result;
}

// Part -1 means the parameter's own part. The value must already be a MIDI number; NRPN parameters
// work too, because output_cc passes them on.
bool MIDIProcessor::output_param_cc(Parameter* parameter, int value, int part, bool force)
{
    if (parameter == nullptr || seam == nullptr)
        return false;
    const auto info = seam->get_midi_info(*parameter);
    return output_cc(info.port, channel_of_part(info.port, part == -1 ? info.part : part), info.index, value,
                     force, true);
}

// Single values are not sent as SysEx: the whole working preset is, so port, index and value are
// ignored. With the setting off, listeners are told that a send is pending. Without a main window
// nothing happens and handled keeps the caller's value.
bool MIDIProcessor::auto_send(int, int, int, bool& handled)
{
    auto* gui = app != nullptr ? app->get_main_gui() : nullptr;
    if (gui == nullptr)
        return false;
    bool sent = false;
    if (get_setting_flag("auto_send"))
    {
        const auto* seam = preset_seam();
        if (auto* preset = seam != nullptr ? seam->work_preset(get_presets(), 0) : nullptr)
        {
            // A copy of the live values: what the pages show as edited stays edited.
            seam->capture_live_values(preset, current_part.load());
            // The interface data is added after the live values and before the send, so the
            // message carries both.
            gui->store_gui_data(preset);
            sent = send_current(preset, -1, -1);
        }
        call_listeners([](Listener& l) { l.sysex_send_pending(false); });
    }
    else
        call_listeners([](Listener& l) { l.sysex_send_pending(true); });
    handled = true;
    return sent;
}

// --- Last values -----------------------------------------------------------------------------

int MIDIProcessor::get_sent_value(int port, int channel, int number, int nrpn_msb, int data_msb) const
{
    auto* p = get_port(port);
    const int key = controller_key(channel, number, nrpn_msb, data_msb);
    // -1 means nothing is known to have been sent. It equals no valid value, so the next send is
    // not mistaken for a repeat.
    if (p == nullptr || key < 0)
        return -1;
    return p->get_last_values().get(key);
}

// Returns whether the table entry changed, which makes false the answer both for an equal value
// and for a key outside the table.
bool MIDIProcessor::set_sent_value(int port, int key, int value)
{
    auto* p = get_port(port);
    if (p == nullptr || key < 0 || key >= p->get_key_count(false))
        return false;
    // The mask means -1 would be stored as 65535, so an entry cannot be marked unknown through
    // this method.
    const int stored = value & 0xFFFF;
    return p->get_last_values().exchange(key, stored) != stored;
}

// With channel -1, cc is used directly as the table key.
bool MIDIProcessor::set_sent_cc_value(int port, int channel, int cc, int value)
{
    return set_sent_value(port, channel == -1 ? cc : controller_key(channel, cc, -1, -1), value);
}

bool MIDIProcessor::set_sent_nrpn_value(int port, int channel, int lsb, int msb, int value)
{
    return set_sent_value(port, controller_key(channel, lsb, msb, -1), value);
}

// Marks a value as sent without sending it, so a later unforced send of the same value is dropped.
// The value is given in the parameter's units and converted first.
int MIDIProcessor::remember_param_value(Parameter* parameter, int value)
{
    if (parameter == nullptr || seam == nullptr)
        return 0;
    const auto info = seam->get_midi_info(*parameter);
    const int number = seam->get_midi_val(*parameter, value);
    auto* p = get_port(info.port);
    const int channel = p != nullptr ? p->get_send_channel(info.part) : -1;
    if (info.is_nrpn())
        return set_sent_value(
            info.port, controller_key(channel, info.nrpn_lsb, info.nrpn_msb, info.nrpn_data_msb), number);
    if (info.is_cc())
        return set_sent_cc_value(info.port, channel, info.cc, number);
    return number;
}

void MIDIProcessor::reset_sent_value(Parameter* parameter)
{
    auto* p = get_port(0);
    if (parameter == nullptr || seam == nullptr || p == nullptr)
        return;
    const auto info = seam->get_midi_info(*parameter);
    if (info.type == 19)
        return;
    const int channel = p->get_send_channel(info.part);
    int key = -1;
    // The key must be built as the sending code builds it, or the wrong entry is cleared. A
    // second_number holds both NRPN bytes: 300 splits into LSB 44 and MSB 2.
    if (info.is_nrpn())
        key = controller_key(channel, info.nrpn_lsb, info.nrpn_msb, info.nrpn_data_msb);
    else if (info.cc != -1)
        key = controller_key(channel, info.cc, -1, -1);
    else if (info.second_number >= 0)
        key = controller_key(channel, info.second_number % 128, info.second_number / 128, -1);
    // Written straight to the table, since set_sent_value would mask -1 to 65535 and the entry
    // would not read as unknown.
    if (key >= 0)
        p->get_last_values().set(key, -1);
}

// Port -1 clears the tables of all ports.
void MIDIProcessor::reset_sent_values(int port)
{
    for (int i = 0; i < num_ports; ++i)
        if (port == -1 || port == i)
            ports[(size_t)i]->clear_sent_values();
}

} // namespace qvr_midi

namespace qvr_midi
{

// --- What the parameter table asks of the sending side ----------------------------------------

bool MIDIProcessor::send_parameter(Parameter& parameter, bool force)
{
    // SysEx is not allowed on this path, so a parameter without a controller returns true with
    // nothing sent.
    return send_param(&parameter, false, false, force);
}

// Answers in MIDI numbers, from the parameter's own port and send channel. -1 covers an unknown
// value, an unusable channel and a parameter without a controller alike.
int MIDIProcessor::get_last_sent_value(const Parameter& parameter) const
{
    if (seam == nullptr)
        return -1;
    const auto info = seam->get_midi_info(parameter);
    auto* port = get_port(info.port);
    if (port == nullptr)
        return -1;
    const int channel = port->get_send_channel(info.part);
    if (channel < 1 || channel > 16)
        return -1;
    if (info.nrpn_msb != -1)
        return get_sent_value(info.port, channel, info.nrpn_lsb, info.nrpn_msb, info.nrpn_data_msb);
    if (info.cc != -1)
        return get_sent_value(info.port, channel, info.cc, -1, -1);
    return -1;
}

// After this, the next send goes out even if the value has not changed.
void MIDIProcessor::forget_sent_value(Parameter& parameter)
{
    reset_sent_value(&parameter);
}

} // namespace qvr_midi
