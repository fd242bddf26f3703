// The MIDI monitor: adding entries and the "midi_mon.txt" export.
#include "midi/MIDIProcessor.h"

#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "core/AppState.h"
#include "core/LogFile.h"

namespace qvr_midi
{

// Collects text, MIDI and SysEx lines for the monitor and writes them to a text file on request.
// The logging methods stop early when monitoring is off, unless the caller forces the entry;
// otherwise they fill a MonitorEntry and hand it to the one method that pushes it into the
// monitor. The export formats a copy of those entries, then reports the file through an installed
// callback or, without one, a message box.
bool MIDIProcessor::monitor_enabled()
{
    // A negative cache means the property has not been read yet; afterwards 0 or 1 is served from
    // here without asking the state again.
    int cached = monitor_setting.load();
    if (cached < 0)
    {
        auto* state = app != nullptr ? app->get_app_state() : nullptr;
        cached = (state != nullptr && static_cast<bool>(state->get_property("show_midi_monitor"))) ? 1 : 0;
        monitor_setting.exchange(cached);
    }
    // A pre-release build always monitors, whatever the setting.
    return qvr_app::AppState::get_prerelease_number() != 0 || cached == 1;
}

void MIDIProcessor::queue_monitor_entry(const MonitorEntry& entry, bool force)
{
    monitor.push(entry, force);
}

void MIDIProcessor::log_text(const juce::String& text, bool force, bool to_log_file)
{
    // The log file is written before the monitor check, so it gets the line even while the monitor
    // is off.
    if (to_log_file && app != nullptr)
        qvr_app::LogFile::write(text, false);
    if (!force && !monitor_enabled())
        return;
    MonitorEntry entry;
    entry.text = text;
    queue_monitor_entry(entry, force);
}

void MIDIProcessor::log_midi(bool incoming, const std::vector<juce::uint8>& bytes,
                             const juce::String& controller_text, const juce::String& text, bool force)
{
    if (!force && !monitor_enabled())
        return;
    MonitorEntry entry;
    entry.incoming = incoming;
    entry.is_midi = true;
    entry.bytes = bytes;
    entry.controller_text = controller_text;
    entry.text = text;
    queue_monitor_entry(entry, force);
}

void MIDIProcessor::log_sysex(bool incoming, const std::vector<juce::uint8>& data, const juce::String& text,
                              int lines, bool force)
{
    if (!force && !monitor_enabled())
        return;
    MonitorEntry entry;
    entry.incoming = incoming;
    entry.is_sysex = entry.is_midi = true;
    entry.lines = lines;
    entry.text = text;
    // Incoming data is taken without its start byte, so 43 F7 is shown as F0 43 F7; outgoing data
    // is shown as passed.
    if (incoming)
        entry.bytes.push_back(0xF0);
    entry.bytes.insert(entry.bytes.end(), data.begin(), data.end());
    queue_monitor_entry(entry, force);
}

juce::File MIDIProcessor::export_monitor()
{
    const auto folder = qvr_platform::Folders::documents();
    folder.createDirectory();
    const auto file = folder.getChildFile("midi_mon.txt");
    // A JUCE file stream appends to an existing file, so without this the new export would follow
    // the old one.
    file.deleteFile();
    juce::FileOutputStream stream(file, 16384);
    if (!stream.openedOk())
        return {};
    const auto text = format_monitor_export(monitor.copy(), monitor.get_bytes_per_line());
    stream.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
    stream.flush();
    show_export_notice("MIDI Monitor", "Output written to:\n" + file.getFullPathName());
    return file;
}

void MIDIProcessor::set_export_notice(std::function<void(const juce::String&, const juce::String&)> notice)
{
    std::lock_guard<std::mutex> lock(notice_mutex);
    export_notice = std::move(notice);
}

void MIDIProcessor::show_export_notice(const juce::String& title, const juce::String& message)
{
    std::function<void(const juce::String&, const juce::String&)> notice;
    {
        // Copied under the lock but called after it is released, so a callback may itself install
        // another notice without deadlocking.
        std::lock_guard<std::mutex> lock(notice_mutex);
        notice = export_notice;
    }
    if (notice)
    {
        notice(title, message);
        return;
    }
#if JUCE_LINUX
    // A box needs a display; without one (tests, a headless host) the export is silent.
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        return;
#endif
    qvr_platform::dialogs().show_message(juce::MessageBoxIconType::InfoIcon, title, message, {}, {});
}

} // namespace qvr_midi
