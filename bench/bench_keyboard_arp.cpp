// The keyboard arpeggiator on its own millisecond clock in real time: the interval between note
// starts over 64 notes (the slope through the 65 start times) against the step length the tempo
// and rate give. Counters: the measured
// and the expected interval (ms) and the error in percent.
#include "midi/arp/ArpRepeat.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
/** An arpeggiator on its own timer that notes the time of every note start. */
class TimedArp : public qvr_midi::ArpRepeat
{
public:
    TimedArp() : qvr_midi::ArpRepeat(nullptr) {}
    int get_part_channel(int index) override { return index + 1; }
    bool send_note_message(const juce::MidiMessage& m) override
    {
        if (m.isNoteOn())
        {
            std::lock_guard<std::mutex> lock(mutex);
            starts.push_back(juce::Time::getMillisecondCounterHiRes());
            count = (int)starts.size();
        }
        return true;
    }
    std::mutex mutex;
    std::vector<double> starts;
    std::atomic<int> count{0};
};

void BM_ArpIntervalOver64Notes(benchmark::State& state)
{
    const int tempo = (int)state.range(0), rate = (int)state.range(1);
    const double expected = 60000.0 / tempo / qvr_midi::ArpRepeat::steps_per_beat(rate);
    double measured = 0.0;
    for (auto _ : state)
    {
        TimedArp arp;
        arp.set_tempo(tempo);
        arp.set_rate(true, 0, rate, false);
        arp.set_notes(0, {60, 64, 67}, {}, true, 0);
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + expected * 80 + 2000;
        while (arp.count.load() < 65 && juce::Time::getMillisecondCounterHiRes() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        arp.set_notes(0, {}, {}, true, 0);
        std::lock_guard<std::mutex> lock(arp.mutex);
        if (arp.starts.size() < 65)
        {
            state.SkipWithError("the arpeggiator did not play 65 notes");
            return;
        }
        // The least-squares slope of the 65 start times: one late wake-up at either end does
        // not decide the figure.
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (int i = 0; i < 65; ++i)
        {
            const double x = i, y = arp.starts[(size_t)i] - arp.starts[0];
            sx += x, sy += y, sxx += x * x, sxy += x * y;
        }
        measured = (65 * sxy - sx * sy) / (65 * sxx - sx * sx);
    }
    state.counters["interval_ms"] = measured;
    state.counters["expected_ms"] = expected;
    state.counters["error_pct"] = (measured - expected) / expected * 100.0;
}
// 240 bpm at "1/64T" (10.4 ms steps) and 180 bpm at "1/32" (41.7 ms), 130 bpm at "1/16" (115.4 ms).
BENCHMARK(BM_ArpIntervalOver64Notes)->Args({240, 12})->Args({180, 9})->Args({130, 7})->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
