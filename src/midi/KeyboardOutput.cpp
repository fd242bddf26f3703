// The on-screen keyboard's notes, wheels and arpeggiator settings, sent through the MIDI engine.
#include "midi/KeyboardOutput.h"

#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "midi/arp/ArpRepeat.h"

namespace qvr_midi
{

KeyboardOutput::KeyboardOutput(MIDIProcessor& p) : processor(p) {}

// Treats the keyboard's channel as a part number on port 0: channel 3 looks up part 2 and answers
// that part's MIDI channel. A channel outside 1 to 16, or a part whose channel is -1, falls back
// to part 0. The result can still be -1, which send_note and send_short drop.
int KeyboardOutput::map_channel(int channel) const
{
    auto* port = processor.get_port(0);
    if (port == nullptr)
        return -1;
    if (channel >= 1 && channel <= 16)
    {
        const int own = port->get_part_channel(channel - 1);
        if (own != -1)
            return own;
    }
    return port->get_part_channel(0);
}

// Stored unchecked; a value outside 1 to 16 is caught only when a message is about to be sent.
void KeyboardOutput::set_current_channels(int current, int drums) noexcept
{
    current_channel = current;
    drum_channel = drums;
}

// Arpeggiator rows count from 0, so channel 1 is row 0. Channels beyond the last row give -1, and
// the arpeggiator setters then do nothing.
int KeyboardOutput::row_of(int channel) noexcept
{
    return channel >= 1 && channel <= ArpRepeat::num_rows ? channel - 1 : -1;
}

// Pads already count from 0, so unlike channels they are passed on without a shift.
bool KeyboardOutput::valid_pad(int pad) noexcept
{
    return pad >= 0 && pad < ArpRepeat::num_pads;
}

ArpRepeat& KeyboardOutput::arp() const
{
    return processor.get_arp();
}

void KeyboardOutput::send_note(int midi_channel, int note, int velocity)
{
    // A message for no channel, or a channel MIDI does not have, is dropped.
    if (midi_channel < 1 || midi_channel > 16)
        return;
    const int ch = midi_channel;
    // Velocity 0 selects the note off, which is how note_off and pad_note_off use this method. The
    // mask keeps the note a valid data byte by wrapping it: 128 becomes 0.
    const auto message = velocity > 0 ? juce::MidiMessage::noteOn(ch, note & 0x7F, (juce::uint8)velocity)
                                      : juce::MidiMessage::noteOff(ch, note & 0x7F, (juce::uint8)0);
    processor.send_note_on_port(0, message);
}

void KeyboardOutput::send_short(int midi_channel, int status, int data1, int data2)
{
    // The channel is merged into the low four bits of the status byte, so it must be in range
    // first: channel 0 would become -1 and set every bit.
    if (midi_channel < 1 || midi_channel > 16)
        return;
    const int ch = midi_channel;
    // Status 0xB0 on channel 3 becomes 0xB2. Data bytes keep their low seven bits, so values past
    // 127 wrap and are not limited.
    processor.send_midi(0, juce::MidiMessage(status | (ch - 1), data1 & 0x7F, data2 & 0x7F), false, false, {});
}

void KeyboardOutput::note_on(int channel, int note, int velocity)
{
    // Velocities beyond 127 are the loudest; 0 would be a note off, so the softest is 1.
    const int v = juce::jlimit(1, 127, velocity);
    send_note(map_channel(channel), note, v);
}

void KeyboardOutput::note_off(int channel, int note)
{
    send_note(map_channel(channel), note, 0);
}

// A pad without a valid channel of its own plays on the current channel; map_channel alone would
// send it to part 0. Either way the number still goes through the part lookup.
int KeyboardOutput::pad_channel(int channel) const
{
    return map_channel(channel >= 1 && channel <= 16 ? channel : current_channel);
}

void KeyboardOutput::pad_note_on(int channel, int note, int velocity)
{
    send_note(pad_channel(channel), note, juce::jlimit(1, 127, velocity));
}

void KeyboardOutput::pad_note_off(int channel, int note)
{
    send_note(pad_channel(channel), note, 0);
}

// Uses the stored channel directly as the MIDI channel, without the part lookup that notes and
// wheels go through.
void KeyboardOutput::controller(int number, int value, bool drum)
{
    send_short(drum ? drum_channel : current_channel, 0xB0, number, value);
}

// The 14-bit value is split with its low seven bits first, as MIDI orders them: the centre, 8192,
// is sent as 0 and 64.
void KeyboardOutput::pitch_bend(int channel, int value)
{
    send_short(map_channel(channel), 0xE0, value & 0x7F, value >> 7);
}

void KeyboardOutput::expression(int channel, int value)
{
    send_short(map_channel(channel), 0xB0, 11, value);
}

void KeyboardOutput::at_controller(int channel, int value)
{
    send_short(map_channel(channel), 0xB0, 80, value);
}

void KeyboardOutput::poly_aftertouch(int channel, int note, int value)
{
    send_short(map_channel(channel), 0xA0, note, value);
}

void KeyboardOutput::set_arp_tempo(int tempo)
{
    arp().set_tempo(tempo);
}

// Changes the rate only while the row is active, and always as pending; set_arp_rate has no such
// condition and lets the caller choose.
void KeyboardOutput::set_arp_pending_rate(int channel, int rate)
{
    const int row = row_of(channel);
    if (row >= 0 && arp().get_row(row).active)
        arp().set_rate(true, row, rate, true);
}

void KeyboardOutput::set_arp_notes(int channel, const std::vector<int>& notes, const std::vector<int>& velocities,
                                   int start_delay)
{
    if (const int row = row_of(channel); row >= 0)
        arp().set_notes(row, notes, velocities, true, start_delay);
}

void KeyboardOutput::set_arp_type(int channel, int pattern)
{
    if (const int row = row_of(channel); row >= 0)
        arp().set_mode(row, pattern, false);
}

void KeyboardOutput::set_arp_rate(int channel, int rate, bool pending)
{
    // The leading true addresses an arpeggiator row; the repeat setters for pads call the same
    // functions with false, so the index is read against the right set.
    if (const int row = row_of(channel); row >= 0)
        arp().set_rate(true, row, rate, pending);
}

void KeyboardOutput::set_arp_gate(int channel, int gate)
{
    if (const int row = row_of(channel); row >= 0)
        arp().set_gate(true, row, gate);
}

void KeyboardOutput::set_arp_swing(int channel, int swing)
{
    if (const int row = row_of(channel); row >= 0)
        arp().set_swing(true, row, swing);
}

void KeyboardOutput::set_arp_velocity(int channel, int velocity)
{
    if (const int row = row_of(channel); row >= 0)
        arp().set_velocity(true, row, velocity);
}

void KeyboardOutput::set_arp_octaves(int channel, int octaves)
{
    if (const int row = row_of(channel); row >= 0)
        arp().set_octaves(row, octaves, false, 0);
}

void KeyboardOutput::set_arp_boundary(int channel, bool on)
{
    if (const int row = row_of(channel); row >= 0)
    {
        // The flag has to be set before the rebuild, so that build_sequence works with the new
        // setting.
        arp().set_repeat_ends(row, on);
        arp().build_sequence(row);
    }
}

void KeyboardOutput::set_arp_skip(int channel, bool on)
{
    if (const int row = row_of(channel); row >= 0)
        arp().set_hold_on_rests(row, on);
}

void KeyboardOutput::set_arp_rhythm(int channel, const std::vector<bool>& steps)
{
    if (const int row = row_of(channel); row >= 0)
        arp().set_step_flags(row, steps);
}

void KeyboardOutput::set_arp_reset(int channel, int steps)
{
    if (const int row = row_of(channel); row >= 0)
        arp().set_cycle_length(row, steps);
}

// Answers what transpose_row returns for the row, or an empty list when the channel has no row, so
// callers must accept an empty result.
std::vector<int> KeyboardOutput::shift_arp_notes(int channel, int root, int amount, const std::vector<int>& scale)
{
    const int row = row_of(channel);
    if (row < 0)
        return {};
    return arp().transpose_row(row, root, amount, scale);
}

// This and the other repeat setters ignore a pad number out of range, so no invalid index reaches
// the arpeggiator.
void KeyboardOutput::set_repeat_start(int pad, int value)
{
    if (valid_pad(pad))
        arp().set_start_delay(false, pad, value);
}

void KeyboardOutput::set_repeat(int pad, int note, int velocity, int start)
{
    if (valid_pad(pad))
        arp().set_pad(pad, note, velocity, start);
}

void KeyboardOutput::set_repeat_rate(int pad, int rate, bool pending)
{
    if (valid_pad(pad))
        arp().set_rate(false, pad, rate, pending);
}

void KeyboardOutput::set_repeat_gate(int pad, int gate)
{
    if (valid_pad(pad))
        arp().set_gate(false, pad, gate);
}

void KeyboardOutput::set_repeat_swing(int pad, int swing)
{
    if (valid_pad(pad))
        arp().set_swing(false, pad, swing);
}

void KeyboardOutput::set_repeat_velocity(int pad, int velocity)
{
    if (valid_pad(pad))
        arp().set_velocity(false, pad, velocity);
}

} // namespace qvr_midi
