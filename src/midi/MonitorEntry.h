#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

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
};

/** The raw bytes of a message, as the monitor and the SysEx log keep them. */
inline std::vector<juce::uint8> bytes_of(const juce::MidiMessage& message)
{
    const auto* raw = message.getRawData();
    return {raw, raw + message.getRawDataSize()};
}

} // namespace qvr_midi
