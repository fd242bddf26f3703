/*
 * Keeps preset attributes in a map and mirrors them to one XML file. read() fills the map, and
 * set_attribute() changes it and saves at once, while changes made through get_or_create() reach
 * the file only with the next write(). `verified` links the two directions: it equals the path
 * once a read or write has succeeded, and write() moves aside an existing file for which it does
 * not. Extra keys are translated into XML attribute names on saving and back on reading.
 */
#include "presets/AttributesDB.h"

#include "platform/SafeFile.h"
#include "core/LogFile.h"
#include "core/Xml.h"

namespace qvr_midi
{

bool AttributesDB::has_attribute(const juce::String& name, const juce::String& key) const
{
    const auto* entry = find(name);
    return entry != nullptr && entry->extra.find(key) != entry->extra.end();
}

juce::String AttributesDB::get_attribute(const juce::String& name, const juce::String& key,
                                         const juce::String& default_value) const
{
    if (const auto* entry = find(name))
    {
        const auto it = entry->extra.find(key);
        if (it != entry->extra.end())
            return it->second;
    }
    return default_value;
}

void AttributesDB::set_attribute(const juce::String& name, const juce::String& key, const juce::String& value)
{
    // The value stays in the map even when saving fails, so a later successful write() includes
    // it.
    entries[name].extra[key] = value;
    write();
}

const AttributesDB::Entry* AttributesDB::find(const juce::String& name) const
{
    const auto it = entries.find(name);
    // Points into the map itself; adding other entries does not invalidate it, since std::map
    // nodes stay in place.
    return it != entries.end() ? &it->second : nullptr;
}

// "osc/level" becomes "osc_level". "a_b" becomes "x-615f62", because a plain "a_b" would be read
// back as "a/b". "1/a" is hex-coded too, as an XML name cannot start with a digit.
juce::String AttributesDB::attribute_name_of(const juce::String& key)
{
    if (!key.containsChar('_'))
    {
        const auto name = key.replaceCharacter('/', '_');
        if (juce::XmlElement::isValidXmlName(name))
            return name;
    }
    return "x-" + juce::String::toHexString(key.toRawUTF8(), (int)key.getNumBytesAsUTF8(), 0);
}

juce::String AttributesDB::key_of_attribute(const juce::String& attribute)
{
    if (attribute.startsWith("x-"))
    {
        const auto hex = attribute.substring(2);
        // Text after "x-" that is not whole hex bytes is treated as an ordinary name, so "x-abc"
        // comes back unchanged.
        if (hex.isNotEmpty() && hex.length() % 2 == 0 && hex.containsOnly("0123456789abcdefABCDEF"))
        {
            juce::MemoryBlock bytes;
            bytes.loadFromHexString(hex);
            return juce::String::fromUTF8(static_cast<const char*>(bytes.getData()), (int)bytes.getSize());
        }
    }
    return attribute.replaceCharacter('_', '/');
}

void AttributesDB::read()
{
    if (read_done || path == juce::File())
        return;
    // Set before the attempt, so a failed read is not retried either.
    read_done = true;
    failed = false;

    if (!path.exists())
    {
        // With no file there is nothing to lose, so the path counts as verified.
        verified = path;
        return;
    }

    auto root = qvr_app::parse_xml_file_strict(path);
    if (root == nullptr || !root->getTagName().equalsIgnoreCase("AttributesDB"))
    {
        // `verified` is left alone here; that is what makes write() move the file aside instead of
        // replacing it.
        failed = true;
        qvr_app::LogFile::write(
            "Attributes file " + path.getFullPathName() +
            " could not be read; it is kept and will be moved aside before the next save");
        return;
    }

    // Takes the first child element whatever its tag. A root without children is a valid, empty
    // file.
    if (auto* list = root->getFirstChildElement())
    {
        for (auto* item : list->getChildIterator())
        {
            Entry entry;
            juce::String name;
            for (int i = 0; i < item->getNumAttributes(); ++i)
            {
                const auto attribute = item->getAttributeName(i);
                const auto value = item->getAttributeValue(i);
                if (attribute == "name")
                    name = value;
                else if (attribute == "cat")
                    entry.category = value.getIntValue();
                else if (attribute == "genre")
                    entry.genre = value.getIntValue();
                else if (attribute == "rating")
                    entry.rating = value.getIntValue();
                else
                    entry.extra[key_of_attribute(attribute)] = value;
            }
            // Replaces the whole entry: if a name occurs twice in the file, the last item wins and
            // nothing is merged.
            entries[name] = std::move(entry);
        }
    }
    verified = path;
}

std::unique_ptr<juce::XmlElement> AttributesDB::to_xml() const
{
    auto root = std::make_unique<juce::XmlElement>("AttributesDB");
    auto* list = root->createNewChildElement("Patches");
    for (const auto& [name, entry] : entries)
    {
        // An entry that get_or_create() made but nobody filled stays in memory and is left out of
        // the file.
        if (!entry.carries_something())
            continue;
        auto* item = list->createNewChildElement("Patch");
        item->setAttribute("name", name);
        if (entry.category != 0)
            item->setAttribute("cat", entry.category);
        if (entry.genre != 0)
            item->setAttribute("genre", entry.genre);
        // Compared with -1, not 0, because 0 is a real rating of one star. Omitted values return
        // as the defaults of Entry on reading.
        if (entry.rating != -1)
            item->setAttribute("rating", entry.rating);
        for (const auto& [key, value] : entry.extra)
            item->setAttribute(attribute_name_of(key), value);
    }
    return root;
}

bool AttributesDB::write()
{
    if (path == juce::File())
        return false;

    // True after a failed read, but also when write() runs before any read() or after set_path()
    // chose another existing file.
    if (path.exists() && verified != path)
    {
        const auto aside = qvr_platform::move_aside(path);
        if (aside == juce::File())
        {
            qvr_app::LogFile::write("Attributes file " + path.getFullPathName() +
                                    " was not read and could not be moved aside; not overwritten");
            return false;
        }
        qvr_app::LogFile::write("Attributes file " + path.getFullPathName() + " was not read; kept as " +
                                aside.getFileName());
    }

    path.getParentDirectory().createDirectory();
    juce::String error;
    if (!qvr_platform::replace_file_with_text(path, to_xml()->toString(), &error))
    {
        qvr_app::LogFile::write("Attributes file " + path.getFullPathName() + " not saved: " + error);
        return false;
    }
    // The file now matches the map, so later writes replace it without moving it aside.
    verified = path;
    return true;
}

} // namespace qvr_midi
