#include "sequencer/EditorData.h"

namespace qvr_midi
{
namespace
{
std::unique_ptr<juce::XmlElement> copy_of(const std::unique_ptr<juce::XmlElement>& element)
{
    return element != nullptr ? std::make_unique<juce::XmlElement>(*element) : nullptr;
}

std::unique_ptr<juce::XmlElement> take(const juce::XmlElement& element, const char* tag)
{
    if (auto* child = element.getChildByName(tag))
        return std::make_unique<juce::XmlElement>(*child);
    if (element.hasTagName(tag))
        return std::make_unique<juce::XmlElement>(element);
    return nullptr;
}
} // namespace

MotionData& MotionData::operator=(const MotionData& other)
{
    if (this != &other)
        kept = copy_of(other.kept);
    return *this;
}

void MotionData::load_xml(const juce::XmlElement& element)
{
    if (auto found = take(element, "Motion"))
        kept = std::move(found);
}

void MotionData::save_xml(juce::XmlElement& element)
{
    if (kept != nullptr)
        element.addChildElement(new juce::XmlElement(*kept));
}

SynthSeqData& SynthSeqData::operator=(const SynthSeqData& other)
{
    if (this != &other)
        kept = copy_of(other.kept);
    return *this;
}

void SynthSeqData::load_xml(const juce::XmlElement& element)
{
    if (auto found = take(element, "Seq"))
        kept = std::move(found);
}

void SynthSeqData::save_xml(juce::XmlElement& element)
{
    if (kept != nullptr)
        element.addChildElement(new juce::XmlElement(*kept));
}

} // namespace qvr_midi
