#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace qvr_app
{

/** The largest XML document any loader takes, in bytes. The largest documents of ours (a bank of
    1,024 patches with every value written out, a plug-in state with its settings) stay far below. */
constexpr juce::int64 max_xml_bytes = 32 * 1024 * 1024;

/** The deepest element nesting any loader takes. Our documents nest at most about six elements
    deep; JUCE's parser recurses once or twice per level, so a limit keeps a crafted document from
    exhausting the stack of the thread that reads it. */
constexpr int max_xml_depth = 256;

/** Why a text cannot be handed to the XML parser, or empty when it can: larger than max_xml_bytes,
    elements nested deeper than max_xml_depth, or a document type declaration (which could make
    the parser expand entities without bound or read other files; none of our documents has one).
    A single pass over the text that skips comments, CDATA sections, processing instructions and
    quoted attribute values; it decides nothing about well-formedness. */
juce::String xml_limits_fault(const juce::String& text);

/** Parses an XML document and answers its root element, or null when the text is not a complete,
    well-formed document or exceeds the limits above. JUCE's parser accepts some broken input
    without an error (a missing final '>', trailing text), so this also checks that the text ends
    with the root's end. */
std::unique_ptr<juce::XmlElement> parse_xml_strict(const juce::String& text);

/** Reads and parses a file with parse_xml_strict; null when it cannot be read or parsed, or is
    larger than max_xml_bytes (then it is not read at all). */
std::unique_ptr<juce::XmlElement> parse_xml_file_strict(const juce::File& file);

/** juce::parseXML within the limits above: the lenient parse of the callers that accept what JUCE
    accepts, null when the text exceeds the limits. */
std::unique_ptr<juce::XmlElement> parse_xml_bounded(const juce::String& text);

/** parse_xml_bounded of a file's text; null when it is missing or larger than max_xml_bytes. */
std::unique_ptr<juce::XmlElement> parse_xml_file_bounded(const juce::File& file);

} // namespace qvr_app
