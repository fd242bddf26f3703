// The clock of the software LFOs.
#include "midi/lfo/LFOClock.h"
#include "platform/Border.h"

#include "platform/Clock.h"

#include <cmath>

namespace qvr_midi
{

namespace
{
/** The phase counts thousandths of a table point. */
constexpr juce::int64 phase_per_point = 1000;
} // namespace

LFOClock::LFOClock(std::vector<LFO*> clocked, juce::CriticalSection& serialiser)
    : lfos(std::move(clocked)), lock(serialiser)
{
}

LFOClock::~LFOClock()
{
    // The callback uses the LFO list and the lock, so the timer has to end before the members are
    // destroyed.
    stopTimer();
}

int LFOClock::current_value(const LFO& lfo)
{
    const auto point = (lfo.phase / phase_per_point) % LFO::table_size;
    const int* table = lfo.get_table();
    return (table != nullptr ? table[point] : 0) + lfo.offset;
}

void LFOClock::advance(LFO& lfo, juce::uint32 now_ms)
{
    // After a restart the old time stamp means nothing, so this tick only records the time and
    // travels no distance.
    if (lfo.step == 0)
        lfo.phase = 0; // a fresh start begins at point 0
    else
    {
        const auto elapsed = qvr_platform::elapsed_ms(now_ms, lfo.last_step_ms);
        // Points travelled: elapsed seconds x cycles per second x points per cycle.
        const double rate = std::isfinite(lfo.rate) && lfo.rate > 0.0f ? (double)lfo.rate : 0.0;
        // Milliseconds times cycles per second are thousandths of a cycle, so the product is
        // already in phase units: 10 ms at 1.0 gives 10240, or 10.24 points.
        const auto travelled = (juce::int64)std::llround((double)elapsed * rate * LFO::table_size);
        lfo.phase = (lfo.phase + travelled) % (LFO::table_size * phase_per_point);
    }
    lfo.last_step_ms = now_ms;
    ++lfo.step;
}

void LFOClock::tick(juce::uint32 now_ms)
{
    // Listeners are called with this lock held, so a slow one delays whoever wants to change the
    // listener lists.
    const juce::ScopedLock guard(lock);
    for (auto* lfo : lfos)
    {
        if (lfo == nullptr)
            continue;
        advance(*lfo, now_ms);
        const int value = current_value(*lfo);
        if (value == lfo->last_value)
            continue;
        lfo->last_value = value;
        lfo->listeners.call([value](LFO::Listener& l) { l.lfo_changed(value); });
    }
}

void LFOClock::restart()
{
    const juce::ScopedLock guard(lock);
    for (auto* lfo : lfos)
        if (lfo != nullptr)
        {
            lfo->step = 0;
            lfo->last_value = -1;
        }
}

void LFOClock::start(int interval_ms)
{
    // Starting a running clock is not counted, yet it still sends the LFOs back to point 0.
    if (!is_running())
        ++start_count;
    restart();
    if (hand_driven)
        hand_running = true;
    else
        startTimer(juce::jmax(1, interval_ms));
}

// Must not be called with the lock held: a tick may be waiting for that lock while this waits for
// the tick.
void LFOClock::stop()
{
    hand_running = false;
    stopTimer();
}

void LFOClock::set_hand_driven(bool on)
{
    // Read before the timer stops and the mode changes, as both alter the answer. Leaving
    // hand-driven mode leaves the clock stopped until the next start.
    const bool was_running = is_running();
    stopTimer();
    hand_driven = on;
    hand_running = on && was_running;
}

void LFOClock::hiResTimerCallback()
{
    qvr_platform::at_border("LFO clock", [&]
    {
        tick(qvr_platform::millis());
    });
}

} // namespace qvr_midi
