// Benchmarks run on a thread that owns JUCE's message manager, like the tests.
#include "controls/ControlUpdates_Widgets.h"
#include "platform/net/HttpClient.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>

namespace tq_bench
{
/** The first-instance mode (bench_host_state.cpp): creates the first instance of the plug-in the
    description file names and prints its time. */
int run_first_instance(const char* description_path);
} // namespace tq_bench

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce_init;
    constexpr const char* first_instance = "--tq-first-instance=";
    if (argc == 2 && std::strncmp(argv[1], first_instance, std::strlen(first_instance)) == 0)
        return tq_bench::run_first_instance(argv[1] + std::strlen(first_instance));
    qvr_gui::register_control_updates(); // parameter values reach bound widgets, as in the plug-in
    // The editor's start-up asks for updates: the figures never wait for the network.
    qvr_platform::ScopedHttpClient offline(std::make_shared<qvr_platform::OfflineHttpClient>());
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
