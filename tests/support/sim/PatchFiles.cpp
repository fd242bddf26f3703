/*
 * Turns Vire patches into files and back, with the 510-byte image as the common form between SysEx
 * and XML. The SysEx side copies that image whole between a 16-byte header and a closing F7, while
 * the XML side goes through one parameter table that gives each attribute name an offset, an
 * encoding and a default. Readers report failure through an error text in their result instead of
 * throwing, and writers answer with a bool. The table and the init image are built on first use
 * and then shared read-only, so the references handed out stay valid.
 */
#include "PatchFiles.h"

namespace tq_sim
{
namespace
{
// These lengths fix the dump's layout: 16 + 510 + 1 = 527 bytes. Of the 16 header bytes the first
// 8 are the constant ones below, byte 8 is the command, 12 the bank and 13 the slot. The reader
// and vire_patch_dump both count on these positions, so a change here has to be made in both.
constexpr size_t header_length = 16;
constexpr size_t image_length = 510;
constexpr size_t dump_length = header_length + image_length + 1;
/** The Vire's header: F0, the maker's three bytes, the device's four. */
const juce::uint8 vire_header[] = {0xF0, 0x00, 0x20, 0x29, 0x01, 0x10, 0x00, 0x7E};
/** Files larger than a whole store of dumps are not patch files. */
constexpr juce::int64 largest_file = 512 * (juce::int64)dump_length;
} // namespace

const std::vector<juce::uint8>& vire_init_patch()
{
    // Built by the lambda on the first call only. Callers share this one image through a const
    // reference, so a test that wants a variant has to copy it first.
    static const std::vector<juce::uint8> image = []
    {
        // Row by row of 16 bytes; the rows after these (bytes 368-509) are 00.
        static const juce::uint8 rows[][16] = {
            {0x49, 0x6E, 0x69, 0x74, 0x20, 0x50, 0x61, 0x74, 0x63, 0x68, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
            {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
            {0x03, 0x00, 0x19, 0x00, 0x40, 0x3C, 0x40, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x00, 0x00, 0x40, 0x40},
            {0x00, 0x40, 0x00, 0x40, 0x40, 0x00, 0x02, 0x04, 0x00, 0x40, 0x40, 0x40, 0x00, 0x00, 0x40, 0x00},
            {0x4C, 0x00, 0x00, 0x40, 0x40, 0x00, 0x40, 0x00, 0x40, 0x40, 0x00, 0x02, 0x04, 0x00, 0x40, 0x40},
            {0x40, 0x00, 0x00, 0x40, 0x00, 0x4C, 0x00, 0x00, 0x40, 0x40, 0x00, 0x40, 0x00, 0x40, 0x40, 0x00},
            {0x02, 0x04, 0x00, 0x40, 0x40, 0x40, 0x00, 0x00, 0x40, 0x00, 0x4C, 0x00, 0x00, 0x7F, 0x40, 0x00},
            {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x7F, 0x7F, 0x7F, 0x00, 0x00, 0x01, 0x00, 0x7F},
            {0x00, 0x7F, 0x40, 0x40, 0x00, 0x00, 0x01, 0x40, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00},
            {0x02, 0x5A, 0x7F, 0x28, 0x40, 0x00, 0x00, 0x00, 0x00, 0x02, 0x4B, 0x23, 0x2D, 0x40, 0x01, 0x00},
            {0x00, 0x02, 0x4B, 0x23, 0x2D, 0x40, 0x01, 0x00, 0x00, 0x00, 0x40, 0x00, 0x10, 0x00, 0x00, 0x00},
            {0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00},
            {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x7F, 0x00, 0x07},
            {0x40, 0x55, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x01, 0x5A, 0x32, 0x01, 0x40, 0x40, 0x04, 0x4A},
            {0x00, 0x28, 0x00, 0x00, 0x01, 0x14, 0x40, 0x40, 0x5A, 0x02, 0x00, 0x3C, 0x00, 0x03, 0x00, 0x00},
            {0x00, 0x40, 0x32, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00},
            // 256-319: the modulation slots, each 40 00 00 00.
            {0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00},
            {0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00},
            {0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00},
            {0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00},
            // 320-335: the effects modulation slots.
            {0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
        };
        std::vector<juce::uint8> out(image_length, 0);
        // A running offset across all rows, so row r (from 0) starts at byte 16 * r. Row 9 starts
        // at 144, the first envelope, and its 02 5A 7F 28 are attack 2, decay 90, sustain 127 and
        // release 40. A row inserted or dropped shifts every value after it.
        size_t at = 0;
        for (const auto& row : rows)
            for (auto b : row)
                out[at++] = b;
        return out;
    }();
    return image;
}

// Collects up to 16 bytes, stopping early at a 00 or at the end of a short image, then cuts from
// the back until a letter, a digit or '*' is last. "Bass --" gives "Bass", "Bass *" stays whole,
// and a field of spaces gives an empty name.
juce::String name_in_image(const std::vector<juce::uint8>& image)
{
    std::string name;
    for (size_t i = 0; i < 16 && i < image.size() && image[i] != 0; ++i)
        name += (char)image[i];
    // The cast to unsigned char matters: std::isalnum is undefined for negative values, which a
    // plain char above 7F can be.
    while (!name.empty() && !std::isalnum((unsigned char)name.back()) && name.back() != '*')
        name.pop_back();
    return juce::String(name);
}

// Accepts a file whole or not at all: the first dump that fails a check ends the reading, and its
// message carries the dump's number counted from 1.
Sysex_Patch_File read_sysex_patch_file(const juce::File& file)
{
    Sysex_Patch_File out;
    // The size is checked before loading, so an oversized file is never read into memory. The
    // limit is inclusive: exactly 512 dumps (269824 bytes) still pass.
    if (!file.existsAsFile() || file.getSize() > largest_file)
    {
        out.error = "no file, or larger than a store of patches";
        return out;
    }
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    const auto* bytes = static_cast<const juce::uint8*>(block.getData());
    const size_t size = block.getSize();
    // Zero needs its own test because 0 % 527 is 0. Once this has passed, each step of the loop
    // below has a full 527 bytes in front of it, which is why the fixed indices there need no
    // bounds checks.
    if (size == 0 || size % dump_length != 0)
    {
        out.error = juce::String((juce::int64)size) + " bytes, not a whole number of 527-byte dumps";
        return out;
    }
    for (size_t at = 0; at < size; at += dump_length)
    {
        const auto* d = bytes + at;
        const auto where = "dump " + juce::String((int)(at / dump_length) + 1) + ": ";
        // The checks run from the most general to the most specific, and only the first that fails
        // sets the message. The last one spans bytes 1 to 525, leaving out the F0 and F7 at the
        // ends, the only bytes of a dump allowed above 7F.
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
            // Dumps already read from earlier in the file are dropped too, so a result with an
            // error never carries patches.
            out.dumps.clear();
            return out;
        }
        // Bank and slot are copied as they stand, with no check that they fit the command;
        // Patch_Dump::index() turns them into a memory index. Header bytes 9 to 11, 14 and 15 are
        // only held to the 7F limit, not compared with anything.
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
// Copies one element into plain strings, so the result outlives the XML tree. Parameter values
// stay text until xml_value_differences converts them. A missing index becomes -1, and a missing
// "Parameters" child leaves the map empty, which later reads as every parameter at its default.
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
    // The root's tag is recorded but not judged, and it is set even when no patches are found, so
    // a test can check the name itself.
    out.root = xml->getTagName();
    // The patches sit under the root, or in a bank file under the root's one child.
    const juce::XmlElement* holder = xml.get();
    // Steps down one level only when the root has no "Patch" of its own and exactly one child.
    // This is how the "VirePatches" element that write_xml_patch_file puts around a bank is
    // passed. The pointer is borrowed from the tree, which xml must keep alive until the loop is
    // done.
    if (xml->getChildByName("Patch") == nullptr && xml->getNumChildElements() == 1)
        holder = xml->getFirstChildElement();
    for (const auto* e : holder->getChildIterator())
        if (e->hasTagName("Patch"))
            out.patches.push_back(read_patch(*e));
    // An empty bank is therefore an error too, not a valid file with zero patches.
    if (out.patches.empty())
        out.error = "no \"Patch\" element";
    return out;
}

} // namespace tq_sim

namespace tq_sim
{

// Joins two sources: parameters with irregular places are listed outright, and those that repeat
// per oscillator, envelope or LFO are generated from a block start. The order here is also the
// order in which differences are reported and attributes are written.
const std::vector<Xml_Parameter>& vire_xml_parameters()
{
    static const std::vector<Xml_Parameter> table = []
    {
        using K = Xml_Kind;
        // Columns are name, offset, kind, lowest, highest and default. A pair takes two bytes,
        // which is why the five mixer levels step by two, from 109 to 117.
        std::vector<Xml_Parameter> t{
            {"Osc0_Diverge", 41, K::byte, 0, 127, 0},
            {"Osc0_Drift", 42, K::byte, 0, 127, 0},
            {"Osc0_Noiselpf", 43, K::byte, 0, 127, 127},
            {"Osc0_Noisehpf", 44, K::byte, 0, 127, 0},
            {"Osc0_Keysync", 45, K::byte, 0, 1, 0},
            {"Mixer_Osc1", 109, K::pair, 0, 255, 255},
            {"Mixer_Osc2", 111, K::pair, 0, 255, 0},
            {"Mixer_Osc3", 113, K::pair, 0, 255, 0},
            {"Mixer_Ring", 115, K::pair, 0, 255, 0},
            {"Mixer_Noise", 117, K::pair, 0, 255, 0},
            {"Mixer_Patch", 119, K::byte, 0, 127, 64},
            {"Mixer_Gain", 120, K::byte, 0, 127, 127},
            {"Mixer_Fxdry", 121, K::byte, 0, 127, 127},
            {"Mixer_Fxwet", 122, K::byte, 0, 127, 127},
            {"Filter_Overdrive", 123, K::byte, 0, 127, 0},
            {"Filter_Postdrive", 124, K::byte, 0, 127, 0},
            {"Filter_Slope", 125, K::byte, 0, 1, 1},
            {"Filter_Shape", 126, K::byte, 0, 2, 0},
            {"Filter_Keytrack", 127, K::byte, 0, 127, 127},
            {"Filter_Res", 128, K::byte, 0, 127, 0},
            {"Filter_Frequency", 129, K::pair, 0, 255, 255},
            {"Filter_Osc3_Filt", 133, K::byte, 0, 127, 0},
            {"Filter_Diverge", 137, K::byte, 0, 127, 0},
            {"Voice_Mode", 32, K::byte, 0, 4, 3},
            {"Voice_Unison", 33, K::byte, 0, 4, 0},
            {"Voice_Detune", 34, K::byte, 0, 127, 25},
            {"Voice_Spread", 35, K::byte, 0, 127, 0},
            {"Voice_Glide", 37, K::byte, 0, 127, 60},
            {"Voice_Glideon", 39, K::byte, 0, 1, 0},
            {"Voice_Spreadmode", 141, K::byte, 0, 3, 0},
            {"Arp_Syncrate", 237, K::byte, 0, 18, 3},
            {"Arp_Type", 238, K::byte, 0, 7, 0},
            {"Arp_Gate", 241, K::byte, 0, 127, 64},
            {"Arp_On", 243, K::byte, 0, 1, 0},
            {"Arp_Keylatch", 244, K::byte, 0, 1, 0},
            {"Arp_Keysync", 245, K::byte, 0, 1, 0},
            {"Animate_Attack1", 380, K::byte, 0, 127, 0},
            {"Animate_Release1", 381, K::byte, 0, 127, 0},
            {"Animate_Attack2", 382, K::byte, 0, 127, 0},
            {"Animate_Release2", 383, K::byte, 0, 127, 0},
        };
        // Oscillators 1 to 3: 21 bytes each from 46.
        static const char* const osc[] = {"Osc1", "Osc2", "Osc3"};
        static std::vector<std::string> names; // the table keeps pointers into these
        // The reservation is what keeps the stored pointers valid. If the vector grew past it, the
        // strings would move and short ones, which hold their characters inside the object, would
        // leave c_str() pointers dangling. The loops below add 75 names; raise the number before
        // adding more than 200.
        names.reserve(200);
        auto add = [&](const juce::String& name, int offset, Xml_Kind kind, int lowest, int highest, int def)
        {
            // The name has to be stored first, since the row takes its pointer from the stored
            // copy and not from the temporary.
            names.push_back(name.toStdString());
            t.push_back({names.back().c_str(), offset, kind, lowest, highest, def});
        };
        for (int n = 0; n < 3; ++n)
        {
            const juce::String o = osc[n];
            // Gives 46, 67 and 88. Osc2_Wave, for instance, lands at 67 + 8 = 75, with its second
            // byte at 76.
            const int at = 46 + 21 * n;
            add(o + "_Wave", at + 8, K::wave, 0, 73, 2);
            add(o + "_Vsync", at + 14, K::byte, 0, 127, 0);
            add(o + "_Sawdensity", at + 15, K::byte, 0, 127, 0);
            add(o + "_Sawdetune", at + 16, K::byte, 0, 127, 64);
            add(o + "_Fixednote", at + 17, K::byte, 0, 88, 0);
        }
        // Envelopes: Amp Env, Mod Env 1, Mod Env 2.
        const int env_at[] = {144, 153, 161};
        // One value per envelope, equal to what the init image holds: 5A 7F 28 from byte 145, and
        // 4B 23 2D from bytes 154 and 162.
        const int decay[] = {90, 75, 75}, sustain[] = {127, 35, 35}, release[] = {40, 45, 45};
        for (int n = 0; n < 3; ++n)
        {
            const auto e = "Env" + juce::String(n + 1);
            const int at = env_at[n];
            // The delays lie outside the envelope blocks, side by side at 376, 377 and 378, so
            // they are counted from n and not from the block start.
            add(e + "_Delay", 376 + n, K::byte, 0, 127, 0);
            add(e + "_Attack", at, K::byte, 0, 127, 2);
            add(e + "_Decay", at + 1, K::byte, 0, 127, decay[n]);
            add(e + "_Sustain", at + 2, K::byte, 0, 127, sustain[n]);
            add(e + "_Release", at + 3, K::byte, 0, 127, release[n]);
            add(e + "_Trigger", at + 5, K::byte, 0, 1, n == 0 ? 0 : 1);
            add(e + "_Hold", at + 6, K::byte, 0, 127, 0);
            add(e + "_Repeats", at + 7, K::byte, 0, 127, 0);
        }
        // LFO 1 and 2: 14 bytes each from 169; LFO 3 and 4 three bytes apart.
        for (int n = 0; n < 2; ++n)
        {
            const auto l = "Lfo" + juce::String(n + 1);
            // Gives 169 and 183. The rate is a pair at 170 and 171 for the first LFO, so its
            // default 128 is stored as 40 00.
            const int at = 169 + 14 * n;
            add(l + "_Range", at, K::byte, 0, 2, 0);
            add(l + "_Rate", at + 1, K::pair, 0, 255, 128);
            add(l + "_Syncrate", at + 3, K::byte, 0, 34, 16);
            add(l + "_Wave", at + 4, K::byte, 0, 3, 0);
            add(l + "_Phase", at + 5, K::byte, 0, 127, 0);
            add(l + "_Slew", at + 6, K::byte, 0, 127, 0);
            add(l + "_Fadetime", at + 7, K::byte, 0, 127, 0);
            add(l + "_Fadetype", at + 8, K::byte, 0, 3, 0);
            add(l + "_Fade", at + 9, K::byte, 0, 1, 1);
            add(l + "_Trigger", at + 10, K::byte, 0, 1, 0);
            add(l + "_Repeats", at + 11, K::byte, 0, 127, 0);
            add(l + "_Common", at + 12, K::byte, 0, 1, 0);
        }
        for (int k = 0; k < 2; ++k)
        {
            // These two LFOs are split over two areas of three bytes each: Lfo4_Wave is at 349 but
            // Lfo4_Phase at 387. Their rate is a single byte, unlike the pair of the first two.
            const auto l = "Lfo" + juce::String(k + 3);
            add(l + "_Wave", 346 + 3 * k, K::byte, 0, 3, 0);
            add(l + "_Rate", 347 + 3 * k, K::byte, 0, 127, 64);
            add(l + "_Syncrate", 348 + 3 * k, K::byte, 0, 35, 17);
            add(l + "_Phase", 384 + 3 * k, K::byte, 0, 127, 0);
            add(l + "_Slew", 385 + 3 * k, K::byte, 0, 127, 0);
            add(l + "_Fadetime", 386 + 3 * k, K::byte, 0, 127, 0);
        }
        return t;
    }();
    return table;
}

// Decodes by kind without checking the range, so an image with an odd value shows up as that value
// in a comparison.
int xml_value_in_image(const Xml_Parameter& p, const std::vector<juce::uint8>& image)
{
    // Bytes past the end of a short image read as 0.
    const auto at = [&](int i) { return i < (int)image.size() ? (int)image[(size_t)i] : 0; };
    switch (p.kind)
    {
    case Xml_Kind::pair:
        // The second byte adds only its bit 6: 7F 40 gives 127 * 2 + 1 = 255, and 40 00 gives 128.
        return (at(p.offset) << 1) | ((at(p.offset + 1) >> 6) & 1);
    case Xml_Kind::wave:
        return at(p.offset) < 4 ? at(p.offset) : at(p.offset + 1);
    case Xml_Kind::byte:
        break;
    }
    return at(p.offset);
}

// The inverse of xml_value_in_image for values within the parameter's range. The range is not
// enforced here: a pair keeps only the low 8 bits of the value, so 256 would be stored as 0.
void set_xml_value_in_image(const Xml_Parameter& p, int value, std::vector<juce::uint8>& image)
{
    // Room for two bytes is made whatever the kind, so the cases below can write offset + 1. The
    // image only ever grows, and new bytes are 0.
    if ((int)image.size() < p.offset + 2)
        image.resize((size_t)p.offset + 2);
    switch (p.kind)
    {
    case Xml_Kind::pair:
        image[(size_t)p.offset] = (juce::uint8)((value >> 1) & 0x7F);
        image[(size_t)p.offset + 1] = (juce::uint8)((value & 1) << 6);
        return;
    case Xml_Kind::wave:
        // Both bytes are written each time, with 4 as the filler on the unused side: wave 2
        // becomes 02 04 and wave 10 becomes 04 0A. Reading tests the first byte against 4 to know
        // which one counts.
        image[(size_t)p.offset] = (juce::uint8)std::min(value, 4);
        image[(size_t)p.offset + 1] = (juce::uint8)std::max(value, 4);
        return;
    case Xml_Kind::byte:
        break;
    }
    image[(size_t)p.offset] = (juce::uint8)value;
}

// Walks the table and not the file, so an attribute whose name the table does not hold goes
// unreported.
juce::String xml_value_differences(const Xml_Patch& patch, const std::vector<juce::uint8>& image, int limit)
{
    juce::StringArray out;
    int count = 0;
    for (const auto& p : vire_xml_parameters())
    {
        const auto it = patch.parameters.find(p.name);
        const int in_file = it == patch.parameters.end() ? p.default_value : it->second.getIntValue();
        const int in_image = xml_value_in_image(p, image);
        // The count rises for every difference, because count++ runs whenever the values differ,
        // but only the first `limit` are spelled out. With 9 differences and a limit of 6, six
        // entries are followed by "... 9 in all".
        if (in_file != in_image && count++ < limit)
            out.add(juce::String(p.name) + " file " + juce::String(in_file) +
                    (it == patch.parameters.end() ? " (left out)" : "") + ", image " + juce::String(in_image));
    }
    if (count > limit)
        out.add("... " + juce::String(count) + " in all");
    return out.joinIntoString("; ");
}

// The layout read_sysex_patch_file expects, built front to back: 8 constant bytes, command, three
// zeros, bank, slot, two zeros, image, F7.
std::vector<juce::uint8> vire_patch_dump(const std::vector<juce::uint8>& image, int index)
{
    std::vector<juce::uint8> dump(std::begin(vire_header), std::end(vire_header));
    dump.push_back(index < 0 ? 0x00 : 0x01);
    dump.insert(dump.end(), {0, 0, 0});
    // Banks count from 1, so index 130 becomes bank 2, slot 2. The bank byte stays within 7F up to
    // index 16255.
    dump.push_back((juce::uint8)(index < 0 ? 0 : index / 128 + 1));
    dump.push_back((juce::uint8)(index < 0 ? 0 : index % 128));
    dump.insert(dump.end(), {0, 0});
    // Counts to the fixed length and not to the image's size: a short image is filled with 0 and a
    // long one cut, so the dump has 527 bytes either way. The mask keeps data bytes below 80, as
    // SysEx requires.
    for (size_t i = 0; i < image_length; ++i)
        dump.push_back(i < image.size() ? (juce::uint8)(image[i] & 0x7F) : 0);
    dump.push_back(0xF7);
    return dump;
}

namespace
{
/** The image with `name` in its name field (16 bytes, padded with spaces, as the bytes come). */
std::vector<juce::uint8> with_name(std::vector<juce::uint8> image, const juce::String& name)
{
    // Resizing first guarantees that the 16 name bytes exist. The image was passed by value, so
    // the caller's copy keeps its old name.
    image.resize(image_length);
    const std::string bytes = name.toStdString();
    // Longer names are cut at 16 bytes, shorter ones filled with spaces; these are bytes of UTF-8,
    // not characters.
    for (size_t i = 0; i < 16; ++i)
        image[i] = i < bytes.size() ? (juce::uint8)bytes[i] : (juce::uint8)' ';
    return image;
}
} // namespace

bool write_sysex_patch_file(const juce::File& file, const std::vector<Written_Patch>& patches)
{
    juce::MemoryBlock block;
    // The number of patches alone decides the form: one patch is written with index -1, for the
    // edit buffer, and two or more with their position as memory index.
    const bool bank = patches.size() > 1;
    for (size_t i = 0; i < patches.size(); ++i)
    {
        const auto dump = vire_patch_dump(with_name(patches[i].image, patches[i].name), bank ? (int)i : -1);
        block.append(dump.data(), dump.size());
    }
    return file.replaceWithData(block.getData(), block.getSize());
}

bool write_xml_patch_file(const juce::File& file, const std::vector<Written_Patch>& patches, bool bank)
{
    juce::XmlElement root("Tonquill-VirePatches");
    // The root owns every element created under it, so holder, patch and parameters are borrowed
    // pointers that need no delete.
    auto* holder = bank ? root.createNewChildElement("VirePatches") : &root;
    for (size_t i = 0; i < patches.size(); ++i)
    {
        auto* patch = holder->createNewChildElement("Patch");
        patch->setAttribute("index", (int)i);
        // The name comes from the Written_Patch alone; the name bytes in its image are not looked
        // at here.
        patch->setAttribute("name", patches[i].name);
        patch->setAttribute("version", 2);
        auto* parameters = patch->createNewChildElement("Parameters");
        for (const auto& p : vire_xml_parameters())
            if (const int v = xml_value_in_image(p, patches[i].image); v != p.default_value)
                parameters->setAttribute(p.name, v);
    }
    return root.writeTo(file);
}

} // namespace tq_sim
