#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <vector>

namespace qvr_midi
{

/** One line of the MIDI monitor. */
struct MonitorEntry
{
    bool incoming = false;  ///< received (true) or sent (false)
    bool reserved1 = false;
    bool is_sysex = false;  ///< the bytes are a SysEx message
    bool show = true;
    bool is_midi = false;   ///< the entry carries a message (false: a text line)
    bool reserved2 = false;
    int lines = -1;         ///< lines a SysEx entry is cut into in the export; -1 = as needed
    juce::String controller_text;
    juce::String text;
    std::vector<juce::uint8> bytes;

    /** Rows the bytes take at `bytes_per_row` bytes a row: 1 without bytes, else as many as
        needed, at most `lines` when that is not -1 (and at least 1). */
    int row_count(int bytes_per_row) const
    {
        if (bytes.empty() || bytes_per_row <= 0)
            return 1;
        int rows = (int)((bytes.size() + (size_t)bytes_per_row - 1) / (size_t)bytes_per_row);
        if (lines > 0 && rows > lines)
            rows = lines;
        return rows;
    }

    /** The bytes of row `row` as lower-case hex pairs joined by single spaces; a SysEx entry of
        more than one row is prefixed "07: "; with `pad` padded to 3 x bytes_per_row - 1
        characters; empty for a row past the bytes or the row limit. */
    juce::String hex_text(int bytes_per_row, int row, bool pad) const
    {
        if (bytes_per_row <= 0 || row < 0 || row >= row_count(bytes_per_row) || bytes.empty())
            return {};
        const size_t from = (size_t)row * (size_t)bytes_per_row;
        const size_t to = std::min(bytes.size(), from + (size_t)bytes_per_row);
        juce::String out;
        if (is_sysex && row_count(bytes_per_row) > 1)
            out << juce::String(row).paddedLeft('0', 2) << ": ";
        for (size_t i = from; i < to; ++i)
        {
            if (i > from)
                out << " ";
            out << juce::String::toHexString((int)bytes[i]).paddedLeft('0', 2);
        }
        return pad ? out.paddedRight(' ', 3 * bytes_per_row - 1) : out;
    }

    /** The bytes of row `row` as characters (32 to 122 as themselves, others "."), only for
        SysEx entries; with `pad` padded to bytes_per_row characters. */
    juce::String ascii_text(int bytes_per_row, int row, bool pad) const
    {
        if (!is_sysex || bytes_per_row <= 0 || row < 0 || row >= row_count(bytes_per_row) || bytes.empty())
            return {};
        const size_t from = (size_t)row * (size_t)bytes_per_row;
        const size_t to = std::min({bytes.size(), from + (size_t)bytes_per_row, from + 127});
        juce::String out;
        for (size_t i = from; i < to; ++i)
            out << ((bytes[i] >= 32 && bytes[i] <= 122) ? juce::String::charToString((juce::juce_wchar)bytes[i])
                                                        : juce::String("."));
        return pad ? out.paddedRight(' ', bytes_per_row) : out;
    }
};

/** The raw bytes of a message, as the monitor and the SysEx log keep them. */
inline std::vector<juce::uint8> bytes_of(const juce::MidiMessage& message)
{
    const auto* raw = message.getRawData();
    return {raw, raw + message.getRawDataSize()};
}

} // namespace qvr_midi
