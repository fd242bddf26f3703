#pragma once

#include <juce_core/juce_core.h>

#include <exception>
#include <utility>

namespace qvr_platform
{

/** Where an exception stopped at a border is reported: one line of text, from any thread. */
using Border_Report = void (*)(const juce::String& line);

/** Installs the report (the log installs itself when it is linked); null restores the default,
    a line on the standard error stream. Answers the report it replaces. */
Border_Report set_border_report(Border_Report report) noexcept;

/** Reports an exception stopped at the border `where`: "Exception in <where>: <what>; dropped".
    Never throws. */
void report_border_exception(const char* where, const char* what) noexcept;

/** Runs `work`, the body of a call that enters our code from outside: a MIDI input callback, a
    host callback, a timer, a thread's entry. An exception it throws stops here, is reported with
    `where`, and the rest of the call's work is dropped: nothing unwinds into the host, the MIDI
    driver, JUCE's message loop or a thread's start, where it would end the process. */
template <typename Work>
void at_border(const char* where, Work&& work) noexcept
{
    try
    {
        std::forward<Work>(work)();
    }
    catch (const std::exception& e)
    {
        report_border_exception(where, e.what());
    }
    catch (...)
    {
        report_border_exception(where, "unknown exception");
    }
}

/** at_border for a call that answers: `fallback` when `work` threw. */
template <typename Result, typename Work>
Result at_border_or(const char* where, Result fallback, Work&& work) noexcept
{
    try
    {
        return std::forward<Work>(work)();
    }
    catch (const std::exception& e)
    {
        report_border_exception(where, e.what());
    }
    catch (...)
    {
        report_border_exception(where, "unknown exception");
    }
    return fallback;
}

} // namespace qvr_platform
