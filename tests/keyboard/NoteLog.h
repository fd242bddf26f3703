#pragma once
// What the instrument received, read as notes, and an arpeggiator clock the test ticks itself.

#include "midi/arp/ArpRepeat.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <utility>
#include <vector>

namespace tq_keys
{
/** A clock the test ticks itself, one call per millisecond. */
struct Manual_Clock : qvr_midi::ArpRepeat::Clock
{
    void start_clock(int) override { on = true; }
    void stop_clock() override { on = false; }
    bool on = false;
};

/** "on 60 ch1" / "off 60 ch1" for every note message, in order. */
inline juce::StringArray notes_of(const std::vector<juce::MidiMessage>& messages)
{
    juce::StringArray out;
    for (const auto& m : messages)
        if (m.isNoteOn())
            out.add("on " + juce::String(m.getNoteNumber()) + " ch" + juce::String(m.getChannel()));
        else if (m.isNoteOff())
            out.add("off " + juce::String(m.getNoteNumber()) + " ch" + juce::String(m.getChannel()));
    return out;
}

/** Every note on was followed by its note off on the same channel. */
inline bool all_notes_ended(const std::vector<juce::MidiMessage>& messages)
{
    std::map<std::pair<int, int>, int> open;
    for (const auto& m : messages)
        if (m.isNoteOn())
            ++open[{m.getChannel(), m.getNoteNumber()}];
        else if (m.isNoteOff())
            open[{m.getChannel(), m.getNoteNumber()}] = 0;
    for (const auto& [key, count] : open)
        if (count != 0)
            return false;
    return true;
}
} // namespace tq_keys
