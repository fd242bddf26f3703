// The value codec over parameter records: one parameter at a time, a whole dump into the live
// parameters, a preset's values or the live values into a dump.
#include "midi/sysex/Sysex_Processor.h"

#include "core/MessageThread.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

#include <algorithm>
#include <cstring>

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

int clamp_to_range(const Parameter& p, int value)
{
    return juce::jlimit(p.min, juce::jmax(p.min, p.max), value);
}

/** Plans how decoding reads a record (see Coded_Parameter::Read). The plan repeats what
    read_in_format and midi_to_val do for the plain forms and leaves everything else (device
    roles, decoders, second offsets, SysEx tables, signed types, transmitted ranges, lists) to
    them. It reads only fields that registration fixes. */
void plan_read(const Sysex_Buffer& format, Sysex_Processor::Coded_Parameter& coded)
{
    using Read = Sysex_Processor::Coded_Parameter::Read;
    const auto& f = coded.field;
    const auto& p = *coded.parameter;
    coded.read = Read::general;
    coded.linear = false;
    if (coded.role != 0 || p.extras().sysex_decoder || f.sysex_offset < 0 || f.second_offset != -1 ||
        !f.sysex_table.empty() || format.data.empty() || f.sysex_offset + format.bytes_for_type(f.type) > format.length)
        return;
    const auto layout = sysex_layout_of(f.type);
    if (layout == Sysex_Layout::other)
        return;
    coded.mask = 0xFF;
    coded.shift = 0;
    if (layout == Sysex_Layout::byte && f.bit_low >= 0)
    {
        const int high = f.bit_high < 0 ? f.bit_low : f.bit_high;
        if (high < f.bit_low || high > 7)
            return;
        coded.mask = static_cast<juce::uint8>(((1 << (high - f.bit_low + 1)) - 1) << f.bit_low);
        coded.shift = static_cast<juce::uint8>(f.bit_low);
    }
    coded.number_min = f.sysex_min == -1 ? 0 : f.sysex_min;
    coded.number_max = f.sysex_max == -1 ? sysex_default_max(f.type) : f.sysex_max;
    coded.read = layout == Sysex_Layout::byte ? Read::byte : Read::pair;

    // midi_to_val's own steps for a record without a transmitted range and without a list; any
    // other record's number goes through midi_to_val.
    const bool twos_complement = p.type == 15 || p.type == 20 || p.type == 21 || p.type == 22;
    if (twos_complement || p.has_midi_range() || !p.midi_table.empty())
        return;
    coded.linear = true;
    if (p.use_value_offset)
        coded.value_add = -p.value_offset;
    else if (p.bipolar)
        coded.value_add = (p.transmit_offset != 0 && p.transmit_offset != -1) ? -p.transmit_offset : p.min;
    else
        coded.value_add = p.transmit_offset == -1 ? 0 : -p.transmit_offset;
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
    return coded_format(key).list;
}

const Sysex_Processor::Coded_Format& Sysex_Processor::coded_format(int key)
{
    static const Coded_Format none;
    auto lock = lock_formats();
    auto cached = coded_cache.find(key);
    if (cached != coded_cache.end())
        return cached->second;
    const auto* format = formats.find(key);
    if (format == nullptr)
        return none;
    Coded_Format built;
    auto& list = built.list;
    auto add = [&](Parameter* p)
    {
        Coded_Parameter coded{p, field_of(*p)};
        coded.role = device_role(*format, *p, coded.partner_offset);
        plan_read(*format, coded);
        list.push_back(std::move(coded));
    };
    for (const auto& [sysex_key, index] : format->param_keys())
    {
        if (auto* p = param_at(index))
            add(p);
    }
    // A format without a parameter map takes the table's parameters of its kind that have a
    // place in its dumps.
    if (format->param_keys().empty() && midi != nullptr)
        if (auto* table = midi->get_parameters())
            for (auto* p : table->get_parameter_list())
                if (p != nullptr && !p->not_in_patch && p->sysex_kind == format->kind &&
                    (p->sysex_offset >= 0 || p->type == value_types::name))
                    add(p);
    // Nothing to code yet (a table still to be built): asked again next time.
    if (list.empty())
        return none;
    built.path_order.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        built.path_order[i] = i;
    std::sort(built.path_order.begin(), built.path_order.end(), [&](size_t a, size_t b)
              { return std::strcmp(list[a].parameter->path.toRawUTF8(), list[b].parameter->path.toRawUTF8()) < 0; });
    for (const size_t i : built.path_order)
        built.by_path.push_back(list[i].parameter);
    return coded_cache.emplace(key, std::move(built)).first->second;
}

