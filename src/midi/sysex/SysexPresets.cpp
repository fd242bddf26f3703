// Whole dumps and presets: a dump decoded into a preset's values, a preset's values encoded into
// a dump, and the live parameter values stored into a dump. All of them are passes of the one
// image codec (encode_image, decode_image).
#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "params/Parameters.h"

#include <algorithm>
#include <cstring>

namespace qvr_midi
{

// --- The entry points ---------------------------------------------------------------------------

std::vector<Parameter*> Sysex_Processor::format_parameters(const Sysex_Buffer& format, int kind, int part)
{
    std::vector<Parameter*> out;
    auto accept = [&](Parameter* p)
    {
        if (p != nullptr && p->type != 8 && p->type != 9 && p->sysex_kind == kind && p->sysex_part == part)
            out.push_back(p);
    };
    if (!format.param_keys().empty())
    {
        for (const auto& entry : format.param_keys())
        {
            accept(param_at(entry.second));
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

int Sysex_Processor::set_preset_from_sysex(Sysex_Value_Store& preset, const juce::uint8* buffer, int kind,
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
    Image_Pass pass;
    pass.kind = kind;
    const int count =
        decode_image(preset, buffer + (with_header ? format->header_length : 0), *format, pass);
    preset.commit_ranges();
    return count;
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
    // A name field with control characters (a file written elsewhere) takes the name the patch
    // shows, its printable characters: the synthesizer and the files written later then hold the
    // name the user sees, and the patch is not taken for edited because its name differs.
    if (name_offset >= 0 && name_length > 0 && name_offset + name_length <= length)
    {
        const auto* field = data.data() + name_offset;
        if (std::any_of(field, field + name_length,
                        [](juce::uint8 c) { return c != 0 && (c < 0x20 || c == 0x7f); }))
            write_name(get_name(), nullptr, 32);
    }
}

} // namespace qvr_midi
