#pragma once

#include "presets/Preset.h"

namespace qvr_midi
{

/** One tuning table as a preset of the tuning-table store. The table's notes are the tuning
    page's; as a preset it has a name, an index and the store's files. */
class Tuning : public Preset
{
public:
    Tuning(MIDIProcessor* processor, int index, const juce::String& name)
        : Preset(processor, index, name, "Tuning")
    {
    }
};

} // namespace qvr_midi
