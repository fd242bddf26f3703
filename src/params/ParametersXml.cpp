// The table's "Parameters" element: the values that differ from their defaults, by XML name.
#include "params/Parameters.h"

namespace qvr_midi
{

void Parameters::save_xml(juce::XmlElement& parent)
{
    auto* element = parent.createNewChildElement("Parameters");
    for (auto* p : parameter_view)
    {
        if (p->index == -1 || !is_current_device(*p) || !is_state_saved(p) || p->type == 6)
            continue;
        // The attribute is the joined name, the key load_xml looks up; a record that this name
        // does not find (a duplicate, or a record the XML-name map leaves out) cannot be restored
        // and is not written.
        const auto& name = p->joined_name;
        if (name.isEmpty() || !juce::XmlElement::isValidXmlName(name) || find(name, false, true) != p)
            continue;
        const int current = p->get_current_value();
        if (current == p->get_default_midi_val())
            continue;
        element->setAttribute(name, p->get_midi_val(current));
    }
}

void Parameters::load_xml(const juce::XmlElement& parent)
{
    // Every parameter starts at its default, also those without a bound control, and nothing is
    // sent yet: the loaded values go to the synthesizer as one patch image, and the controls are
    // refreshed once at the end.
    const int reset = set_defaults(false, false, juce::dontSendNotification, -1, {});

    // A saved patch that equals the defaults has an empty element: the synthesizer must still
    // take the defaults, so any element (or any reset value) sends the patch.
    bool loaded = reset > 0;
    if (auto* element = parent.getChildByName("Parameters"))
    {
        loaded = true;
        const int device = engine != nullptr ? engine->get_current_device() : -1;
        const juce::String device_prefix = device == 1 ? "Synth_" : (device == 2 ? "Session_" : "Mono_");
        for (int i = 0; i < element->getNumAttributes(); ++i)
        {
            const auto name = element->getAttributeName(i);
            auto* p = find(name, false, true);
            if (p == nullptr)
                p = find(device_prefix + name, false, true);
            if (p == nullptr)
                continue;
            p->set_from_midi(element->getAttributeValue(i).getIntValue(), false, false);
            p->dirty = false;
        }
    }

    update_dirty_state(true, nullptr);

    value_checksum = 0;
    int position = 0;
    for (auto* p : parameter_view)
        if (p != nullptr)
            value_checksum += ++position * p->get_current_value();

    if (juce::MessageManager::existsAndIsCurrentThread())
        refresh_controls(false);
    if (loaded)
        send_patch_image(true);
}

} // namespace qvr_midi