void Sysex_Processor::check_format()
{
    std::vector<Coverage_Entry> entries;
    {
        auto lock = lock_formats();
        for (auto* p : params_by_index)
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

// --- The one encoder and the one decoder ------------------------------------------------------------

namespace
{
/** Whether a text of `length` characters at `offset` lies inside the format's data. */
bool text_fits(const Sysex_Buffer& format, int offset, int length)
{
    return offset >= 0 && length > 0 && offset + length <= format.length;
}

/** How many records ahead a decoding pass asks for a record's memory. */
constexpr size_t prefetch_distance = 2;

/** Asks for the cache lines of a record that storing a decoded value reads and writes (its
    range, value fields, marks and listeners; the plan holds everything else): the records lie
    apart on the heap, and a pass over a whole image otherwise waits for each. */
void prefetch_record(const Parameter& p)
{
    __builtin_prefetch(&p.min);
    __builtin_prefetch(&p.value);
    __builtin_prefetch(&p.awaiting);
    __builtin_prefetch(&p.notify_on_update);
    __builtin_prefetch(&p.value_listeners);
}

/** Whether a pass takes a record (its field holds the record's format, part and type); types 8
    and 9 hold no value of their own in a dump. */
bool in_pass(const Sysex_Field& f, const Sysex_Processor::Image_Pass& pass)
{
    return f.sysex_kind == pass.kind && (f.sysex_part == pass.part || pass.all_parts) && f.type != 8 && f.type != 9;
}
} // namespace

int Sysex_Processor::decode_field(const Sysex_Buffer& format, const Coded_Parameter& coded,
                                  const juce::uint8* data)
{
    if (coded.role != 0)
        return decode_device_field(coded, data);
    const auto& p = *coded.parameter;
    if (coded.read != Coded_Parameter::Read::general && data != nullptr)
    {
        // The planned read: the same number and value as the general way below, without its
        // look-ups; a number outside the planned range takes the general way (which traces it).
        const juce::uint8* at = data + coded.field.sysex_offset;
        const int number = coded.read == Coded_Parameter::Read::byte ? (at[0] & coded.mask) >> coded.shift
                                                                     : (at[0] & 0x7F) * 2 + (at[1] != 0 ? 1 : 0);
        if (number >= coded.number_min && number <= coded.number_max)
        {
            int value = unset_value;
            if (coded.linear)
            {
                const int v = number + coded.value_add;
                if (v >= p.min && v <= p.max)
                    value = v;
            }
            if (value == unset_value)
                value = p.midi_to_val(number, true);
            return convert_received_value(&p, number, value);
        }
    }
    const int number = p.extras().sysex_decoder ? p.extras().sysex_decoder(data) : read_field_in(format, coded.field, data);
    if (number == unset_value)
        return unset_value;
    // A value with a second offset is the combined number itself; any other is a transmitted
    // number mapped back into the value range.
    const int result = coded.field.second_offset != -1 ? number : p.midi_to_val(number, true);
    return convert_received_value(&p, number, result);
}

bool Sysex_Processor::encode_field(Sysex_Buffer& format, const Coded_Parameter& coded,
                                   const Sysex_Value_Store* source, int value, juce::uint8* data)
{
    const auto& p = *coded.parameter;
    // A value outside the range is written as the nearest value inside it (0 may itself lie
    // outside the range).
    const int inside = clamp_to_range(p, value);
    if (coded.role != 0)
        return encode_device_field(coded, inside, data);
    const int midi = p.get_midi_val(inside, true, true);
    const int out = convert_sent_value(source, &p, inside, midi);
    if (p.section_flag)
        log_text("outgoing sysex: " + p.path + ", val: " + juce::String(value) + ", out: " + juce::String(out) +
                 ", offset: " + juce::String(p.sysex_offset));
    if (p.extras().sysex_encoder)
        return p.extras().sysex_encoder(data, out);
    const auto& f = coded.field;
    return write_in_format(format, f.sysex_offset, f.type, out, data, f.bit_low, f.bit_high);
}

int Sysex_Processor::encode_image(Sysex_Value_Store& source, juce::uint8* data, Sysex_Buffer& format,
                                  const Image_Pass& pass)
{
    const auto& coded = coded_format(format.key);
    // A source that gives its values at once does so in path order.
    std::vector<int> sorted, values;
    if (source.get_values_in_path_order(coded.by_path, sorted) && sorted.size() == coded.list.size())
    {
        values.resize(coded.list.size());
        for (size_t k = 0; k < sorted.size(); ++k)
            values[coded.path_order[k]] = sorted[k];
    }
    int count = 0;
    for (size_t i = 0; i < coded.list.size(); ++i)
    {
        const auto& c = coded.list[i];
        if (!in_pass(c.field, pass))
            continue;
        auto& p = *c.parameter;
        if (pass.only_changed)
        {
            if (!p.is_dirty() && !p.sent.load())
                continue;
            p.dirty = false;
        }
        if (is_name(p))
        {
            const auto name = source.get_name(p);
            if (pass.keep_held && format.get_name(data) == name)
                continue;
            format.write_name(name, data, static_cast<juce::uint8>(name_pad));
            ++count;
            continue;
        }
        if (is_text(p))
        {
            if (!text_fits(format, p.sysex_offset, p.text_length))
                continue;
            const auto text = source.get_text(p).substring(0, p.text_length);
            if (pass.keep_held && read_sysex_text(data + p.sysex_offset, p.text_length) == text)
                continue;
            write_sysex_text(text, data + p.sysex_offset, p.text_length, 0);
            ++count;
            continue;
        }
        int value = values.empty() ? source.get_value(p) : values[i];
        if (value == unset_value && pass.unset_as_default)
            value = p.get_default_midi_val();
        if (value == unset_value || (pass.keep_held && decode_field(format, c, data) == value))
            continue;
        if (encode_field(format, c, &source, value, data))
            ++count;
    }
    apply_raw_ranges(data, format, source.preserved_ranges());
    return count;
}

int Sysex_Processor::decode_image(Sysex_Value_Store& sink, const juce::uint8* data, Sysex_Buffer& format,
                                  const Image_Pass& pass)
{
    if (auto* kept = sink.preserved_ranges())
    {
        kept->clear();
        auto keep = [&](const RawRange& r)
        {
            if (r.mode == RawRange::preserved && r.position >= 0 && r.length > 0 &&
                r.position + r.length <= format.length)
                kept->push_back({RawRange::preserved, r.position, r.length,
                                 std::vector<juce::uint8>(data + r.position, data + r.position + r.length)});
        };
        for (const auto& r : raw_ranges)
            keep(r);
        for (const auto& r : format.raw_ranges)
            keep(r);
    }

    int count = 0;
    const auto& coded = coded_parameters(format.key);
    for (size_t i = 0; i < coded.size(); ++i)
    {
        const auto& c = coded[i];
        if (i + prefetch_distance < coded.size())
            prefetch_record(*coded[i + prefetch_distance].parameter);
        if (!in_pass(c.field, pass))
            continue;
        auto& p = *c.parameter;
        if (pass.only_changed)
        {
            if (!p.is_dirty())
                continue;
            p.dirty = false;
        }
        if (c.field.type == value_types::name)
        {
            sink.set_name(p, format.get_name(data));
            continue;
        }
        if (c.field.type == value_types::text)
        {
            if (text_fits(format, p.sysex_offset, p.text_length) &&
                sink.set_text(p, read_sysex_text(data + p.sysex_offset, p.text_length)))
                ++count;
            continue;
        }
        const int value = decode_field(format, c, data);
        if (c.field.section_flag)
            log_text("set_preset_from_sysex: " + p.path + ", out: " + juce::String(value) +
                     ", offset: " + juce::String(p.sysex_offset) + ", min: " + juce::String(p.min) +
                     ", max: " + juce::String(p.max) + ", type: " + juce::String(p.type));
        if (value != unset_value && sink.set_value(p, value))
            ++count;
    }
    return count;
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
        if (!text_fits(*format, p.sysex_offset, p.text_length))
            return false;
        return preset.set_text(p, read_sysex_text(image + p.sysex_offset, p.text_length));
    }
    for (const auto& c : coded_parameters(format->key))
        if (c.parameter == &p)
        {
            const int result = decode_field(*format, c, image);
            return result != unset_value && preset.set_value(p, result);
        }
    Coded_Parameter single{const_cast<Parameter*>(&p), field_of(p)};
    single.role = device_role(*format, p, single.partner_offset);
    const int result = decode_field(*format, single, image);
    return result != unset_value && preset.set_value(p, result);
}

// --- The live parameters as the codec's source and sink --------------------------------------------

namespace
{
/** The live values of the parameter table: read as they stand; a decoded value is stored (its
    listeners told, the parameter marked for the next control refresh) when it changed or when
    every value is forced. */
class Live_Values : public Sysex_Value_Store
{
public:
    explicit Live_Values(bool force_all) : force(force_all), on_message(qvr_app::on_message_thread()) {}

    int get_value(const Parameter& p) const override { return p.get_current_value(); }
    bool set_value(const Parameter& p, int value) override
    {
        auto& q = const_cast<Parameter&>(p);
        if (!q.set_val(value, false, false) && !force)
            return false;
        q.notify_value_listeners(q.get_current_value(), on_message);
        // The engine hears of the applied values once for the whole image (poke_engine).
        q.set_awaiting_update(false, false);
        if (engine == nullptr && q.owner != nullptr)
            engine = q.owner->get_engine();
        return true;
    }
    juce::String get_text(const Parameter& p) const override { return p.get_text(); }
    bool set_text(const Parameter& p, const juce::String& text) override
    {
        auto& q = const_cast<Parameter&>(p);
        const bool changed = q.set_val(text, false, false) || force;
        q.set_awaiting_update(true, false);
        return changed;
    }
    juce::String get_name(const Parameter& p) const override { return p.get_text(); }
    void set_name(const Parameter& p, const juce::String& name) override
    {
        auto& q = const_cast<Parameter&>(p);
        if (q.set_val(name, false, false) || force)
            ++names_changed;
        q.set_awaiting_update(true, false);
        received_name = name;
        name_found = true;
    }

    /** Tells the engine that decoded values were applied (what set_awaiting_update does with
        its first argument set), once for every value set_value stored. */
    void poke_engine()
    {
        if (engine != nullptr)
            engine->set_controller_applied(true);
    }

    const bool force;
    const bool on_message; ///< asked once per pass: the question takes a lock
    ParameterEngine* engine = nullptr;
    juce::String received_name;
    bool name_found = false;
    int names_changed = 0;
};
} // namespace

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

    Live_Values live(force);
    Image_Pass pass;
    pass.kind = kind;
    pass.part = part;
    pass.only_changed = only_changed;
    const int count = decode_image(live, data, *format, pass) + live.names_changed;
    live.poke_engine();

    if (live.name_found)
        post([this, name = live.received_name]
             { listeners.call([&name](Listener& x) { x.sysex_received(name); }); });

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
    if (coded_parameters(format->key).empty())
        return -1;
    Image_Pass pass;
    pass.kind = kind;
    pass.all_parts = preset.all_parts();
    pass.unset_as_default = true;
    return encode_image(preset, data, *format, pass);
}

