// The arpeggiator and pad repeat clock: construction, the lock and the clock, timing, running
// state, pads and sends.
#include "midi/arp/ArpRepeat.h"

#include "midi/MIDIProcessor.h"
#include "core/Layout.h"

#include <cmath>

namespace qvr_midi
{
namespace
{
// Steps per beat by rate index: index 0 is one step in four beats, 3 one per beat and 7 four per
// beat. Rows and pads store the index, so reordering the table changes what a stored rate means.
constexpr double rate_steps_per_beat[ArpRepeat::num_rates] = {0.25, 0.5, 0.75, 1,  1.5, 2, 3,
                                                              4,    6,   8,    12, 16,  24};

struct StepTiming
{
    // Whole milliseconds of a step, and the thousandths of a millisecond left over.
    int step_length = 0, fraction = 0;
};

StepTiming timing_of(int tempo, int rate_index)
{
    const double s = ArpRepeat::steps_per_beat(rate_index);
    if (s <= 0.0 || tempo < ArpRepeat::min_tempo)
        return {};
    // At tempo 140 and rate index 7 a step lasts 60000 / 140 / 4 = 107.142 ms, giving step_length
    // 107 and fraction 142. The fraction keeps what the cast to whole milliseconds drops, which
    // would otherwise add up to drift.
    return {(int)(60000.0 / tempo / s), (int)std::fmod(60000000.0 / tempo / s, 1000.0)};
}

int gate_of(int percent, int step_length)
{
    // A gate of 80 percent on a 107 ms step gives 85 ms. A negative percentage gives 0; one above
    // 100 gives a gate longer than the step.
    return juce::jmax(0, (int)(percent / 100.0 * step_length));
}
} // namespace

/** The object's own high-resolution timer as its clock. */
class ArpRepeat::TimerClock : public Clock
{
public:
    explicit TimerClock(ArpRepeat& a) : arp(a) {}
    void start_clock(int period_ms) override
    {
        // Origin and tick count are reset before the timer starts, so that its first callback does
        // not count from an earlier run.
        arp.clock_origin_ms = juce::Time::getMillisecondCounterHiRes();
        arp.ticks_done = 0;
        arp.startTimer(period_ms);
    }
    void stop_clock() override { arp.stopTimer(); }

private:
    ArpRepeat& arp;
};

ArpRepeat::ArpRepeat(MIDIProcessor* owner_processor)
    : owner(owner_processor), random(juce::Time::currentTimeMillis()),
      own_clock(std::make_unique<TimerClock>(*this)), clock(own_clock.get())
{
    const bool mobile = qvr_audio_app::is_mobile_layout();
    for (int i = 0; i < num_rows; ++i)
    {
        auto& r = rows[(size_t)i];
        r.index = i;
        r.step_flags.fill(true);
        r.note_timers.fill(-1);
        r.note_statuses.fill(-1);
        if (mobile)
        {
            r.gate_percent = 80;
            // Index 5 is two steps per beat and 7 is four; the pads below start at index 3, one
            // step per beat.
            r.rate_index = qvr_audio_app::Layout::get_switch(11) ? 5 : 7;
        }
    }
    for (auto& p : pads)
        if (mobile)
        {
            p.gate_percent = 80;
            p.rate_index = 3;
        }
    // Step lengths are computed in every layout: a length of 0 would play at every tick.
    for (auto& r : rows)
        update_row_length(r);
    for (auto& p : pads)
        update_pad_length(p);
}

ArpRepeat::~ArpRepeat()
{
    // Expires the token first, so that a sync_clock call still waiting on the message thread
    // returns without touching this object.
    alive.reset();
    {
        // The state mutex is given up before the clock is stopped: stopping a timer can wait for
        // its running callback, which must still be able to take that mutex.
        std::lock_guard<std::recursive_mutex> lock(mutex);
        running = false;
    }
    std::lock_guard<std::mutex> lock(clock_mutex);
    if (clock != nullptr)
        clock->stop_clock();
    // Stops the object's own timer too, as a replacement clock's stop_clock need not do so.
    stopTimer();
    clock_on = false;
}

bool& ArpRepeat::tick_flag() noexcept
{
    // One flag per thread, so a tick on the timer thread does not make calls from other threads
    // look like part of it.
    thread_local bool in_tick = false;
    return in_tick;
}

double ArpRepeat::steps_per_beat(int rate_index) noexcept
{
    return rate_index >= 0 && rate_index < num_rates ? rate_steps_per_beat[rate_index] : 0.0;
}

//==================================================================================================
// The clock

void ArpRepeat::set_clock(Clock* replacement)
{
    std::lock_guard<std::mutex> lock(clock_mutex);
    // The old clock is stopped while the pointer still names it. The new one is not started here:
    // clock_on is now false, so the next sync_clock starts it if the arpeggiator is running.
    if (clock_on && clock != nullptr)
        clock->stop_clock();
    clock_on = false;
    // A replacement is not owned and must stay alive while it is set; null returns to the own
    // timer.
    clock = replacement != nullptr ? replacement : own_clock.get();
}

void ArpRepeat::sync_clock()
{
    const bool wanted = running.load();
    if (wanted == clock_on.load())
        return;
    if (tick_flag())
    {
        // A tick never starts or stops its own clock: the message thread does.
        if (sync_posted.exchange(true))
            return;
        std::weak_ptr<int> token = alive;
        juce::MessageManager::callAsync(
            [this, token]
            {
                if (token.lock() == nullptr)
                    return;
                // Cleared before syncing, so that a change made from now on can post again.
                sync_posted = false;
                sync_clock();
            });
        return;
    }
    std::lock_guard<std::mutex> lock(clock_mutex);
    // Both states are read again under clock_mutex, since another thread may have changed them
    // after the quick check above.
    if (running.load() && !clock_on)
    {
        clock_on = true;
        clock->start_clock(1);
    }
    else if (!running.load() && clock_on)
    {
        clock_on = false;
        clock->stop_clock();
    }
}

void ArpRepeat::set_random_seed(juce::int64 seed)
{
    Scope scope(*this);
    random.setSeed(seed);
}

//==================================================================================================
// Timing

int ArpRepeat::get_tempo() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return tempo;
}

