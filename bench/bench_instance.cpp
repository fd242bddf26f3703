// Creating an instance of the plug-in's processor (constructor, start-up routine and the first
// prepareToPlay, as the plug-in entry point and a host run them) side by side with an empty JUCE
// instrument, and the heap each instance keeps. Goals: at most 2x the empty plug-in in time and in
// memory per instance.
//
//   ./build/bench/tq_bench --benchmark_filter=Instance
#include "BenchSupport.h"

#include "device/VireAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <vector>

namespace
{

template <typename Make> void create_instances(benchmark::State& state, Make make)
{
    tq_bench::bench_data_root();
    // One instance stays alive, as in a project with several: the data instances share is built
    // by the first instance of a process and kept while one lives.
    auto keeper = make();
    for (auto _ : state)
    {
        auto processor = make();
        processor->prepareToPlay(48000.0, 512);
        benchmark::DoNotOptimize(processor.get());
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}

/** Heap in use by `count` live instances, per instance. */
template <typename Make> void instance_memory(benchmark::State& state, Make make)
{
    tq_bench::bench_data_root();
    auto keeper = make(); // the data instances share stays built
    constexpr int count = 8;
    double per_instance = 0.0;
    for (auto _ : state)
    {
        const auto before = mallinfo2().uordblks;
        std::vector<std::unique_ptr<juce::AudioProcessor>> live;
        for (int i = 0; i < count; ++i)
        {
            live.push_back(make());
            live.back()->prepareToPlay(48000.0, 512);
        }
        const auto after = mallinfo2().uordblks;
        per_instance = (double)(after - before) / count;
        state.PauseTiming();
        live.clear();
        state.ResumeTiming();
    }
    state.counters["bytes_per_instance"] = per_instance;
}

void BM_Instance_CreateEmptyJucePlugin(benchmark::State& state)
{
    create_instances(state, [] { return tq_bench::make_empty_processor(); });
}
BENCHMARK(BM_Instance_CreateEmptyJucePlugin)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_Instance_CreateTonquillVire(benchmark::State& state)
{
    create_instances(state, [] { return tq_bench::make_vire_processor(); });
}
BENCHMARK(BM_Instance_CreateTonquillVire)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_Instance_MemoryEmptyJucePlugin(benchmark::State& state)
{
    instance_memory(state, [] { return tq_bench::make_empty_processor(); });
}
BENCHMARK(BM_Instance_MemoryEmptyJucePlugin)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Instance_MemoryTonquillVire(benchmark::State& state)
{
    instance_memory(state, [] { return tq_bench::make_vire_processor(); });
}
BENCHMARK(BM_Instance_MemoryTonquillVire)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
