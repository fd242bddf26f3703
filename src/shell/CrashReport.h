#pragma once

#include <juce_core/juce_core.h>

namespace qvr_app
{

/** The crash report: "tonquill_crash.txt" in the maker's folder (next to the log). */
juce::File crash_report_file();

/** The text after the date on a report's first line: a space, the application's name, a space
    and its version, or empty when no JUCE application instance exists. */
juce::String crash_report_header_suffix();

/** Installs the process-wide crash handler when the process runs as a JUCE standalone
    application; plug-in builds leave crashes to their host. The report folder is resolved now,
    before any crash. Answers whether the handler is installed. */
bool install_crash_handler_if_standalone();

} // namespace qvr_app
