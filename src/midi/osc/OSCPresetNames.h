#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace qvr_midi
{
class MIDIProcessor;
class OSCLink;

/** The two display lines the remote application shows for a preset name: with exactly two
    words, the first 8 characters of each; otherwise the first 8 characters of the first word
    and the rest of that word. Words are split at spaces, line feeds, carriage returns and tabs;
    a double-quoted stretch stays one word. Characters are Unicode code points. */
struct PresetNameLines
{
    juce::String line1, line2;
};
PresetNameLines preset_name_lines(const juce::String& name);

/** Presets per OSC bundle. */
constexpr int preset_names_per_bundle = 16;

/** Sends "/zoduduv/preset" (index, "name", name, line 1, line 2) for every name, in bundles of
    at most 16 messages. Answers the number of bundles handed to the link. */
int send_preset_names(OSCLink& link, const juce::StringArray& names);

/** The body of a preset store's send_osc_preset_names: does nothing unless the store's MIDI
    processor `midi` exists, has an enabled OSC link and has started; then sends the names of
    the store's `count` presets (`name_of(i)` gives the name of preset i). Answers the number
    of bundles sent. */
int send_osc_preset_names(MIDIProcessor* midi, int count, const std::function<juce::String(int)>& name_of);

} // namespace qvr_midi
