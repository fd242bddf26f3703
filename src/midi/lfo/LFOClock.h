#pragma once

#include "midi/lfo/LFO.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace qvr_midi
{

/** The clock that steps the software LFOs through their waveform tables at their rates and tells
    their listeners of every new value.

    tick(now) is the whole behaviour; start() runs it on a high-resolution timer thread with the
    process clock, tests call it directly with the times they choose. Ticks and changes of the
    LFOs' listener lists are serialised by the lock given at construction. */
class LFOClock : private juce::HighResolutionTimer
{
public:
    /** A clock for `lfos` (not owned), serialised by `lock` (not owned). */
    LFOClock(std::vector<LFO*> lfos, juce::CriticalSection& lock);
    ~LFOClock() override;

    LFOClock(const LFOClock&) = delete;
    LFOClock& operator=(const LFOClock&) = delete;

    /** Advances every LFO to `now_ms` (a millisecond counter) and calls the listeners of each
        LFO whose value changed. The first tick after a restart starts each LFO at point 0. */
    void tick(juce::uint32 now_ms);

    /** Makes the next tick start every LFO afresh at point 0. */
    void restart();

    /** Ticks every `interval_ms` (at least 1) on the timer thread; in hand-driven mode only marks
        the clock as running (the caller ticks). */
    void start(int interval_ms);
    /** Stops the timer; waits for a running tick to end. */
    void stop();
    /** Whether the clock runs (the timer, or the mark of hand-driven mode). */
    bool is_running() const { return hand_driven ? hand_running.load() : isTimerRunning(); }
    /** Hand-driven mode: start and stop only mark the clock, no timer thread ticks; the caller
        calls tick with times of its choosing (tests, benchmarks). */
    void set_hand_driven(bool on);
    /** How often start found the clock stopped and set it going. */
    int get_start_count() const noexcept { return start_count.load(); }

    /** The value an LFO shows at its current phase (its table value plus its offset). */
    static int current_value(const LFO& lfo);

private:
    void hiResTimerCallback() override;
    static void advance(LFO& lfo, juce::uint32 now_ms);

    std::vector<LFO*> lfos;
    juce::CriticalSection& lock;
    bool hand_driven = false;
    std::atomic<bool> hand_running{false};
    std::atomic<int> start_count{0};
};

} // namespace qvr_midi
