#pragma once

#include <juce_core/juce_core.h>

namespace qvr_platform
{

/** Facts about the process the plug-in runs in. */
struct HostInfo
{
    /** The host's name as JUCE recognises it, or "Standalone" when it is unknown. */
    static juce::String host_name();

    /** Replaces the host name for tests; an empty text restores detection. */
    static void set_host_name_override(const juce::String& name);
};

} // namespace qvr_platform
