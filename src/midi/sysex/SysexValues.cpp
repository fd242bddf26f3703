// The value codec of the processor: one value at its offset in a format's data, with the
// format's bounds, the parameter's tables and range, and whole sets of values.
#include "midi/sysex/Sysex_Processor.h"

#include <algorithm>

namespace qvr_midi
{

bool Sysex_Processor::write_in_format(const Sysex_Buffer& format, int offset, int type, int value,
                                      juce::uint8* buffer, int low_bit, int high_bit)
{
    if (format.data.empty() || offset < 0 || buffer == nullptr)
        return false;
    if (offset + format.bytes_for_type(type) > format.length)
        return false;
    return encode_sysex_value(type, value, buffer + offset, format.length - offset, low_bit, high_bit);
}

bool Sysex_Processor::write_value(int kind, int part, int offset, int type, int value, const juce::String&,
                                  juce::uint8* buffer, int low_bit, int high_bit)
{
    auto lock = lock_formats();
    auto* format = find_format(kind, part);
    if (format == nullptr)
        return false;
    return write_in_format(*format, offset, type, value, buffer != nullptr ? buffer : format->get_data(), low_bit,
                           high_bit);
}

int Sysex_Processor::read_in_format(const Sysex_Buffer& format, int offset, int type, const juce::String& name,
                                    const juce::uint8* buffer, int low_bit, int high_bit,
                                    const std::vector<int>& values, const std::vector<int>& sysex_values,
                                    int minimum, int maximum, bool raw, bool keep_byte)
{
    if (format.data.empty() || offset < 0)
        return unset_value;
    if (maximum == -1)
        maximum = sysex_default_max(type);
    if (minimum == -1)
        minimum = 0;
    if (buffer == nullptr)
        buffer = format.data.data();
    if (offset + format.bytes_for_type(type) > format.length)
        return unset_value;

    int value =
        decode_sysex_value(type, buffer + offset, format.length - offset, low_bit, high_bit, raw, keep_byte);
    if (value == unset_value || raw)
        return value;

    if (!sysex_values.empty())
    {
        auto it = std::find(sysex_values.begin(), sysex_values.end(), value);
        if (it != sysex_values.end())
        {
            const auto n = static_cast<size_t>(it - sysex_values.begin());
            value = n < values.size() ? values[n] : 0;
        }
    }

    if (type == 15 || type == 20 || type == 21 || type == 22)
        return value;

    if (value < minimum || value > maximum)
    {
        auto p = format.params_by_position().find(offset);
        if (p == format.params_by_position().end())
            return value;
        const int converted = convert_received_value(p->second, value, unset_value);
        if (converted != unset_value && converted >= minimum && converted <= maximum)
            return converted;
        const int b1 = offset + 1 < format.length ? buffer[offset + 1] : 0;
        log_text("get_sysex_buf: Invalid value: " + name + ", type: " + juce::String(type) +
                 ", val: " + juce::String(value) + ", offset: " + juce::String(offset) +
                 ", b1: " + juce::String(buffer[offset]) + ", b2: " + juce::String(b1));
        return unset_value;
    }
    return value;
}

int Sysex_Processor::get_sysex_buf(int kind, int part, int offset, int type, const juce::String& name,
                                   const juce::uint8* buffer, int low_bit, int high_bit,
                                   const std::vector<int>& values, const std::vector<int>& sysex_values,
                                   int minimum, int maximum, bool raw, bool keep_byte)
{
    auto lock = lock_formats();
    auto* format = find_format(kind, part);
    if (format == nullptr)
        return unset_value;
    return read_in_format(*format, offset, type, name, buffer, low_bit, high_bit, values, sysex_values, minimum,
                          maximum, raw, keep_byte);
}

int Sysex_Processor::read_param_value(const Sysex_Field& field, const juce::uint8* buffer, int part, bool raw,
                                      bool keep_byte)
{
    return get_sysex_buf(field.sysex_kind, part == -1 ? field.sysex_part : part, field.sysex_offset,
                         field.type, field.path, buffer, field.bit_low, field.bit_high, field.midi_table,
                         field.sysex_table, field.sysex_min, field.sysex_max, raw, keep_byte);
}

bool Sysex_Processor::write_param_value(const Sysex_Field& field, int value, juce::uint8* buffer)
{
    return write_value(field.sysex_kind, field.sysex_part, field.sysex_offset, field.type, value, field.path,
                       buffer, field.bit_low, field.bit_high);
}

int Sysex_Processor::read_field_in(const Sysex_Buffer& format, const Sysex_Field& field, const juce::uint8* buffer)
{
    const int value = read_in_format(format, field.sysex_offset, field.type, field.path, buffer, field.bit_low,
                                     field.bit_high, field.midi_table, field.sysex_table, field.sysex_min,
                                     field.sysex_max, false, false);
    if (value == unset_value || field.second_offset == -1)
        return value;
    const int second = read_in_format(format, field.second_offset, field.type, field.path, buffer,
                                      field.second_bit_low, field.second_bit_high, field.midi_table,
                                      field.sysex_table, -1, -1, false, false);
    if (second == unset_value)
        return unset_value;
    // A second byte without a bit field carries seven bits.
    int width = 7;
    if (field.second_bit_low >= 0)
        width = (field.second_bit_high < 0 ? field.second_bit_low : field.second_bit_high) -
                field.second_bit_low + 1;
    return (value << width) | second;
}

int Sysex_Processor::read_field(const Sysex_Field& field, const juce::uint8* buffer)
{
    auto lock = lock_formats();
    auto* format = find_format(field.sysex_kind, field.sysex_part);
    return format != nullptr ? read_field_in(*format, field, buffer) : unset_value;
}

namespace
{
bool is_value_field(const Sysex_Field& f, int kind)
{
    return f.sysex_kind == kind && f.sysex_part == 0 && f.sysex_offset >= 0 && f.type != 8 && f.type != 9 &&
           f.type != value_types::name && f.type != value_types::text;
}
} // namespace

int Sysex_Processor::decode_values(const std::vector<Sysex_Field>& fields, const juce::uint8* buffer,
                                   bool with_header, int kind, std::vector<int>& values)
{
    values.assign(fields.size(), unset_value);
    if (buffer == nullptr)
        return 0;
    auto lock = lock_formats();
    const auto* format = find_format(kind, 0);
    if (format == nullptr)
        return 0;
    const juce::uint8* data = buffer + (with_header ? format->header_length : 0);
    int count = 0;
    for (size_t i = 0; i < fields.size(); ++i)
    {
        if (!is_value_field(fields[i], kind))
            continue;
        values[i] = read_field_in(*format, fields[i], data);
        if (values[i] != unset_value)
            ++count;
    }
    return count;
}

int Sysex_Processor::encode_values(const std::vector<Sysex_Field>& fields, const std::vector<int>& values,
                                   juce::uint8* buffer, bool with_header, int kind)
{
    if (buffer == nullptr)
        return -1;
    auto lock = lock_formats();
    const auto* format = find_format(kind, 0);
    if (format == nullptr)
        return -1;
    juce::uint8* data = buffer + (with_header ? format->header_length : 0);
    std::fill(data, data + format->length, juce::uint8(0));
    int count = 0;
    for (size_t i = 0; i < fields.size() && i < values.size(); ++i)
    {
        const auto& f = fields[i];
        if (f.sysex_kind != kind || f.sysex_part != 0 || f.sysex_offset < 0 || f.type == 8 || f.type == 9 ||
            values[i] == unset_value)
            continue;
        if (write_in_format(*format, f.sysex_offset, f.type, values[i], data, f.bit_low, f.bit_high))
            ++count;
    }
    apply_raw_ranges(data, *format, nullptr);
    return count;
}

void Sysex_Processor::apply_raw_ranges(juce::uint8* data, const Sysex_Buffer& format,
                                       const std::vector<RawRange>* preserved)
{
    if (data == nullptr)
        return;
    auto write = [&](const RawRange& r)
    {
        for (int i = 0; i < r.length && i < static_cast<int>(r.bytes.size()); ++i)
        {
            const int position = r.position + i;
            if (position >= 0 && position < format.length)
                data[position] = static_cast<juce::uint8>(r.bytes[static_cast<size_t>(i)] & 0x7F);
        }
    };
    auto lock = lock_formats();
    for (const auto& r : raw_ranges)
        if (r.mode == RawRange::fixed)
            write(r);
    for (const auto& r : format.raw_ranges)
        if (r.mode == RawRange::fixed)
            write(r);
    if (preserved != nullptr)
        for (const auto& r : *preserved)
            write(r);
}

} // namespace qvr_midi
