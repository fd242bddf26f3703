/*
 * Checks how log lines are formatted, written and gated, and how the platform and host names for
 * the log header are found. The tests that write share one path: make_maker_folder creates the
 * log's folder, LogFile::write or write_lines adds stamped lines, and read_lines with text_of
 * takes the file apart again. The folder has to come first, because the log drops its lines when
 * it is missing.
 */
#include "StateFixtures.h"

#include "platform/HostInfo.h"
#include "platform/SystemInfo.h"
#include "core/LogFile.h"
#include "params/LambdaInvoker.h"

#include <regex>
#include <thread>

using qvr_app::LogFile;
using tq_state_test::FlaggedState;
using tq_state_test::StateTest;

namespace
{
// Matches a line logged with empty text: the stamp, one space and nothing more. The hour may have
// one digit because format_stamp does not pad it.
const std::regex stamp_only(R"(^\d{1,2}:\d\d:\d\d\.\d{3} $)");
const std::regex stamped_line(R"(^\d{1,2}:\d\d:\d\d\.\d{3} (.*)$)");

// Returns the part after the stamp and its space. A line without a stamp gives "<no stamp>", so it
// cannot pass for a stamped line with empty text.
std::string text_of(const juce::String& line)
{
    std::smatch match;
    // The match holds iterators into this string, so it has to be a named variable that lives
    // until match[1] is copied into the result.
    const auto s = line.toStdString();
    if (!std::regex_match(s, match, stamped_line))
        return "<no stamp>";
    return match[1];
}
} // namespace

TEST(LogFormat, TimeStamps)
{
    struct Case
    {
        int h, m, s, ms;
        const char* text;
    };
    const Case cases[] = {{14, 3, 9, 7, "14:03:09.007"},
                          {0, 0, 0, 0, "0:00:00.000"},
                          {9, 5, 7, 42, "9:05:07.042"},
                          {23, 59, 59, 999, "23:59:59.999"}};
    for (const auto& c : cases)
        EXPECT_EQ(LogFile::format_stamp(c.h, c.m, c.s, c.ms), c.text);
    EXPECT_TRUE(std::regex_match((LogFile::current_stamp() + " ").toStdString(), stamp_only));
}

TEST(LogFormat, HeaderLine)
{
    // juce::Time counts months from 0, so 2 is March and the 0 below is January. The last argument
    // selects local time.
    const juce::Time afternoon(2024, 2, 14, 14, 3, 9, 7, true);
    const juce::Time midnight(2024, 0, 5, 0, 0, 0, 0, true);
    EXPECT_EQ(LogFile::date_time_text(afternoon), "14 Mar 2024 2:03:09pm");
    EXPECT_EQ(LogFile::date_time_text(midnight), "5 Jan 2024 12:00:00am");
    EXPECT_EQ(LogFile::header("2.1.0", afternoon, "linux64", "6.1.0", "Standalone"),
              "Version: 2.1.0; 14 Mar 2024 2:03:09pm - LINUX64 6.1.0 - Standalone");
}

TEST(Platform, NameAndOsVersionMapping)
{
    using OS = juce::SystemStats::OperatingSystemType;
    struct Case
    {
        int type;
        const char* release;
        const char* text;
    };
    // The Windows types from 7 to 11 map by type alone, while Linux passes its release text
    // through and falls back to Unknown when that text is empty.
    const Case cases[] = {
        {OS::Windows7, "", "7.0"},     {OS::Windows8_0, "", "8.0"},
        {OS::Windows8_1, "", "8.1"},   {OS::Windows10, "", "10.0"},
        {OS::Windows11, "", "11.0"},   {OS::WinVista, "", "Unknown"},
        {OS::MacOS_13, "", "Unknown"}, {OS::Linux, "6.1.0-18-amd64", "6.1.0-18-amd64"},
        {OS::Linux, "", "Unknown"},    {OS::UnknownOS, "", "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qvr_platform::SystemInfo::os_version_text(c.type, c.release), c.text) << c.type;
    EXPECT_EQ(qvr_platform::SystemInfo::platform_name(), "linux64");
    EXPECT_FALSE(qvr_platform::SystemInfo::os_version().isEmpty());
}

TEST_F(StateTest, LogNeverCreatesTheMakersFolder)
{
    LogFile::write("lost", true);
    LogFile::write("lost too");
    EXPECT_FALSE(LogFile::file().getParentDirectory().exists());
    EXPECT_FALSE(LogFile::file().exists());
}

TEST_F(StateTest, RestartOncePerProcessThenAppend)
{
    auto folder = make_maker_folder();
    auto file = folder.getChildFile("tonquill.txt");
    EXPECT_EQ(LogFile::file(), file);
    tq_state_test::write_file(file, "old run\n");

    // The first restart discards the old run, and its empty text still leaves a line holding just
    // the stamp.
    LogFile::write({}, true);
    LogFile::write("header");
    LogFile::write("ends with a line feed\n");
    auto lines = tq_state_test::read_lines(file);
    // Three writes give four entries: the log adds its own line feed after the one already in the
    // text, which leaves an empty, unstamped line at index 3.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(std::regex_match(lines[0].toStdString(), stamp_only)) << lines[0];
    EXPECT_EQ(text_of(lines[1]), "header");
    EXPECT_EQ(text_of(lines[2]), "ends with a line feed");
    EXPECT_EQ(lines[3], "");
    EXPECT_TRUE(file.loadFileAsString().endsWith("\n\n"));
    EXPECT_FALSE(file.loadFileAsString().contains("\r"));

    // A second restart in this process (a later instance) keeps what the first one wrote.
    LogFile::write({}, true);
    LogFile::write("second header");
    lines = tq_state_test::read_lines(file);
    // The four earlier entries stay, the empty one included; the restart's bare stamp is index 4
    // and the new header index 5.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(text_of(lines[1]), "header");
    EXPECT_EQ(text_of(lines[5]), "second header");
}

TEST_F(StateTest, SeveralLinesAtOnceRestartAndAppendAsSingleWrites)
{
    auto file = make_maker_folder().getChildFile("tonquill.txt");
    tq_state_test::write_file(file, "old run\n");

    LogFile::write_lines({juce::String(), "header", "note"}, true);
    LogFile::write("later");
    auto lines = tq_state_test::read_lines(file);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(std::regex_match(lines[0].toStdString(), stamp_only)) << lines[0];
    EXPECT_EQ(text_of(lines[1]), "header");
    EXPECT_EQ(text_of(lines[2]), "note");
    EXPECT_EQ(text_of(lines[3]), "later");

    // A later instance's restart appends.
    LogFile::write_lines({juce::String(), "second header"}, true);
    lines = tq_state_test::read_lines(file);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(text_of(lines[3]), "later");
    EXPECT_TRUE(std::regex_match(lines[4].toStdString(), stamp_only)) << lines[4];
    EXPECT_EQ(text_of(lines[5]), "second header");
}

TEST_F(StateTest, AnExceptionInATimerStopsThereIsLoggedAndTheLoopGoesOn)
{
    // A timer's work that throws (here a deferred call's) would unwind into JUCE's message loop
    // and end the process: it stops at the timer, the log tells, the next call runs as usual.
    auto file = make_maker_folder().getChildFile("tonquill.txt");
    qvr_midi::MyLambdaInvoker invoker;
    int calls = 0;
    invoker.set_callback(
        [&]
        {
            // The count goes up before the throw, so the wait below sees the first call even
            // though it fails.
            if (++calls == 1)
                throw std::out_of_range("invalid map<K, T> key");
        });
    invoker.startTimer(1);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return calls == 1; }));
    EXPECT_FALSE(invoker.isTimerRunning());
    const auto lines = tq_state_test::read_lines(file);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(text_of(lines[0]), "Exception in deferred call timer: invalid map<K, T> key; dropped");

    // The timer is no longer running after the failed call, so the second call needs a new start.
    invoker.startTimer(1);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return calls == 2; }));
}