void ArpRepeat::update_row_length(Row& r)
{
    const auto t = timing_of(tempo, r.rate_index);
    if (t.step_length <= 0)
        return; // no steps-per-beat value: the lengths stay
    r.step_length = t.step_length;
    r.fraction = t.fraction;
    // A remainder gathered at the old length does not carry over into the new one.
    r.accumulated_fraction = 0;
    r.gate_length = gate_of(r.gate_percent, r.step_length);
}

void ArpRepeat::update_pad_length(Pad& p)
{
    const auto t = timing_of(tempo, p.rate_index);
    if (t.step_length <= 0)
        return;
    p.step_length = t.step_length;
    p.fraction = t.fraction;
    p.accumulated_fraction = 0;
    p.gate_length = gate_of(p.gate_percent, p.step_length);
}

bool ArpRepeat::set_tempo(int bpm)
{
    // A tempo out of range is refused, not clamped, and the old one stays.
    if (bpm < min_tempo || bpm > max_tempo)
        return false;
    Scope scope(*this);
    tempo = bpm;
    for (auto& r : rows)
        update_row_length(r);
    for (auto& p : pads)
        update_pad_length(p);
    return true;
}

void ArpRepeat::update_step_length(bool row, int index)
{
    if (!valid(index))
        return;
    Scope scope(*this);
    if (row)
        update_row_length(rows[(size_t)index]);
    else
        update_pad_length(pads[(size_t)index]);
}

bool ArpRepeat::set_rate(bool row, int index, int rate, bool deferred)
{
    if (!valid(index) || rate < 0 || rate >= num_rates)
        return false;
    Scope scope(*this);
    if (row)
    {
        auto& r = rows[(size_t)index];
        // An active row only notes the rate: its index and step length stay as they are here, and
        // the answer is still true. An idle row takes the rate at once.
        if (deferred && r.active)
            r.pending_rate = rate;
        else
        {
            r.rate_index = rate;
            update_row_length(r);
        }
    }
    else
    {
        auto& p = pads[(size_t)index];
        if (deferred && p.active)
            p.pending_rate = rate;
        else
        {
            p.rate_index = rate;
            update_pad_length(p);
        }
    }
    return true;
}

void ArpRepeat::set_gate(bool row, int index, int percent)
{
    if (!valid(index))
        return;
    Scope scope(*this);
    if (row)
    {
        rows[(size_t)index].gate_percent = percent;
        // The gate is kept in milliseconds, so a new percentage has to be converted with the
        // current step.
        update_row_length(rows[(size_t)index]);
    }
    else
    {
        pads[(size_t)index].gate_percent = percent;
        update_pad_length(pads[(size_t)index]);
    }
}

void ArpRepeat::set_swing(bool row, int index, int percent)
{
    if (!valid(index))
        return;
    Scope scope(*this);
    if (row)
    {
        rows[(size_t)index].swing = percent;
        update_row_length(rows[(size_t)index]);
    }
    else
    {
        pads[(size_t)index].swing = percent;
        update_pad_length(pads[(size_t)index]);
    }
}

