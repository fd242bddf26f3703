#include "platform/HostInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>

namespace qvr_platform
{
namespace
{
std::mutex host_override_mutex;
juce::String override_name;

/** The host's name, which stays the same for the process: worked out by the first instance only
    (it looks at the file system). Our own standalone program is "Standalone"; a host JUCE knows
    gets JUCE's name for it; any other host the name of its program file, or "Unknown host". */
const juce::String& detected_name()
{
    static const juce::String name = []
    {
        if (juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone)
            return juce::String("Standalone");
        const juce::PluginHostType host;
        const juce::String described(host.getHostDescription());
        if (described.isNotEmpty() && described != "Unknown")
            return described;
        const auto program = juce::File(host.getHostPath()).getFileNameWithoutExtension().trim();
        return program.isNotEmpty() ? program : juce::String("Unknown host");
    }();
    return name;
}
} // namespace

juce::String HostInfo::host_name()
{
    {
        std::lock_guard<std::mutex> lock(host_override_mutex);
        if (override_name.isNotEmpty())
            return override_name;
    }
    return detected_name();
}

void HostInfo::set_host_name_override(const juce::String& name)
{
    std::lock_guard<std::mutex> lock(host_override_mutex);
    override_name = name;
}

} // namespace qvr_platform
