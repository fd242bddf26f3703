// The oscillator waves in the value codec: one model value per oscillator, two bytes in the image.
#include "device/VireSysexProcessor.h"

#include "params/Parameter.h"

namespace qvr_tq::Vire
{
namespace
{
juce::StringArray wave_paths(int kind)
{
    juce::StringArray paths;
    const juce::StringArray prefixes = kind == 2 ? juce::StringArray{"/t1", "/t2"} : juce::StringArray{""};
    for (const auto& prefix : prefixes)
        for (int osc = 1; osc <= 3; ++osc)
            paths.add(prefix + "/osc" + juce::String(osc) + "/wave");
    return paths;
}
} // namespace

std::vector<qvr_midi::Parameter*> Sysex_Processor::wave_parameters(int kind)
{
    std::vector<qvr_midi::Parameter*> out;
    auto lock = lock_formats();
    const auto* format = get_formats().get_sysex_format(kind, 0);
    for (const auto& path : wave_paths(kind))
    {
        qvr_midi::Parameter* p = nullptr;
        if (format != nullptr)
        {
            const auto it = format->params_by_name.find(path);
            if (it != format->params_by_name.end())
                p = it->second;
        }
        out.push_back(p);
    }
    return out;
}

int Sysex_Processor::load_params_of(int kind, int part, const juce::uint8* buffer, bool with_header,
                                    bool only_changed, bool force)
{
    auto lock = lock_formats();
    const int count =
        qvr_midi::Sysex_Processor::load_params_of(kind, part, buffer, with_header, only_changed, force);
    if (kind == -1)
        kind = get_link() != nullptr ? get_link()->current_kind() : 1;
    if (kind != 1 && kind != 2)
        return count;
    // The format's own data now hold the dump.
    const auto* format = get_formats().get_sysex_format(kind, 0);
    if (format == nullptr || format->get_data() == nullptr)
        return count;
    const auto values = read_osc_waves(kind, format->get_data());
    const auto parameters = wave_parameters(kind);
    for (size_t i = 0; i < parameters.size() && i < values.size(); ++i)
        if (auto* p = parameters[i]; p != nullptr && p->set_val(values[i], false, true))
            p->set_awaiting_update(true, false);
    return count;
}

int Sysex_Processor::build_outgoing_sysex(qvr_midi::Sysex_Value_Store& preset, juce::uint8* buffer, int kind,
                                          bool with_header)
{
    auto lock = lock_formats();
    const int count = qvr_midi::Sysex_Processor::build_outgoing_sysex(preset, buffer, kind, with_header);
    if (count < 0 || (kind != 1 && kind != 2) || buffer == nullptr)
        return count;
    std::vector<int> values;
    for (auto* p : wave_parameters(kind))
        values.push_back(p != nullptr ? preset.get_value(*p) : -1);
    write_osc_waves(kind, buffer + (with_header ? header_length : 0), values);
    return count;
}

int Sysex_Processor::store_live_values(juce::uint8* buffer, int kind, int part, bool with_header)
{
    auto lock = lock_formats();
    const int count = qvr_midi::Sysex_Processor::store_live_values(buffer, kind, part, with_header);
    if (kind == -1)
        kind = get_link() != nullptr ? get_link()->current_kind() : 1;
    if (count < 0 || (kind != 1 && kind != 2))
        return count;
    auto* format = get_formats().get_sysex_format(kind, 0);
    if (format == nullptr)
        return count;
    juce::uint8* data =
        buffer != nullptr ? buffer + (with_header ? format->header_length : 0) : format->get_data();
    std::vector<int> values;
    for (auto* p : wave_parameters(kind))
        values.push_back(p != nullptr ? p->get_current_value() : -1);
    write_osc_waves(kind, data, values);
    return count;
}

std::vector<juce::uint8> Sysex_Processor::dump_for_image(const std::vector<juce::uint8>& image)
{
    const int kind = (int)image.size() == multi_length ? 2 : (int)image.size() == patch_length ? 1 : 0;
    if (kind == 0)
        return {};
    return make_dump(kind, -1, image.data());
}

} // namespace qvr_tq::Vire
