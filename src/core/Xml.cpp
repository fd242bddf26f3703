#include "core/Xml.h"

#include <cstring>

namespace qvr_app
{
namespace
{
/** The position just past the first `end` at or after `from`, or null when there is none. */
const char* skip_past(const char* from, const char* end)
{
    const auto* found = std::strstr(from, end);
    return found == nullptr ? nullptr : found + std::strlen(end);
}

bool starts_with(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

/** The deepest nesting of start tags in the text (stopping as soon as it passes `limit`), or -1
    when the text has a document type declaration. Reads the text as JUCE's parser does: up to
    its first zero byte, comments, CDATA sections and processing instructions skipped, and within
    a tag, quoted attribute values skipped. */
int nesting_depth(const char* p, int limit)
{
    int depth = 0, deepest = 0;
    while (p != nullptr && *p != 0)
    {
        p = std::strchr(p, '<');
        if (p == nullptr)
            break;
        ++p;
        if (starts_with(p, "!--"))
        {
            p = skip_past(p + 3, "-->");
            continue;
        }
        if (starts_with(p, "![CDATA["))
        {
            p = skip_past(p + 8, "]]>");
            continue;
        }
        if (*p == '!')
            return -1; // <!DOCTYPE, <!ENTITY, ...
        if (*p == '?')
        {
            p = skip_past(p + 1, "?>");
            continue;
        }
        if (*p == '/')
        {
            --depth;
            p = skip_past(p + 1, ">");
            continue;
        }

        // A start tag: to its '>', over quoted values; "/>" closes it at once.
        char previous = 0;
        while (*p != 0 && *p != '>')
        {
            if (*p == '"' || *p == '\'')
            {
                const auto* close = std::strchr(p + 1, *p);
                if (close == nullptr)
                    return deepest;
                p = close;
            }
            previous = *p++;
        }
        if (*p == 0)
            break;
        ++p;
        if (previous != '/' && ++depth > deepest)
        {
            deepest = depth;
            if (deepest > limit)
                break;
        }
    }
    return deepest;
}
} // namespace

juce::String xml_limits_fault(const juce::String& text)
{
    const auto bytes = static_cast<juce::int64>(text.getNumBytesAsUTF8());
    if (bytes > max_xml_bytes)
        return "larger than " + juce::String(max_xml_bytes / (1024 * 1024)) + " MB (" + juce::String(bytes) +
               " bytes)";
    const auto depth = nesting_depth(text.toRawUTF8(), max_xml_depth);
    if (depth < 0)
        return "has a document type declaration";
    if (depth > max_xml_depth)
        return "nested deeper than " + juce::String(max_xml_depth) + " elements";
    return {};
}

std::unique_ptr<juce::XmlElement> parse_xml_strict(const juce::String& text)
{
    const auto trimmed = text.trimEnd();
    if (trimmed.isEmpty() || !trimmed.endsWithChar('>'))
        return nullptr;
    if (xml_limits_fault(trimmed).isNotEmpty())
        return nullptr;

    juce::XmlDocument document(trimmed);
    auto root = document.getDocumentElement();
    if (root == nullptr || document.getLastParseError().isNotEmpty())
        return nullptr;

    // The text must end with the root's own end: "</tag>" or, for an empty root, "/>".
    const auto tag = root->getTagName();
    if (!trimmed.endsWith("</" + tag + ">") && !trimmed.endsWith("/>"))
        return nullptr;
    if (trimmed.endsWith("/>") && (root->getNumChildElements() > 0 || root->getAllSubText().isNotEmpty()))
        return nullptr;
    return root;
}

std::unique_ptr<juce::XmlElement> parse_xml_file_strict(const juce::File& file)
{
    if (!file.existsAsFile() || file.getSize() > max_xml_bytes)
        return nullptr;
    return parse_xml_strict(file.loadFileAsString());
}

std::unique_ptr<juce::XmlElement> parse_xml_bounded(const juce::String& text)
{
    if (xml_limits_fault(text).isNotEmpty())
        return nullptr;
    return juce::parseXML(text);
}

std::unique_ptr<juce::XmlElement> parse_xml_file_bounded(const juce::File& file)
{
    if (!file.existsAsFile() || file.getSize() > max_xml_bytes)
        return nullptr;
    return parse_xml_bounded(file.loadFileAsString());
}

} // namespace qvr_app
