/*
 * Gives the benchmarks their processors, clocks and statistics. The plug-in loaders call
 * bench_data_root() before they create anything, so the folder and environment variable are in
 * place when plug-in code first runs. The side-by-side helpers share one index order, 0 empty, 1
 * empty with parameters, 2 ours: measure_side_by_side() passes it to the callback, and
 * report_automation_side_by_side() reads its arrays by it.
 */
#include "BenchSupport.h"

#include "device/VireAudioProcessor.h"
#include "editor/VireMainGUI.h"
#include "platform/Folders.h"
#include "plugin/PageComposition.h"
#include "shell/gui/AudioProcessorEditor_Base.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace tq_bench
{

namespace
{
/** A fresh folder of this process, removed when the process ends: what one run writes (databases,
    auto-saves, generated preset folders) never reaches the start-up of another run. */
struct ProcessDataRoot
{
    ProcessDataRoot()
    {
        dir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                  .getChildFile("tq_bench_data_" + juce::String((int)getpid()));
        // A process id can be reused, so a folder left by a run that ended without its destructor
        // is cleared first.
        dir.deleteRecursively();
        dir.createDirectory();
        qvr_platform::Folders::set_data_root(dir);
        setenv("TONQUILL_DATA_ROOT", dir.getFullPathName().toRawUTF8(), 1);
    }
    ~ProcessDataRoot() { dir.deleteRecursively(); }

    juce::File dir;
};
} // namespace

const juce::File& bench_data_root()
{
    // Built on the first call and destroyed at exit. A static object that calls this in its own
    // constructor is destroyed earlier, so its folder still exists while it shuts down.
    static const ProcessDataRoot root;
    return root.dir;
}

std::unique_ptr<juce::AudioPluginInstance> load_vst3(const char* bundle)
{
    bench_data_root();
    static std::map<juce::String, juce::PluginDescription> descriptions;
    juce::VST3PluginFormat format;
    // Inserts an empty description for a new bundle. If the scan finds nothing the entry stays
    // empty, so the next call scans again.
    auto& description = descriptions[bundle];
    if (description.fileOrIdentifier.isEmpty())
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile(types, bundle);
        if (types.isEmpty())
            return nullptr;
        description = *types[0];
    }
    juce::String error;
    return format.createInstanceFromDescription(description, 48000.0, 512, error);
}

EmptyProcessor::EmptyProcessor()
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
}

void EmptyProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // There is no input bus, so the loop starts at channel 0 and clears the whole buffer.
    for (int ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear(ch, 0, buffer.getNumSamples());
}

std::unique_ptr<juce::AudioProcessor> make_empty_processor()
{
    return std::make_unique<EmptyProcessor>();
}

std::unique_ptr<juce::AudioProcessor> make_vire_processor()
{
    bench_data_root();
    // JUCE's base constructor reads this type, so it is set just before construction and reset
    // right after; otherwise a later processor could be taken for a VST3 too.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    auto processor = std::make_unique<qvr_tq::Vire::AudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    processor->post_create();
    return processor;
}

std::unique_ptr<juce::AudioProcessor> make_plugin_processor()
{
    bench_data_root();
    // The registrations come before the processor is built, so the window and pages are known when
    // a host asks for an editor.
    qvr_tq::Vire::register_main_gui();
    qvr_gui::register_plugin_pages();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    auto processor = std::make_unique<qvr_tq::Vire::AudioProcessor>(&qvr_audio_app::create_editor_for);
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    processor->post_create();
    return processor;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    // Sorted {1, 2, 3, 4} has n = 4 and gives 0.5 * (2 + 3) = 2.5; three values give the one at
    // index 1.
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

bool measure_side_by_side(benchmark::State& state,
                          const std::function<Side_By_Side_Figure(int which)>& measure)
{
    int turn = 0;
    for (auto _ : state)
    {
        double ours = 0.0;
        for (int k = 0; k < side_by_side_count; ++k)
        {
            // Turn 0 measures 0, 1, 2, turn 1 measures 1, 2, 0 and turn 2 measures 2, 0, 1.
            const int which = (turn + k) % side_by_side_count;
            const auto figure = measure(which);
            if (figure.failure != nullptr)
            {
                state.SkipWithError(figure.failure);
                return false;
            }
            if (which == side_by_side_count - 1)
                ours = figure.ms;
        }
        ++turn;
        // Milliseconds become the seconds the library expects; the benchmark must be registered
        // with UseManualTime() for this to count.
        state.SetIterationTime(ours / 1000.0);
    }
    return true;
}

void report_automation_side_by_side(benchmark::State& state,
                                    const std::vector<double> (&cpu)[side_by_side_count],
                                    const std::vector<double> (&wall)[side_by_side_count])
{
    const char* names[] = {"empty", "empty_params", "ours"};
    for (int b = 0; b < side_by_side_count; ++b)
    {
        state.counters[std::string(names[b]) + "_cpu_ms"] = median(cpu[b]);
        state.counters[std::string(names[b]) + "_wall_ms"] = median(wall[b]);
    }
    // The floor avoids a division by zero when the empty instrument's median is 0.
    state.counters["ratio_empty"] = median(cpu[2]) / std::max(1e-9, median(cpu[0]));
    state.counters["ratio_empty_params"] = median(cpu[2]) / std::max(1e-9, median(cpu[1]));
    // The goal beside the ratio it is for (the empty instrument with our parameters, set the same way).
    state.counters["goal_ratio_empty_params"] = automation_goal_ratio;
    state.counters["meets_goal"] = state.counters["ratio_empty_params"] <= automation_goal_ratio ? 1.0 : 0.0;
}

int dispatch_pending_messages(int limit)
{
    int handled = 0;
    // The limit is tested first, so no message beyond it is taken, and messages that keep posting
    // new ones cannot hold the loop forever.
    while (handled < limit && juce::dispatchNextMessageOnSystemQueue(true))
        ++handled;
    return handled;
}

double thread_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec * 1000.0 + (double)now.tv_nsec / 1.0e6;
}

double process_cpu_ms()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return (double)t.tv_sec * 1000.0 + (double)t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

} // namespace tq_bench
