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

/** Creating instances; with `messages`, the messages the start-up posted are handled too (what a
    host's message loop does right after creating an instance, before any editor opens). */
template <typename Make> void create_instances(benchmark::State& state, Make make, bool messages = false)
{
    tq_bench::bench_data_root();
    // One instance stays alive, as in a project with several: the data instances share is built
    // by the first instance of a process and kept while one lives.
    auto keeper = make();
    keeper->prepareToPlay(48000.0, 512);
    if (messages)
        tq_bench::dispatch_pending_messages();
    for (auto _ : state)
    {
        auto processor = make();
        processor->prepareToPlay(48000.0, 512);
        if (messages)
            tq_bench::dispatch_pending_messages();
        benchmark::DoNotOptimize(processor.get());
        state.PauseTiming();
        processor.reset();
        if (messages)
            tq_bench::dispatch_pending_messages();
        state.ResumeTiming();
    }
}

/** Heap in use by `count` live instances, per instance (with `messages`, after the messages their
    start-up posted were handled). */
template <typename Make> void instance_memory(benchmark::State& state, Make make, bool messages = false)
{
    tq_bench::bench_data_root();
    auto keeper = make(); // the data instances share stays built
    keeper->prepareToPlay(48000.0, 512);
    if (messages)
        tq_bench::dispatch_pending_messages();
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
        if (messages)
            tq_bench::dispatch_pending_messages();
        const auto after = mallinfo2().uordblks;
        per_instance = (double)(after - before) / count;
        state.PauseTiming();
        live.clear();
        if (messages)
            tq_bench::dispatch_pending_messages();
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

// The instance as the plug-in's entry point creates it, with the messages its start-up posts handled
// before the next one is created: the whole cost a host pays before the editor first opens.
void BM_Instance_StartUpEmptyJucePlugin(benchmark::State& state)
{
    create_instances(state, [] { return tq_bench::make_empty_processor(); }, true);
}
BENCHMARK(BM_Instance_StartUpEmptyJucePlugin)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_Instance_StartUpTonquillVire(benchmark::State& state)
{
    create_instances(state, [] { return tq_bench::make_plugin_processor(); }, true);
}
BENCHMARK(BM_Instance_StartUpTonquillVire)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_Instance_StartUpMemoryTonquillVire(benchmark::State& state)
{
    instance_memory(state, [] { return tq_bench::make_plugin_processor(); }, true);
}
BENCHMARK(BM_Instance_StartUpMemoryTonquillVire)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
