#include "platform/HostInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>

namespace qvr_platform
{
namespace
{
std::mutex host_override_mutex;
juce::String override_name;
} // namespace

juce::String HostInfo::host_name()
{
    {
        std::lock_guard<std::mutex> lock(host_override_mutex);
        if (override_name.isNotEmpty())
            return override_name;
    }
    juce::String name = juce::PluginHostType().getHostDescription();
    if (name.isEmpty() || name == "Unknown")
        return "Standalone";
    return name;
}

void HostInfo::set_host_name_override(const juce::String& name)
{
    std::lock_guard<std::mutex> lock(host_override_mutex);
    override_name = name;
}

} // namespace qvr_platform