int Sysex_Processor::update_outgoing_sysex(Sysex_Value_Store& preset, juce::uint8* data, int kind)
{
    if (kind == -1 || data == nullptr)
        return 0;
    auto lock = lock_formats();
    auto* format = find_format(kind, 0);
    if (format == nullptr || coded_parameters(format->key).empty())
        return -1;
    Image_Pass pass;
    pass.kind = kind;
    pass.all_parts = preset.all_parts();
    pass.keep_held = true;
    // A record the preset holds no value for (a slot never stored holds the init template, whose
    // bytes are not all the records' defaults) is what the synthesizer gets for it: its default.
    pass.unset_as_default = true;
    return encode_image(preset, data, *format, pass);
}

// --- The live values into a dump -----------------------------------------------------------------

int Sysex_Processor::store_live_image(juce::uint8* data, Sysex_Buffer& format, int kind, int part,
                                      bool only_changed)
{
    Live_Values live(false);
    Image_Pass pass;
    pass.kind = kind;
    pass.part = part;
    pass.only_changed = only_changed;
    return encode_image(live, data, format, pass);
}

int Sysex_Processor::store_live_values(juce::uint8* buffer, int kind, int part, bool with_header)
{
    resolve_current(kind, part);

    auto lock = lock_formats();
    auto* format = find_format(kind, part);
    if (format == nullptr || format->get_data() == nullptr)
        return -1;
    juce::uint8* data =
        buffer != nullptr ? buffer + (with_header ? format->header_length : 0) : format->get_data();
    // Only the format's own data start from zero: a given buffer keeps the bytes no record covers.
    if (buffer == nullptr)
        std::fill(data, data + format->length, juce::uint8(0));
    return store_live_image(data, *format, kind, part, false);
}

void Sysex_Processor::name_live_patch(int kind, int part, const juce::String& name)
{
    resolve_current(kind, part);
    auto lock = lock_formats();
    auto* format = find_format(kind, part);
    if (format == nullptr)
        return;
    for (const auto& c : coded_format(format->key).list)
        if (is_name(*c.parameter))
            c.parameter->set_val(name, false, false);
}

} // namespace qvr_midi
