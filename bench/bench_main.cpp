// Benchmarks run on a thread that owns JUCE's message manager, like the tests.
#include "controls/ControlUpdates_Widgets.h"
#include "platform/net/HttpClient.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce_init;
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
