#pragma once

#include "midi/Keyboard_Listener.h"

namespace qvr_midi
{
class ArpRepeat;
class MIDIProcessor;

/** The keyboard's output to the synthesizer: notes, wheels and pressure go out on the
    synthesizer's port through the MIDI processor, arpeggiator and repeat settings go to the
    processor's arpeggiator rows (row = channel - 1) and pad repeaters. A keyboard channel c
    plays on the channel of part c - 1 of port 0 (the part of the arpeggiator row that plays
    it), or on part 0's channel when that part has none. A message whose channel is not 1 to 16
    is dropped; a note-on's velocity is limited to 1 to 127. Message thread. */
class KeyboardOutput : public Keyboard_Listener
{
public:
    /** Sends through `processor` (not owned; must outlive this object). */
    explicit KeyboardOutput(MIDIProcessor& processor);
    ~KeyboardOutput() override = default;

    KeyboardOutput(const KeyboardOutput&) = delete;
    KeyboardOutput& operator=(const KeyboardOutput&) = delete;

    /** The MIDI channel (1 to 16) a keyboard channel plays on; -1 when port 0 has none. */
    int map_channel(int channel) const;
    /** The window's current channel (1 unless set: a keyboard channel for drum pads without a
        channel of their own, the MIDI channel of `controller`) and its drum channel (10 unless
        set: the MIDI channel of drum controllers). */
    void set_current_channels(int current, int drums) noexcept;
    /** The MIDI channel a drum pad of keyboard channel `channel` (-1: none) plays on. */
    int pad_channel(int channel) const;

    void note_on(int channel, int note, int velocity) override;
    void note_off(int channel, int note) override;
    void pad_note_on(int channel, int note, int velocity) override;
    void pad_note_off(int channel, int note) override;
    /** Control change on the drum channel (`drum`) or the controller channel, never a part's. */
    void controller(int number, int value, bool drum) override;
    void pitch_bend(int channel, int value) override;
    void expression(int channel, int value) override;
    void at_controller(int channel, int value) override;
    void poly_aftertouch(int channel, int note, int value) override;
    void set_arp_tempo(int tempo) override;
    void set_arp_pending_rate(int channel, int rate) override;
    void set_arp_notes(int channel, const std::vector<int>& notes, const std::vector<int>& velocities,
                       int start_delay) override;
    void set_arp_type(int channel, int pattern) override;
    void set_arp_rate(int channel, int rate, bool pending) override;
    void set_arp_gate(int channel, int gate) override;
    void set_arp_swing(int channel, int swing) override;
    void set_arp_velocity(int channel, int velocity) override;
    void set_arp_octaves(int channel, int octaves) override;
    void set_arp_boundary(int channel, bool on) override;
    void set_arp_skip(int channel, bool on) override;
    void set_arp_rhythm(int channel, const std::vector<bool>& steps) override;
    void set_arp_reset(int channel, int steps) override;
    std::vector<int> shift_arp_notes(int channel, int root, int amount, const std::vector<int>& scale) override;
    void set_repeat_start(int pad, int value) override;
    void set_repeat(int pad, int note, int velocity, int start) override;
    void set_repeat_rate(int pad, int rate, bool pending) override;
    void set_repeat_gate(int pad, int gate) override;
    void set_repeat_swing(int pad, int swing) override;
    void set_repeat_velocity(int pad, int velocity) override;
    /** Nothing here: the edition's window lets go of the synthesizer's latched notes. */
    void send_arp_latch() override {}

private:
    /** Row channel - 1, or -1 for a channel outside 1 to 16 (no call reaches the rows then). */
    static int row_of(int channel) noexcept;
    static bool valid_pad(int pad) noexcept;
    void send_note(int midi_channel, int note, int velocity);
    void send_short(int midi_channel, int status, int data1, int data2);
    ArpRepeat& arp() const;

    MIDIProcessor& processor;
    int current_channel = 1, drum_channel = 10;
};

} // namespace qvr_midi
