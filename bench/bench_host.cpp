// The built VST3 loaded through JUCE's hosting classes, as hosts load it, side by side with the empty
// instruments built the same way (tests/support/empty_plugin), in one run: the one without
// parameters and the one with as many host parameters as ours ("EmptyParams"), which pays what
// JUCE's wrapper spends per parameter (its change flags scanned every block, the parameter objects):
//
//   ./build/bench/tq_bench --benchmark_filter=Host_
//
// Goals against the empty instrument without parameters: creating an instance (the host's createInstance, which runs the
// plug-in's constructor and start-up, and the first prepareToPlay) at most 2x; heap per live
// instance ("heap_per_instance") at most 2x; processBlock of 512 samples at most
// 1.1x without MIDI and 1.3x with 64 controllers in the block. Against the one of our size: creation
// and memory at most 1.3x, processBlock without MIDI at most 1.05x.
#if defined(TQ_VST3_PATH) && defined(TQ_EMPTY_VST3_PATH) && defined(TQ_EMPTY_PARAMS_VST3_PATH)

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{

/** Heap in use (arena and mapped blocks), in bytes. */
double heap_bytes()
{
    const auto info = mallinfo2();
    return (double)(info.uordblks + info.hblkhd);
}

void create(benchmark::State& state, const char* bundle)
{
    // One instance stays alive, as in a project with several: the library and the data its
    // instances share stay loaded.
    auto keeper = tq_bench::load_vst3(bundle);
    for (auto _ : state)
    {
        auto instance = tq_bench::load_vst3(bundle);
        if (instance == nullptr)
        {
            state.SkipWithError("the plug-in did not load");
            return;
        }
        instance->prepareToPlay(48000.0, 512);
        state.PauseTiming();
        instance.reset();
        state.ResumeTiming();
    }
}

/** The three instruments compared side by side: empty, empty with our number of parameters, ours. */
const char* const side_by_side_bundles[] = {TQ_EMPTY_VST3_PATH, TQ_EMPTY_PARAMS_VST3_PATH, TQ_VST3_PATH};

/** Reports the side-by-side figures (in that order) as "<prefix><name>_<unit>" counters and our
    ratios to both empty instruments ("<prefix>ratio_*"), with the goal for the ratio to the empty
    instrument of our size beside them ("<prefix>ratio_goal"; 0 where there is none). */
void report_side_by_side(benchmark::State& state, const double (&figure)[3], const std::string& unit,
                         const std::string& prefix = {}, double goal = 0.0)
{
    state.counters[prefix + "empty_" + unit] = figure[0];
    state.counters[prefix + "empty_params_" + unit] = figure[1];
    state.counters[prefix + "ours_" + unit] = figure[2];
    state.counters[prefix + "ratio_empty"] = figure[0] > 0.0 ? figure[2] / figure[0] : 0.0;
    state.counters[prefix + "ratio_empty_params"] = figure[1] > 0.0 ? figure[2] / figure[1] : 0.0;
    if (goal > 0.0)
        state.counters[prefix + "ratio_goal"] = goal;
}

/** The goal for creating an instance against the empty instrument of our size. */
constexpr double create_goal = 1.3;

/** Blocks without MIDI for two seconds, 1 ms apart: without a host run loop the plug-in's messages
    run on a thread of its own, and the start-up work posted there (the main window, the loaders)
    settles before blocks are timed, for every instrument alike. */
void settle(const std::vector<juce::AudioPluginInstance*>& instances, int block)
{
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    const auto settle_end = juce::Time::getMillisecondCounter() + 2000;
    while (juce::Time::getMillisecondCounter() < settle_end)
    {
        for (auto* instance : instances)
        {
            instance->processBlock(buffer, midi);
            midi.clear();
        }
        juce::Thread::sleep(1);
    }
}

/** Creations of the three side by side: each iteration creates one instance of each, in an order
    that turns from one iteration to the next, so all three see the same load of the machine (the
    creation times of separate runs move with it by more than the differences measured). Reports
    the median of each ("*_ms") and our median over each empty instrument's ("ratio_*"), and the
    same for the CPU time of the host's thread ("cpu_*") and of the whole process ("process_cpu_*"),
    which a busy machine does not inflate; the iteration time is ours. */
void create_side_by_side(benchmark::State& state)
{
    const auto& bundles = side_by_side_bundles;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> keepers;
    for (const auto* bundle : bundles)
        keepers.push_back(tq_bench::load_vst3(bundle));
    std::vector<double> times[3], thread_cpu[3], process_cpu[3];
    int round = 0;
    for (auto _ : state)
    {
        double ours = 0.0;
        for (int k = 0; k < 3; ++k)
        {
            const int which = (round + k) % 3;
            const auto start = std::chrono::steady_clock::now();
            const double thread_start = tq_bench::thread_cpu_ms();
            const double process_start = tq_bench::process_cpu_ms();
            auto instance = tq_bench::load_vst3(bundles[which]);
            if (instance == nullptr)
            {
                state.SkipWithError("a plug-in did not load");
                return;
            }
            instance->prepareToPlay(48000.0, 512);
            const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            thread_cpu[which].push_back(tq_bench::thread_cpu_ms() - thread_start);
            process_cpu[which].push_back(tq_bench::process_cpu_ms() - process_start);
            times[which].push_back(ms);
            if (which == 2)
                ours = ms;
            instance.reset();
        }
        ++round;
        state.SetIterationTime(ours / 1000.0);
    }
    const double figure[3] = {tq_bench::median(times[0]), tq_bench::median(times[1]), tq_bench::median(times[2])};
    report_side_by_side(state, figure, "ms", {}, create_goal);
    const double cpu[3] = {tq_bench::median(thread_cpu[0]), tq_bench::median(thread_cpu[1]),
                           tq_bench::median(thread_cpu[2])};
    report_side_by_side(state, cpu, "ms", "cpu_", create_goal);
    const double process[3] = {tq_bench::median(process_cpu[0]), tq_bench::median(process_cpu[1]),
                               tq_bench::median(process_cpu[2])};
    report_side_by_side(state, process, "ms", "process_cpu_", create_goal);
}

void memory(benchmark::State& state, const char* bundle)
{
    auto keeper = tq_bench::load_vst3(bundle); // the library and the data instances share stay loaded
    keeper->prepareToPlay(48000.0, 512);
    constexpr int count = 8;
    double heap = 0.0;
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> live;
        const double heap_before = heap_bytes();
        for (int i = 0; i < count; ++i)
        {
            live.push_back(tq_bench::load_vst3(bundle));
            live.back()->prepareToPlay(48000.0, 512);
        }
        heap = (heap_bytes() - heap_before) / count;
        state.PauseTiming();
        live.clear();
        state.ResumeTiming();
    }
    state.counters["heap_per_instance"] = heap;
}

