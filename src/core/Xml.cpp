#include "core/Xml.h"

namespace qvr_app
{

std::unique_ptr<juce::XmlElement> parse_xml_strict(const juce::String& text)
{
    const auto trimmed = text.trimEnd();
    if (trimmed.isEmpty() || !trimmed.endsWithChar('>'))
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
    if (!file.existsAsFile())
        return nullptr;
    return parse_xml_strict(file.loadFileAsString());
}

} // namespace qvr_app
