// The test host's figures: the built VST3 and the empty instruments built the same way
// (tests/support/empty_plugin: one without parameters, one with as many host parameters as ours),
// loaded through JUCE's hosting classes in one run, side by side. Prints medians and the ratios to
// both empty instruments; it checks nothing (speed goals belong to the benchmarks) and is run by
// hand:
//
//   ./build/tests/host/tq_host_figures [rounds]
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

juce::PluginDescription describe(const char* bundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, bundle);
    return types.isEmpty() ? juce::PluginDescription() : *types[0];
}

std::unique_ptr<juce::AudioPluginInstance> load(const juce::PluginDescription& description)
{
    juce::VST3PluginFormat format;
    juce::String error;
    return format.createInstanceFromDescription(description, 48000.0, 512, error);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double heap_bytes()
{
    const auto info = mallinfo2();
    return (double)(info.uordblks + info.hblkhd);
}

struct Figures
{
    double create_ms = 0.0;    ///< createInstance and the first prepareToPlay
    double heap_mb = 0.0;      ///< heap per live instance
    double block_us = 0.0;     ///< processBlock of 512 samples without MIDI
    double block_cc_us = 0.0;  ///< the same with 64 controllers in the block
};

double block_time_us(juce::AudioPluginInstance& instance, int controllers, int blocks)
{
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    std::vector<double> times;
    for (int round = 0; round < blocks; ++round)
    {
        midi.clear();
        for (int i = 0; i < controllers; ++i)
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 1 + i % 119, (i + round) % 128), i * 8);
        const auto start = Clock::now();
        instance.processBlock(buffer, midi);
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return median(times);
}

Figures measure(const juce::PluginDescription& description, int rounds)
{
    Figures f;
    auto keeper = load(description); // the library and the data instances share stay loaded
    if (keeper == nullptr)
        return f;
    keeper->prepareToPlay(48000.0, 512);

    std::vector<double> times;
    for (int i = 0; i < rounds; ++i)
    {
        const auto start = Clock::now();
        auto instance = load(description);
        instance->prepareToPlay(48000.0, 512);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    f.create_ms = median(times);

    constexpr int live_count = 8;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> live;
    const double before = heap_bytes();
    for (int i = 0; i < live_count; ++i)
    {
        live.push_back(load(description));
        live.back()->prepareToPlay(48000.0, 512);
    }
    f.heap_mb = (heap_bytes() - before) / live_count / (1024.0 * 1024.0);
    live.clear();

    f.block_us = block_time_us(*keeper, 0, 20000);
    f.block_cc_us = block_time_us(*keeper, 64, 5000);
    keeper->releaseResources();
    return f;
}

/** One figure of the three plug-ins, with Tonquill's ratio to each empty one and its goal (0: none). */
void row(const char* what, double empty, double sized, double vire, const char* unit, double goal, double sized_goal)
{
    const double ratio = empty > 0.0 ? vire / empty : 0.0;
    const double sized_ratio = sized > 0.0 ? vire / sized : 0.0;
    auto verdict = [](double r, double g) { return g > 0.0 && r > g ? "!" : " "; };
    std::printf("%-34s %9.3f %9.3f %9.3f %-3s %6.2fx%s %6.2fx%s\n", what, empty, sized, vire, unit, ratio,
                verdict(ratio, goal), sized_ratio, verdict(sized_ratio, sized_goal));
}

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce_init;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;

    auto root = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("tq_host_figures");
    root.createDirectory();
    setenv("TONQUILL_DATA_ROOT", root.getFullPathName().toRawUTF8(), 1);

    const auto empty_description = describe(TQ_EMPTY_VST3_PATH);
    const auto sized_description = describe(TQ_EMPTY_PARAMS_VST3_PATH);
    const auto vire_description = describe(TQ_VST3_PATH);
    if (empty_description.fileOrIdentifier.isEmpty() || sized_description.fileOrIdentifier.isEmpty() ||
        vire_description.fileOrIdentifier.isEmpty())
    {
        std::fprintf(stderr, "a plug-in was not found\n");
        return 1;
    }
    const auto empty = measure(empty_description, rounds);
    const auto sized = measure(sized_description, rounds);
    const auto vire = measure(vire_description, rounds);

    // Ratios of Tonquill to the empty instrument and to the empty one of its size; "!" marks a
    // ratio above its goal.
    std::printf("%-34s %9s %9s %9s %-3s %7s  %7s\n", "median of the run", "empty", "empty-319", "Tonquill", "",
                "/empty", "/319");
    row("instance creation", empty.create_ms, sized.create_ms, vire.create_ms, "ms", 2.0, 1.3);
    row("heap per instance", empty.heap_mb, sized.heap_mb, vire.heap_mb, "MB", 2.0, 1.3);
    row("processBlock 512, no MIDI", empty.block_us, sized.block_us, vire.block_us, "us", 1.1, 1.05);
    row("processBlock 512, 64 controllers", empty.block_cc_us, sized.block_cc_us, vire.block_cc_us, "us", 1.3, 0.0);
    root.deleteRecursively();
    return 0;
}
