/*
 * Checks the crash report in two ways: the text functions are called directly on small stack
 * buffers, and the handler is exercised by starting a helper process that really dies by a signal.
 * run_helper passes the helper a report path, a crash kind and an info path, waits for its end and
 * collects the signal, module and function offset. The fixture gives each process test a fresh
 * scratch folder, and the tests then parse the report and compare it with what the helper noted
 * about itself.
 */
#include "TestSupport.h"

#include "platform/CrashSignals.h"
#include "platform/Folders.h"
#include "shell/CrashReport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace ct = qvr_platform::crash_text;

// One buffer serves the whole test, and each call starts again at position 0. The functions must
// therefore terminate their text: the last line here is shorter than the one before it and would
// otherwise show leftovers.
TEST(CrashText, HexDecimalAndExceptionLine)
{
    char out[128];
    struct HexCase
    {
        std::uint64_t value;
        const char* text;
    };
    for (const auto& c : {HexCase{0, "0"}, HexCase{0xb, "b"}, HexCase{0x1a2b, "1a2b"},
                          HexCase{0xc0000005, "c0000005"}, HexCase{~0ull, "ffffffffffffffff"}})
    {
        ct::append_hex(out, 0, sizeof(out), c.value);
        EXPECT_STREQ(out, c.text);
    }

    // The largest 64-bit value needs 20 digits, the longest decimal text that can occur.
    ct::append_decimal(out, 0, sizeof(out), 18446744073709551615ull);
    EXPECT_STREQ(out, "18446744073709551615");

    // The result is the position after the appended text, so from position 0 it equals the length,
    // and calls can be chained.
    const int n = ct::append_exception_line(out, 0, sizeof(out), 0xc0000005, "/opt/lib/mod.so", 0x1a2b);
    EXPECT_STREQ(out, "exception 0xc0000005 at /opt/lib/mod.so + 0x1a2b\n");
    EXPECT_EQ(n, (int) std::strlen(out));

    // An empty module name leaves both of its surrounding spaces in place, so the fixed parts of
    // the line stay the same.
    ct::append_exception_line(out, 0, sizeof(out), 0xb, "", 0x40);
    EXPECT_STREQ(out, "exception 0xb at  + 0x40\n");
}

TEST(CrashText, DateTimeMatchesTheDateTextOfTheLog)
{
    struct Case
    {
        std::int64_t seconds;
        const char* text;
    };
    // The cases cover the calendar's edges: 2000 is a leap year (divisible by 400) and 2100 is
    // not, so 1 March 2100 directly follows 28 February. A negative count must round down to the
    // previous day, so -1 is 23:59:59 and not a negative time. Hours carry no leading zero,
    // minutes and seconds do.
    const Case cases[] = {
        {0, "1 Jan 1970 0:00:00"},
        {951782400 + 13 * 3600 + 5 * 60 + 9, "29 Feb 2000 13:05:09"},
        {1797291599, "14 Dec 2026 23:39:59"},
        {4107542400, "1 Mar 2100 0:00:00"},
        {-1, "31 Dec 1969 23:59:59"},
    };
    char out[64];
    for (const auto& c : cases)
    {
        ct::append_date_time(out, 0, sizeof(out), c.seconds);
        EXPECT_STREQ(out, c.text) << c.seconds;
    }
}

TEST(CrashText, AppendingNeverPassesTheCapacity)
{
    // Capacity counts the terminator, so 8 bytes hold 7 characters: "abc" moves the position to 3,
    // and only "defg" of the second text still fits.
    char out[8];
    int pos = ct::append(out, 0, sizeof(out), "abc");
    pos = ct::append(out, pos, sizeof(out), "defghij");
    EXPECT_EQ(pos, 7);
    EXPECT_STREQ(out, "abcdefg");
    // With the buffer full, a further append returns the position unchanged and leaves the text as
    // it was.
    EXPECT_EQ(ct::append_hex(out, pos, sizeof(out), 0xfff), 7);
    EXPECT_STREQ(out, "abcdefg");
}

