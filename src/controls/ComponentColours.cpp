// Component colours without building their property names on every call.
#include "controls/ComponentColours.h"

#include <map>
#include <mutex>

namespace qvr_gui::component_colours
{

const juce::Identifier& property_name(int colour_id)
{
    // Entries are never removed, so references stay valid while the process lives.
    static std::mutex lock;
    static std::map<int, juce::Identifier> names;
    const std::lock_guard<std::mutex> guard(lock);
    auto found = names.find(colour_id);
    if (found == names.end())
        found = names.emplace(colour_id, juce::Identifier("jcclr_" + juce::String::toHexString(colour_id))).first;
    return found->second;
}

void set(juce::Component& component, int colour_id, juce::Colour colour)
{
    if (component.getProperties().set(property_name(colour_id), (int)colour.getARGB()))
        component.colourChanged();
}

juce::Colour find(const juce::Component& component, int colour_id)
{
    if (const auto* value = component.getProperties().getVarPointer(property_name(colour_id)))
        return juce::Colour((juce::uint32) static_cast<int>(*value));
    return component.getLookAndFeel().findColour(colour_id);
}

} // namespace qvr_gui::component_colours
