#include "platform/HostInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>

namespace qvr_platform
{
namespace
{
std::mutex host_override_mutex;
juce::String override_name;

/** The name JUCE recognises from the host's executable, which stays the same for the process:
    worked out by the first instance only (it looks at the file system). */
const juce::String& detected_name()
{
    static const juce::String name = []
    {
        juce::String found = juce::PluginHostType().getHostDescription();
        if (found.isEmpty() || found == "Unknown")
            return juce::String("Standalone");
        return found;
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
