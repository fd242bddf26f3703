#pragma once
// Shared helpers of the benchmarks: a data root under the temporary folder, the plug-in's processor
// as the plug-in entry point creates it, and an empty JUCE instrument built with the same flags.

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace tq_bench
{

/** A fresh data root of the benchmark process (below the temporary folder, removed at exit), set
    for this process's folders and, through TONQUILL_DATA_ROOT, for plug-in binaries it loads. */
const juce::File& bench_data_root();

/** An instrument that does nothing: one stereo output, MIDI in and out, silence. */
class EmptyProcessor : public juce::AudioProcessor
{
public:
    EmptyProcessor();
    const juce::String getName() const override { return "Empty"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};

/** An instance of the VST3 bundle at `bundle` (its description read once per process), loaded
    through JUCE's hosting classes at 48 kHz and 512 samples as a host loads it, with the data root
    set first; null when it does not load. */
std::unique_ptr<juce::AudioPluginInstance> load_vst3(const char* bundle);

/** A new empty processor. */
std::unique_ptr<juce::AudioProcessor> make_empty_processor();

/** A new processor of the plug-in, created and started as the VST3 entry point does (without the
    editor factory). */
std::unique_ptr<juce::AudioProcessor> make_vire_processor();

/** A new processor of the plug-in as the plug-in entry point creates it: the main window and the
    pages of the higher folders registered, the editor factory given. */
std::unique_ptr<juce::AudioProcessor> make_plugin_processor();

/** The median of `values` (the mean of the two middle ones for an even count); 0 for none. */
double median(std::vector<double> values);

/** The automation benchmarks' goal: our instrument's CPU time per round at most this many times
    the empty instrument's with our parameters, in each plug-in format. */
constexpr double automation_goal_ratio = 3.0;

/** What one measurement of an instrument in a side-by-side benchmark gives: the figure that
    stands for the iteration when the instrument is ours (milliseconds), or why it failed. */
struct Side_By_Side_Figure
{
    double ms = 0.0;
    const char* failure = nullptr;
};

/** The instruments a side-by-side benchmark measures, in this order: the empty instrument, the
    empty instrument with our parameters, ours. */
constexpr int side_by_side_count = 3;

/** Measures the three instruments in turns on every iteration of `state`, the order turning from
    one iteration to the next so that all three see the same load of the machine: `measure(which)`
    measures instrument `which` (0 empty, 1 empty with our parameters, 2 ours) and keeps what it
    needs; our figure is the iteration's time. The first failure skips the benchmark with its
    reason and answers false. */
bool measure_side_by_side(benchmark::State& state,
                          const std::function<Side_By_Side_Figure(int which)>& measure);

/** The counters of an automation benchmark measured side by side, from each instrument's CPU and
    wall times per round ("*_cpu_ms", "*_wall_ms": medians), our ratios to both empty instruments
    and the goal beside the ratio it is for. */
void report_automation_side_by_side(benchmark::State& state,
                                    const std::vector<double> (&cpu)[side_by_side_count],
                                    const std::vector<double> (&wall)[side_by_side_count]);

/** The display-scale paint's goals: at most this many times the zoom-1 paint of the same skin, and
    at most this many milliseconds (a 60 Hz frame with room to spare), in every skin. */
constexpr double scaled_paint_goal_ratio = 2.0;
constexpr double scaled_paint_goal_ms = 12.0;

/** Handles the messages waiting on this thread's queue (at most `limit`); answers how many. */
int dispatch_pending_messages(int limit = 1000);

/** CPU time the calling thread has used, in milliseconds: unlike the wall clock, it does not grow
    while other programs of a busy machine hold the core. */
double thread_cpu_ms();

/** CPU time every thread of this process has used (user and system), in milliseconds: what the
    plug-in's own threads spend beside the host's thread too. */
double process_cpu_ms();

} // namespace tq_bench
