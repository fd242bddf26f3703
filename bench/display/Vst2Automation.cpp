// A host setting every parameter of the VST2 with the editor open, side by side with the empty
// instruments' VST2 (tests/support/empty_plugin), each loaded through the test host's loader
// (tests/host/Vst2Loader: JUCE's VST2 hosting does not work against fst-dev) with its editor
// embedded in a native X11 window of the test host. Needs an X display:
//
//   DISPLAY=:74 ./build/bench/tq_bench --benchmark_filter=AutomationVst2
//
// Each round sets every parameter to a new random value (setParameter, on the thread that opened
// the editor, as hosts call it), processes a block of 512 samples and gives the plug-in its idle
// call (effEditIdle: the plug-in handles its messages there while its editor is open). After the
// rounds the idle calls go on for 100 ms, so that the frames the changes asked for are painted.
// The figure is the process's CPU time (all threads) per round ("*_cpu_ms"), the wall time per
// round beside it. Goal: at most 3x the empty instrument with our parameters ("ratio_empty_params"). Compiled on its own: fst-dev
// marks its guessed constants with #warning.
#if defined(TQ_VST2_PATH) && defined(TQ_EMPTY_VST2_PATH) && defined(TQ_EMPTY_PARAMS_VST2_PATH)

#include "../BenchSupport.h"
#include "Vst2Loader.h"
#include "X11HostWindow.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double process_cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1.0e6;
}

/** The host's idle turn: the plug-in's idle call and the host window's events. */
void idle(tq_test::Vst2Loader& plugin, tq_host::X11HostWindow& window)
{
    plugin.dispatch(effEditIdle);
    window.process_events();
}

void idle_for(tq_test::Vst2Loader& plugin, tq_host::X11HostWindow& window, double ms)
{
    const auto start = Clock::now();
    while (ms_since(start) < ms)
    {
        idle(plugin, window);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct Round_Figures
{
    double cpu_ms = 0.0, wall_ms = 0.0;
    int parameters = 0;
    const char* failure = nullptr;
};

Round_Figures automate(const char* library, int rounds, juce::Random& random)
{
    Round_Figures figures;
    tq_bench::bench_data_root();
    tq_host::prepare_xlib();
    tq_test::Vst2Loader plugin(library);
    if (plugin.effect() == nullptr)
    {
        figures.failure = "the VST2 did not load";
        return figures;
    }
    plugin.start(48000.0, 512);
    tq_host::X11HostWindow window(640, 480);
    if (!window.is_open())
    {
        figures.failure = "no X display";
        return figures;
    }
    if (plugin.dispatch(effEditOpen, 0, 0, window.handle()) != 1)
    {
        figures.failure = "the editor did not open";
        return figures;
    }
    tq_host::prepare_xlib();
    ERect* rect = nullptr;
    plugin.dispatch(effEditGetRect, 0, 0, &rect);
    if (rect != nullptr)
        window.resize(std::max(1, rect->right - rect->left), std::max(1, rect->bottom - rect->top));

    std::vector<std::vector<float>> outputs((size_t)std::max(1, plugin.effect()->numOutputs),
                                            std::vector<float>(512));
    // Played and shown for half a second before the host starts, as the editor's benchmarks do.
    const auto settle_start = Clock::now();
    while (ms_since(settle_start) < 500.0)
    {
        plugin.process(outputs, 512);
        idle(plugin, window);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    figures.parameters = plugin.num_parameters();
    const double cpu_start = process_cpu_ms();
    const auto start = Clock::now();
    for (int round = 0; round < rounds; ++round)
    {
        for (int i = 0; i < figures.parameters; ++i)
            plugin.set_parameter(i, random.nextFloat());
        plugin.process(outputs, 512);
        idle(plugin, window);
    }
    figures.wall_ms = ms_since(start) / rounds;
    idle_for(plugin, window, 100.0);
    figures.cpu_ms = (process_cpu_ms() - cpu_start) / rounds;

    plugin.dispatch(effEditClose);
    idle(plugin, window);
    plugin.stop();
    return figures;
}

void BM_HostEditor_AutomationVst2SideBySide(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr)
        return state.SkipWithError("needs a display (DISPLAY=:74 with Xvfb :74 running)");
    const char* const libraries[] = {TQ_EMPTY_VST2_PATH, TQ_EMPTY_PARAMS_VST2_PATH, TQ_VST2_PATH};
    std::vector<double> cpu[3], wall[3];
    int parameters = 0;
    constexpr int rounds = 100;
    juce::Random random(67);
    const auto measure = [&](int which) -> tq_bench::Side_By_Side_Figure
    {
        const auto figures = automate(libraries[which], rounds, random);
        if (figures.failure != nullptr)
            return {0.0, figures.failure};
        cpu[which].push_back(figures.cpu_ms);
        wall[which].push_back(figures.wall_ms);
        if (which == 2)
            parameters = figures.parameters;
        return {figures.cpu_ms, nullptr};
    };
    if (!tq_bench::measure_side_by_side(state, measure))
        return;
    tq_bench::report_automation_side_by_side(state, cpu, wall);
    state.counters["parameters"] = parameters;
}

} // namespace

BENCHMARK(BM_HostEditor_AutomationVst2SideBySide)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

#endif