void ArpRepeat::set_velocity(bool row, int index, int value)
{
    if (!valid(index))
        return;
    Scope scope(*this);
    if (row)
        rows[(size_t)index].velocity = value;
    else
        pads[(size_t)index].velocity = value;
}

void ArpRepeat::set_start_delay(bool row, int index, int ms)
{
    if (!valid(index))
        return;
    Scope scope(*this);
    // The delay of an idle row or pad is dropped, not kept for its next start.
    if (row && rows[(size_t)index].active)
        rows[(size_t)index].start_countdown = ms;
    else if (!row && pads[(size_t)index].active)
        pads[(size_t)index].start_countdown = ms;
}

//==================================================================================================
// Running

void ArpRepeat::set_running_locked(bool on)
{
    // Changes only the state; the clock follows when sync_clock compares running with clock_on.
    // Rows go back to their first step on a stop as well as on a start.
    running = on;
    for (auto& r : rows)
        r.step_position = 0;
    if (!on)
        release_all_locked(); // a stopped clock would never send their note-offs
}

void ArpRepeat::set_running(bool on)
{
    Scope scope(*this);
    set_running_locked(on);
}

void ArpRepeat::stop_if_idle_locked()
{
    // A single active row or pad is enough to keep everything running.
    for (const auto& r : rows)
        if (r.active)
            return;
    for (const auto& p : pads)
        if (p.active)
            return;
    set_running_locked(false);
}

void ArpRepeat::stop_if_idle()
{
    Scope scope(*this);
    stop_if_idle_locked();
}

//==================================================================================================
// Pads

void ArpRepeat::set_pad(int index, int note, int velocity, int start_delay)
{
    if (!valid(index))
        return;
    Scope scope(*this);
    auto& p = pads[(size_t)index];
    p.note = note;
    // A velocity of -1 keeps the pad's present one.
    if (velocity != -1)
        p.velocity = velocity;
    if (note == -1)
    {
        // A pad without a note is never active, and its sounding note is released at once.
        p.active = false;
        p.start_countdown = 0;
        release_pad_locked(p);
        if (running)
            stop_if_idle_locked();
        return;
    }
    // A pad already active keeps its countdowns, so a new note joins the running rhythm instead of
    // restarting it. With a start_delay of 250 an idle pad stays inactive and start_countdown
    // holds the 250.
    if (!p.active)
    {
        p.step_countdown = 0;
        p.start_countdown = start_delay;
        if (start_delay == 0)
            p.active = true;
    }
    // Skipped while running, because set_running_locked would send every row back to step 0.
    if (!running)
        set_running_locked(true);
}

void ArpRepeat::release_pad_locked(Pad& p)
{
    if (!p.sounding)
        return;
    // Uses sounding_note, as set_pad may already have replaced note, even with -1.
    send_note(pad_status, p.sounding_note, 0);
    p.sounding = false;
}

void ArpRepeat::release_all_locked()
{
    for (auto& r : rows)
        release_row_locked(r);
    for (auto& p : pads)
        release_pad_locked(p);
}

//==================================================================================================
// Channels and sends

int ArpRepeat::get_part_channel(int index)
{
    auto* port = owner != nullptr ? owner->get_port(0) : nullptr;
    // Answers -1 without an owner or port 0, which row_status turns into the first channel.
    return port != nullptr ? port->get_part_channel(index) : -1;
}

bool ArpRepeat::send_note_message(const juce::MidiMessage& message)
{
    return owner != nullptr && owner->send_note_on_port(0, message);
}

int ArpRepeat::row_status(int index)
{
    const int channel = get_part_channel(index);
    const int c = channel >= 1 ? channel - 1 : -1;
    // Channels count from 1 and the status nibble from 0: channel 10 gives 0x99. Below 1 the
    // status is 0x90, above 16 it is 0x9F.
    return c < 0 ? 0x90 : (c > 15 ? 0x9F : 0x90 | c);
}

void ArpRepeat::send_note(int status, int note, int velocity)
{
    // The note wraps while the velocity is clamped: note 128 becomes 0, velocity 130 becomes 127.
    send_note_message(juce::MidiMessage(status, note & 0x7F, juce::jlimit(0, 127, velocity)));
}

//==================================================================================================
// Inspection

ArpRepeat::Row ArpRepeat::get_row(int index) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Returns a copy made under the mutex, so later ticks do not alter it. An index out of range
    // gives the nearest row, whereas the setters ignore it.
    return rows[(size_t)juce::jlimit(0, num_rows - 1, index)];
}

ArpRepeat::Pad ArpRepeat::get_pad(int index) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return pads[(size_t)juce::jlimit(0, num_pads - 1, index)];
}

} // namespace qvr_midi
