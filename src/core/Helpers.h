#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qvr_app
{

/** Opaque white for a background whose luma (0.299 R + 0.587 G + 0.114 B, each 0 to 1) is at
    most 0.5, else opaque black. */
juce::Colour contrasting_text_colour(juce::Colour background);

/** The items of `text` between separators, empty ones included ("1;;3;" gives "1", "", "3", ""). */
juce::StringArray split_keeping_empty(const juce::String& text, juce::juce_wchar separator);

/** `prefix` followed by the decimal digits of n ("Init P" and 12 give "Init P12"), made in one
    allocation: stores name hundreds of slots this way. */
juce::String numbered(const char* prefix, int n);

/** Maps v from [a, b] to [c, d]: (v - a) / (b - a) x (d - c) + c. A value outside [a, b] (or
    not a number) gives 0; a zero-width input range maps every value in it to c. */
double map_range(double v, double a, double b, double c, double d);

/** map_range rounded to the nearest integer, ties to even (63.5 gives 64, 62.5 gives 62). */
int map_range_to_int(double v, double a, double b, double c, double d);

/** Maps v from [a, b] to [c, c + (d - c) x s / 127] for a 0 to 127 scale s; same edge rules as
    map_range. */
double map_range_scaled(double v, double a, double b, double c, double d, double s);

} // namespace qvr_app

namespace qvr_audio_app
{

/** The plug-in format of this build: "vst3", "vst", "au", or empty (standalone). */
juce::String get_plugin_format_name();

} // namespace qvr_audio_app
