#pragma once

#include <juce_core/juce_core.h>

namespace qvr_midi
{
class Preset;
class Sysex_Processor;

/** Builds the data of a dump of `kind` from a preset: the data are zeroed, then every parameter
    of the kind (part 0, or every part when the preset's all_parts is set) that the preset holds a
    value for is written in its byte form (a value outside the parameter's range as 0), the name
    into the name field, texts zero-padded, then the fixed ranges and the preset's verbatim
    ranges. `data` holds the format's data length. Answers the number of fields written, 0 for
    kind -1, -1 when the kind has no format or no parameters. */
int encode_preset_image(Sysex_Processor& processor, const Preset& preset, juce::uint8* data, int kind);

} // namespace qvr_midi
