// The oscillator wave display's synthesis, offscreen:
//
//   ./build/bench/tq_bench --benchmark_filter=WaveDisplay_
//
// "Frame": one recomputation of the displayed cycle of an extended wave (the five frames looked
// up, morphed, 64 harmonics synthesised into 128 samples and normalised). "Sweep": the shape
// amount swept over its whole range, -64 to 63, one recomputation per step.
#include "editor/VireOscWaveDisplay.h"

#include <benchmark/benchmark.h>

namespace
{
void WaveDisplay_Frame(benchmark::State& state)
{
    qvr_tq::Vire::OscWaveDisplay display;
    display.set_wave((int)state.range(0));
    display.set_shape(0);
    for (auto _ : state)
    {
        display.handleAsyncUpdate();
        benchmark::DoNotOptimize(display.get_samples().data());
    }
}
BENCHMARK(WaveDisplay_Frame)->Arg(5)->Arg(30)->Unit(benchmark::kMicrosecond);

void WaveDisplay_Sweep(benchmark::State& state)
{
    qvr_tq::Vire::OscWaveDisplay display;
    display.set_wave(30);
    for (auto _ : state)
        for (int shape = -64; shape <= 63; ++shape)
        {
            display.set_shape(shape);
            display.handleAsyncUpdate();
            benchmark::DoNotOptimize(display.get_samples().data());
        }
}
BENCHMARK(WaveDisplay_Sweep)->Unit(benchmark::kMicrosecond);
} // namespace
