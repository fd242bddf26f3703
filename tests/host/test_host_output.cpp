// An instance a host creates and plays without opening its editor reads nothing of the editor's
// pictures, and the plug-in's log lines go to its own log file: nothing of them reaches the host's
// output (its standard error, where a JUCE logger without a target writes).
#include "HostSupport.h"
#include "Vst2Loader.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace
{

/** Takes what is written to the process's standard error while it lives into a file. */
class Captured_Error_Output
{
public:
    explicit Captured_Error_Output(const juce::File& into) : file(into)
    {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        if (auto* out = std::fopen(file.getFullPathName().toRawUTF8(), "w"))
        {
            dup2(fileno(out), STDERR_FILENO);
            std::fclose(out);
        }
    }

    ~Captured_Error_Output() { stop(); }

    /** Ends the capture (once) and answers what was written. */
    juce::String stop()
    {
        if (saved >= 0)
        {
            std::fflush(stderr);
            dup2(saved, STDERR_FILENO);
            close(saved);
            saved = -1;
        }
        return file.loadFileAsString();
    }

private:
    juce::File file;
    int saved = -1;
};

/** The lines of `text` that speak of the editor's pictures. */
juce::StringArray asset_lines(const juce::String& text)
{
    juce::StringArray lines, found;
    lines.addLines(text);
    for (const auto& line : lines)
        if (line.contains("asset"))
            found.add(line);
    return found;
}

juce::File plugin_log(const tq_host::ScopedPluginDataRoot& data)
{
    return data.root().getChildFile("Documents/Quorlane/tonquill.txt");
}

} // namespace

TEST(HostOutput, AnInstanceWithoutItsEditorReadsNoPictureAndWritesNothingToTheHostsOutput)
{
    tq_host::ScopedPluginDataRoot data;
    const auto captured = data.root().getChildFile("stderr.txt");
    juce::Random random(67);
    {
        Captured_Error_Output error_output(captured);
        auto instance = tq_host::load_vst3(48000.0, 512);
        ASSERT_NE(instance, nullptr);
        instance->prepareToPlay(48000.0, 512);
        for (int block = 0; block < 20; ++block)
            ASSERT_TRUE(tq_host::process_noise_block<float>(*instance, 512, random));
        tq_test::pump_messages(200); // a bounded wait: nothing may read the pictures meanwhile
        const auto output = error_output.stop();
        EXPECT_TRUE(asset_lines(output).isEmpty()) << "VST3: " << asset_lines(output).joinIntoString("\n");
        EXPECT_TRUE(asset_lines(plugin_log(data).loadFileAsString()).isEmpty())
            << "VST3: the pictures were read before an editor opened";
        instance->releaseResources();
    }
    {
        Captured_Error_Output error_output(captured);
        tq_test::Vst2Loader plugin(tq_host::vst2_library());
        ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
        plugin.start(48000.0, 512);
        for (int block = 0; block < 20; ++block)
        {
            auto outputs = tq_host::noise_channels<float>(plugin.effect()->numOutputs, 512, random);
            plugin.process(outputs, 512);
        }
        tq_test::pump_messages(200); // a bounded wait: nothing may read the pictures meanwhile
        const auto output = error_output.stop();
        EXPECT_TRUE(asset_lines(output).isEmpty()) << "VST2: " << asset_lines(output).joinIntoString("\n");
        EXPECT_TRUE(asset_lines(plugin_log(data).loadFileAsString()).isEmpty())
            << "VST2: the pictures were read before an editor opened";
        plugin.stop();
    }
}

// The MIDI system's own messages (libasound prints a line for each failed attempt to open the
// sequencer, on a machine without one) go to the plug-in's log, never to the host's output; and the
// log names the host, which no one here takes for the standalone program.
TEST(HostOutput, TheMidiSystemsMessagesGoToThePluginsLogAndTheLogNamesTheHost)
{
    const auto program =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFileNameWithoutExtension();
    const bool sequencer = juce::File("/dev/snd/seq").exists();
    juce::Random random(68);
    for (const bool vst3 : {true, false})
    {
        const std::string format = vst3 ? "VST3" : "VST2";
        tq_host::ScopedPluginDataRoot data;
        // The log's folder, as an earlier session leaves it (the log never creates it).
        ASSERT_TRUE(plugin_log(data).getParentDirectory().createDirectory());
        const auto captured = data.root().getChildFile("stderr.txt");
        juce::String output;
        {
            Captured_Error_Output error_output(captured);
            if (vst3)
            {
                auto instance = tq_host::load_vst3(48000.0, 512);
                ASSERT_NE(instance, nullptr);
                instance->prepareToPlay(48000.0, 512);
                ASSERT_TRUE(tq_host::process_noise_block<float>(*instance, 512, random));
                instance->releaseResources();
            }
            else
            {
                tq_test::Vst2Loader plugin(tq_host::vst2_library());
                ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
                plugin.start(48000.0, 512);
                auto outputs = tq_host::noise_channels<float>(plugin.effect()->numOutputs, 512, random);
                plugin.process(outputs, 512);
                plugin.stop();
            }
            output = error_output.stop();
        }
        EXPECT_FALSE(output.contains("ALSA lib")) << format << ":\n" << output;

        // The log is written on a thread of its own.
        EXPECT_TRUE(tq_test::pump_messages_until(
            [&] { return plugin_log(data).loadFileAsString().contains("MIDI devices"); }, 5000))
            << format;
        juce::StringArray log;
        log.addLines(plugin_log(data).loadFileAsString());
        // Only the first attempt of a loaded module reports the missing sequencer (JUCE keeps its
        // client afterwards); our loader loads the VST2 library afresh, JUCE keeps the VST3 module.
        if (!sequencer && !vst3)
        {
            EXPECT_TRUE(log.joinIntoString("\n").contains("snd_seq_hw_open"))
                << format << ": the failed opening of the sequencer is in the log:\n"
                << log.joinIntoString("\n");
        }
        const auto header = std::find_if(log.begin(), log.end(),
                                         [](const juce::String& line) { return line.contains("Version: "); });
        ASSERT_NE(header, log.end()) << format;
        EXPECT_TRUE(header->endsWith(" - " + program)) << format << ": " << *header;
        EXPECT_FALSE(log.joinIntoString("\n").contains("Standalone")) << format;
    }
}
