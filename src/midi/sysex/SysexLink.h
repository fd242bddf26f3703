#pragma once

#include <juce_core/juce_core.h>

namespace qvr_midi
{

/** What the SysEx engine needs of the MIDI engine: the SysEx send, the MIDI monitor and the kind
    and part being edited. The MIDI processor provides it (an adapter over its `send_sysex`,
    `log_text` and `log_sysex`); tests provide one over in-memory devices. Every SysEx message the
    engine sends passes through `send_sysex`, so there is exactly one place where sending meets
    the MIDI engine. */
class Sysex_Link
{
public:
    virtual ~Sysex_Link() = default;

    /** Sends one complete SysEx message (F0 ... F7) on a logical port; false when the engine
        refused it (port closed, no output). Any thread. */
    virtual bool send_sysex(int port, const juce::uint8* bytes, int length, int resend_interval,
                            int extra) = 0;

    /** A text line for the MIDI monitor (always when forced, else only while it records). */
    virtual void monitor_text(const juce::String& text, bool force) = 0;

    /** A SysEx message (F0 ... F7) for the MIDI monitor with its label and export line count. */
    virtual void monitor_sysex(bool incoming, const juce::uint8* bytes, int length, const juce::String& label,
                               int lines) = 0;
    /** As monitor_sysex, also while the monitor does not record (a message the user must see). */
    virtual void monitor_sysex_always(bool incoming, const juce::uint8* bytes, int length,
                                      const juce::String& label, int lines)
    {
        monitor_sysex(incoming, bytes, length, label, lines);
    }

    /** The format kind (1 patch, 2 multi) and part of the preset being edited. */
    virtual int current_kind() const { return 1; }
    virtual int current_part() const { return 0; }
};

} // namespace qvr_midi
