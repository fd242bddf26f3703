// The arpeggiator and pad repeat clock: one millisecond of every row and pad.
#include "midi/arp/ArpRepeat.h"
#include "platform/Border.h"

namespace qvr_midi
{
namespace
{
/** Marks the current thread as running a tick for as long as it lives. */
struct TickMark
{
    // The flag is held by reference, so the object that owns it must outlive the mark.
    bool& flag;
    explicit TickMark(bool& f) : flag(f) { flag = true; }
    ~TickMark() { flag = false; }
};
} // namespace

void ArpRepeat::hiResTimerCallback()
{
    qvr_platform::at_border("arpeggiator clock", [&]
    {
        // A clock other than the row's own one drives the ticks directly: one callback is one
        // tick, with no catching up against real time.
        if (clock != own_clock.get())
            return tick();
        // The timer's next callback is due a period after the last one returned, so its ticks drift
        // late; the milliseconds that have really passed are run instead. After a stall of more
        // than a quarter second the clock goes on from now rather than bursting.
        constexpr juce::int64 max_catch_up = 250;
        // `due` is the number of whole milliseconds since the origin and `ticks_done` how many of
        // them have been run. With 1000 done and 1010 due, ten ticks run now; with 1300 due the
        // gap of 300 exceeds 250, so `ticks_done` jumps to 1299 and a single tick runs.
        const auto due = (juce::int64)(juce::Time::getMillisecondCounterHiRes() - clock_origin_ms);
        if (due - ticks_done > max_catch_up)
            ticks_done = due - 1;
        while (ticks_done < due)
        {
            tick();
            ++ticks_done;
        }
    });
}

void ArpRepeat::tick()
{
    // The mark is built before the scope and so destroyed after it, which keeps the flag set until
    // the scope has fully ended.
    TickMark mark(tick_flag());
    Scope scope(*this);
    if (!running)
        return;
    for (auto& r : rows)
        tick_row(r);
    for (auto& p : pads)
        tick_pad(p);
}

void ArpRepeat::tick_row(Row& r)
{
    // A countdown of 0 means no start is waiting. When it runs out, a pending rate is taken over
    // first so that the first step already uses the new length, and the zeroed step countdown
    // makes that step play in this same tick.
    if (r.start_countdown > 0 && --r.start_countdown == 0)
    {
        if (r.pending_rate != -1)
        {
            r.rate_index = r.pending_rate;
            r.pending_rate = -1;
            update_row_length(r);
        }
        r.step_countdown = 0;
        r.active = true;
    }

    // Note timers run even while the row is inactive, so notes still get their note-off after it
    // stops. They also run before the step, so a note that is due to end is released before it can
    // be struck again in the same tick.
    for (int n = 0; n < 128; ++n)
    {
        auto& timer = r.note_timers[(size_t)n];
        if (timer == -1)
            continue;
        // A timer of -1 is idle, and the decrement after the note-off brings it back there. A gate
        // length of 3 set in one tick reads 3, 2, 1, 0 in the next four, so the note-off goes out
        // on the fourth.
        if (timer == 0)
        {
            // The note-off uses the status its note-on was sent with, even if the row's status has
            // changed since.
            const int status = r.note_statuses[(size_t)n];
            send_note(status != -1 ? status : row_status(r.index), n, 0);
            r.note_statuses[(size_t)n] = -1;
        }
        --timer;
    }

    if (!r.active)
        return;
    // Values 0 and 1 both play. A step length of 5 counts down over four ticks and plays again on
    // the fifth.
    if (r.step_countdown > 1)
        --r.step_countdown;
    else
        play_row_step(r);
}

void ArpRepeat::play_row_step(Row& r)
{
    // The countdown is left as it is, so each further tick tries again and the step plays as soon
    // as there are notes.
    if (r.sequence_notes.empty())
        return; // nothing held: no note 0
    const int pos = r.current_position;
    const bool in_range = pos >= 0 && pos < (int)r.sequence_notes.size();
    r.current_note = in_range ? r.sequence_notes[(size_t)pos] : 0;

    int velocity = r.velocity;
    if (!r.sequence_velocities.empty())
        velocity =
            pos >= 0 && pos < (int)r.sequence_velocities.size() ? r.sequence_velocities[(size_t)pos] : 0;
    velocity = juce::jmin(velocity, 127);

    int length = r.step_length;
    // Swing lengthens one step by what it takes from the other, so a pair keeps its total. With a
    // length of 100 and a swing of 75, the steps last 75 and 125 ticks in turn.
    if (r.swing != 50)
    {
        const float d = (float)(r.swing - 50) / 100.0f * (float)length;
        length = (int)(r.swing_phase ? (float)length + d : (float)length - d);
    }

    const int note = r.current_note & 0x7F;
    if (r.step_flags[(size_t)r.step_position])
    {
        const int status = row_status(r.index);
        send_note(status, note, velocity);
        r.note_statuses[(size_t)note] = status;
    }
    r.step_countdown = length;
    // The timer is set on a rest as well, so a note still sounding at this pitch is held for
    // another gate length.
    r.note_timers[(size_t)note] = r.gate_length;

    r.step_position = (r.step_position + 1) % num_steps;
    r.swing_phase = !r.swing_phase;

    // Carries the part of the step length below a millisecond, in thousandths. A fraction of 250
    // reaches 1250 on the fifth step, which becomes one tick longer and leaves 250. Exactly 1000
    // is still carried on.
    r.accumulated_fraction += r.fraction;
    if (r.accumulated_fraction > 1000)
    {
        r.accumulated_fraction -= 1000;
        ++r.step_countdown;
    }

    // `step_position` already points to the next step here, so with `hold_on_rests` the sequence
    // stays on its note until the step before one that sounds.
    if (r.step_flags[(size_t)r.step_position] || !r.hold_on_rests)
        advance(r);
}

void ArpRepeat::advance(Row& r)
{
    const int entries = (int)r.order.size();
    if (++r.order_index >= entries)
        r.order_index = 0;
    // The cycle restarts the order early: four entries with a cycle length of 3 give the indexes
    // 0, 1, 2, 0. The counter is not reset when the order wraps by itself.
    if (r.cycle_length > 0 && ++r.cycle_counter >= r.cycle_length)
    {
        r.order_index = 0;
        r.cycle_counter = 0;
    }
    r.current_position = entries > 0 ? r.order[(size_t)r.order_index] : 0;

    // Waiting notes and modes are taken over only when the order is back at its start, so a pass
    // is not changed midway.
    if (r.order_index != 0)
        return;
    if (!r.pending_notes.empty())
    {
        // The lists are moved out and cleared before the call, so the same change cannot be
        // applied again on the next pass.
        const auto notes = std::move(r.pending_notes);
        const auto velocities = std::move(r.pending_velocities);
        r.pending_notes.clear();
        r.pending_velocities.clear();
        set_notes_locked(r, notes, velocities, r.apply_pending, 0);
    }
    if (r.pending_mode != -1)
    {
        const int mode = r.pending_mode;
        r.pending_mode = -1;
        set_mode_locked(r, mode, true);
    }
    if (r.mode == 13 || r.mode == 14)
        build_sequence_locked(r);
}

void ArpRepeat::tick_pad(Pad& p)
{
    if (p.start_countdown > 0 && --p.start_countdown == 0)
    {
        if (p.pending_rate != -1)
        {
            p.rate_index = p.pending_rate;
            p.pending_rate = -1;
            update_pad_length(p);
        }
        p.step_countdown = 0;
        p.active = true;
    }
    if (!p.active)
        return;

    if (p.step_countdown > 1)
        --p.step_countdown;
    else
    {
        const int note = p.note & 0x7F;
        // The note-off must name the old note; the pad remembers only one sounding note, which is
        // overwritten below.
        if (p.sounding && p.sounding_note != note)
            send_note(pad_status, p.sounding_note, 0); // the pad's note changed while it sounded
        send_note(pad_status, note, juce::jmin(p.velocity, 127));
        p.sounding_note = note;
        p.step_countdown = p.step_length;
        p.gate_countdown = p.gate_length;
        p.sounding = true;
        p.accumulated_fraction += p.fraction;
        if (p.accumulated_fraction > 1000)
        {
            p.accumulated_fraction -= 1000;
            ++p.step_countdown;
        }
        // The gate starts counting on the next tick, so a gate length of 3 ends the note three
        // ticks after it was struck.
        return;
    }

    if (p.sounding && --p.gate_countdown <= 0)
    {
        send_note(pad_status, p.sounding_note, 0);
        p.sounding = false;
    }
}

} // namespace qvr_midi
