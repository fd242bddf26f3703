// The arpeggiator's clock tick, which runs every millisecond on the timer thread while anything
// plays: all sixteen rows and pads busy at the shortest steps, and one quiet row. Items are ticks.
#include "midi/arp/ArpRepeat.h"

#include <benchmark/benchmark.h>

namespace
{
/** A clock that never ticks by itself, and an arpeggiator that only counts its notes. */
struct QuietClock : qvr_midi::ArpRepeat::Clock
{
    void start_clock(int) override {}
    void stop_clock() override {}
};

class CountingArp : public qvr_midi::ArpRepeat
{
public:
    CountingArp() : qvr_midi::ArpRepeat(nullptr) { set_clock(&clock); }
    ~CountingArp() override { set_clock(nullptr); }
    int get_part_channel(int index) override { return index + 1; }
    bool send_note_message(const juce::MidiMessage&) override
    {
        ++notes;
        return true;
    }
    QuietClock clock;
    long notes = 0;
};

void BM_ArpTickEverythingPlaying(benchmark::State& state)
{
    CountingArp arp;
    arp.set_tempo(999);
    for (int i = 0; i < qvr_midi::ArpRepeat::num_rows; ++i)
    {
        arp.set_rate(true, i, 12, false);
        arp.set_mode(i, i % 13, true);
        arp.set_octaves(i, 2, true, 0);
        arp.set_notes(i, {48 + i, 52 + i, 55 + i, 59 + i}, {}, true, 0);
        arp.set_rate(false, i, 12, false);
        arp.set_pad(i, 36 + i, 100, 0);
    }
    for (auto _ : state)
        arp.hiResTimerCallback();
    state.SetItemsProcessed(state.iterations());
    state.counters["notes/tick"] = benchmark::Counter((double)arp.notes / (double)state.iterations());
}
BENCHMARK(BM_ArpTickEverythingPlaying);

void BM_ArpTickOneRow(benchmark::State& state)
{
    CountingArp arp;
    arp.set_notes(0, {60, 64, 67}, {}, true, 0);
    for (auto _ : state)
        arp.hiResTimerCallback();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ArpTickOneRow);
} // namespace
