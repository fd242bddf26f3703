#pragma once
// Text forms shared by the motion and step-sequence XML: leading decimal integers, digit rows of
// switches and colon-terminated value lists.

#include <juce_core/juce_core.h>

#include <vector>

namespace qvr_midi::seq_text
{

/** The leading decimal integer of `text`: blanks skipped, an optional sign and the digits after it;
    anything after them is ignored, a text without digits gives 0, and values beyond the int
    range stop at its ends. */
int read_int(juce::StringRef text);

/** `count` switches from a row of digits: switch p is on when character p is "1"; positions past
    the end of the text are off. */
std::vector<bool> read_bits(const juce::String& text, size_t count);

/** "1"/"0" for each of the first `count` switches of `bits` (missing ones as "0"). */
juce::String bits_text(const std::vector<bool>& bits, size_t count);

/** The first `count` integers of a text split at ":"; missing parts give 0. Parts past `count`
    are not looked at. */
std::vector<int> read_values(const juce::String& text, size_t count);

/** Appends `value` and ":" to `text`. */
void append_value(juce::String& text, int value);

/** The first child of `parent` whose tag is exactly `tag` (case counts), or null. */
const juce::XmlElement* child_tagged(const juce::XmlElement& parent, const juce::String& tag);

/** The children of `parent` whose tag is exactly `tag`, in document order. */
std::vector<const juce::XmlElement*> children_tagged(const juce::XmlElement& parent, const juce::String& tag);

} // namespace qvr_midi::seq_text
