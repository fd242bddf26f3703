// Whole dumps and presets: a dump decoded into a preset's values, a preset's values encoded into
// a dump, and the live parameter values stored into a dump. All of them are passes of the one
// image codec (encode_image, decode_image).
#include "midi/sysex/SysexPresets.h"

#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "params/Parameters.h"
#include "presets/Preset.h"

#include <algorithm>
#include <cstring>

namespace qvr_midi
{

// --- A preset as the codec's source and sink ----------------------------------------------------

Preset_Values::Preset_Values(Preset& p) : preset(p)
{
    for (const auto& c : preset.get_raw_chunks())
        ranges.push_back({RawRange::preserved, c.start, (int)c.bytes.size(), c.bytes});
}

int Preset_Values::get_value(const Parameter& p) const
{
    return preset.get_int_value(p.path, unset_value);
}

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
    for (const auto& r : ranges)
        chunks.push_back({r.position, r.bytes});
    preset.set_raw_chunks(std::move(chunks));
}

// --- The entry points ---------------------------------------------------------------------------

std::vector<Parameter*> Sysex_Processor::format_parameters(const Sysex_Buffer& format, int kind, int part)
{
    std::vector<Parameter*> out;
    auto accept = [&](Parameter* p)
    {
        if (p != nullptr && p->type != 8 && p->type != 9 && p->sysex_kind == kind && p->sysex_part == part)
            out.push_back(p);
    };
    if (!format.param_keys.empty())
    {
        for (const auto& entry : format.param_keys)
        {
            const auto it = params_by_index.find(entry.second);
            accept(it != params_by_index.end() ? it->second : nullptr);
        }
        return out;
    }
    auto* table = midi != nullptr ? midi->get_parameters() : nullptr;
    if (table == nullptr)
        return out;
    for (auto* p : table->get_parameter_list())
        if (p != nullptr && !p->not_in_patch && (p->sysex_offset >= 0 || p->type == value_types::name))
            accept(p);
    return out;
}

int Sysex_Processor::set_preset_from_sysex(Preset& preset, const juce::uint8* buffer, int kind,
                                           bool with_header)
{
    if (kind == -1 || buffer == nullptr)
        return 0;
    auto lock = lock_formats();
    auto* format = find_format(kind, 0);
    if (format == nullptr)
        return -1;
    if (coded_parameters(format->key).empty())
        return -1;
    Preset_Values values(preset);
    Image_Pass pass;
    pass.kind = kind;
    const int count =
        decode_image(values, buffer + (with_header ? format->header_length : 0), *format, pass);
    values.commit_ranges();
    return count;
}

int Sysex_Processor::build_outgoing_sysex(Preset& preset, juce::uint8* buffer, int kind, bool with_header)
{
    Preset_Values values(preset);
    return build_outgoing_sysex(values, buffer, kind, with_header);
}

int Sysex_Processor::store_sysex(juce::uint8* buffer, bool with_header, bool only_changed)
{
    int kind = -1, part = -1;
    resolve_current(kind, part);
    auto lock = lock_formats();
    auto* format = find_format(kind, part);
    if (format == nullptr)
        return 0;
    juce::uint8* data = buffer != nullptr ? buffer + (with_header ? format->header_length : 0) : format->get_data();
    if (data == nullptr)
        return 0;
    if (buffer == nullptr)
        std::fill(data, data + format->length, juce::uint8(0));
    return store_live_image(data, *format, kind, part, only_changed);
}

void Sysex_Buffer::set_from_dump(const juce::uint8* source, bool starts_with_header)
{
    if (source == nullptr || data.empty())
        return;
    const auto* from = source + (starts_with_header ? header_length : 0);
    std::copy(from, from + length, data.begin());
}

} // namespace qvr_midi
