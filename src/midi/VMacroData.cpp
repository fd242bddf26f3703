/*
 * Builds the shown name: a user's name wins, even an empty one; otherwise filled slots are listed
 * in order, by path where long_name is empty.
 */
#include "midi/VMacroData.h"

#include "params/Parameter.h"

namespace qvr_midi
{

void VMacro_Data::update_name()
{
    if (named)
    {
        display_name = name;
        return;
    }
    juce::StringArray parts;
    for (const auto& slot : slots)
        if (slot.parameter != nullptr)
            parts.add(slot.parameter->long_name.isNotEmpty() ? slot.parameter->long_name
                                                             : slot.parameter->path);
    display_name = parts.joinIntoString(" / ");
}

} // namespace qvr_midi
