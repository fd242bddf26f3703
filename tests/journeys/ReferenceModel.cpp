#include "ReferenceModel.h"

#include "PatchFiles.h"
#include "SimControllerMap.h"
#include "SynthSimulator.h"

#include <set>

namespace tq_journey
{

const std::vector<int>& parameter_offsets()
{
    static const std::vector<int> offsets = []
    {
        std::set<int> all;
        for (const auto& c : tq_sim::sim_controllers())
        {
            all.insert(c.offset);
            if (c.pair)
                all.insert(c.offset + 1);
        }
        return std::vector<int>(all.begin(), all.end());
    }();
    return offsets;
}

namespace
{
/** Parameters whose bytes change together when one control changes: the bytes, and what couples
    them. */
struct Coupling
{
    std::vector<int> bytes;
    const char* why;
};

const std::vector<Coupling>& couplings()
{
    static const std::vector<Coupling> table{
        // An oscillator's wave is one value the synthesizer keeps in two bytes: the basic wave
        // (4 meaning "see wavemore") and wavemore.
        {{54, 55}, "oscillator 1's wave and wavemore"},
        {{75, 76}, "oscillator 2's wave and wavemore"},
        {{96, 97}, "oscillator 3's wave and wavemore"},
    };
    return table;
}
} // namespace

std::vector<int> parameter_bytes(int offset)
{
    for (const auto& c : couplings())
        if (std::find(c.bytes.begin(), c.bytes.end(), offset) != c.bytes.end())
            return c.bytes;
    for (const auto& c : tq_sim::sim_controllers())
        if (c.offset == offset || (c.pair && c.offset + 1 == offset))
            return c.pair ? std::vector<int>{c.offset, c.offset + 1} : std::vector<int>{c.offset};
    return {offset};
}

juce::String bytes_text(const Image& image, const std::vector<int>& bytes)
{
    juce::StringArray out;
    for (int b : bytes)
        out.add((size_t)b < image.size() ? juce::String(image[(size_t)b]) : juce::String("-"));
    return out.joinIntoString(".");
}

namespace
{
/** The value byte `at` of `image` holds, as the synthesizer reads it (-1: no such byte). */
int value_at(const Image& image, int at)
{
    if ((size_t)at >= image.size())
        return -1;
    const int v = image[(size_t)at];
    // The arpeggiator's chance (10..100) reads a value outside its range as 100.
    if (at == 379 && (v < 10 || v > 100))
        return 100;
    // An oscillator's wavemore byte counts only while its wave byte says "see wavemore" (4): a
    // basic wave (0..3) is written with wavemore 4, whatever wavemore the synthesizer last took.
    for (const auto& c : couplings())
        if (c.bytes.size() == 2 && c.bytes[1] == at && (size_t)c.bytes[0] < image.size() &&
            image[(size_t)c.bytes[0]] < 4)
            return 4;
    return v;
}
} // namespace

juce::String image_differences(const Image& expected, const Image& actual, int limit)
{
    juce::StringArray out;
    int count = 0;
    for (int at : parameter_offsets())
    {
        const int e = value_at(expected, at);
        const int a = value_at(actual, at);
        if (e != a && count++ < limit)
            out.add("byte " + juce::String(at) + ": " + juce::String(e) + " -> " + juce::String(a));
    }
    if (count > limit)
        out.add("... " + juce::String(count - limit) + " more");
    return out.joinIntoString("; ");
}

Image named_image(const Image& values, const juce::String& name)
{
    auto image = values;
    image.resize(510);
    for (int i = 0; i < 16; ++i)
        image[(size_t)i] = (juce::uint8)(i < name.length() ? (name[i] & 0x7F) : ' ');
    return image;
}

std::vector<Received_Byte> Received_Reader::read()
{
    std::vector<Received_Byte> out;
    const auto midi = sim.received_midi();
    if (midi.size() < midi_seen) // the simulator forgot what it received
        midi_seen = 0;
    for (; midi_seen < midi.size(); ++midi_seen)
    {
        const auto& m = midi[midi_seen];
        if (!m.isController() || m.getChannel() != 1)
            continue;
        const int cc = m.getControllerNumber(), v = m.getControllerValue();
        if (cc == 99)
            nrpn_msb = v;
        else if (cc == 98)
            nrpn_lsb = v;
        else if (cc == 6)
        {
            if (nrpn_msb >= 0 && nrpn_lsb >= 0)
                if (const auto* c = tq_sim::find_nrpn(nrpn_msb * 128 + nrpn_lsb))
                    out.push_back({c->offset, (juce::uint8)v});
        }
        else if (const auto* c = tq_sim::find_cc(cc))
            out.push_back({c->offset, (juce::uint8)v});
        else if (const auto* p = tq_sim::find_pair_lsb(cc))
            out.push_back({p->offset + 1, (juce::uint8)v});
    }
    // Edit-buffer dumps (command 00 after the Vire's header): the whole image at once.
    dump_read = false;
    const auto sysex = sim.received_sysex();
    if (sysex.size() < sysex_seen)
        sysex_seen = 0;
    for (; sysex_seen < sysex.size(); ++sysex_seen)
    {
        const auto& d = sysex[sysex_seen];
        if (d.size() == 527 && d[5] == 0x10 && d[8] == 0x00)
        {
            dump_read = true;
            for (int i = 0; i < 510; ++i)
                out.push_back({i, d[(size_t)(16 + i)]});
        }
    }
    return out;
}

Reference_Model::Reference_Model(const Image& edit_buffer) : edit(edit_buffer)
{
    edit.resize(510);
    for (int i = 0; i < slots; ++i)
        entries.push_back(Entry{"Init P" + juce::String(i + 1), init_image(), true, std::nullopt});
}

const Image& Reference_Model::init_image()
{
    static const Image image = []
    {
        auto out = init_template();
        // The template leaves 00 where the parameters' own defaults say otherwise, and a patch
        // goes out with its values: LFO 3 and 4 rate 64 and sync rate 17 ("8 beats"), the
        // arpeggiator's chance 100 (its range is 10..100).
        for (int lfo : {0, 3})
        {
            out[(size_t)(347 + lfo)] = 64;
            out[(size_t)(348 + lfo)] = 17;
        }
        out[379] = 100;
        return out;
    }();
    return image;
}

const Image& Reference_Model::init_template()
{
    return tq_sim::vire_init_patch();
}

juce::String Reference_Model::label_of(int index)
{
    return juce::String::charToString((juce::juce_wchar)('A' + index / per_bank)) +
           juce::String(index % per_bank).paddedLeft('0', 3);
}

int Reference_Model::index_of(const juce::String& label)
{
    if (label.length() != 4 || label[0] < 'A' || label[0] > 'D' ||
        !label.substring(1).containsOnly("0123456789"))
        return -1;
    const int slot = label.substring(1).getIntValue();
    return slot < per_bank ? (label[0] - 'A') * per_bank + slot : -1;
}

Reference_Model::Entry* Reference_Model::find(const juce::String& label)
{
    const int i = index_of(label);
    return i < 0 ? nullptr : &entries[(size_t)i];
}

void Reference_Model::put(const juce::String& label, Entry entry)
{
    if (auto* e = find(label))
        *e = std::move(entry);
}

void Reference_Model::rename(const juce::String& label, const juce::String& name)
{
    if (auto* e = find(label))
        e->name = name;
}

void Reference_Model::swap(const juce::String& a, const juce::String& b)
{
    auto *x = find(a), *y = find(b);
    if (x != nullptr && y != nullptr)
        std::swap(*x, *y);
}

std::vector<int> Reference_Model::apply(const std::vector<Received_Byte>& bytes, bool whole)
{
    edit_known = edit_known || whole;
    std::set<int> changed;
    const auto& params = parameter_offsets();
    for (const auto& b : bytes)
        if ((size_t)b.offset < edit.size() && edit[(size_t)b.offset] != b.value)
        {
            edit[(size_t)b.offset] = b.value;
            if (std::binary_search(params.begin(), params.end(), b.offset))
                changed.insert(b.offset);
        }
    return std::vector<int>(changed.begin(), changed.end());
}

} // namespace tq_journey
