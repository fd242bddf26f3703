// The editor opened as a host opens it: the built VST3 loaded through JUCE's hosting classes, its
// editor put into a desktop window as JUCE's AudioPluginHost does (a DocumentWindow holding the
// host's view of the plug-in's editor, made visible), side by side with the empty instruments
// built the same way (tests/support/empty_plugin, whose editor fills the size of our editor page
// with one colour). Needs an X display (without one the benchmarks are skipped):
//
//   Xvfb :74 -screen 0 1920x1200x24 -nolisten tcp &
//   DISPLAY=:74 ./build/bench/tq_bench --benchmark_filter=HostEditor_
//
// "FirstOpen": a freshly loaded instance, the only one of its plug-in in the process (prepared,
// and left to settle for half a second as a host plays it before the user opens the editor), opens
// its editor. "Reopen": the window and the editor are deleted and the same instance opens its
// editor again.
//
// The hosted editor lives in an X window of the plug-in's own inside the host's window (the host's
// embedding window holds it), painted by the plug-in's own copy of JUCE, so the host cannot call
// its paint. Each open is timed from the host's first call (createEditorIfNeeded):
//   "calls_ms": until the host's calls returned (createEditorIfNeeded, the window, setVisible);
//   "attached_ms": until the host's calls have returned and the host's message loop has run until
//       the X server shows the plug-in's window mapped inside the host's window (the plug-in's
//       copy of JUCE creates and maps its window during the host's calls, on a display connection
//       of its own, which it opens first when no other instance of the plug-in has one);
//   "first_frame_ms": until the X server shows the plug-in's first painted frame in that window:
//       two rows and a column of its pixels, read back from the server after each message the
//       loop handles, all show something else than the backdrop the benchmarks put below every
//       window (the host's and the plug-in's windows have no background of their own, so until
//       the plug-in paints, its window shows the backdrop's colour). The plug-in paints from its
//       vblank timer, so this waits for that timer (up to one display frame, "vblank_hz" below;
//       JUCE uses 100 Hz when the display tells no rate, as Xvfb's does not) on top of the paint
//       itself and its transfer to the server.
// The three are medians over the iterations, "first_frame_max_ms" the slowest (for FirstOpen
// usually the first, which also pays what the process does once); the time column is the mean of
// first_frame_ms. "x_errors" counts the X errors seen (on a bare Xvfb, without a window manager,
// both copies of JUCE get BadAtom answers to some of their property requests). Goals for our
// plug-in: first open at most 100 ms and at most 1.5x the empty instruments ("FirstOpenSideBySide",
// which opens the three in turns), re-open at most 10 ms (medians).
//
// "AutomationVst3SideBySide": a host setting every parameter with the editor open (see
// automation_side_by_side); the VST2 counterpart is in display/Vst2Automation.cpp. Goal: each
// format at most 3x the CPU time of the empty instrument with our parameters ("ratio_empty_params",
// printed beside "goal_ratio_empty_params").
#if defined(TQ_VST3_PATH) && defined(TQ_EMPTY_VST3_PATH) && defined(TQ_EMPTY_PARAMS_VST3_PATH)

#include "BenchSupport.h"
#include "XlibErrors.h"
#include "display/X11Probe.h"

#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

