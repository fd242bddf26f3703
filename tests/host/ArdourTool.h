#pragma once
// Ardour's headless session tool (ardour7-lua) and its plug-in scanners, run in processes of their
// own: whether they are here, the formats they load our plug-ins in, and one run's output.

#include <juce_core/juce_core.h>

#include <string>

namespace tq_ardour
{

/** Where Ardour keeps its scanners and libraries, and its session tool. */
const juce::File& ardour_folder();
const juce::File& session_tool();

/** The session script of the tests (one step of a project's life per process). */
juce::File session_script();

/** Why Ardour cannot run the sessions here, or empty when it can (a test failure as well when
    TQ_REQUIRE_ARDOUR is set and Ardour is missing). */
std::string reason_to_skip();

/** A plug-in format as Ardour finds and names it. */
struct Format
{
    const char* label;
    const char* ardour_type; ///< the plug-in type the session tool names
    const char* scanner;
    juce::File binary;
    juce::File search_folder; ///< where Ardour looks for it
    const char* search_variable;
};

/** The VST3 bundle or VST2 library `binary` as Ardour finds it. */
Format vst3(const juce::File& bundle);
Format vst2(const juce::File& library);

/** Our built VST3 and VST2. */
Format vst3();
Format vst2();

/** One process of the session tool or a scanner: its output and exit code. */
struct Run
{
    int exit_code = -1;
    juce::String output;
};

/** Runs `command` with `environment` added ("NAME=value" items), for at most five minutes. */
Run run(const juce::StringArray& environment, const juce::StringArray& command);

/** The lines of the output worth showing when a step fails (the plug-in's asset lines left out). */
juce::String tail_of(const juce::String& output);

} // namespace tq_ardour
