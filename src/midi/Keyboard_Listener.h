#pragma once

#include <vector>

namespace qvr_midi
{

/** Where the on-screen keyboard's notes, wheels and arpeggiator settings go. Channels are the
    keyboard's channel numbers (1 to 16), which the implementation maps to MIDI channels; for the
    repeat operations the first argument is a drum-pad index. Message thread. Note on and note off
    are sent synchronously, so a note off sent after a note on arrives after it. */
class Keyboard_Listener
{
public:
    virtual ~Keyboard_Listener() = default;

    /** A note starts. */
    virtual void note_on(int channel, int note, int velocity) = 0;
    /** A note stops. */
    virtual void note_off(int channel, int note) = 0;
    /** A drum pad is pressed (channel -1: the window's current channel). */
    virtual void pad_note_on(int channel, int note, int velocity) = 0;
    /** A drum pad is released. */
    virtual void pad_note_off(int channel, int note) = 0;
    /** A controller on the window's controller channel, or on its drum channel (`drum`). */
    virtual void controller(int number, int value, bool drum) = 0;
    /** Pitch bend 0 to 16383. */
    virtual void pitch_bend(int channel, int value) = 0;
    /** The "Mod" wheel. */
    virtual void expression(int channel, int value) = 0;
    /** The "AT" wheel. */
    virtual void at_controller(int channel, int value) = 0;
    /** Pressure on one held note. */
    virtual void poly_aftertouch(int channel, int note, int value) = 0;
    /** The arpeggiator's tempo. */
    virtual void set_arp_tempo(int tempo) = 0;
    /** A rate taken at the row's next cycle. */
    virtual void set_arp_pending_rate(int channel, int rate) = 0;
    /** The held notes (empty notes with velocities: only the velocities change; both empty: the
        arpeggio stops). */
    virtual void set_arp_notes(int channel, const std::vector<int>& notes, const std::vector<int>& velocities,
                               int start_delay) = 0;
    virtual void set_arp_type(int channel, int pattern) = 0;
    virtual void set_arp_rate(int channel, int rate, bool pending) = 0;
    virtual void set_arp_gate(int channel, int gate) = 0;
    virtual void set_arp_swing(int channel, int swing) = 0;
    virtual void set_arp_velocity(int channel, int velocity) = 0;
    virtual void set_arp_octaves(int channel, int octaves) = 0;
    virtual void set_arp_boundary(int channel, bool on) = 0;
    virtual void set_arp_skip(int channel, bool on) = 0;
    virtual void set_arp_rhythm(int channel, const std::vector<bool>& steps) = 0;
    virtual void set_arp_reset(int channel, int steps) = 0;
    /** Moves the held notes `amount` scale degrees (+-12: an octave); answers the new list, or
        the unchanged one when a note would leave 0 to 127. */
    virtual std::vector<int> shift_arp_notes(int channel, int root, int amount, const std::vector<int>& scale) = 0;
    virtual void set_repeat_start(int pad, int value) = 0;
    /** Note -1 stops the pad's repeat; velocity -1 keeps it. */
    virtual void set_repeat(int pad, int note, int velocity, int start) = 0;
    virtual void set_repeat_rate(int pad, int rate, bool pending) = 0;
    virtual void set_repeat_gate(int pad, int gate) = 0;
    virtual void set_repeat_swing(int pad, int swing) = 0;
    virtual void set_repeat_velocity(int pad, int velocity) = 0;
    /** Lets the synthesizer's arpeggiator release latched notes. */
    virtual void send_arp_latch() = 0;
};

} // namespace qvr_midi
