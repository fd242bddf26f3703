// Whole dumps and presets: a dump decoded into a preset's values, a preset's values encoded into
// a dump, and the live parameter values stored into a dump. One value at a time goes through the
// value codec (read_param_value, write_param_value, decode_values).
#include "midi/sysex/SysexPresets.h"

#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "params/Parameters.h"
#include "presets/Preset.h"

#include <algorithm>

namespace qvr_midi
{
namespace
{
/** Whether a text of `length` characters at `offset` lies inside the format's data. */
bool text_fits(const Sysex_Buffer& format, int offset, int length)
{
    return offset >= 0 && length > 0 && offset + length <= format.length;
}

std::vector<RawRange> ranges_of(const std::vector<Preset::RawChunk>& chunks)
{
    std::vector<RawRange> out;
    for (const auto& c : chunks)
        out.push_back({RawRange::preserved, c.start, (int)c.bytes.size(), c.bytes});
    return out;
}
} // namespace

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
    const auto parameters = format_parameters(*format, kind, 0);
    if (parameters.empty())
        return -1;
    const juce::uint8* data = buffer + (with_header ? format->header_length : 0);

    std::vector<Preset::RawChunk> chunks;
    auto keep = [&](const RawRange& r)
    {
        if (r.mode == RawRange::preserved && r.position >= 0 && r.length > 0 &&
            r.position + r.length <= format->length)
            chunks.push_back(
                {r.position, std::vector<juce::uint8>(data + r.position, data + r.position + r.length)});
    };
    for (const auto& r : raw_ranges)
        keep(r);
    for (const auto& r : format->raw_ranges)
        keep(r);
    preset.set_raw_chunks(std::move(chunks));

    std::vector<Sysex_Field> fields;
    fields.reserve(parameters.size());
    for (auto* p : parameters)
        fields.push_back(field_of(*p));
    std::vector<int> read;
    decode_values(fields, buffer, with_header, kind, read);

    int count = 0;
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        auto* p = parameters[i];
        if (p->type == value_types::name)
        {
            preset.set_name(format->get_name(data), false);
            continue;
        }
        if (p->type == value_types::text)
        {
            if (text_fits(*format, p->sysex_offset, p->text_length) &&
                preset.set_text_value(p->path, read_sysex_text(data + p->sysex_offset, p->text_length), true))
                ++count;
            continue;
        }
        const int value = p->sysex_decoder ? p->sysex_decoder(data) : read[i];
        if (value == unset_value)
            continue;
        int result = p->second_offset == -1 ? p->midi_to_val(value, true) : value;
        result = convert_received_value(p, value, result);
        if (p->section_flag)
            log_text("set_preset_from_sysex: " + p->path + ", val: " + juce::String(value) +
                     ", out: " + juce::String(result) + ", offset: " + juce::String(p->sysex_offset) +
                     ", min: " + juce::String(p->min) + ", max: " + juce::String(p->max) +
                     ", type: " + juce::String(p->type));
        if (result != unset_value && preset.set_value(p->path, result, true))
            ++count;
    }
    return count;
}

int encode_preset_image(Sysex_Processor& processor, const Preset& preset, juce::uint8* data, int kind)
{
    if (kind == -1 || data == nullptr)
        return 0;
    auto lock = processor.lock_formats();
    auto* format = processor.get_formats().get_sysex_format(kind, 0);
    if (format == nullptr)
        return -1;
    std::fill(data, data + format->length, juce::uint8(0));

    int count = 0;
    auto encode = [&](const Parameter* p, const Sysex_Field* field)
    {
        if (p->type == value_types::name)
        {
            format->write_name(preset.get_name(), data, static_cast<juce::uint8>(processor.name_pad));
            return;
        }
        if (p->type == value_types::text)
        {
            if (!text_fits(*format, p->sysex_offset, p->text_length))
                return;
            const auto text = preset.has_value(p->path) ? preset.get_string_value(p->path) : juce::String();
            write_sysex_text(text, data + p->sysex_offset, p->text_length, 0);
            ++count;
            return;
        }
        const int value = preset.get_value(p->path);
        if (value == unset_value)
            return;
        const int out = (value < p->min || value > p->max) ? 0 : p->get_midi_val(value, true, true);
        const bool written = p->sysex_encoder   ? p->sysex_encoder(data, out)
                             : field != nullptr ? processor.write_param_value(*field, out, data)
                                                : processor.write_param_value(*p, out, data);
        if (written)
            ++count;
    };

    // The usual case, part 0 of a format with its parameter map: the processor's cached fields
    // (the same parameters in the same order as format_parameters gives them).
    if (!preset.all_parts && !format->param_keys.empty())
    {
        bool any = false;
        for (const auto& coded : processor.coded_parameters(format->key))
        {
            const auto* p = coded.parameter;
            if (p->type == 8 || p->type == 9 || p->sysex_kind != kind || p->sysex_part != 0)
                continue;
            any = true;
            encode(p, &coded.field);
        }
        if (!any)
            return -1;
    }
    else
    {
        auto parameters = processor.format_parameters(*format, kind, 0);
        if (preset.all_parts)
            for (int part = 1; part < 16; ++part)
                for (auto* p : processor.format_parameters(*format, kind, part))
                    parameters.push_back(p);
        if (parameters.empty())
            return -1;
        for (auto* p : parameters)
            encode(p, nullptr);
    }
    const auto preserved = ranges_of(preset.get_raw_chunks());
    processor.apply_raw_ranges(data, *format, &preserved);
    return count;
}

int Sysex_Processor::store_sysex(juce::uint8* buffer, bool with_header, bool only_changed)
{
    auto lock = lock_formats();
    auto* format = find_format(-1, -1);
    if (format == nullptr)
        return 0;
    juce::uint8* data = nullptr;
    if (buffer == nullptr)
    {
        data = format->get_data();
        if (data == nullptr)
            return 0;
        std::fill(data, data + format->length, juce::uint8(0));
    }
    else
        data = buffer + (with_header ? format->header_length : 0);

    int count = 0;
    for (auto* p : format_parameters(*format, format->kind, format->sub_kind))
    {
        if (only_changed)
        {
            if (!p->is_dirty() && !p->sent.load())
                continue;
            p->dirty = false;
        }
        if (p->type == value_types::name)
        {
            format->write_name(p->get_text(), data, static_cast<juce::uint8>(name_pad));
            continue;
        }
        if (p->type == value_types::text)
        {
            if (text_fits(*format, p->sysex_offset, p->text_length))
            {
                write_sysex_text(p->get_text(), data + p->sysex_offset, p->text_length, 0);
                ++count;
            }
            continue;
        }
        if (p->sysex_offset < 0 || p->sysex_offset >= format->length)
            continue;
        const auto field = field_of(*p);
        const int midi_value = p->get_midi_val(p->get_current_value(), false, true);
        const int old = read_param_value(field, data, -1, false);
        if (midi_value != old && write_param_value(field, midi_value, data))
            ++count;
    }
    apply_raw_ranges(data, *format, nullptr);
    return count;
}

void Sysex_Buffer::set_from_dump(const juce::uint8* source, bool starts_with_header)
{
    if (source == nullptr || data.empty())
        return;
    const auto* from = source + (starts_with_header ? header_length : 0);
    std::copy(from, from + length, data.begin());
}

} // namespace qvr_midi
