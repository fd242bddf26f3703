// A preset as the whole-dump codec's source and sink.
#include "presets/PresetSysexValues.h"

#include "params/Parameter.h"
#include "presets/Preset.h"

#include <cstring>

namespace qvr_midi
{

Preset_Values::Preset_Values(Preset& p) : preset(p)
{
    // A working copy: changes to these ranges reach the preset only through commit_ranges().
    for (const auto& c : preset.get_raw_chunks())
        ranges.push_back({RawRange::preserved, c.start, (int)c.bytes.size(), c.bytes});
}

int Preset_Values::get_value(const Parameter& p) const
{
    return preset.get_int_value(p.path, unset_value);
}

// Merges two sorted lists, so `by_path` must ascend in byte order; a path out of order can be
// passed over and stay unset. With stored a=1, c=3 and paths a, b, c, the result is 1, unset, 3:
// at b the walk moves from a to c and waits there for the next path.
bool Preset_Values::get_values_in_path_order(const std::vector<const Parameter*>& by_path,
                                             std::vector<int>& out) const
{
    out.assign(by_path.size(), unset_value);
    auto lock = preset.lock_values();
    const auto& ints = preset.int_values();
    auto it = ints.begin();
    for (size_t k = 0; k < by_path.size(); ++k)
    {
        const auto& path = by_path[k]->path;
        const char* key = path.toRawUTF8();
        // Both sides ascend by the same byte order: one walk finds every value.
        int order = 1;
        // Equal addresses mean the same text and spare the strcmp. The iterator stays on a match,
        // so a repeated path finds its value again.
        while (it != ints.end() && (order = it->first.getCharPointer().getAddress() == key
                                                ? 0
                                                : std::strcmp(it->first.toRawUTF8(), key)) < 0)
            ++it;
        if (it != ints.end() && order == 0)
            out[k] = it->second;
    }
    return true;
}

bool Preset_Values::set_value(const Parameter& p, int value)
{
    return preset.set_value(p.path, value, true);
}

juce::String Preset_Values::get_text(const Parameter& p) const
{
    // A path without a value gives an empty text here, not whatever the preset would answer for
    // it.
    return preset.has_value(p.path) ? preset.get_string_value(p.path) : juce::String();
}

bool Preset_Values::set_text(const Parameter& p, const juce::String& text)
{
    return preset.set_text_value(p.path, text, true);
}

juce::String Preset_Values::get_name(const Parameter&) const
{
    return preset.get_name();
}

void Preset_Values::set_name(const Parameter&, const juce::String& name)
{
    preset.set_name(name, false);
}

bool Preset_Values::all_parts() const
{
    return preset.all_parts;
}

void Preset_Values::commit_ranges()
{
    std::vector<Preset::RawChunk> chunks;
    // Only position and bytes go back; the constructor derives mode and length anew from the
    // chunks. The new list replaces the old one whole.
    for (const auto& r : ranges)
        chunks.push_back({r.position, r.bytes});
    preset.set_raw_chunks(std::move(chunks));
}

} // namespace qvr_midi
