// Registration of completed records, the lookup maps and the section map.
#include "params/Parameters.h"

#include <cstdio>
#include <cstdlib>

namespace qvr_midi
{

namespace
{
/** The numeric SysEx key of a record: kind, part (2 digits), offset (3), type, low and high bit. */
juce::int64 make_sysex_key(const Parameter& p)
{
    const int lo = p.bit_low == -1 ? 0 : p.bit_low;
    const int hi = p.bit_high == -1 ? lo : p.bit_high;
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%d%02d%03d%d%d%d", p.sysex_kind, p.sysex_part, p.sysex_offset,
                  p.type, lo, hi);
    return std::strtoll(buffer, nullptr, 10);
}

juce::int64 format_key(int kind, int part)
{
    return (juce::int64)kind * 16 - 16 + part;
}
} // namespace

bool Parameters::register_parameter(Parameter& record, bool)
{
    const int index = next_index++;
    record.index = index;

    const auto& section = record.path_section_1;
    const auto& name = record.path_section_2;
    juce::String xml = section + "_" + name;
    juce::String display = section + "::" + name;
    if (record.part_prefix.isNotEmpty())
        display = record.part_prefix + "::" + display;
    juce::String title = name, words, joined, short_joined, path;

    path = get_short_name(path, display, words, joined, short_joined, title, xml);

    auto copy = std::make_unique<Parameter>(path, record);
    auto* p = copy.get();

    const juce::String base = p->base_name.isNotEmpty() ? p->base_name : title;
    if (p->name_flag_a || p->name_flag_b)
    {
        joined = "_" + joined;
        short_joined = "_" + short_joined;
    }
    if (p->xml_name.isNotEmpty())
        xml = p->xml_name;
    if (p->display_name.isNotEmpty())
        title = p->display_name;

    p->long_display_name = words;
    p->joined_name = joined;
    p->short_joined_name = short_joined;
    p->xml_name = xml;
    p->title = title;
    p->base_name = base;
    if (p->long_name.isEmpty())
        p->long_name = words;
    p->owner = this;

    path_map[path] = p;
    alternative_map[words] = p;
    if (!(p->sysex_kind == 1 && p->sysex_part == 1))
        xml_map[joined] = p;

    // The builder's path with its underscores (after the section abbreviations) also finds the
    // record, unless another record is registered under that text.
    auto builder_path = "/" + display;
    for (const auto& e : juce::StringArray{"envs-", "lfos-", "oscs-", "ops-", "sidechains-", "drums-", "fms-",
                                           "mutants-", "filters-"})
        if (builder_path.contains(e))
        {
            builder_path = builder_path.replaceFirstOccurrenceOf(e, "");
            break;
        }
    builder_path = builder_path.replace("::", "/");
    if (builder_path != path && path_map.find(builder_path) == path_map.end())
        path_map[builder_path] = p;

    if (p->bipolar)
        p->value_offset = p->bipolar_offset;
    if (p->bipolar_offset != -1)
    {
        p->use_value_offset = true;
        if (p->bipolar)
            p->value_offset = p->bipolar_offset;
        p->bipolar_offset = -1;
    }

    parameter_list.push_back(std::move(copy));
    parameter_view.push_back(p);

    if (p->sysex_part == 10)
        p->part_ten = true;

    file_in_format_maps(*p);
    return true;
}

void Parameters::file_in_format_maps(Parameter& p)
{
    if (engine == nullptr)
        return;

    // Only records with a byte in the image get a key; an absent offset would make a malformed key.
    if (!p.not_in_patch && p.sysex_kind != -1 && p.sysex_part != -1 && p.sysex_offset >= 0)
    {
        const auto k = make_sysex_key(p);
        auto& keys = formats[format_key(p.sysex_kind, p.sysex_part)].keys;
        if (keys.find(k) == keys.end())
        {
            keys[k] = p.index;
            p.key = k;
            key_map[k] = &p;
        }
    }

    if (p.sysex_part != -1)
    {
        auto& format = formats[format_key(p.sysex_kind, p.sysex_part)];
        format.by_offset[p.sysex_offset] = &p;
        format.by_name[p.path] = &p;
    }
}

Parameter* Parameters::find_parameter(const juce::String& name, bool alternative, bool xml) const
{
    const auto& map = xml ? xml_map : (alternative ? alternative_map : path_map);
    const auto it = map.find(name);
    return it != map.end() ? it->second : nullptr;
}

Parameter* Parameters::find_by_key(juce::int64 sysex_key) const
{
    const auto it = key_map.find(sysex_key);
    return it != key_map.end() ? it->second : nullptr;
}

const Parameters::FormatRegistration* Parameters::get_format_registration(int kind, int part) const
{
    const auto it = formats.find(format_key(kind, part));
    return it != formats.end() ? &it->second : nullptr;
}

Parameter* Parameters::find_parameter_for_control(juce::Component* component) const
{
    if (component == nullptr)
        return nullptr;
    auto* parent = component->getParentComponent();
    for (auto* p : parameter_view)
    {
        auto* bound = p->get_control();
        if (bound != nullptr && (bound == component || bound == parent))
            return p;
    }
    return nullptr;
}

void Parameters::build_section_map()
{
    section_map.clear();
    section_groups.clear();
    std::map<juce::String, size_t> group_of;
    for (auto* p : parameter_view)
    {
        if (p == nullptr)
            continue;
        const auto& path = p->get_name();
        const int slash = path.lastIndexOfChar('/');
        const auto section = slash >= 0 ? path.substring(0, slash) : path;
        section_map[section].push_back(p);
        auto it = group_of.find(section);
        if (it == group_of.end())
        {
            group_of[section] = section_groups.size();
            section_groups.push_back({p});
        }
        else
            section_groups[it->second].push_back(p);
    }
}

} // namespace qvr_midi
