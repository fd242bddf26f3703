// What a project costs the host beyond creating instances: saving and restoring an instance's state,
// deleting the last instance of the plug-in (after use, and straight after creating it), and the
// first instance a new process creates on a data folder that is still empty (a new user's first
// project). The built VST3 is loaded through JUCE's hosting classes side by side with the empty
// instruments built the same way (tests/support/empty_plugin), in turns, so that all three see the
// same load of the machine:
//
//   ./build/bench/tq_bench --benchmark_filter='Host_(State|DeleteLast|DeleteFresh|FirstInstance)'
//
// "State": the host's getStateInformation and setStateInformation of the state it got, on a
// prepared instance (the host's calls, timed each, on the wall clock and in the host thread's CPU
// time: "get_cpu_*", "set_cpu_*"). "DeleteLast": the only live instance of its
// plug-in, prepared, its editor created and closed by the host, and played for a moment, is
// released and deleted. "DeleteFresh": the same straight after the host created the instance and
// ran the first prepareToPlay, as a host scanning plug-ins or cancelling an insert does (with the
// CPU time of the host's thread and of the process beside the wall time). "FirstInstance": a new
// process of this program loads the plug-in's library and creates its first instance (with the
// first prepareToPlay) on an empty data folder, as a host opening a project does. Each reports
// the medians of the three ("empty_*", "empty_params_*", "ours_*") and our ratios to both empty
// instruments ("ratio_*") with the goal for them beside ("ratio_goal"). Goals: state get and set
// at most 2x the empty instrument of our size, deleting the last instance at most 1x after use and
// 2x straight after creation, the first instance at most 1.5x.
#if defined(TQ_VST3_PATH) && defined(TQ_EMPTY_VST3_PATH) && defined(TQ_EMPTY_PARAMS_VST3_PATH)

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// A named namespace: the benchmarks are compiled in unity batches.
namespace host_state
{
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/** The three instruments compared: empty, empty with our number of parameters, ours. */
const char* const bundles[] = {TQ_EMPTY_VST3_PATH, TQ_EMPTY_PARAMS_VST3_PATH, TQ_VST3_PATH};

/** Reports three medians as "<name>_<unit>" counters with our ratios to both empty instruments
    and the goal for them beside ("ratio_goal", when there is one); `prefix` names the figure when
    a benchmark reports several. */
void report(benchmark::State& state, const std::vector<double> (&times)[3], const std::string& prefix,
            const std::string& unit, double goal = 0.0)
{
    const double figure[3] = {tq_bench::median(times[0]), tq_bench::median(times[1]),
                              tq_bench::median(times[2])};
    state.counters[prefix + "empty_" + unit] = figure[0];
    state.counters[prefix + "empty_params_" + unit] = figure[1];
    state.counters[prefix + "ours_" + unit] = figure[2];
    state.counters[prefix + "ratio_empty"] = figure[0] > 0.0 ? figure[2] / figure[0] : 0.0;
    state.counters[prefix + "ratio_empty_params"] = figure[1] > 0.0 ? figure[2] / figure[1] : 0.0;
    if (goal > 0.0)
        state.counters[prefix + "ratio_goal"] = goal;
}

/** Plays `instance` for `ms` milliseconds (a block every millisecond) while handling this
    thread's messages, as a host does between the user's actions. */
void play_for(juce::AudioPluginInstance& instance, double ms)
{
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    const auto start = Clock::now();
    while (ms_since(start) < ms)
    {
        instance.processBlock(buffer, midi);
        midi.clear();
        tq_bench::dispatch_pending_messages();
        juce::Thread::sleep(1);
    }
}

void BM_Host_StateSideBySide(benchmark::State& state)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    for (const auto* bundle : bundles)
    {
        instances.push_back(tq_bench::load_vst3(bundle));
        if (instances.back() == nullptr)
            return state.SkipWithError("a plug-in did not load");
        instances.back()->prepareToPlay(48000.0, 512);
    }
    for (auto& instance : instances)
        play_for(*instance, 500.0);

