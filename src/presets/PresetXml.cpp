// The preset's content inside a preset element: "Parameters", "Sysex", the motion and sequence
// data, "XY" and "VMacros"; the element's "version" steers the defaults of values left out.
#include "presets/Preset.h"

#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "params/Parameters.h"
#include "presets/Presets.h"
#include "sequencer/EditorData.h"

#include <mutex>
#include <unordered_map>

namespace qvr_midi
{
namespace
{
/** The identifier of an attribute name. Making one from a string searches the process-wide
    string pool; the parser's names are already pooled texts, so the identifier of each pooled
    text met is remembered by its address. One table serves every thread: a thread-local one
    would need a destructor run at thread exit, and such a handler keeps the plug-in's library
    mapped after the host unloads it. */
juce::Identifier identifier_of(const juce::String& name)
{
    static std::mutex lock;
    static std::unordered_map<const void*, juce::Identifier> known;
    const void* text = name.getCharPointer().getAddress();
    std::lock_guard<std::mutex> guard(lock);
    auto it = known.find(text);
    if (it != known.end() && it->second.toString().getCharPointer().getAddress() == text)
        return it->second;
    if (known.size() > 8192)
        known.clear();
    return known.insert_or_assign(text, juce::Identifier(name)).first->second;
}

/** Whether a verbatim chunk read from XML fits a preserved range of the preset's format. */
bool chunk_declared(Sysex_Processor* processor, int kind, int start, size_t size)
{
    if (processor == nullptr || start < 0 || size == 0)
        return false;
    auto lock = processor->lock_formats();
    const auto* format = processor->get_formats().get_sysex_format(kind, 0);
    if (format == nullptr || start + (int)size > format->length)
        return false;
    auto fits = [&](const RawRange& r)
    { return r.mode == RawRange::preserved && r.position == start && (int)size <= r.length; };
    for (const auto& r : processor->raw_ranges)
        if (fits(r))
            return true;
    for (const auto& r : format->raw_ranges)
        if (fits(r))
            return true;
    return false;
}
} // namespace

namespace
{
thread_local Preset::Disposable_Element* innermost_marker = nullptr;
}

Preset::Disposable_Element::Disposable_Element(juce::XmlElement& e) : element(&e), previous(innermost_marker)
{
    innermost_marker = this;
}

Preset::Disposable_Element::Disposable_Element(juce::XmlElement& e, const std::vector<Parameter_Text>& given)
    : element(&e), parameters(&given), previous(innermost_marker)
{
    innermost_marker = this;
}

Preset::Disposable_Element::~Disposable_Element()
{
    innermost_marker = previous;
}

juce::XmlElement* Preset::Disposable_Element::take(const juce::XmlElement& e)
{
    return innermost_marker != nullptr && innermost_marker->element == &e ? innermost_marker->element : nullptr;
}

const std::vector<Preset::Disposable_Element::Parameter_Text>*
Preset::Disposable_Element::parameters_of(const juce::XmlElement& e)
{
    return innermost_marker != nullptr && innermost_marker->element == &e ? innermost_marker->parameters : nullptr;
}

void Preset::read_parameter_attribute(const juce::String& n, juce::CharPointer_UTF8 text, bool use_full,
                                      const juce::String& item, bool favourites, int version,
                                      IntMap::iterator& hint)
{
    Parameter* p = nullptr;
    if (use_full || n.startsWithChar('_'))
        p = parameters->find(n, false, true);
    else
        p = parameters->find(item + "_" + n, false, true);
    if (p == nullptr && !use_full && favourites)
        p = parameters->find("Patch_" + n, false, true);
    if (p == nullptr)
        return;
    if (p->type == 19)
    {
        set_text_value(p->path, juce::String(text), true);
        return;
    }
    const int value = convert_value(*p, version, text.getIntValue32());
    if (value != unset)
    {
        store_hinted(hint, p->path, value);
        return;
    }
    set_value(p->path, value, false);
    hint = values.ints.begin();
}

void Preset::save_xml(juce::XmlElement& element)
{
    const auto snapshot = get_values();
    const auto chunks = get_raw_chunks();
    const auto names = get_vmacro_names();

    if (!snapshot.ints.empty())
    {
        auto* list = element.createNewChildElement("Parameters");
        const bool use_full = app_setting("preset_storage_use_full_xml_name", true);
        auto attribute_of = [use_full](const Parameter& p)
        { return use_full || p.is_vmacro() ? p.joined_name : p.short_joined_name; };

        if (parameters != nullptr)
        {
            for (const auto& [path, value] : snapshot.ints)
            {
                auto* p = parameters->find(path);
                if (p == nullptr || !p->bulk_a || p->type == 19 || value == p->get_default_midi_val())
                    continue;
                // A number the parameter cannot hold (an empty slot holds 0 everywhere) is not a
                // setting: left out, it loads as the default, as it would after clamping.
                if (p->max > p->min && (value < p->min || value > p->max))
                    continue;
                const auto attribute = attribute_of(*p);
                if (juce::XmlElement::isValidXmlName(attribute))
                    list->setAttribute(attribute, value);
            }
            for (const auto& [path, text] : snapshot.texts)
            {
                auto* p = parameters->find(path);
                if (p == nullptr || !p->bulk_a || text.isEmpty() || text == p->default_text)
                    continue;
                const auto attribute = attribute_of(*p);
                if (juce::XmlElement::isValidXmlName(attribute))
                    list->setAttribute(attribute, text);
            }
        }
    }

    if (!chunks.empty())
    {
        auto* sysex_element = element.createNewChildElement("Sysex");
        for (const auto& chunk : chunks)
        {
            auto* data = sysex_element->createNewChildElement("Data");
            data->setAttribute("start", chunk.start);
            data->setAttribute("data",
                               juce::MemoryBlock(chunk.bytes.data(), chunk.bytes.size()).toBase64Encoding());
        }
    }

    // Saving only reads the data (the shared initial data too); the interface's save is not const.
    if (auto* data = motion.read())
        const_cast<MotionData*>(data)->save_xml(element);
    if (auto* data = synth_seq.read())
        const_cast<SynthSeqData*>(data)->save_xml(element);

    auto* xy = element.createNewChildElement("XY");
    for (int i = 0; i < 8; ++i)
    {
        const auto& slot = snapshot.xy[(size_t)i];
        if (slot.id < 0)
            continue;
        const auto n = juce::String(i);
        xy->setAttribute("id_" + n, slot.id + 1);
        xy->setAttribute("min_" + n, slot.min);
        xy->setAttribute("max_" + n, slot.max);
        xy->setAttribute("inv_" + n, slot.inv ? 1 : 0);
    }

    juce::XmlElement* vmacros = nullptr;
    for (int i = 0; i < 8; ++i)
    {
        if (names[i].isEmpty())
            continue;
        if (vmacros == nullptr)
            vmacros = element.createNewChildElement("VMacros");
        vmacros->setAttribute("name_" + juce::String(i), names[i]);
    }

    loaded = true;
}

void Preset::load_xml(const juce::XmlElement& element)
{
    const bool use_full = app_setting("preset_storage_use_full_xml_name", true);

    if (auto* list = element.getChildByName("Parameters"))
    {
        const int version = element.hasAttribute("version") ? element.getIntAttribute("version") : 1;
        init({}, false, false, false, -1, version);

        if (parameters != nullptr)
        {
            const auto item = owner != nullptr ? owner->get_item_name() : juce::String("Patch");
            const bool favourites = owner != nullptr && owner->get_folder_name() == "Favourites";
            // Attributes are taken from the front of a copy (or of the element itself when its
            // reader throws it away): reaching attribute i of an element walks i links, so
            // reading them by index would cost the square of their number.
            // A reader may have handed the attributes over apart from the element.
            std::unique_ptr<juce::XmlElement> copy;
            const auto* given = Disposable_Element::parameters_of(element);
            auto* disposable = Disposable_Element::take(element);
            auto* remaining = disposable != nullptr ? disposable->getChildByName("Parameters") : nullptr;
            if (remaining == nullptr && given == nullptr)
            {
                copy = std::make_unique<juce::XmlElement>(*list);
                remaining = copy.get();
            }
            auto lock = lock_values();
            auto hint = values.ints.begin();
            if (given != nullptr)
            {
                for (const auto& attribute : *given)
                    read_parameter_attribute(map_xml_name(attribute.name), juce::CharPointer_UTF8(attribute.value),
                                             use_full, item, favourites, version, hint);
            }
            else
            {
                for (int left = remaining->getNumAttributes(); left > 0; --left)
                {
                    const auto& attribute_name = remaining->getAttributeName(0);
                    read_parameter_attribute(map_xml_name(attribute_name),
                                             remaining->getAttributeValue(0).getCharPointer(), use_full, item,
                                             favourites, version, hint);
                    remaining->removeAttribute(identifier_of(attribute_name));
                }
            }
        }
    }

    if (auto* sysex_element = element.getChildByName("Sysex"))
    {
        auto* processor = midi_processor != nullptr ? midi_processor->get_sysex_processor() : nullptr;
        std::vector<RawChunk> chunks;
        for (auto* child : sysex_element->getChildIterator())
        {
            juce::MemoryBlock block;
            if (!block.fromBase64Encoding(child->getStringAttribute("data")))
                block.reset();
            const int start = child->getIntAttribute("start", 0);
            if (!chunk_declared(processor, get_kind(), start, block.getSize()))
                continue;
            const auto* bytes = static_cast<const juce::uint8*>(block.getData());
            chunks.push_back({start, std::vector<juce::uint8>(bytes, bytes + block.getSize())});
        }
        set_raw_chunks(std::move(chunks));
    }

    // A preset replaces the motion and the sequence (its settings included): one without them
    // must not keep, and save again, those of the preset read before it.
    // Data read back as the initial data is shared again (most patches carry none of their own).
    motion.refill([&element](MotionData& data) { data.load_xml(element); });
    synth_seq.refill([&element](SynthSeqData& data) { data.load_xml(element); });

    if (auto* xy = element.getChildByName("XY"))
    {
        auto lock = lock_values();
        for (int i = 0; i < 8; ++i)
        {
            const auto n = juce::String(i);
            if (!xy->hasAttribute("id_" + n))
                continue;
            auto& slot = values.xy[(size_t)i];
            int id = xy->getIntAttribute("id_" + n);
            if (id > 0)
                --id;
            // An id below -1 would index before the XY panel's list: it means "none".
            slot.id = id < 0 ? -1 : id;
            slot.min = xy->getIntAttribute("min_" + n, 0);
            slot.max = xy->getIntAttribute("max_" + n, 0);
            slot.inv = xy->getIntAttribute("inv_" + n, 0) == 1;
            if (slot.max <= slot.min)
            {
                slot.min = 0;
                slot.max = 100;
            }
        }
    }

    if (auto* vmacros = element.getChildByName("VMacros"))
    {
        for (int i = 0; i < 8; ++i)
        {
            const auto attribute = "name_" + juce::String(i);
            if (vmacros->hasAttribute(attribute))
                set_vmacro_name(i, vmacros->getStringAttribute(attribute));
        }
    }

    loaded = true;
}

} // namespace qvr_midi
