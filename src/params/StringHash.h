#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string_view>

namespace qvr_midi
{
/** Hash of a juce::String for the lookup maps: the standard library's hash of its UTF-8 bytes,
    which reads them a word at a time instead of decoding each character. In-memory maps only. */
struct StringHash
{
    size_t operator()(const juce::String& s) const noexcept
    {
        const char* const text = s.toRawUTF8();
        return std::hash<std::string_view>{}(std::string_view(text, std::strlen(text)));
    }
};
} // namespace qvr_midi
