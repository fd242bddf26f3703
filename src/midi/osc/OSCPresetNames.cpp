// Preset names for the remote application.
#include "midi/osc/OSCPresetNames.h"

#include "midi/MIDIProcessor.h"
#include "midi/osc/OSCLink.h"

namespace qvr_midi
{
namespace
{
// Splits preset names into two short lines and sends them to the remote application in bundles.
// send_osc_preset_names gathers the names if the link is enabled and the processor started, then
// send_preset_names packs them, taking the lines from preset_name_lines.
constexpr int line_length = 8;
} // namespace

PresetNameLines preset_name_lines(const juce::String& name)
{
    juce::StringArray words;
    words.addTokens(name, " \n\r\t", "\"");
    words.removeEmptyStrings(true);

    // "Big Resonators" gives "Big" and "Resonato". A single word runs on instead, so "Brightness"
    // gives "Brightne" and "ss".
    if (words.size() == 2)
        return {words[0].substring(0, line_length), words[1].substring(0, line_length)};
    const auto first = words.isEmpty() ? juce::String() : words[0];
    return {first.substring(0, line_length), first.substring(line_length)};
}

int send_preset_names(OSCLink& link, const juce::StringArray& names)
{
    int bundles = 0;
    juce::OSCBundle bundle;
    int in_bundle = 0;
    for (int i = 0; i < names.size(); ++i)
    {
        const auto lines = preset_name_lines(names[i]);
        bundle.addElement(juce::OSCMessage("/zoduduv/preset", (juce::int32)i, juce::String("name"), names[i],
                                           lines.line1, lines.line2));
        if (++in_bundle == preset_names_per_bundle)
        {
            link.send_bundle(bundle);
            ++bundles;
            // Starts afresh, or the names already sent would go out again.
            bundle = juce::OSCBundle();
            in_bundle = 0;
        }
    }
    // Sends the remainder: with a limit of 4, 10 names go as 4, 4 and 2.
    if (in_bundle > 0)
    {
        link.send_bundle(bundle);
        ++bundles;
    }
    return bundles;
}

int send_osc_preset_names(MIDIProcessor* midi, int count, const std::function<juce::String(int)>& name_of)
{
    auto* link = midi != nullptr ? midi->get_osc_link() : nullptr;
    if (link == nullptr || !link->is_enabled() || !midi->is_started() || !name_of)
        return 0;
    juce::StringArray names;
    for (int i = 0; i < count; ++i)
        names.add(name_of(i));
    return send_preset_names(*link, names);
}

} // namespace qvr_midi
