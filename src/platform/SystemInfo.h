#pragma once

#include <juce_core/juce_core.h>

namespace qvr_platform
{

/** The platform facts written into the log header. */
struct SystemInfo
{
    /** The platform name of this build ("linux64" here; the Windows build answers "win64"). */
    static juce::String platform_name();

    /** The operating system's version text for this machine (see os_version_text). */
    static juce::String os_version();

    /** Maps an operating-system type (juce::SystemStats::OperatingSystemType) to its version
        text: Windows 7 "7.0", 8.0 "8.0", 8.1 "8.1", 10 "10.0", 11 "11.0"; Linux the kernel
        release when one is known; anything else "Unknown". Pure, so tests can inject values. */
    static juce::String os_version_text(int os_type, const juce::String& kernel_release);

    /** The running kernel's release text (uname), empty when unknown. */
    static juce::String kernel_release();
};

} // namespace qvr_platform
