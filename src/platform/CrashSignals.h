#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace qvr_platform
{

/** Writes a crash report when the process receives SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT,
    then lets the signal end the process as it would have without the handler.

    Everything the handler needs (the report path, the header text, the local time zone's
    offset, the unwinder) is prepared at installation; the handler itself only makes
    async-signal-safe calls and writes with write(2). Each report is appended to the file:
      1. the local date and time (as "14 Dec 2026 9:05:07") followed by the header suffix;
      2. "exception 0x<signal number> at <module path> + 0x<offset of the faulting instruction
         within that module>" (module and offset from dladdr; an empty module when none holds
         the address);
      3. the stack trace of the crashing thread (up to 128 frames), then an empty line.
    There is no minidump on this platform, so the report has no minidump line. A report file
    that cannot be opened (for example a missing folder) is skipped; nothing is shown. */
struct CrashSignals
{
    /** Installs the handlers for the whole process, writing to `report_file` with
        `header_suffix` after the date (such as " Tonquill-Vire 2.1.0"). A later call replaces
        the file and suffix. Answers false when the path is too long to keep. */
    static bool install(const juce::File& report_file, const juce::String& header_suffix);

    /** Whether install() has run in this process. */
    static bool is_installed() noexcept;
};

/** The allocation-free text building the handler uses; each appends to `out` at `pos`, never
    past `cap - 1` bytes, keeps the text zero-terminated and answers the new position. */
namespace crash_text
{
/** Appends `text`. */
int append(char* out, int pos, int cap, const char* text) noexcept;
/** Appends `value` in lower-case hexadecimal without leading zeros ("0" for zero). */
int append_hex(char* out, int pos, int cap, std::uint64_t value) noexcept;
/** Appends `value` in decimal. */
int append_decimal(char* out, int pos, int cap, std::uint64_t value) noexcept;
/** Appends the date and time of `local_seconds` (seconds since 1970 in local time) as
    day, month name, year and 24-hour time: "14 Dec 2026 9:05:07". */
int append_date_time(char* out, int pos, int cap, std::int64_t local_seconds) noexcept;
/** Appends "exception 0x<code> at <module> + 0x<offset>\n". */
int append_exception_line(char* out, int pos, int cap, std::uint64_t code, const char* module,
                          std::uint64_t offset) noexcept;
} // namespace crash_text

} // namespace qvr_platform
