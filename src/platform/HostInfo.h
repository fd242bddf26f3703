#pragma once

#include <juce_core/juce_core.h>

namespace qvr_platform
{

/** Facts about the process the plug-in runs in. */
struct HostInfo
{
    /** "Standalone" in our standalone program; in a host, the name JUCE recognises it by, else the
        name of the host's program file, else "Unknown host". */
    static juce::String host_name();

    /** Replaces the host name for tests; an empty text restores detection. */
    static void set_host_name_override(const juce::String& name);
};

} // namespace qvr_platform