TEST(CrashReport, NotInstalledOutsideAStandaloneApplication)
{
    tq_test::TempDataRoot root;
    EXPECT_EQ(qvr_app::crash_report_file(),
              qvr_platform::Folders::documents().getChildFile("Quorlane").getChildFile("tonquill_crash.txt"));
    EXPECT_EQ(qvr_app::crash_report_header_suffix(), "");
    EXPECT_FALSE(qvr_app::install_crash_handler_if_standalone());
    EXPECT_FALSE(qvr_platform::CrashSignals::is_installed());
}

namespace
{
// The defaults stand when the helper cannot be started or writes fewer than two info lines, so a
// term_signal of 0 alone does not prove that it ran.
struct HelperRun
{
    int term_signal = 0; // 0 when the helper was not ended by a signal
    juce::String module; // the module of the crashing function
    std::uint64_t function_offset = 0;
    // These bracket the helper's lifetime; the date in the report must fall between them.
    juce::Time started, ended;
};

HelperRun run_helper(const juce::File& report, const char* kind, const juce::File& scratch)
{
    const auto info = scratch.getChildFile(juce::String("info_") + kind + ".txt");
    // The argument array keeps only pointers into these strings, so they must live until the
    // helper has been started.
    const std::string report_path = report.getFullPathName().toStdString();
    const std::string info_path = info.getFullPathName().toStdString();
    const char* const args[] = {TQ_CRASH_HELPER, report_path.c_str(), kind, info_path.c_str(), nullptr};

    HelperRun run;
    run.started = juce::Time::getCurrentTime();
    pid_t pid = 0;
    // posix_spawn returns an error number directly, 0 meaning success; on failure there is no
    // child to wait for.
    if (posix_spawn(&pid, TQ_CRASH_HELPER, nullptr, nullptr, const_cast<char* const*>(args), environ) != 0)
        return run;
    int status = 0;
    // Blocks until the helper has ended, so neither the info file nor the report is read half
    // written.
    waitpid(pid, &status, 0);
    run.ended = juce::Time::getCurrentTime();
    run.term_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;

    juce::StringArray lines;
    lines.addLines(info.loadFileAsString());
    // The first line is the module path, the second the function's offset in hexadecimal.
    if (lines.size() >= 2)
    {
        run.module = lines[0];
        run.function_offset = (std::uint64_t) lines[1].getHexValue64();
    }
    return run;
}

/** Whether `line` is the date text of some second between the two times, plus the suffix. */
bool is_date_line_between(const juce::String& line, juce::Time from, juce::Time to,
                          const juce::String& suffix)
{
    // The report has whole seconds only, so the start is rounded down. From 10400 to 12100 ms, the
    // seconds 10, 11 and 12 are tried.
    for (auto ms = from.toMilliseconds() / 1000 * 1000; ms <= to.toMilliseconds(); ms += 1000)
        if (line == juce::Time(ms).toString(true, true, true, true) + suffix)
            return true;
    return false;
}

struct ExceptionLine
{
    bool matched = false;
    std::uint64_t code = 0;
    std::string module;
    std::uint64_t offset = 0;
};

ExceptionLine parse_exception_line(const juce::String& line)
{
    // The greedy module group runs to the last " + 0x", so a path containing such text still
    // parses. The line must match as a whole and carry no newline.
    static const std::regex pattern("^exception 0x([0-9a-f]+) at (.*) \\+ 0x([0-9a-f]+)$");
    std::smatch m;
    const std::string text = line.toStdString();
    ExceptionLine result;
    if (std::regex_match(text, m, pattern))
    {
        result.matched = true;
        result.code = std::stoull(m[1], nullptr, 16);
        result.module = m[2];
        result.offset = std::stoull(m[3], nullptr, 16);
    }
    return result;
}

class CrashReportProcess : public ::testing::Test
{
protected:
    // report is built from scratch, so scratch must be declared first.
    juce::File scratch = tq_test::unique_temp_folder("tq_crash_");
    juce::File report = scratch.getChildFile("Quorlane").getChildFile("tonquill_crash.txt");

