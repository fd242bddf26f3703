#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace qvr_app
{

/** Parses an XML document and answers its root element, or null when the text is not a complete,
    well-formed document. JUCE's parser accepts some broken input without an error (a missing
    final '>', trailing text), so this also checks that the text ends with the root's end. */
std::unique_ptr<juce::XmlElement> parse_xml_strict(const juce::String& text);

/** Reads and parses a file with parse_xml_strict; null when it cannot be read or parsed. */
std::unique_ptr<juce::XmlElement> parse_xml_file_strict(const juce::File& file);

} // namespace qvr_app
