// The value codec over parameter records: one parameter at a time, a whole dump into the live
// parameters, a preset's values or the live values into a dump.
#include "midi/sysex/Sysex_Processor.h"

#include "params/Parameter.h"

#include <algorithm>

namespace qvr_midi
{
namespace
{
bool is_name(const Parameter& p)
{
    return p.type == value_types::name;
}

bool is_text(const Parameter& p)
{
    return p.type == value_types::text;
}

/** Types that hold no value of their own in a dump. */
bool is_skipped_type(const Parameter& p)
{
    return p.type == 8 || p.type == 9;
}

int clamp_to_range(const Parameter& p, int value)
{
    return juce::jlimit(p.min, juce::jmax(p.min, p.max), value);
}
} // namespace

Sysex_Field Sysex_Processor::field_of(const Parameter& p)
{
    Sysex_Field f;
    f.path = p.path;
    f.sysex_kind = p.sysex_kind;
    f.sysex_part = p.sysex_part;
    f.sysex_offset = p.not_in_patch ? -1 : p.sysex_offset;
    f.type = p.type;
    f.bit_low = p.bit_low;
    f.bit_high = p.bit_high;
    f.second_offset = p.second_offset;
    f.second_bit_low = p.second_bit_low;
    f.second_bit_high = p.second_bit_high;
    f.text_length = juce::jmax(0, p.text_length);
    f.min = p.min;
    f.max = p.max;
    f.sysex_min = p.sysex_min;
    f.sysex_max = p.sysex_max;
    f.midi_table = p.midi_table;
    f.sysex_table = p.sysex_table;
    f.section_flag = p.section_flag;
    return f;
}

int Sysex_Processor::read_param_value(const Parameter& parameter, const juce::uint8* buffer, int part,
                                      bool raw, bool keep_byte)
{
    return read_param_value(field_of(parameter), buffer, part, raw, keep_byte);
}

bool Sysex_Processor::write_param_value(const Parameter& parameter, int value, juce::uint8* buffer)
{
    return write_param_value(field_of(parameter), value, buffer);
}

const std::vector<Sysex_Processor::Coded_Parameter>& Sysex_Processor::coded_parameters(int key)
{
    auto lock = lock_formats();
    auto cached = coded_cache.find(key);
    if (cached != coded_cache.end())
        return cached->second;
    auto& list = coded_cache[key];
    if (const auto* format = formats.find(key))
        for (const auto& [sysex_key, index] : format->param_keys)
        {
            const auto it = params_by_index.find(index);
            if (it == params_by_index.end() || it->second == nullptr)
                continue;
            list.push_back({it->second, field_of(*it->second)});
        }
    return list;
}

void Sysex_Processor::check_format()
{
    std::vector<Coverage_Entry> entries;
    {
        auto lock = lock_formats();
        for (const auto& [index, p] : params_by_index)
        {
            if (p == nullptr || p->not_in_patch || p->sysex_offset < 0)
                continue;
            const auto* format = formats.find(SysexFormats::key_of(p->sysex_kind, 0));
            const int bytes = format != nullptr ? format->bytes_for_type(p->type, p->text_length)
                                                : sysex_bytes_for_type(p->type, 16, p->text_length);
            entries.push_back({p->sysex_kind, p->sysex_offset, bytes});
        }
    }
    check_format(entries);
}

// --- One parameter -----------------------------------------------------------------------------

bool Sysex_Processor::load_param_from_sysex(const Parameter& p, Sysex_Value_Store& preset,
                                            const juce::uint8* image)
{
    if (image == nullptr)
        return false;
    auto lock = lock_formats();
    auto* format = find_format(p.sysex_kind, p.sysex_part);
    if (format == nullptr || p.not_in_patch || p.sysex_offset < 0)
        return false;

    if (is_name(p))
    {
        preset.set_name(p, format->get_name(image));
        return false;
    }
    if (is_text(p))
    {
        if (p.sysex_offset + p.text_length > format->length)
            return false;
        return preset.set_text(p, read_sysex_text(image + p.sysex_offset, p.text_length));
    }

    const auto field = field_of(p);
    const int raw = read_param_value(field, image, -1, true);
    const int value = read_field(field, image);
    int result = value == unset_value ? unset_value : p.midi_to_val(value, true);
    result = convert_received_value(&p, value, result);
    if (p.section_flag)
        log_text("load_param_from_sysex: " + p.path + ", raw: " + juce::String(raw) +
                 ", val: " + juce::String(value) + ", processed: " + juce::String(result) +
                 ", offset: " + juce::String(p.sysex_offset));
    if (result == unset_value)
        return false;
    return preset.set_value(p, result);
}

// --- A dump into the live parameters ---------------------------------------------------------------

int Sysex_Processor::load_params_from_sysex(const juce::uint8* buffer, bool with_header, bool only_changed,
                                            bool force)
{
    return load_params_of(-1, -1, buffer, with_header, only_changed, force);
}

int Sysex_Processor::load_params_of(int kind, int part, const juce::uint8* buffer, bool with_header,
                                    bool only_changed, bool force)
{
    resolve_current(kind, part);

    auto lock = lock_formats();
    auto* format = find_format(kind, part);
    if (format == nullptr || format->get_data() == nullptr)
        return 0;
    const juce::uint8* data =
        buffer != nullptr ? buffer + (with_header ? format->header_length : 0) : format->get_data();

    int count = 0;
    juce::String received_name;
    bool name_found = false;
    for (const auto& coded : coded_parameters(format->key))
    {
        auto& p = *coded.parameter;
        if (p.sysex_kind != kind || p.sysex_part != part)
            continue;
        if (only_changed)
        {
            if (!p.is_dirty())
                continue;
            p.dirty = false;
        }
        if (is_name(p))
        {
            received_name = format->get_name(data);
            name_found = true;
            if (p.set_val(received_name, false, false) || force)
                ++count;
            p.set_awaiting_update(true, false);
            continue;
        }
        if (is_text(p))
        {
            if (p.sysex_offset < 0 || p.sysex_offset + p.text_length > format->length)
                continue;
            if (p.set_val(read_sysex_text(data + p.sysex_offset, p.text_length), false, false) || force)
                ++count;
            p.set_awaiting_update(true, false);
            continue;
        }
        if (is_skipped_type(p))
            continue;
        const int value = read_field(coded.field, data);
        if (value == unset_value)
            continue;
        if (p.set_from_midi(value, false, true) || force)
        {
            p.notify_value_listeners(p.get_current_value());
            p.set_awaiting_update(true, false);
            ++count;
        }
    }

    if (name_found)
        post([this, received_name]
             { listeners.call([&received_name](Listener& x) { x.sysex_received(received_name); }); });

    if (buffer != nullptr && data != format->get_data())
        std::copy(data, data + format->length, format->data.begin());
    return count;
}

// --- A preset's values into a dump ---------------------------------------------------------------

int Sysex_Processor::build_outgoing_sysex(Sysex_Value_Store& preset, juce::uint8* buffer, int kind,
                                          bool with_header)
{
    if (kind == -1 || buffer == nullptr)
        return 0;
    auto lock = lock_formats();
    auto* format = find_format(kind, 0);
    if (format == nullptr)
        return -1;
    juce::uint8* data = buffer + (with_header ? format->header_length : 0);
    std::fill(data, data + format->length, juce::uint8(0));
    const auto& coded = coded_parameters(format->key);
    if (coded.empty())
        return -1;

    int count = 0;
    for (const auto& c : coded)
    {
        const auto& p = *c.parameter;
        if (p.sysex_kind != kind || (p.sysex_part != 0 && !preset.all_parts()) || is_skipped_type(p))
            continue;
        if (is_name(p))
        {
            format->write_name(preset.get_name(p), data, static_cast<juce::uint8>(name_pad));
            ++count;
            continue;
        }
        if (is_text(p))
        {
            if (p.sysex_offset < 0 || p.sysex_offset + p.text_length > format->length)
                continue;
            write_sysex_text(preset.get_text(p).substring(0, p.text_length), data + p.sysex_offset,
                             p.text_length, 0);
            ++count;
            continue;
        }
        const int value = preset.get_value(p);
        if (value == unset_value)
            continue;
        // A value outside the range is written as the nearest value inside it: 0 may itself lie
        // outside the range.
        const int inside = clamp_to_range(p, value);
        const int midi = p.get_midi_val(inside, true, true);
        const int out = convert_sent_value(&preset, &p, inside, midi);
        if (p.section_flag)
            log_text("outgoing sysex: " + p.path + ", val: " + juce::String(value) +
                     ", out: " + juce::String(out) + ", offset: " + juce::String(p.sysex_offset));
        const bool written =
            p.sysex_encoder ? p.sysex_encoder(data, out) : write_param_value(c.field, out, data);
        if (written)
            ++count;
    }
    apply_raw_ranges(data, *format, preset.preserved_ranges());
    return count;
}

// --- The live values into a dump -----------------------------------------------------------------

int Sysex_Processor::store_live_values(juce::uint8* buffer, int kind, int part, bool with_header)
{
    resolve_current(kind, part);

    auto lock = lock_formats();
    auto* format = find_format(kind, part);
    if (format == nullptr || format->get_data() == nullptr)
        return -1;
    juce::uint8* data =
        buffer != nullptr ? buffer + (with_header ? format->header_length : 0) : format->get_data();
    std::fill(data, data + format->length, juce::uint8(0));

    int count = 0;
    for (const auto& c : coded_parameters(format->key))
    {
        const auto& p = *c.parameter;
        if (p.sysex_kind != kind || p.sysex_part != part || is_skipped_type(p))
            continue;
        if (is_name(p))
        {
            format->write_name(p.get_text(), data, static_cast<juce::uint8>(name_pad));
            continue;
        }
        if (is_text(p))
        {
            if (p.sysex_offset < 0 || p.sysex_offset + p.text_length > format->length)
                continue;
            write_sysex_text(p.get_text().substring(0, p.text_length), data + p.sysex_offset, p.text_length,
                             0);
            ++count;
            continue;
        }
        const int midi = p.get_midi_val(clamp_to_range(p, p.get_current_value()), false, true);
        const bool written =
            p.sysex_encoder ? p.sysex_encoder(data, midi) : write_param_value(c.field, midi, data);
        if (written)
            ++count;
    }
    apply_raw_ranges(data, *format, nullptr);
    return count;
}

} // namespace qvr_midi
