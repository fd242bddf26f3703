/*
 * Works out each folder afresh on every call: data_root() looks for a replacement root, and
 * under_root_or() puts a fixed child below it or, without one, asks JUCE for the real location.
 */
#include "platform/Folders.h"

#include <mutex>

namespace qvr_platform
{
namespace
{
// Guards root_override, so that one thread can set it while others look folders up.
std::mutex root_mutex;
juce::File root_override;

juce::File data_root()
{
    {
        std::lock_guard<std::mutex> lock(root_mutex);
        if (root_override != juce::File())
            return root_override;
    }
    auto env = juce::SystemStats::getEnvironmentVariable("TONQUILL_DATA_ROOT", {});
    // A relative value is ignored, since juce::File needs an absolute path.
    if (env.isNotEmpty() && juce::File::isAbsolutePath(env))
        return juce::File(env);
    return {};
}

juce::File under_root_or(const char* child, juce::File::SpecialLocationType type)
{
    auto root = data_root();
    if (root != juce::File())
        return root.getChildFile(child);
    return juce::File::getSpecialLocation(type);
}
} // namespace

juce::File Folders::documents()
{
    return under_root_or("Documents", juce::File::userDocumentsDirectory);
}

juce::File Folders::maker_folder()
{
    // Follows a moved root through documents(): with /tmp/t it is /tmp/t/Documents/Quorlane.
    return documents().getChildFile(maker_name);
}

juce::File Folders::app_data()
{
    return under_root_or("AppData", juce::File::userApplicationDataDirectory);
}

juce::File Folders::common_app_data()
{
    return under_root_or("CommonAppData", juce::File::commonApplicationDataDirectory);
}

juce::File Folders::program_files()
{
    return under_root_or("Program Files", juce::File::globalApplicationsDirectory);
}

void Folders::set_data_root(const juce::File& root)
{
    std::lock_guard<std::mutex> lock(root_mutex);
    // Affects later lookups only; paths already handed out stay as they were.
    root_override = root;
}

} // namespace qvr_platform
