// processBlock of the plug-in against an empty JUCE plug-in built the same way (same flags, same
// JUCE library, same bus layout): the plug-in's block handling should cost at most ~1.1x.
#include "BenchSupport.h"
#include "device/VireAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{

void run_blocks(benchmark::State& state, juce::AudioProcessor& processor)
{
    const int block = (int) state.range(0);
    processor.prepareToPlay(48000.0, block);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        buffer.setSample(0, 0, 1.0f);
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ProcessBlock_EmptyJucePlugin(benchmark::State& state)
{
    tq_bench::EmptyProcessor processor;
    run_blocks(state, processor);
}

void BM_ProcessBlock_TonquillVire(benchmark::State& state)
{
    tq_bench::bench_data_root();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    qvr_tq::Vire::AudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    processor.post_create();
    run_blocks(state, processor);
}

} // namespace

BENCHMARK(BM_ProcessBlock_EmptyJucePlugin)->Arg(64)->Arg(512);
BENCHMARK(BM_ProcessBlock_TonquillVire)->Arg(64)->Arg(512);
