/*
 * Small stateless helpers for text, colours and number ranges, plus the plug-in format name. The
 * range functions share position_in_range, which decides whether a value counts and where it lies;
 * each then scales that position to its own output.
 */
#include "core/Helpers.h"

#include "core/ProcessWide.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace qvr_app
{

juce::StringArray split_keeping_empty(const juce::String& text, juce::juce_wchar separator)
{
    juce::StringArray items;
    int start = 0;
    // Runs one step past the last character so that the final item is added too; an empty text
    // gives one empty item.
    for (int i = 0; i <= text.length(); ++i)
        if (i == text.length() || text[i] == separator)
        {
            items.add(text.substring(start, i));
            start = i + 1;
        }
    return items;
}

juce::String numbered(const char* prefix, int n)
{
    char buffer[64];
    const size_t length = std::strlen(prefix);
    // Leaves at least 16 bytes for the number; the longest int, -2147483648, needs 11, so to_chars
    // cannot run out of room.
    if (length > sizeof(buffer) - 16)
        return juce::String(prefix) + juce::String(n);
    std::memcpy(buffer, prefix, length);
    const auto end = std::to_chars(buffer + length, buffer + sizeof(buffer), n).ptr;
    return juce::String(juce::CharPointer_UTF8(buffer), juce::CharPointer_UTF8(end));
}

namespace
{
/** The position of v in [a, b] from 0 to 1; false when v lies outside (or is not a number).
    A zero-width range holds a single value at position 0. */
bool position_in_range(double v, double a, double b, double& position)
{
    // Written as a negation because comparisons with NaN are false, so NaN is rejected here. A
    // range with a above b holds nothing.
    if (!(v >= a && v <= b))
        return false;
    position = (b - a) != 0.0 ? (v - a) / (b - a) : 0.0;
    return true;
}
} // namespace

juce::Colour contrasting_text_colour(juce::Colour background)
{
    // Pure red gives 0.299 and so white text, pure green 0.587 and so black; alpha plays no part.
    const double luma = 0.299 * background.getRed() / 255.0 + 0.587 * background.getGreen() / 255.0 +
                        0.114 * background.getBlue() / 255.0;
    return luma <= 0.5 ? juce::Colour(0xFFFFFFFFu) : juce::Colour(0xFF000000u);
}

double map_range(double v, double a, double b, double c, double d)
{
    double position = 0.0;
    // Values outside are not clamped: from [0, 64] to [10, 20], 32 gives 15 but 70 gives 0.
    if (!position_in_range(v, a, b, position))
        return 0.0;
    return position * (d - c) + c;
}

int map_range_to_int(double v, double a, double b, double c, double d)
{
    const double mapped = std::nearbyint(map_range(v, a, b, c, d));
    if (!std::isfinite(mapped))
        return 0;
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    // Clamped before the cast, since converting a double beyond int's range is undefined; 3e9
    // becomes 2147483647.
    return static_cast<int>(juce::jlimit(lowest, highest, mapped));
}

double map_range_scaled(double v, double a, double b, double c, double d, double s)
{
    double position = 0.0;
    if (!position_in_range(v, a, b, position))
        return 0.0;
    // With s 127 the full span is used, with 0 every value in range gives c.
    return position * ((d - c) * s / 127.0) + c;
}

} // namespace qvr_app

namespace qvr_audio_app
{

juce::String get_plugin_format_name()
{
    if (ProcessWide::is_vst3)
        return "vst3";
    if (ProcessWide::is_vst2)
        return "vst";
    if (ProcessWide::is_au)
        return "au";
    return {};
}

} // namespace qvr_audio_app
