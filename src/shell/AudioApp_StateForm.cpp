// The compact form of the plug-in state (revision 3): what a reader can put back is left out of the
// document (the host encodes, copies and stores every byte of it with each save), and read back as
// a full document of revision 2 would give it.
#include "shell/AudioApp_Base.h"

#include "params/Parameter.h"
#include "params/Parameters.h"
#include "presets/Preset.h"
#include "presets/Presets.h"

#include <algorithm>

namespace qvr_audio_app
{
namespace
{
/** The children of a preset element that loading a patch without them gives their initial form:
    the motion and the sequence are read from their initial data, and an "XY" without slots
    changes none. */
bool is_editor_data(const juce::XmlElement& child)
{
    return child.hasTagName("Motion") || child.hasTagName("Seq") || child.hasTagName("XY");
}

/** Whether `child` is editor data that `blank` (an empty preset's element) holds the same. */
bool is_blank_editor_data(const juce::XmlElement& child, const juce::XmlElement& blank)
{
    if (!is_editor_data(child))
        return false;
    const auto* same = blank.getChildByName(child.getTagName());
    return same != nullptr && child.isEquivalentTo(same, false);
}

/** Removes from a preset element the editor data that `blank` holds the same. */
void drop_blank_editor_data(juce::XmlElement& preset, const juce::XmlElement& blank)
{
    for (auto* child = preset.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();
        if (is_blank_editor_data(*child, blank))
            preset.removeChildElement(child, true);
        child = next;
    }
}

/** The element of a "favourites" element that holds its "Patch" children: the store's own child
    when the store wrote one, else the element itself. */
const juce::XmlElement* patches_of(const juce::XmlElement& favourites, const juce::String& folder_name)
{
    for (auto* child : favourites.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(folder_name))
            return child;
    return &favourites;
}
} // namespace

std::vector<std::pair<qvr_midi::Parameter*, int>>
AudioApp_Base::host_values_of(const juce::XmlElement& host_values) const
{
    std::vector<std::pair<qvr_midi::Parameter*, int>> values;
    if (parameters == nullptr)
        return values;
    const auto records = records_beside_patch();
    std::vector<bool> named(records.size(), false);
    for (auto* child : host_values.getChildWithTagNameIterator("value"))
    {
        auto* p = parameters->find(child->getStringAttribute("path"));
        const auto record = std::find(records.begin(), records.end(), p);
        if (p == nullptr || record == records.end() || !child->hasAttribute("value"))
            continue;
        named[(size_t)(record - records.begin())] = true;
        const int value = child->getIntAttribute("value");
        if (value >= p->min && value <= p->max)
            values.emplace_back(p, value);
    }
    // The compact form names only the records away from their defaults.
    if (host_values.getBoolAttribute("compact"))
        for (size_t i = 0; i < records.size(); ++i)
        {
            const int value = records[i]->get_default_midi_val();
            if (!named[i] && value >= records[i]->min && value <= records[i]->max)
                values.emplace_back(records[i], value);
        }
    return values;
}

void AudioApp_Base::read_favourites(const juce::XmlElement& favourites)
{
    if (favourites2 == nullptr)
        return;
    if (!favourites.getBoolAttribute("compact"))
    {
        favourites2->load_xml(favourites);
        return;
    }
    // The full document: every slot the element leaves out is an empty one.
    juce::XmlElement full(favourites);
    full.removeAttribute("compact");
    auto* patches = const_cast<juce::XmlElement*>(patches_of(full, favourites2->get_folder_name()));
    std::vector<bool> held((size_t)favourites2->size(), false);
    for (auto* patch : patches->getChildWithTagNameIterator("Patch"))
    {
        const int index = patch->getStringAttribute("index").getIntValue();
        if (index >= 0 && index < (int)held.size())
            held[(size_t)index] = true;
    }
    for (size_t i = 0; i < held.size(); ++i)
        if (!held[i])
        {
            auto* empty = patches->createNewChildElement("Patch");
            empty->setAttribute("index", (int)i);
            empty->setAttribute("name", "<Empty>");
        }
    favourites2->load_xml(full);
}

void AudioApp_Base::compact_state(juce::XmlElement& root)
{
    // What an empty preset writes: the editor data a patch loaded without it takes.
    std::unique_ptr<qvr_midi::Preset> empty(create_preset(0, "<Empty>", false));
    if (empty == nullptr)
        return;
    juce::XmlElement blank("Patch");
    empty->save_xml(blank);

    for (auto* current : root.getChildWithTagNameIterator("current_state"))
        drop_blank_editor_data(*current, blank);

    auto* favourites = root.getChildByName("favourites");
    if (favourites == nullptr || favourites2 == nullptr)
        return;
    auto* patches = const_cast<juce::XmlElement*>(patches_of(*favourites, favourites2->get_folder_name()));
    for (auto* patch = patches->getFirstChildElement(); patch != nullptr;)
    {
        auto* next = patch->getNextElement();
        if (patch->hasTagName("Patch"))
        {
            drop_blank_editor_data(*patch, blank);
            // An empty slot: a reader makes it again.
            if (patch->getStringAttribute("name") == "<Empty>" && patch->getNumChildElements() == 0)
                patches->removeChildElement(patch, true);
        }
        patch = next;
    }
    favourites->setAttribute("compact", 1);
}

} // namespace qvr_audio_app
