// The plug-in's getStateInformation when the host asks on the message thread (hosts that give the
// plug-in their run loop do): the state document is built there with each call. Nothing changes
// between the calls, as when a host saves a project again or takes its undo snapshots.
//
//   ./build/bench/tq_bench --benchmark_filter='State_GetOnMessageThread'
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

// A named namespace: the benchmarks are compiled in unity batches.
namespace state_on_message_thread
{
void BM_State_GetOnMessageThread(benchmark::State& state)
{
    auto processor = tq_bench::make_plugin_processor();
    processor->prepareToPlay(48000.0, 512);
    tq_bench::dispatch_pending_messages();
    size_t bytes = 0;
    for (auto _ : state)
    {
        juce::MemoryBlock saved;
        processor->getStateInformation(saved);
        bytes = saved.getSize();
        benchmark::DoNotOptimize(saved.getData());
    }
    state.counters["state_bytes"] = (double)bytes;
    processor->releaseResources();
}
BENCHMARK(BM_State_GetOnMessageThread)->Unit(benchmark::kMicrosecond);
} // namespace state_on_message_thread