    std::vector<double> get_times[3], set_times[3], get_cpu[3], set_cpu[3];
    size_t state_bytes[3] = {};
    int round = 0;
    for (auto _ : state)
    {
        double ours = 0.0;
        for (int k = 0; k < 3; ++k)
        {
            const int which = (round + k) % 3;
            auto& instance = *instances[(size_t)which];
            juce::MemoryBlock saved;
            auto start = Clock::now();
            double cpu_start = tq_bench::thread_cpu_ms();
            instance.getStateInformation(saved);
            const double get_ms = ms_since(start);
            const double get_cpu_ms = tq_bench::thread_cpu_ms() - cpu_start;
            start = Clock::now();
            cpu_start = tq_bench::thread_cpu_ms();
            instance.setStateInformation(saved.getData(), (int)saved.getSize());
            const double set_ms = ms_since(start);
            const double set_cpu_ms = tq_bench::thread_cpu_ms() - cpu_start;
            get_times[which].push_back(get_ms * 1000.0);
            set_times[which].push_back(set_ms * 1000.0);
            get_cpu[which].push_back(get_cpu_ms * 1000.0);
            set_cpu[which].push_back(set_cpu_ms * 1000.0);
            state_bytes[which] = saved.getSize();
            if (which == 2)
                ours = get_ms + set_ms;
        }
        // What a restore leaves for the message thread is done before the next round.
        play_for(*instances[2], 20.0);
        ++round;
        state.SetIterationTime(ours / 1000.0);
    }
    report(state, get_times, "get_", "us", 2.0);
    report(state, set_times, "set_", "us", 2.0);
    // The host thread's CPU time of the same calls: it does not count the time another program of
    // a busy machine holds the core (the time spent waiting for a lock is not counted either).
    report(state, get_cpu, "get_cpu_", "us", 2.0);
    report(state, set_cpu, "set_cpu_", "us", 2.0);
    state.counters["ours_state_bytes"] = (double)state_bytes[2];
    for (auto& instance : instances)
        instance->releaseResources();
}
BENCHMARK(BM_Host_StateSideBySide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

/** Deletes the last instance of each of the three in turns, after the host created it and ran
    the first prepareToPlay; with `used`, the host also created and closed its editor and played
    it for a moment first. Reports the medians of the wall time ("*_ms"), of the CPU time of the
    host's thread ("cpu_*") and of the whole process ("process_cpu_*", the plug-ins' own threads
    included) with our ratios: the CPU times hold still on a busy machine, where the wall time
    also counts the waits for a core. */
void delete_last(benchmark::State& state, bool used)
{
    // The user has worked with each plug-in in this process before: an instance was created, its
    // editor opened and closed, and deleted (what a host that scans, or whose user cancels an
    // insert, has usually done earlier).
    for (const auto* bundle : bundles)
        if (auto earlier = tq_bench::load_vst3(bundle))
        {
            earlier->prepareToPlay(48000.0, 512);
            delete earlier->createEditorIfNeeded();
            earlier->releaseResources();
        }
    tq_bench::dispatch_pending_messages();
    std::vector<double> times[3], thread_cpu[3], process_cpu[3];
    int round = 0;
    for (auto _ : state)
    {
        double ours = 0.0;
        for (int k = 0; k < 3; ++k)
        {
            const int which = (round + k) % 3;
            auto instance = tq_bench::load_vst3(bundles[which]);
            if (instance == nullptr)
                return state.SkipWithError("a plug-in did not load");
            instance->prepareToPlay(48000.0, 512);
            if (used)
            {
                // The user has looked at the editor: the host created and closed it.
                delete instance->createEditorIfNeeded();
                play_for(*instance, 300.0);
            }
            const auto start = Clock::now();
            const double thread_start = tq_bench::thread_cpu_ms();
            const double process_start = tq_bench::process_cpu_ms();
            instance->releaseResources();
            instance.reset();
            const double ms = ms_since(start);
            thread_cpu[which].push_back(tq_bench::thread_cpu_ms() - thread_start);
            process_cpu[which].push_back(tq_bench::process_cpu_ms() - process_start);
            times[which].push_back(ms);
            if (which == 2)
                ours = ms;
            tq_bench::dispatch_pending_messages();
        }
        ++round;
        state.SetIterationTime(ours / 1000.0);
    }
    // At most 1x after use, 2x straight after creation.
    const double goal = used ? 1.0 : 2.0;
    report(state, times, "", "ms", goal);
    report(state, thread_cpu, "cpu_", "ms", goal);
    report(state, process_cpu, "process_cpu_", "ms", goal);
}

void BM_Host_DeleteLastSideBySide(benchmark::State& state)
{
    delete_last(state, true);
}
BENCHMARK(BM_Host_DeleteLastSideBySide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A host that scans plug-ins, or whose user cancels an insert, deletes the instance straight after
// creating it and running the first prepareToPlay: no editor, no block, no message loop between.
void BM_Host_DeleteFreshSideBySide(benchmark::State& state)
{
    delete_last(state, false);
}
BENCHMARK(BM_Host_DeleteFreshSideBySide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

/** What one run of this program in the first-instance mode reports: the milliseconds the first
    instance took and the CPU time of the process meanwhile (all its threads), -1 when it failed. */
struct First_Instance
{
    double ms = -1.0, cpu_ms = -1.0;
};

/** The number after "<key>=" in `output`, or -1. */
double figure_in(const juce::String& output, const juce::String& key)
{
    const auto line =
        output.fromFirstOccurrenceOf(key + "=", false, false).upToFirstOccurrenceOf("\n", false, false);
    return line.isNotEmpty() ? line.getDoubleValue() : -1.0;
}

First_Instance first_instance_in_new_process(const juce::File& description, const juce::File& data_root)
{
    data_root.deleteRecursively();
    data_root.createDirectory();
    juce::ChildProcess child;
    const auto program = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    // The child's data root is the fresh folder (the environment is inherited).
    const auto previous = juce::SystemStats::getEnvironmentVariable("TONQUILL_DATA_ROOT", {});
    setenv("TONQUILL_DATA_ROOT", data_root.getFullPathName().toRawUTF8(), 1);
    const bool started = child.start(
        juce::StringArray{program.getFullPathName(), "--tq-first-instance=" + description.getFullPathName()},
        juce::ChildProcess::wantStdOut);
    setenv("TONQUILL_DATA_ROOT", previous.toRawUTF8(), 1);
    if (!started)
        return {};
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish(60000);
    return {figure_in(output, "first_instance_ms"), figure_in(output, "first_instance_cpu_ms")};
}

void BM_Host_FirstInstanceSideBySide(benchmark::State& state)
{
    const auto folder = tq_bench::bench_data_root().getChildFile("first_instance");
    folder.createDirectory();
    // The descriptions are read here, so that the new process loads the library only to create
    // the instance (as a host with its plug-in list does).
    juce::File descriptions[3];
    for (int b = 0; b < 3; ++b)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile(types, bundles[b]);
        if (types.isEmpty())
            return state.SkipWithError("a plug-in was not found");
        descriptions[b] = folder.getChildFile("description_" + juce::String(b) + ".xml");
        if (auto xml = types[0]->createXml(); xml == nullptr || !xml->writeTo(descriptions[b]))
            return state.SkipWithError("the plug-in's description cannot be written");
    }
    std::vector<double> times[3], process_cpu[3];
    int round = 0;
    for (auto _ : state)
    {
        double ours = 0.0;
        for (int k = 0; k < 3; ++k)
        {
            const int which = (round + k) % 3;
            const auto figure =
                first_instance_in_new_process(descriptions[which], folder.getChildFile("data"));
            if (figure.ms < 0.0)
                return state.SkipWithError("the first instance was not created");
            times[which].push_back(figure.ms);
            process_cpu[which].push_back(figure.cpu_ms);
            if (which == 2)
                ours = figure.ms;
        }
        ++round;
        state.SetIterationTime(ours / 1000.0);
    }
    report(state, times, "", "ms", 1.5);
    // The CPU time, which a busy machine inflates less than the time on the clock.
    report(state, process_cpu, "process_cpu_", "ms", 1.5);
}
BENCHMARK(BM_Host_FirstInstanceSideBySide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace host_state

namespace tq_bench
{
int run_first_instance(const char* description_path)
{
    auto xml = juce::parseXML(juce::File(description_path));
    juce::PluginDescription description;
    if (xml == nullptr || !description.loadFromXml(*xml))
        return 1;
    juce::VST3PluginFormat format;
    juce::String error;
    const auto start = host_state::Clock::now();
    const double cpu_start = process_cpu_ms();
    auto instance = format.createInstanceFromDescription(description, 48000.0, 512, error);
    if (instance == nullptr)
        return 1;
    instance->prepareToPlay(48000.0, 512);
    const double ms = host_state::ms_since(start);
    const double cpu_ms = process_cpu_ms() - cpu_start;
    std::printf("first_instance_ms=%.3f\nfirst_instance_cpu_ms=%.3f\n", ms, cpu_ms);
    std::fflush(stdout);
    instance->releaseResources();
    instance.reset();
    return 0;
}
} // namespace tq_bench

#else

namespace tq_bench
{
int run_first_instance(const char*)
{
    return 1;
}
} // namespace tq_bench

#endif
