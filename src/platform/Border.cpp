/*
 * Turns an exception stopped at a border into one line of text and hands it to whichever report
 * the atomic pointer holds.
 */
#include "platform/Border.h"

#include <atomic>
#include <cstdio>

namespace qvr_platform
{
namespace
{
void to_standard_error(const juce::String& line)
{
    std::fprintf(stderr, "%s\n", line.toRawUTF8());
}

std::atomic<Border_Report> border_report{&to_standard_error};
} // namespace

Border_Report set_border_report(Border_Report report) noexcept
{
    // Null becomes the default, so the stored pointer can be called without a check.
    return border_report.exchange(report != nullptr ? report : &to_standard_error);
}

void report_border_exception(const char* where, const char* what) noexcept
{
    try
    {
        border_report.load()("Exception in " + juce::String(where) + ": " + juce::String(what) + "; dropped");
    }
    catch (...)
    {
        // Nothing can be told when the report itself fails.
    }
}

} // namespace qvr_platform
