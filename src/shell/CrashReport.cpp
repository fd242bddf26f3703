/*
 * Works out where a crash report goes and how its first line names the program, and hands both to
 * the platform's handler.
 */
#include "shell/CrashReport.h"

#include "platform/CrashSignals.h"
#include "platform/Folders.h"

#include <juce_events/juce_events.h>

namespace qvr_app
{

juce::File crash_report_file()
{
    return qvr_platform::Folders::maker_folder().getChildFile("tonquill_crash.txt");
}

juce::String crash_report_header_suffix()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        return " " + app->getApplicationName() + " " + app->getApplicationVersion();
    return {};
}

bool install_crash_handler_if_standalone()
{
    if (!juce::JUCEApplicationBase::isStandaloneApp())
        return false;
    // The suffix is built here, so name and version appear only if the application instance
    // already exists.
    return qvr_platform::CrashSignals::install(crash_report_file(), crash_report_header_suffix());
}

} // namespace qvr_app
