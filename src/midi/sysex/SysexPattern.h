#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace qvr_midi
{

/** Pattern bytes with a meaning of their own. */
constexpr juce::uint8 pattern_any = 0xFF; ///< matches any byte
constexpr juce::uint8 pattern_end = 0xFE; ///< ends the comparison with a match

/** Compares `length` bytes with a pattern from position 0: FE in the pattern ends the comparison
    with a match, FF matches any byte, any other byte must be equal. An empty pattern matches.
    Bytes that end before the pattern's first FE do not match (nothing is read past `length`). */
bool match_sysex_pattern(const juce::uint8* bytes, int length, const std::vector<juce::uint8>& pattern);

/** The same comparison over the shorter of the two lengths; with `equal_length` the two lengths
    must also be equal. A reply shorter than the pattern therefore matches its first bytes when
    `equal_length` is off. */
bool match_sysex_pattern(const std::vector<juce::uint8>& data, const std::vector<juce::uint8>& pattern,
                         bool equal_length);

} // namespace qvr_midi
