// The store as an XML element (inside the plug-in state, an auto-save document or a store file).
#include "presets/Presets.h"

#include "midi/MIDIProcessor.h"

namespace qvr_midi
{

// Reads and writes the store's presets as "Patch" elements. Saving puts them either straight into
// the given node or into a child named after folder_name, and loading accepts both layouts. The
// "index" attribute links the two directions: it is written from the preset and picks the slot on
// loading. Slots without an element keep what they hold.
void Presets::load_xml(const juce::XmlElement& node)
{
    if (size() == 0)
        return;

    const juce::XmlElement* store_element = &node;
    for (auto* child : node.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(folder_name))
        {
            store_element = child;
            break;
        }

    // At least 1, because it is the divisor of the remainder below.
    const int per_bank = juce::jmax(1, get_per_bank());
    for (auto* child : store_element->getChildIterator())
    {
        // Only preset elements: the element may hold others (the application's settings XML
        // holds "General" and the window's elements beside the presets).
        if (!child->hasTagName("Patch"))
            continue;
        const int index = child->getStringAttribute("index").getIntValue();
        // With load_bank set, only the position within the bank is kept: with 128 per bank and
        // load_bank 2, index 130 goes to 2 + 256 = slot 258.
        const int target = load_bank == -1 ? index : index % per_bank + per_bank * load_bank;
        // A negative index names no slot.
        if (index < 0 || target < 0 || target >= size())
            continue;
        auto& preset = get(target, false, false, false);
        const auto name = Preset::kept_name(child->getStringAttribute("name"));
        if (auto* processor = preset.get_midi_processor())
        {
            // Set on the processor before the name and values are loaded, and left that way
            // afterwards.
            processor->current_kind = kind;
            processor->current_part = 0;
        }
        // Done before handles_element, so the slot takes the name even when that call claims the
        // element and the rest is skipped.
        preset.set_name(name.isEmpty() ? juce::String("<Empty>") : name, true);
        if (handles_element(*child))
            continue;
        preset.load_xml(*child);
        if (auto_save_on_load)
            if (auto* processor = preset.get_midi_processor())
                if (auto* app = processor->get_app())
                    app->auto_save_presets(target, false, true, false);
    }
}

void Presets::save_range_xml(juce::XmlElement& node, int first, int count)
{
    const int held = size();
    if (held == 0)
        return;
    auto* parent = app_flag("new_auto_save") ? &node : node.createNewChildElement(folder_name);
    // The range is cut to the slots held: with 100 presets, first 96 and count 8 write 96 to 99. A
    // negative first drops the part below 0.
    const int end = juce::jmin(held, first + count);
    for (int i = juce::jmax(0, first); i < end; ++i)
    {
        auto* element = parent->createNewChildElement("Patch");
        auto& preset = get(i, false, true, true);
        element->setAttribute("index", preset.get_index());
        element->setAttribute("name", preset.get_name());
        element->setAttribute("version", version);
        if (type_name.isNotEmpty())
            element->setAttribute("type", type_name);
        preset.save_xml(*element);
    }
}

} // namespace qvr_midi