/** Blocks of 512 samples, without MIDI or with `controllers` controller messages spread over the
    block (channel 1, controllers 1 upwards, changing values). */
void process(benchmark::State& state, const char* bundle)
{
    const int controllers = (int)state.range(0);
    auto instance = tq_bench::load_vst3(bundle);
    if (instance == nullptr)
    {
        state.SkipWithError("the plug-in did not load");
        return;
    }
    constexpr int block = 512;
    instance->prepareToPlay(48000.0, block);
    settle({instance.get()}, block);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    int round = 0;
    for (auto _ : state)
    {
        midi.clear();
        for (int i = 0; i < controllers; ++i)
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 1 + i % 119, (i + round) % 128), i * block / juce::jmax(1, controllers));
        ++round;
        instance->processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    instance->releaseResources();
    state.counters["host_parameters"] = (double)instance->getParameters().size();
}

/** processBlock without MIDI of the three side by side, as create_side_by_side does for creation:
    a block's time also depends on where an instance's memory happens to lie (runs of the separate
    benchmarks fall into a fast or a slow mode, about 1.4 or 2.0 microseconds, the same for every
    instrument), so four instances of each are timed in turns, 64 blocks at a time, and each
    instrument's figure is the median over its instances of their median batches. */
void process_side_by_side(benchmark::State& state)
{
    constexpr int per_bundle = 4, block = 512, batch = 64;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    std::vector<juce::AudioPluginInstance*> all;
    for (const auto* bundle : side_by_side_bundles)
        for (int i = 0; i < per_bundle; ++i)
        {
            instances.push_back(tq_bench::load_vst3(bundle));
            if (instances.back() == nullptr)
                return state.SkipWithError("a plug-in did not load");
            instances.back()->prepareToPlay(48000.0, block);
            all.push_back(instances.back().get());
        }
    settle(all, block);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    std::vector<std::vector<double>> batches(instances.size());
    int round = 0;
    for (auto _ : state)
    {
        double ours = 0.0;
        for (size_t k = 0; k < instances.size(); ++k)
        {
            const auto which = (k + (size_t)round) % instances.size();
            auto& instance = *instances[which];
            const auto start = std::chrono::steady_clock::now();
            for (int b = 0; b < batch; ++b)
            {
                instance.processBlock(buffer, midi);
                midi.clear();
            }
            const auto us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / batch;
            batches[which].push_back(us);
            if (which / per_bundle == 2)
                ours += us / per_bundle;
        }
        ++round;
        state.SetIterationTime(ours / 1e6);
    }
    double figure[3];
    for (int b = 0; b < 3; ++b)
    {
        std::vector<double> per_instance;
        for (int i = 0; i < per_bundle; ++i)
            per_instance.push_back(tq_bench::median(batches[(size_t)(b * per_bundle + i)]));
        figure[b] = tq_bench::median(per_instance);
    }
    for (auto& instance : instances)
        instance->releaseResources();
    report_side_by_side(state, figure, "us");
}

