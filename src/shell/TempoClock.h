#pragma once

#include "core/Interfaces.h"

#include <atomic>
#include <functional>

namespace qvr_audio_app
{

/** The application's tempo clock: each high-resolution timer callback hands the clock client
    one tick, eight ticks per beat at the process-wide tempo.

    The clock reaches its owner only through the three functions of Host, so that a test can
    drive it tick by tick. The last applied tempo and whether a tick has been delivered since the
    client started are shared by every instance in the process; the tick counter is per instance.
    on_timer() runs on the timer thread; the client and MIDI-processor pointers it reads are set
    before the timer starts and cleared only after it has stopped. */
class TempoClock
{
public:
    /** What the clock needs from the application that owns it. */
    struct Host
    {
        /** The clock client, or null. */
        std::function<qvr_app::Sequencer_Interface*()> clock_client;
        /** Whether the application has a MIDI processor. */
        std::function<bool()> has_midi_processor;
        /** Restarts the owner's timer with a new period. */
        std::function<void(int period_ms)> restart_timer;
    };

    /** The lowest and highest tempo the clock accepts, in beats per minute. */
    static constexpr int min_tempo = 1;
    static constexpr int max_tempo = 1000;
    /** The timer period a standalone build starts with (120 beats per minute). */
    static constexpr int standalone_period_ms = 62;

    explicit TempoClock(Host owner) : host(std::move(owner)) {}

    TempoClock(const TempoClock&) = delete;
    TempoClock& operator=(const TempoClock&) = delete;

    /** One timer callback: applies a changed tempo and delivers the next tick to a running
        client. A tempo outside min_tempo to max_tempo is refused: the clock keeps its last one. */
    void on_timer();

    /** The number of the last tick delivered by this instance; -1 before the first. */
    int get_tick_counter() const noexcept { return tick_counter.load(); }

    /** Whether the clock accepts `bpm`. */
    static bool is_valid_tempo(int bpm) noexcept { return bpm >= min_tempo && bpm <= max_tempo; }

    /** The timer period for `bpm` (one eighth of a beat, whole ms, at least 1); `bpm` must be
        valid. */
    static int timer_period_ms(int bpm) noexcept;

    /** The tick period handed to the client for `bpm`, in microseconds; `bpm` must be valid. */
    static unsigned tick_period_us(int bpm) noexcept;

    /** The tempo the clock last applied (process-wide); 0 before the first callback. */
    static int get_last_tempo() noexcept;

    /** Forgets the process-wide clock state, as at process start (tests). */
    static void reset_process_state() noexcept;

private:
    Host host;
    std::atomic<int> tick_counter{-1};
};

} // namespace qvr_audio_app
