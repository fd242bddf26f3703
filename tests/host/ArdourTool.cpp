/*
 * Decides whether Ardour can run here, describes how it finds our plug-ins, and runs its programs.
 * A caller asks for the skip reason first, then turns a Format and the session script into a
 * command for run(), and shortens the output with tail_of() when a step fails.
 */
#include "ArdourTool.h"

#include "HostSupport.h"

namespace tq_ardour
{

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized_build = true;
#else
constexpr bool sanitized_build = false;
#endif
} // namespace

const juce::File& ardour_folder()
{
    static const juce::File folder{"/usr/lib/ardour7"};
    return folder;
}

const juce::File& session_tool()
{
    static const juce::File tool{"/usr/bin/ardour7-lua"};
    return tool;
}

juce::File session_script()
{
    return juce::File{TQ_ARDOUR_SESSION_SCRIPT};
}

// Missing programs are looked for before the sanitizer check, so only a missing program can become
// a test failure; a sanitized build is just a skip.
std::string reason_to_skip()
{
    for (const auto& needed : {session_tool(), ardour_folder().getChildFile("ardour-vst3-scanner"),
                               ardour_folder().getChildFile("ardour-vst-scanner")})
        if (!needed.existsAsFile())
        {
            const auto missing =
                needed.getFullPathName().toStdString() + " is not installed (Debian package ardour)";
            if (juce::SystemStats::getEnvironmentVariable("TQ_REQUIRE_ARDOUR", {}).isNotEmpty())
                ADD_FAILURE() << missing;
            return missing;
        }
    if (sanitized_build)
        return "the plug-ins are built with a sanitizer, which a third-party host cannot load";
    return {};
}

Format vst3(const juce::File& bundle)
{
    return {"VST3", "VST3", "ardour-vst3-scanner", bundle, bundle.getParentDirectory(), "VST3_PATH"};
}

Format vst2(const juce::File& library)
{
    return {"VST2", "LXVST", "ardour-vst-scanner", library, library.getParentDirectory(), "LXVST_PATH"};
}

Format vst3()
{
    return vst3(tq_host::vst3_bundle());
}

Format vst2()
{
    return vst2(juce::File{juce::String(tq_host::vst2_library())});
}

Run run(const juce::StringArray& environment, const juce::StringArray& command)
{
    // readAllProcessOutput() blocks until the output closes, so timeout ends a stuck command after
    // 300 seconds. env applies the NAME=value items, which therefore have to precede the command.
    juce::StringArray line{"/usr/bin/timeout", "300", "/usr/bin/env"};
    line.addArray(environment);
    line.addArray(command);
    Run result;
    juce::ChildProcess process;
    if (!process.start(line))
        return result;
    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish(10000);
    result.exit_code = (int)process.getExitCode();
    return result;
}

juce::String tail_of(const juce::String& output)
{
    juce::StringArray lines;
    lines.addLines(output);
    juce::StringArray kept;
    for (const auto& line : lines)
        if (!line.startsWith("Loading asset") && !line.contains("ALSA lib"))
            kept.add(line);
    // Keeps the last 30 lines: 42 lines lose the first 12, while 10 lines give a count of -20,
    // which removes nothing.
    kept.removeRange(0, kept.size() - 30);
    return kept.joinIntoString("\n");
}

} // namespace tq_ardour