void BM_Host_CreateEmptyJucePlugin(benchmark::State& state) { create(state, TQ_EMPTY_VST3_PATH); }
void BM_Host_CreateEmptyParamsJucePlugin(benchmark::State& state) { create(state, TQ_EMPTY_PARAMS_VST3_PATH); }
void BM_Host_CreateTonquillVire(benchmark::State& state) { create(state, TQ_VST3_PATH); }
void BM_Host_CreateSideBySide(benchmark::State& state) { create_side_by_side(state); }
void BM_Host_MemoryEmptyJucePlugin(benchmark::State& state) { memory(state, TQ_EMPTY_VST3_PATH); }
void BM_Host_MemoryEmptyParamsJucePlugin(benchmark::State& state) { memory(state, TQ_EMPTY_PARAMS_VST3_PATH); }
void BM_Host_MemoryTonquillVire(benchmark::State& state) { memory(state, TQ_VST3_PATH); }
void BM_Host_ProcessBlockEmptyJucePlugin(benchmark::State& state) { process(state, TQ_EMPTY_VST3_PATH); }
void BM_Host_ProcessBlockEmptyParamsJucePlugin(benchmark::State& state)
{
    process(state, TQ_EMPTY_PARAMS_VST3_PATH);
}
void BM_Host_ProcessBlockTonquillVire(benchmark::State& state) { process(state, TQ_VST3_PATH); }
void BM_Host_ProcessBlockSideBySide(benchmark::State& state) { process_side_by_side(state); }

} // namespace

BENCHMARK(BM_Host_CreateEmptyJucePlugin)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Host_CreateEmptyParamsJucePlugin)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Host_CreateTonquillVire)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Host_CreateSideBySide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Host_MemoryEmptyJucePlugin)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Host_MemoryEmptyParamsJucePlugin)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Host_MemoryTonquillVire)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Host_ProcessBlockEmptyJucePlugin)->Arg(0)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Host_ProcessBlockEmptyParamsJucePlugin)->Arg(0)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Host_ProcessBlockTonquillVire)->Arg(0)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Host_ProcessBlockSideBySide)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);

#endif
