// An independent loader: when Ardour's plug-in scanners are installed, they must load both built
// binaries headless and find one instrument with no audio input, two outputs and MIDI in and out.
// The test dependencies install Ardour (scripts/deps.sh test); without it the tests skip, unless
// TQ_REQUIRE_ARDOUR is set (CI sets it), where a missing scanner fails them.
#include "HostSupport.h"

namespace
{

const juce::File ardour_folder{"/usr/lib/ardour7"};

/** Plug-ins built with a sanitizer need its runtime in the loading program, which a third-party
    scanner does not have. */
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized_build = true;
#else
constexpr bool sanitized_build = false;
#endif

/** Why the scanner cannot run here, or empty when it can. */
std::string reason_to_skip(const juce::File& scanner)
{
    if (!scanner.existsAsFile())
    {
        const auto missing = scanner.getFullPathName().toStdString() + " is not installed (Debian package ardour)";
        if (juce::SystemStats::getEnvironmentVariable("TQ_REQUIRE_ARDOUR", {}).isNotEmpty())
            ADD_FAILURE() << missing;
        return missing;
    }
    if (sanitized_build)
        return "the plug-ins are built with a sanitizer, which a third-party loader cannot host";
    return {};
}

struct ScanResult
{
    bool started = false;
    int exit_code = -1;
    juce::String output;
};

ScanResult run_scanner(const juce::String& scanner, const juce::String& binary, const juce::File& home)
{
    // The scanners need their own libraries and write a cache under HOME.
    juce::StringArray command{"/usr/bin/env",
                              "LD_LIBRARY_PATH=" + ardour_folder.getFullPathName(),
                              "HOME=" + home.getFullPathName(),
                              "TONQUILL_DATA_ROOT=" + home.getFullPathName(),
                              ardour_folder.getChildFile(scanner).getFullPathName(),
                              "--force",
                              "--verbose",
                              binary};
    ScanResult result;
    juce::ChildProcess process;
    result.started = process.start(command);
    if (!result.started)
        return result;
    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish(30000);
    result.exit_code = (int) process.getExitCode();
    return result;
}

} // namespace

TEST(ThirdPartyScanner, ArdourLoadsTheVst3)
{
    const auto skip = reason_to_skip(ardour_folder.getChildFile("ardour-vst3-scanner"));
    if (!skip.empty())
        GTEST_SKIP() << skip;
    tq_host::ScopedPluginDataRoot data;

    const auto scan =
        run_scanner("ardour-vst3-scanner", tq_host::vst3_bundle().getFullPathName(), data.root());
    ASSERT_TRUE(scan.started);
    EXPECT_EQ(scan.exit_code, 0) << scan.output;
    EXPECT_TRUE(scan.output.contains("Found Plugin: Tonquill-Vire")) << scan.output;
    for (const auto* expected : {"name=\"Tonquill-Vire\"", "vendor=\"Quorlane\"",
                                 "category=\"Instrument|Synth\"", "version=\"2.1.0\"", "n_inputs=\"0\"",
                                 "n_outputs=\"2\"", "n_midi_inputs=\"1\"", "n_midi_outputs=\"1\""})
        EXPECT_TRUE(scan.output.contains(expected)) << expected << "\n" << scan.output;
}

TEST(ThirdPartyScanner, ArdourLoadsTheVst2)
{
    const auto skip = reason_to_skip(ardour_folder.getChildFile("ardour-vst-scanner"));
    if (!skip.empty())
        GTEST_SKIP() << skip;
    tq_host::ScopedPluginDataRoot data;

    const auto scan = run_scanner("ardour-vst-scanner", juce::String(tq_host::vst2_library()), data.root());
    ASSERT_TRUE(scan.started);
    EXPECT_EQ(scan.exit_code, 0) << scan.output;
    EXPECT_TRUE(scan.output.contains("Tonquill-Vire")) << scan.output;
    for (const auto* expected :
         {"name=\"Tonquill-Vire\"", "creator=\"Quorlane\"", "category=\"Instrument\"", "n_inputs=\"0\"",
          "n_outputs=\"2\"", "n_midi_inputs=\"1\"", "n_midi_outputs=\"1\"", "is_instrument=\"1\"",
          "can_process_replace=\"1\"", "has_editor=\"1\""})
        EXPECT_TRUE(scan.output.contains(expected)) << expected << "\n" << scan.output;
}
