/*
 * Compares SysEx bytes with wildcard patterns in two ways: the pointer version needs a byte for
 * each pattern position before the end marker, the vector version checks the overlap alone.
 */
#include "midi/sysex/SysexPattern.h"

namespace qvr_midi
{

bool match_sysex_pattern(const juce::uint8* bytes, int length, const std::vector<juce::uint8>& pattern)
{
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        const auto p = pattern[i];
        if (p == pattern_end)
            return true;
        // Tested after the end marker, so a pattern that starts with FE matches even null bytes.
        if (bytes == nullptr || static_cast<int>(i) >= length)
            return false;
        if (p != pattern_any && p != bytes[i])
            return false;
    }
    return true;
}

bool match_sysex_pattern(const std::vector<juce::uint8>& data, const std::vector<juce::uint8>& pattern,
                         bool equal_length)
{
    if (equal_length && data.size() != pattern.size())
        return false;
    const size_t n = std::min(data.size(), pattern.size());
    for (size_t i = 0; i < n; ++i)
    {
        const auto p = pattern[i];
        if (p == pattern_end)
            break;
        if (p != pattern_any && p != data[i])
            return false;
    }
    return true;
}

} // namespace qvr_midi
