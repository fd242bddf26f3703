#include "PatchFiles.h"

namespace tq_sim
{
namespace
{
constexpr size_t header_length = 16;
constexpr size_t image_length = 510;
constexpr size_t dump_length = header_length + image_length + 1;
/** The Vire's header: F0, the maker's three bytes, the device's four. */
const juce::uint8 vire_header[] = {0xF0, 0x00, 0x20, 0x29, 0x01, 0x10, 0x00, 0x7E};
/** Files larger than a whole store of dumps are not patch files. */
constexpr juce::int64 largest_file = 512 * (juce::int64)dump_length;
} // namespace

juce::String name_in_image(const std::vector<juce::uint8>& image)
{
    std::string name;
    for (size_t i = 0; i < 16 && i < image.size() && image[i] != 0; ++i)
        name += (char)image[i];
    while (!name.empty() && !std::isalnum((unsigned char)name.back()) && name.back() != '*')
        name.pop_back();
    return juce::String(name);
}

Sysex_Patch_File read_sysex_patch_file(const juce::File& file)
{
    Sysex_Patch_File out;
    if (!file.existsAsFile() || file.getSize() > largest_file)
    {
        out.error = "no file, or larger than a store of patches";
        return out;
    }
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    const auto* bytes = static_cast<const juce::uint8*>(block.getData());
    const size_t size = block.getSize();
    if (size == 0 || size % dump_length != 0)
    {
        out.error = juce::String((juce::int64)size) + " bytes, not a whole number of 527-byte dumps";
        return out;
    }
    for (size_t at = 0; at < size; at += dump_length)
    {
        const auto* d = bytes + at;
        const auto where = "dump " + juce::String((int)(at / dump_length) + 1) + ": ";
        if (!std::equal(std::begin(vire_header), std::end(vire_header), d))
            out.error = where + "not the Vire's header";
        else if (d[8] != 0x00 && d[8] != 0x01)
            out.error = where + "command " + juce::String::toHexString((int)d[8]) + " is no patch dump";
        else if (d[dump_length - 1] != 0xF7)
            out.error = where + "does not end with F7";
        else if (std::any_of(d + 1, d + dump_length - 1, [](juce::uint8 b) { return b > 0x7F; }))
            out.error = where + "holds a byte above 7F";
        if (out.error.isNotEmpty())
        {
            out.dumps.clear();
            return out;
        }
        Patch_Dump dump;
        dump.command = d[8];
        dump.bank_byte = d[12];
        dump.slot_byte = d[13];
        dump.image.assign(d + header_length, d + header_length + image_length);
        out.dumps.push_back(std::move(dump));
    }
    return out;
}

namespace
{
Xml_Patch read_patch(const juce::XmlElement& e)
{
    Xml_Patch p;
    p.index = e.getIntAttribute("index", -1);
    p.name = e.getStringAttribute("name");
    p.version = e.getStringAttribute("version");
    if (const auto* params = e.getChildByName("Parameters"))
        for (int i = 0; i < params->getNumAttributes(); ++i)
            p.parameters[params->getAttributeName(i)] = params->getAttributeValue(i);
    return p;
}
} // namespace

Xml_Patch_File read_xml_patch_file(const juce::File& file)
{
    Xml_Patch_File out;
    if (!file.existsAsFile() || file.getSize() > 64 * 1024 * 1024)
    {
        out.error = "no file, or too large";
        return out;
    }
    const auto xml = juce::XmlDocument::parse(file);
    if (xml == nullptr)
    {
        out.error = "not XML";
        return out;
    }
    out.root = xml->getTagName();
    // The patches sit under the root, or in a bank file under the root's one child.
    const juce::XmlElement* holder = xml.get();
    if (xml->getChildByName("Patch") == nullptr && xml->getNumChildElements() == 1)
        holder = xml->getFirstChildElement();
    for (const auto* e : holder->getChildIterator())
        if (e->hasTagName("Patch"))
            out.patches.push_back(read_patch(*e));
    if (out.patches.empty())
        out.error = "no \"Patch\" element";
    return out;
}

} // namespace tq_sim