    void SetUp() override { ASSERT_TRUE(report.getParentDirectory().createDirectory()); }
    void TearDown() override { scratch.deleteRecursively(); }
};
} // namespace

TEST_F(CrashReportProcess, CrashesInOwnCodeNameSignalModuleOffsetAndStack)
{
    struct Case
    {
        const char* kind;
        int signal;
        const char* function;
    };
    for (const auto& c : {Case{"segv", SIGSEGV, "crash_by_segv"}, Case{"fpe", SIGFPE, "crash_by_fpe"},
                          Case{"ill", SIGILL, "crash_by_ill"}})
    {
        SCOPED_TRACE(c.kind);
        // Reports are appended, so without this the first lines would still belong to the previous
        // kind.
        report.deleteFile();
        const auto run = run_helper(report, c.kind, scratch);
        EXPECT_EQ(run.term_signal, c.signal); // the process still ends by its signal
        ASSERT_TRUE(run.module.isNotEmpty());

        juce::StringArray lines;
        lines.addLines(report.loadFileAsString());
        ASSERT_GE(lines.size(), 4);
        EXPECT_TRUE(is_date_line_between(lines[0], run.started, run.ended, " Crash Helper 1.0")) << lines[0];

        const auto exception = parse_exception_line(lines[1]);
        ASSERT_TRUE(exception.matched) << lines[1];
        EXPECT_EQ(exception.code, (std::uint64_t) c.signal);
        EXPECT_EQ(juce::String(exception.module), run.module);
        // The faulting instruction lies inside the crashing function.
        EXPECT_GE(exception.offset, run.function_offset);
        // The range is half-open: a function at 0x1100 accepts offsets 0x1100 to 0x113f.
        EXPECT_LT(exception.offset, run.function_offset + 64);

        // The stack trace names the crashing function and main; the report ends with an empty line.
        const auto trace = lines.joinIntoString("\n", 2);
        EXPECT_TRUE(trace.contains(c.function)) << trace;
        EXPECT_TRUE(trace.contains("main")) << trace;
        EXPECT_TRUE(report.loadFileAsString().endsWith("\n\n"));
        EXPECT_FALSE(report.loadFileAsString().contains("minidump"));
    }
}

TEST_F(CrashReportProcess, AbortIsReportedAndASecondCrashAppends)
{
    const auto first = run_helper(report, "abrt", scratch);
    EXPECT_EQ(first.term_signal, SIGABRT);
    const auto second = run_helper(report, "segv", scratch);
    EXPECT_EQ(second.term_signal, SIGSEGV);

    juce::StringArray lines;
    lines.addLines(report.loadFileAsString());
    juce::Array<ExceptionLine> exceptions;
    int date_lines = 0;
    for (const auto& line : lines)
    {
        if (line.endsWith(" Crash Helper 1.0"))
            ++date_lines;
        const auto e = parse_exception_line(line);
        if (e.matched)
            exceptions.add(e);
    }
    EXPECT_EQ(date_lines, 2);
    ASSERT_EQ(exceptions.size(), 2);
    EXPECT_EQ(exceptions[0].code, (std::uint64_t) SIGABRT);
    EXPECT_EQ(exceptions[1].code, (std::uint64_t) SIGSEGV);
}

TEST_F(CrashReportProcess, MissingFolderSkipsTheReportAndTheProcessStillEnds)
{
    // Only the report's folder goes; scratch stays, so the helper can still write its info file
    // there.
    report.getParentDirectory().deleteRecursively();
    const auto run = run_helper(report, "segv", scratch);
    EXPECT_EQ(run.term_signal, SIGSEGV);
    EXPECT_FALSE(report.exists());
    EXPECT_FALSE(report.getParentDirectory().exists());

    // Without a crash nothing is written.
    ASSERT_TRUE(report.getParentDirectory().createDirectory());
    const auto quiet = run_helper(report, "none", scratch);
    EXPECT_EQ(quiet.term_signal, 0);
    EXPECT_FALSE(report.exists());
}
