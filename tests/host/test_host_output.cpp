// An instance a host creates and plays without opening its editor reads nothing of the editor's
// pictures, and the plug-in's log lines go to its own log file: nothing of them reaches the host's
// output (its standard error, where a JUCE logger without a target writes).
#include "HostSupport.h"
#include "Vst2Loader.h"

#include <unistd.h>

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
