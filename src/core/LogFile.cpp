#include "core/LogFile.h"

#include "platform/Border.h"
#include "platform/Folders.h"
#include "core/AppState.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <set>

namespace qvr_app
{
namespace
{
std::mutex log_mutex;

/** An exception stopped at a border of the process (a MIDI, host, timer or thread callback) is
    written to the log of whatever program links the log. */
[[maybe_unused]] const bool border_reports_logged = []
{
    qvr_platform::set_border_report([](const juce::String& line) { LogFile::write(line); });
    return true;
}();

/** Paths of the log files this process has already restarted (guarded by log_mutex). */
std::set<juce::String>& restarted_files()
{
    static std::set<juce::String> files;
    return files;
}

bool setting_on(const AppState* state, const char* key)
{
    return state != nullptr && static_cast<bool>(state->get_property(key));
}
} // namespace

juce::File LogFile::file()
{
    return qvr_platform::Folders::maker_folder().getChildFile("tonquill.txt");
}

juce::String LogFile::format_stamp(int hour, int minute, int second, int millisecond)
{
    return juce::String::formatted("%d:%02d:%02d.%03d", hour, minute, second, millisecond);
}

juce::String LogFile::current_stamp()
{
    // One reading of the clock: whole seconds give the local time, the rest the milliseconds.
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto ms_total = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    const std::time_t seconds = static_cast<std::time_t>(ms_total / 1000);
    const int millis = static_cast<int>(ms_total % 1000);

    std::tm local{};
    localtime_r(&seconds, &local);
    return format_stamp(local.tm_hour, local.tm_min, local.tm_sec, millis);
}

juce::String LogFile::date_time_text(const juce::Time& when)
{
    return when.toString(true, true, true, false);
}

juce::String LogFile::header(const juce::String& version, const juce::Time& when,
                             const juce::String& platform, const juce::String& os_version,
                             const juce::String& host)
{
    return "Version: " + version + "; " + date_time_text(when) + " - " + platform.toUpperCase() + " " +
           os_version + " - " + host;
}

void LogFile::write(const juce::String& text, bool restart)
{
    write_lines(&text, 1, restart);
}

void LogFile::write_lines(const juce::StringArray& texts, bool restart)
{
    write_lines(texts.begin(), texts.size(), restart);
}

void LogFile::write_lines(const juce::String* texts, int count, bool restart)
{
    std::lock_guard<std::mutex> lock(log_mutex);

    const auto path = file();
    if (restart && restarted_files().insert(path.getFullPathName()).second)
        path.deleteFile();

    // The log never creates the maker's folder.
    if (!path.getParentDirectory().isDirectory())
        return;

    juce::FileOutputStream out(path, 16384);
    if (!out.openedOk())
        return;

    // The lines reach the file when the stream closes; they are not forced to the disk (an fsync
    // per line made every start-up wait for the disk several times).
    for (int i = 0; i < count; ++i)
    {
        const auto line = current_stamp() + " " + texts[i] + "\n";
        out.write(line.toRawUTF8(), line.getNumBytesAsUTF8());
    }
}

bool log_midi_ports_enabled(const AppState* state)
{
    return setting_on(state, "log_midi_ports");
}

bool log_port_scan_enabled(const AppState* state)
{
    return setting_on(state, "log_port_scan");
}

} // namespace qvr_app
