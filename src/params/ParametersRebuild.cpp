// Rebuilding the table, and the SysEx format registry the table owns.
#include "params/Parameters.h"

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
        build_table();
        fill_sysex_format_maps();
        if (engine != nullptr)
            engine->table_built();
    }
    return bound;
}

void Parameters::fill_sysex_format_maps()
{
    sysex_formats.for_each(
        [this](Sysex_Buffer& format)
        {
            format.param_keys.clear();
            format.params_by_position.clear();
            format.params_by_name.clear();
            const auto it = formats.find(format.key);
            if (it == formats.end())
                return;
            const auto& registration = it->second;
            for (const auto& [k, index] : registration.keys)
                format.param_keys[k] = index;
            for (const auto& [offset, p] : registration.by_offset)
                if (offset >= 0)
                    format.params_by_position[offset] = p;
            for (const auto& [name, p] : registration.by_name)
                format.params_by_name[name] = p;
        });
}

std::map<int, Parameter*> Parameters::get_params_by_index() const
{
    std::map<int, Parameter*> out;
    for (auto* p : parameter_view)
        if (p != nullptr && p->index != -1)
            out[p->index] = p;
    return out;
}

} // namespace qvr_midi
