#pragma once

#include "presets/FileIO.h"

namespace qvr_app
{
class AudioApp_Interface;
}

namespace qvr_midi
{
class MIDIProcessor;

/** "Restore Backup": sends a file of SysEx messages (a backup of the synthesizer's memory) back to
    the synthesizer. Every message is checked before anything is sent (FileIO::load_sysex_file and
    the SysEx processor's check_raw_message); the user is then shown how many messages will go
    and asked; the messages go one by one from a task under a progress window, which stops at
    the first one that cannot be sent and says so. Message thread. */
class Restore_Backup
{
public:
    Restore_Backup() = delete;

    /** Told at the end whether every message was sent. */
    using Done = std::function<void(bool ok)>;

    /** Lets the user pick a backup file and restores it (nothing happens without a MIDI
        processor, or when the file is refused or the user declines). */
    static void restore(qvr_app::AudioApp_Interface& app, Done done = {});

    /** Asks the user to send the checked messages of `bytes` and sends them; `bytes` must have
        passed FileIO::split_sysex_messages with the processor's rules. */
    static void confirm_and_send(MIDIProcessor& processor, std::vector<juce::uint8> bytes,
                                 const juce::String& synth_name, Done done = {});

    /** The pause between two messages, from "bulk_upload_interval" (ms, default 100). */
    static int message_interval_ms(MIDIProcessor& processor);
};

} // namespace qvr_midi