TEST(Platform, HostNameOverrideWinsOverTheDetectedName)
{
    using qvr_platform::HostInfo;
    // A program JUCE does not know, and not our standalone: the name of its program file.
    const auto program =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFileNameWithoutExtension();
    EXPECT_EQ(HostInfo::host_name(), program);
    HostInfo::set_host_name_override("Bitwig Studio");
    EXPECT_EQ(HostInfo::host_name(), "Bitwig Studio");
    // An empty override brings back the detected name, and keeps this process-wide setting from
    // reaching later tests.
    HostInfo::set_host_name_override({});
    EXPECT_EQ(HostInfo::host_name(), program);
    EXPECT_NE(HostInfo::host_name(), "Standalone");
}

TEST_F(StateTest, LinesFromManyThreadsStayWhole)
{
    auto file = make_maker_folder().getChildFile("tonquill.txt");
    LogFile::write({}, true);

    constexpr int threads = 6, lines_each = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back(
            [t]
            {
                // The 300 trailing characters make a line cut short or mixed with another thread's
                // text show up in the checks below.
                for (int i = 0; i < lines_each; ++i)
                    LogFile::write("thread " + juce::String(t) + " line " + juce::String(i) + " " +
                                   juce::String::repeatedString("x", 300));
            });
    for (auto& w : writers)
        w.join();

    const auto lines = tq_state_test::read_lines(file);
    // One bare stamp line from the restart plus 6 * 200 lines makes 1201; a lost or split line
    // changes the count.
    ASSERT_EQ(lines.size(), 1 + threads * lines_each);
    // Holds for each thread the line number expected next. Threads may interleave freely, but the
    // numbers of one thread have to come as 0, 1, 2 and so on.
    std::vector<int> next(threads, 0);
    for (int i = 1; i < lines.size(); ++i)
    {
        const juce::String text(text_of(lines[i]));
        ASSERT_TRUE(text.startsWith("thread ")) << lines[i];
        const int t = text.fromFirstOccurrenceOf("thread ", false, false).getIntValue();
        const int n = text.fromFirstOccurrenceOf(" line ", false, false).getIntValue();
        ASSERT_EQ(n, next[(size_t)t]++) << "lines of one thread keep their order";
        ASSERT_TRUE(text.endsWith(juce::String::repeatedString("x", 300)));
    }
}

TEST_F(StateTest, LogGatesFollowTheirSettings)
{
    FlaggedState state;
    // A property that was not set counts as off, and the port scan gate also takes a null state as
    // off.
    EXPECT_FALSE(qvr_app::log_midi_ports_enabled(&state));
    EXPECT_FALSE(qvr_app::log_port_scan_enabled(&state));
    EXPECT_FALSE(qvr_app::log_port_scan_enabled(nullptr));
    state.set_property("log_midi_ports", true);
    state.set_property("log_port_scan", "1");
    EXPECT_TRUE(qvr_app::log_midi_ports_enabled(&state));
    EXPECT_TRUE(qvr_app::log_port_scan_enabled(&state));
    state.set_property("log_port_scan", "0");
    EXPECT_FALSE(qvr_app::log_port_scan_enabled(&state));
}
