#pragma once

#include <juce_core/juce_core.h>

namespace qvr_app
{
class AppState;

/** The plain-text log "tonquill.txt" in the maker's folder, shared by every instance and both
    plug-in formats. One line per call: the local time "H:MM:SS.mmm", a space, the text.

    Writes are serialised by one process-wide lock, so any thread may log. The log never creates
    the maker's folder: while it is missing, lines are dropped silently. */
struct LogFile
{
    /** The log's path: Documents/"Quorlane"/"tonquill.txt". */
    static juce::File file();

    /** Appends one time-stamped line. With `restart` the file is deleted first, but only the
        first restart of a given file in this process deletes it: a later instance that starts
        while an earlier one is running appends instead, so the running instance's lines stay. */
    static void write(const juce::String& text, bool restart = false);

    /** Appends one time-stamped line per text, as many writes would but opening the file once
        (the restart as for write). */
    static void write_lines(const juce::StringArray& texts, bool restart = false);

    /** The time stamp of a line: hour without leading zero, two-digit minutes and seconds,
        three-digit milliseconds ("14:03:09.007"). */
    static juce::String format_stamp(int hour, int minute, int second, int millisecond);

    /** The stamp for the current local time. */
    static juce::String current_stamp();

    /** The header line written after a restart: "Version: " + version + "; " + date and time
        + " - " + platform in upper case + " " + OS version + " - " + host. */
    static juce::String header(const juce::String& version, const juce::Time& when,
                               const juce::String& platform, const juce::String& os_version,
                               const juce::String& host);

    /** The date-and-time text of the header: "14 Mar 2024 2:03:09pm". */
    static juce::String date_time_text(const juce::Time& when);

private:
    static void write_lines(const juce::String* texts, int count, bool restart);
};

/** Whether the setting "log_midi_ports" asks for the MIDI device lines (false without a state). */
bool log_midi_ports_enabled(const AppState* state);

/** Whether the setting "log_port_scan" asks for the port-scan progress lines (false without a
    state). */
bool log_port_scan_enabled(const AppState* state);

} // namespace qvr_app
