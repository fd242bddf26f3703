// Rebuilding the table, and the SysEx format registry the table owns.
#include "params/Parameters.h"

#include <stdexcept>

namespace qvr_midi
{

std::map<juce::String, juce::Component*> Parameters::rebuild_table(bool build)
{
    // Bound controls are remembered by path, so that the caller binds them to the new records.
    std::map<juce::String, juce::Component*> bound;
    for (auto* p : parameter_view)
        if (auto* control = p->get_control())
            bound[p->get_name()] = control;

    clear_parameters();
    if (build)
    {
        {
            // The naming settings cannot change while the table builds: they are read once.
            build_naming_flags = -1;
            const int flags = get_naming_flags();
            struct Reset
            {
                int& flags;
                ~Reset() { flags = -1; }
            } reset{build_naming_flags};
            build_naming_flags = flags;
            if (!build_from_template())
                build_table();
        }
        fill_sysex_format_maps();
        if (engine != nullptr)
            engine->table_built();
    }

    // The user's saved randomise and morph exclusions and section masks apply to the new records.
    load_section_exclusions();
    fill_route_candidates();
    return bound;
}

void Parameters::fill_route_candidates()
{
    mod_candidates.clear();
    macro_candidates.clear();
    for (auto* p : parameter_view)
    {
        if (p == nullptr || p->part_ten || p->name_flag_a || p->name_flag_b || !p->listable)
            continue;
        if (p->option_a)
            mod_candidates.push_back(p);
        if (p->option_b)
            macro_candidates.push_back(p);
    }
    link_vmacro_slots();
}

void Parameters::fill_sysex_format_maps()
{
    sysex_formats.for_each(
        [this](Sysex_Buffer& format)
        {
            // The buffers share the registration's maps; a later registration copies them first.
            const auto it = formats.find(format.key);
            if (it == formats.end())
            {
                format.set_maps(nullptr);
                return;
            }
            format.set_maps(it->second);
        });
}

Sysex_Buffer& Parameters::get_parameter_format(const Parameter& p)
{
    auto* format = sysex_formats.get_sysex_format(p.sysex_kind, p.sysex_part);
    if (format == nullptr)
        throw std::out_of_range(SysexFormats::invalid_key_text);
    return *format;
}

std::vector<Parameter*> Parameters::get_params_by_index() const
{
    std::vector<Parameter*> out(parameter_view.size(), nullptr);
    for (auto* p : parameter_view)
        if (p != nullptr && p->index >= 0)
        {
            if ((size_t)p->index >= out.size())
                out.resize((size_t)p->index + 1, nullptr);
            out[(size_t)p->index] = p;
        }
    return out;
}

} // namespace qvr_midi
