/*
 * Takes the system type from JUCE and the kernel release from uname, and a table lookup turns the
 * two into one version text; no state is kept between calls.
 */
#include "platform/SystemInfo.h"

#include <sys/utsname.h>

namespace qvr_platform
{

juce::String SystemInfo::platform_name()
{
    return "linux64";
}

juce::String SystemInfo::os_version()
{
    return os_version_text(juce::SystemStats::getOperatingSystemType(), kernel_release());
}

juce::String SystemInfo::os_version_text(int os_type, const juce::String& release)
{
    using OS = juce::SystemStats::OperatingSystemType;
    struct Row
    {
        int type;
        const char* text;
    };
    static constexpr Row windows_versions[] = {
        {OS::Windows7, "7.0"},   {OS::Windows8_0, "8.0"}, {OS::Windows8_1, "8.1"},
        {OS::Windows10, "10.0"}, {OS::Windows11, "11.0"},
    };
    // A type found in the table returns here, whatever `release` holds.
    for (const auto& row : windows_versions)
        if (row.type == os_type)
            return row.text;
    // An empty release, as a failed uname leaves it, falls through to "Unknown".
    if (os_type == OS::Linux && release.isNotEmpty())
        return release;
    return "Unknown";
}

juce::String SystemInfo::kernel_release()
{
    utsname info{};
    if (uname(&info) != 0)
        return {};
    return juce::String(info.release).trim();
}

} // namespace qvr_platform