// A named namespace: the benchmarks are compiled in unity batches.
namespace host_editor
{
using Clock = std::chrono::steady_clock;

constexpr double give_up_ms = 5000.0;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/** One turn of the host's message loop: handles a waiting message (the host's own, or the
    plug-in's, which reach the host's loop through the run loop the host gives the plug-in's view),
    or waits a moment when there is none. */
void pump_once()
{
    if (!juce::dispatchNextMessageOnSystemQueue(true))
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

void pump_for(double ms)
{
    const auto start = Clock::now();
    while (ms_since(start) < ms)
        pump_once();
}

/** The host's window around a plug-in's editor, as AudioPluginHost's plug-in window. */
class Host_Window : public juce::DocumentWindow
{
public:
    explicit Host_Window(juce::AudioProcessorEditor* editor)
        : juce::DocumentWindow("Tonquill-Vire bench host", juce::Colours::lightgrey,
                               juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
    {
        setContentOwned(editor, true);
        setResizable(editor->isResizable(), false);
        setTopLeftPosition(40, 40);
    }

    void closeButtonPressed() override {}
};

struct Open_Result
{
    const char* failure = nullptr;
    double calls_ms = 0.0, attached_ms = 0.0, first_frame_ms = 0.0;
    int width = 0, height = 0;
};

/** Opens the instance's editor in a new host window (kept in `window`) and waits for the plug-in's
    window to be attached and then to show its first frame. */
Open_Result open_editor(juce::AudioPluginInstance& instance, std::unique_ptr<Host_Window>& window, tq_bench::X11Probe& probe)
{
    Open_Result result;
    const auto start = Clock::now();
    auto* editor = instance.createEditorIfNeeded();
    if (editor == nullptr)
    {
        result.failure = "the plug-in gave no editor";
        return result;
    }
    window = std::make_unique<Host_Window>(editor);
    window->setVisible(true);
    result.calls_ms = ms_since(start);
    tq_test::count_x_errors(); // the plug-in's JUCE has installed its own by now
    auto* peer = window->getPeer();
    if (peer == nullptr)
    {
        result.failure = "the host's window is not on the desktop";
        return result;
    }
    const auto top = (unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle();

    unsigned long plugin = 0;
    for (bool viewable = false;;)
    {
        plugin = probe.embedded_window(top, viewable);
        if (plugin != 0 && viewable)
            break;
        if (ms_since(start) > give_up_ms)
        {
            result.failure = "the plug-in's window was never shown inside the host's window";
            return result;
        }
        pump_once();
    }
    result.attached_ms = ms_since(start);

    if (!probe.size_of(plugin, result.width, result.height))
    {
        result.failure = "the plug-in's window went away";
        return result;
    }
    // Until the plug-in paints, its window shows the probe's backdrop (checked once more after each
    // message, as the paint can come in the same turn of the loop as the window).
    while (probe.backdrop_pixels(plugin, result.width, result.height) != 0)
    {
        if (ms_since(start) > give_up_ms)
        {
            result.failure = "the plug-in's window showed no frame";
            return result;
        }
        pump_once();
    }
    result.first_frame_ms = ms_since(start);
    return result;
}

/** A loaded and prepared instance after half a second of blocks, as a host plays it before the
    user opens its editor (its start-up work posted to its messages is done by then). */
std::unique_ptr<juce::AudioPluginInstance> load_and_settle(const char* bundle)
{
    auto instance = tq_bench::load_vst3(bundle);
    if (instance == nullptr)
        return nullptr;
    instance->prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    const auto start = Clock::now();
    while (ms_since(start) < 500.0)
    {
        instance->processBlock(buffer, midi);
        midi.clear();
        pump_once();
    }
    return instance;
}

/** Collects the figures of each open and reports their medians. */
struct Figures
{
    std::vector<double> calls, attached, frames;
    int width = 0, height = 0;

    void add(benchmark::State& state, const Open_Result& open)
    {
        state.SetIterationTime(open.first_frame_ms / 1000.0);
        calls.push_back(open.calls_ms);
        attached.push_back(open.attached_ms);
        frames.push_back(open.first_frame_ms);
        width = open.width;
        height = open.height;
    }

    void report(benchmark::State& state, int x_errors_before) const
    {
        state.counters["calls_ms"] = tq_bench::median(calls);
        state.counters["attached_ms"] = tq_bench::median(attached);
        state.counters["first_frame_ms"] = tq_bench::median(frames);
        state.counters["first_frame_max_ms"] = frames.empty() ? 0.0 : *std::max_element(frames.begin(), frames.end());
        state.counters["width"] = width;
        state.counters["height"] = height;
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        state.counters["vblank_hz"] = display != nullptr ? display->verticalFrequencyHz.value_or(0.0) : 0.0;
        state.counters["x_errors"] = tq_test::x_error_count() - x_errors_before;
    }
};

/** Closes the host's window (which deletes the editor, as a host closing it) and lets both sides
    finish what the close posted. */
void close_editor(std::unique_ptr<Host_Window>& window)
{
    window.reset();
    pump_for(100.0);
}

/** What both benchmarks need around their opens: the display, its probe and the figures. */
struct Session
{
    explicit Session(benchmark::State& s) : state(s)
    {
        if (std::getenv("DISPLAY") == nullptr)
            state.SkipWithError("needs a display (DISPLAY=:74 with Xvfb :74 running)");
        else if (!(probe = std::make_unique<tq_bench::X11Probe>())->ok())
            state.SkipWithError("the display cannot be opened");
        else
            usable = true;
        errors_before = tq_test::x_error_count();
    }

    ~Session()
    {
        if (usable && !state.error_occurred())
            figures.report(state, errors_before);
    }

    /** Opens the editor of `instance` into `window` and keeps its figures; false (the benchmark
        skipped) when it failed. */
    bool open(juce::AudioPluginInstance& instance, std::unique_ptr<Host_Window>& window)
    {
        const auto result = open_editor(instance, window, *probe);
        if (result.failure != nullptr)
        {
            state.SkipWithError(result.failure);
            return false;
        }
        figures.add(state, result);
        return true;
    }

    benchmark::State& state;
    std::unique_ptr<tq_bench::X11Probe> probe;
    Figures figures;
    int errors_before = 0;
    bool usable = false;
};

/** Lets the instance go as a host removing it does. */
void unload(std::unique_ptr<juce::AudioPluginInstance>& instance)
{
    instance->releaseResources();
    instance.reset();
    pump_for(50.0);
}

void first_open(benchmark::State& state, const char* bundle)
{
    Session session(state);
    if (!session.usable)
        return;
    for (auto _ : state)
    {
        auto instance = load_and_settle(bundle);
        if (instance == nullptr)
        {
            state.SkipWithError("the plug-in did not load");
            break;
        }
        std::unique_ptr<Host_Window> window;
        if (!session.open(*instance, window))
            break;
        close_editor(window);
        unload(instance);
    }
}

void reopen(benchmark::State& state, const char* bundle)
{
    Session session(state);
    if (!session.usable)
        return;
    auto instance = load_and_settle(bundle);
    if (instance == nullptr)
        return state.SkipWithError("the plug-in did not load");
    std::unique_ptr<Host_Window> window;
    if (const auto first = open_editor(*instance, window, *session.probe); first.failure != nullptr)
        return state.SkipWithError(first.failure);
    pump_for(300.0); // the user looks at the opened editor before closing it
    for (auto _ : state)
    {
        close_editor(window);
        if (!session.open(*instance, window))
            break;
    }
    close_editor(window);
    unload(instance);
}

void BM_HostEditor_FirstOpenEmptyJucePlugin(benchmark::State& state) { first_open(state, TQ_EMPTY_VST3_PATH); }
void BM_HostEditor_FirstOpenEmptyParamsJucePlugin(benchmark::State& state) { first_open(state, TQ_EMPTY_PARAMS_VST3_PATH); }
void BM_HostEditor_FirstOpenTonquillVire(benchmark::State& state) { first_open(state, TQ_VST3_PATH); }
/** First opens of the three instruments in turns (the order turns from one iteration to the next),
    so that all three see the same load of the machine: the medians of each one's first frame
    ("*_first_frame_ms") and of the host's calls ("*_calls_ms"), the first (which also pays what the
    process does once, "*_first_ms") and our ratios to both empty instruments beside the goal. */
void first_open_side_by_side(benchmark::State& state)
{
    Session session(state);
    if (!session.usable)
        return;
    const char* const bundles[] = {TQ_EMPTY_VST3_PATH, TQ_EMPTY_PARAMS_VST3_PATH, TQ_VST3_PATH};
    std::vector<double> frames[3], calls[3];
    const auto measure = [&](int which) -> tq_bench::Side_By_Side_Figure
    {
        auto instance = load_and_settle(bundles[which]);
        if (instance == nullptr)
            return {0.0, "a plug-in did not load"};
        std::unique_ptr<Host_Window> window;
        const auto opened = open_editor(*instance, window, *session.probe);
        if (opened.failure != nullptr)
            return {0.0, opened.failure};
        frames[which].push_back(opened.first_frame_ms);
        calls[which].push_back(opened.calls_ms);
        close_editor(window);
        unload(instance);
        return {opened.first_frame_ms, nullptr};
    };
    if (!tq_bench::measure_side_by_side(state, measure))
        return;
    const char* names[] = {"empty", "empty_params", "ours"};
    for (int b = 0; b < 3; ++b)
    {
        state.counters[std::string(names[b]) + "_first_frame_ms"] = tq_bench::median(frames[b]);
        state.counters[std::string(names[b]) + "_calls_ms"] = tq_bench::median(calls[b]);
        state.counters[std::string(names[b]) + "_first_ms"] = frames[b].empty() ? 0.0 : frames[b].front();
    }
    state.counters["ratio_empty"] = tq_bench::median(frames[2]) / std::max(1e-9, tq_bench::median(frames[0]));
    state.counters["ratio_empty_params"] =
        tq_bench::median(frames[2]) / std::max(1e-9, tq_bench::median(frames[1]));
    state.counters["ratio_goal"] = 1.5;
}

void BM_HostEditor_FirstOpenSideBySide(benchmark::State& state) { first_open_side_by_side(state); }
void BM_HostEditor_ReopenEmptyJucePlugin(benchmark::State& state) { reopen(state, TQ_EMPTY_VST3_PATH); }
void BM_HostEditor_ReopenEmptyParamsJucePlugin(benchmark::State& state) { reopen(state, TQ_EMPTY_PARAMS_VST3_PATH); }
void BM_HostEditor_ReopenTonquillVire(benchmark::State& state) { reopen(state, TQ_VST3_PATH); }

/** Process CPU time (every thread: the host's and the plug-in's), in milliseconds. */
double process_cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1.0e6;
}

/** The parameters a host offers for automation: the plug-in's own, without those JUCE's wrapper
    adds (its MIDI controllers, program and bypass switches). */
std::vector<juce::AudioProcessorParameter*> automatable_parameters(juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> result;
    auto* bypass = instance.getBypassParameter();
    for (auto* p : instance.getParameters())
    {
        const auto name = p->getName(100);
        if (p->isAutomatable() && p != bypass && !name.startsWith("MIDI CC ") && name != "Program")
            result.push_back(p);
    }
    return result;
}

/** A host setting every parameter with the editor open, as pluginval's editor automation does:
    each round sets every parameter a host can automate to a new random value, processes a block and
    handles what the host's message loop has waiting (the plug-in's messages included, which reach
    it through the run loop the host gives the plug-in's view). After the rounds the loop runs on
    for 100 ms, so that the frames the changes asked for are painted. The figure is the process's
    CPU time (all threads) per round; the wall time per round is reported beside it. */
void automation_side_by_side(benchmark::State& state)
{
    Session session(state);
    if (!session.usable)
        return;
    const char* const bundles[] = {TQ_EMPTY_VST3_PATH, TQ_EMPTY_PARAMS_VST3_PATH, TQ_VST3_PATH};
    std::vector<double> cpu[3], wall[3];
    size_t counts[3] = {};
    constexpr int rounds = 200;
    juce::Random random(67);
    const auto measure = [&](int which) -> tq_bench::Side_By_Side_Figure
    {
        auto instance = load_and_settle(bundles[which]);
        if (instance == nullptr)
            return {0.0, "a plug-in did not load"};
        std::unique_ptr<Host_Window> window;
        if (const auto opened = open_editor(*instance, window, *session.probe); opened.failure != nullptr)
            return {0.0, opened.failure};
        pump_for(300.0);
        const auto parameters = automatable_parameters(*instance);
        counts[which] = parameters.size();
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        const double cpu_start = process_cpu_ms();
        const auto start = Clock::now();
        for (int round = 0; round < rounds; ++round)
        {
            for (auto* p : parameters)
                p->setValue(random.nextFloat());
            instance->processBlock(buffer, midi);
            midi.clear();
            while (juce::dispatchNextMessageOnSystemQueue(true))
            {
            }
        }
        const double wall_ms = ms_since(start);
        pump_for(100.0);
        const double cpu_ms = (process_cpu_ms() - cpu_start) / rounds;
        cpu[which].push_back(cpu_ms);
        wall[which].push_back(wall_ms / rounds);
        close_editor(window);
        unload(instance);
        return {cpu_ms, nullptr};
    };
    if (!tq_bench::measure_side_by_side(state, measure))
        return;
    tq_bench::report_automation_side_by_side(state, cpu, wall);
    state.counters["parameters"] = (double)counts[2];
}

void BM_HostEditor_AutomationVst3SideBySide(benchmark::State& state)
{
    automation_side_by_side(state);
}

BENCHMARK(BM_HostEditor_AutomationVst3SideBySide)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_HostEditor_FirstOpenEmptyJucePlugin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HostEditor_FirstOpenEmptyParamsJucePlugin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HostEditor_FirstOpenTonquillVire)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HostEditor_FirstOpenSideBySide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HostEditor_ReopenEmptyJucePlugin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HostEditor_ReopenEmptyParamsJucePlugin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HostEditor_ReopenTonquillVire)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace host_editor

#endif
