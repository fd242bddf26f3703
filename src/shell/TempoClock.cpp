/*
 * Turns timer callbacks into numbered ticks for the clock client. Each callback seeds the shared
 * tempo if needed, stops early without a running client, applies a changed tempo, then sends one
 * tick with the period of the tempo just settled.
 */
#include "shell/TempoClock.h"

#include "core/ProcessWide.h"

namespace qvr_audio_app
{
namespace
{
/** Shared by every instance in the process. */
std::atomic<bool> clock_started{false};
std::atomic<int> last_tempo{0};
std::atomic<bool> tick_delivered{false};

constexpr int fallback_tempo = 120;
} // namespace

int TempoClock::timer_period_ms(int bpm) noexcept
{
    // 7500 is 60000 ms / 8. 120 bpm gives 62 (62.5 truncated), 1000 gives 7.
    return bpm > 0 ? juce::jmax(1, 7500 / bpm) : 7500 / fallback_tempo;
}

unsigned TempoClock::tick_period_us(int bpm) noexcept
{
    // 120 bpm gives 62500, keeping the half millisecond the timer period drops.
    return bpm > 0 ? 7500000u / (unsigned) bpm : 7500000u / fallback_tempo;
}

int TempoClock::get_last_tempo() noexcept
{
    return last_tempo.load();
}

void TempoClock::reset_process_state() noexcept
{
    clock_started = false;
    last_tempo = 0;
    tick_delivered = false;
}

void TempoClock::on_timer()
{
    // Only the first callback in the process seeds the tempo.
    if (!clock_started.exchange(true))
    {
        const int tempo = ProcessWide::tempo.load();
        last_tempo = is_valid_tempo(tempo) ? tempo : fallback_tempo;
    }

    auto* client = host.clock_client ? host.clock_client() : nullptr;
    if (client == nullptr || !host.has_midi_processor || !host.has_midi_processor())
        return;

    if (!client->is_running())
    {
        // Makes the first tick after a restart carry the first-tick flag again.
        tick_delivered = false;
        return;
    }

    const int tempo = ProcessWide::tempo.load();
    if (tempo != last_tempo.load() && is_valid_tempo(tempo))
    {
        last_tempo = tempo;
        client->set_tempo(tempo);
        if (host.restart_timer)
            host.restart_timer(timer_period_ms(tempo));
    }

    // Unsigned arithmetic: the counter wraps instead of overflowing.
    const int tick = static_cast<int>(static_cast<unsigned>(tick_counter.load()) + 1u);
    // Starting from -1, the first tick is number 0.
    tick_counter = tick;
    client->tick(static_cast<unsigned>(tick), !tick_delivered.load(), tick_period_us(last_tempo.load()), 0,
                 0);
    tick_delivered = true;
}

} // namespace qvr_audio_app
