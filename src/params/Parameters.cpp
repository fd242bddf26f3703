// The parameter table: construction, the engine link, names of routes and parts, destination
// lists, SysEx forwarding and the debug dump.
#include "params/Parameters.h"

#include "params/HostMap.h"
#include "core/AppState.h"
#include "core/Interfaces.h"

#include <iostream>

namespace qvr_midi
{

juce::String Parameters::trace_name;

Parameters::Parameters(const juce::String& name)
    : qvr_app::Storage_Base("Parameters"), table_name(name.isEmpty() ? juce::String("Default") : name),
      host_map(std::make_unique<HostMap>(*this))
{
}

Parameters::~Parameters()
{
    // A queued update must not run on a table whose records are being cleared.
    cancelPendingUpdate();
    clear_parameters();
}

// Groups, maps and views are emptied before parameter_list, and next_index returns to 0 so that a
// rebuilt table counts from the start.
void Parameters::clear_parameters()
{
    // Host parameters outlive the records: unbind them before the records go.
    if (host_map != nullptr)
        host_map->forget_records();
    {
        const juce::ScopedLock lock(pending_lock);
        pending_updates.clear();
    }
    section_groups.clear();
    mod_candidates.clear();
    macro_candidates.clear();
    section_map.clear();
    key_map.clear();
    name_maps.reset();
    formats.clear();
    parameter_view.clear();
    parameter_list.clear();
    next_index = 0;
    current_patch.set_edited(false);
    // Nothing may point into the records that are going.
    dirty_notify_changed = nullptr;
    morph_list.clear();
    morph_pair[0] = morph_pair[1] = nullptr;
    morph_list_built = false;
}

qvr_app::AppState* Parameters::get_app_state() const
{
    return engine != nullptr ? engine->get_app_state() : nullptr;
}

int Parameters::get_send_channel(const Parameter& p) const
{
    const int entry = engine != nullptr ? engine->get_part_channel(p.aux_number, p.part) : -1;
    // The engine's entry counts from 0 and MIDI channels from 1: entry 9 gives channel 10. An
    // entry outside 0 to 15, or no engine, gives -1, the port's own channel.
    return entry >= 0 && entry <= 15 ? entry + 1 : -1;
}

// Answers false when there is no engine, no state or no such property, so a setting that should
// default to true cannot be read here.
bool Parameters::get_bool_setting(const juce::String& key) const
{
    auto* state = get_app_state();
    return state != nullptr && static_cast<bool>(state->get_property_or(key, false));
}

Parameter* Parameters::get_parameter(int index) const noexcept
{
    return (index >= 0 && index < size()) ? parameter_view[(size_t)index] : nullptr;
}

//==================================================================================================
// Names of routes and parts

juce::String Parameters::get_mod_name(int slot) const
{
    // Slots count from 0 in the code and from 1 in names, so slot 0 reads "Mod 1".
    return "Mod " + juce::String(slot + 1);
}

juce::String Parameters::get_macro_name(int macro, int slot) const
{
    return "Macro " + juce::String(macro + 1) + "-Dest: " + juce::String(slot + 1);
}

juce::String Parameters::get_mod_path(int slot, const juce::String& member) const
{
    return "/mod" + juce::String(slot + 1) + "/" + member;
}

juce::String Parameters::get_macro_path(int macro, int slot, const juce::String& member) const
{
    // Slot -1 addresses the macro itself: macro 0 with member "dest" gives "/m1/dest", while slot
    // 2 gives "/m1d3/dest".
    if (slot == -1)
        return "/m" + juce::String(macro + 1) + "/" + member;
    return "/m" + juce::String(macro + 1) + "d" + juce::String(slot + 1) + "/" + member;
}

juce::String Parameters::get_part_path(const juce::String& path, int part) const
{
    // Part -1 leaves the path as it is. With a part_prefix of "/t", part 0 turns "/osc0/drift"
    // into "/t1/osc0/drift".
    if (part == -1)
        return path;
    return part_prefix + juce::String(part + 1) + path;
}

Parameter* Parameters::find_part_parameter(const juce::String& path, int part) const
{
    return find(get_part_path(path, part));
}

bool Parameters::has_mapping_entries() const
{
    // A list map without entry 0 answers false (no modulation destinations) instead of failing.
    const auto it = dest_lists.find(0);
    return it != dest_lists.end() && it->second.size() > 0;
}

// Attaches the destination lists to the part's parameters and skips paths the table lacks. The
// macros come first because the early return for missing modulation data must not skip them.
void Parameters::set_dest_names(int part)
{
    const auto prefixed = [this, part](const juce::String& path) { return get_part_path(path, part); };

    for (int m = 0; m < macro_count; ++m)
        for (int s = 0; s < slots_per_macro; ++s)
            if (auto* p = find(prefixed(get_macro_path(m, s, "dest"))))
                p->set_value_list(macro_dest_list);

    // Without modulation slots or destinations there is nothing to attach.
    const auto counts = slot_counts.find(0);
    const auto lists = dest_lists.find(0);
    if (counts == slot_counts.end() || lists == dest_lists.end())
        return;
    for (int n = 0; n < counts->second; ++n)
        if (auto* p = find(prefixed(get_mod_path(n, "dest"))))
            p->set_value_list(lists->second);
}

bool Parameters::set_mappable(juce::Component* control, int kind, int state)
{
    if (control == nullptr)
        return false;
    for (auto* p : parameter_view)
    {
        auto* bound = p->get_control();
        // The control may be the bound one or a direct child of it. Testing bound for null first
        // matters, since a control without a parent would otherwise match an unbound parameter.
        if (bound == nullptr || (bound != control && bound != control->getParentComponent()))
            continue;
        // Only state 1 includes the parameter; other states exclude it, and other kinds change
        // nothing.
        if (kind == 1)
            p->randomise_included = state == 1;
        else if (kind == 2)
            p->morph_included = state == 1;
        // Only the first match in table order is changed.
        break;
    }
    return false;
}

//==================================================================================================
// SysEx through the engine

int Parameters::apply_sysex(const juce::uint8* buffer, int option)
{
    return engine != nullptr ? engine->decode_parameters(buffer, -1, option, 0, 0) : 0;
}

int Parameters::build_sysex(juce::uint8* buffer, int option)
{
    return engine != nullptr ? engine->encode_parameters(buffer, -1, option, 0) : 0;
}

int Parameters::apply_sysex_full(const juce::uint8* buffer, int option_a, int option_b, int option_c)
{
    if (engine == nullptr || !engine->has_sysex_processor())
        return 0;
    // The decode comes first so that the parameters hold the new values when the remote values are
    // sent.
    const int count = engine->decode_parameters(buffer, -1, option_a, option_b, option_c);
    if (engine->is_started())
        send_remote_values(false, false);
    return count;
}

int Parameters::build_sysex_full(juce::uint8* buffer, int option_a, int option_b)
{
    if (engine == nullptr || !engine->has_sysex_processor())
        return 0;
    return engine->encode_parameters(buffer, -1, option_a, option_b);
}

void Parameters::send_patch_image(bool rebuild)
{
    // The null buffer selects the format's own image, so the live values are encoded there before
    // it is sent. Without rebuild the image goes out as it stands.
    if (rebuild)
        build_sysex_full(nullptr, 0, 0);
    if (engine != nullptr)
        engine->send_current_patch();
}

//==================================================================================================
// Diagnostics

void Parameters::dump_parameters(const juce::String& name) const
{
    // An empty name prints each parameter; otherwise the first match ends the search.
    for (auto* p : parameter_view)
    {
        if (name.isEmpty())
            p->print();
        else if (p->get_name() == name)
        {
            p->print();
            break;
        }
    }
    // The section groups are listed whatever name was given.
    for (const auto& members : section_groups)
        for (auto* p : members)
            std::cout << "  " << p->get_name() << std::endl;
}

} // namespace qvr_midi
