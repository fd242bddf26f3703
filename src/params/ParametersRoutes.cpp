// Macro and modulation routes: the slot parameters of the modulation matrix and of the macros
// seen as routes from a slot to a target parameter.
#include "params/Parameters.h"

#include "core/AppState.h"

namespace qvr_midi
{

namespace
{
/** The slot's depth as text for a route label. */
juce::String route_label(const juce::String& destination, int depth)
{
    // A destination "Cutoff" at depth -12 reads "Cutoff (-12)".
    return destination + " (" + juce::String(depth) + ")";
}

/** The name of entry v of a destination list, empty outside it. */
juce::String destination_name(const ValueList& list, int v)
{
    // The lower bound matters as much as the upper one: a negative value cast to size_t would
    // become a huge index.
    return (v >= 0 && v < list.size()) ? list.entries[(size_t)v].name : juce::String();
}
} // namespace

juce::uint32 Parameters::get_colour(int n) const
{
    auto* state = get_app_state();
    if (state == nullptr)
        return 0xFFFFFFFFu;
    const auto& colours = state->get_colours();
    // An index outside the list answers white rather than reading past its end.
    if (n < 0 || n >= colours.size())
        return 0xFFFFFFFFu;
    return colours[n];
}

// The route kind is ignored here, so slot n has the same name in each matrix. The route methods
// below still pass the kind.
juce::String Parameters::get_mod_name(int, int n) const
{
    return get_mod_name(n);
}

juce::String Parameters::get_mod_path(int, int n, const juce::String& member) const
{
    return get_mod_path(n, member);
}

// Points slot n at the target by writing the target's mod_dest_index into the slot's dest
// parameter. The target also selects the matrix (route_kind) and the part, so it is needed for
// unmapping too. A null target or a slot without a dest parameter changes nothing.
void Parameters::set_mod_route(int n, Parameter* target, bool unmap)
{
    if (target == nullptr)
        return;
    const int kind = target->route_kind;
    const int part = target->part_offset;
    auto* dest = find_part_parameter(get_mod_path(kind, n, "dest"), part);
    if (dest == nullptr)
        return;

    const int new_value = unmap ? 0 : target->mod_dest_index;
    // Read before set_val below replaces it; afterwards the previous target could no longer be
    // found. 0 means no destination, so there is nothing to repaint for it.
    const int old = dest->get_current_value();
    if (old != 0)
    {
        // The previous target's control repaints without its mapping mark.
        for (auto* p : parameter_view)
            if (p->mod_dest_index == old && p->mod_dest_part == part)
            {
                p->repaint = true;
                if (engine != nullptr)
                    engine->set_controller_applied(true);
                break;
            }
    }

    dest->set_val(new_value, true, true);
    dest->set_awaiting_update(true, false);

    // Unmapping clears the depth as well, so the slot does not keep an old amount for its next
    // destination. Mapping leaves the depth alone: where routes need a depth, a new route at depth
    // 0 is not reported by count_mod_routes until the depth is raised.
    if (unmap)
        if (auto* depth = find_part_parameter(get_mod_path(kind, n, "depth"), part))
        {
            depth->set_val(0, true, true);
            depth->set_awaiting_update(true, false);
        }
}

void Parameters::set_macro_route(int n, Parameter* target, bool unmap)
{
    // Without a macro layout there is no slot n.
    if (target == nullptr || slots_per_macro <= 0 || n < 0)
        return;
    // n counts the slots of all macros in one row. With 4 slots per macro, n = 6 gives macro 1,
    // slot 2, both from 0.
    const int m = n / slots_per_macro;
    const int d = n % slots_per_macro;
    const int part = target->part_offset;
    auto* dest = find_part_parameter(get_macro_path(m, d, "dest"), part);
    if (dest == nullptr)
        return;

    // 0 is the value of an unmapped slot, as in the modulation matrix.
    dest->set_val(unmap ? 0 : target->macro_dest_index, true, true);
    dest->set_awaiting_update(true, false);

    if (unmap)
        if (auto* depth = find_part_parameter(get_macro_path(m, d, "depth"), part))
        {
            depth->set_val(0, true, true);
            depth->set_awaiting_update(true, false);
        }
}

// Lists the slots of the parameter's matrix and part, marking those that lead to it. Each slot
// adds a name, but a slot without a dest parameter adds nothing more, and one without a depth
// parameter adds only its dest. The same index therefore means the same slot in all lists only
// while every slot has both parameters.
Parameters::Routes Parameters::get_mod_routes(const Parameter& parameter) const
{
    Routes routes;
    if (dest_lists.empty())
        return routes;

    const int kind = parameter.route_kind;
    const int part = parameter.part_offset;
    // A kind without a slot count has no slots; one without a name list shows empty names.
    const auto counts = slot_counts.find(kind);
    const int slots = counts != slot_counts.end() ? counts->second : 0;
    // Static, so that the reference below has a lasting object to bind to and no list is copied.
    static const ValueList no_names;
    const auto lists = dest_lists.find(kind);
    const auto& names = lists != dest_lists.end() ? lists->second : no_names;

    // Several parameters can carry the same destination index; the first in table order stands for
    // it. Null when none does.
    const auto first_target = [this](int v) -> Parameter*
    {
        for (auto* p : parameter_view)
            if (p->mod_dest_index == v)
                return p;
        return nullptr;
    };

    for (int n = 0; n < slots; ++n)
    {
        routes.names.add(get_mod_name(kind, n));
        auto* dest = find_part_parameter(get_mod_path(kind, n, "dest"), part);
        if (dest == nullptr)
            continue;
        routes.dest_parameters.push_back(dest);
        const int v = dest->get_current_value();
        auto* depth = find_part_parameter(get_mod_path(kind, n, "depth"), part);
        if (depth == nullptr)
            continue;
        const int h = depth->get_current_value();
        routes.labels.add(route_label(destination_name(names, v), h));

        // The two modes differ for a slot at depth 0. With destination 5 and depth 0, a parameter
        // whose index is 5 counts as the target here, while the other branch gives false and a
        // null target.
        if (!mod_routes_need_depth)
        {
            routes.is_target.push_back(v == parameter.mod_dest_index);
            routes.targets.push_back(v != 0 ? first_target(v) : nullptr);
        }
        else
        {
            routes.is_target.push_back(v == parameter.mod_dest_index && h != 0);
            routes.targets.push_back(h != 0 ? first_target(v) : nullptr);
        }
    }
    return routes;
}

// The macro counterpart of get_mod_routes, with the same rule for slots that lack a parameter.
// Names are added macro by macro, so the name of slot d of macro m stands at m * slots_per_macro +
// d, the number set_macro_route takes apart.
Parameters::Routes Parameters::get_macro_routes(const Parameter& parameter) const
{
    Routes routes;
    if (macro_dest_list.size() == 0)
        return routes;

    const int part = parameter.part_offset;
    const auto first_target = [this](int v) -> Parameter*
    {
        // -1 marks a parameter that is no macro destination; without this test a slot value of -1
        // would match the first of them.
        for (auto* p : parameter_view)
            if (p->macro_dest_index != -1 && p->macro_dest_index == v)
                return p;
        return nullptr;
    };

    for (int m = 0; m < macro_count; ++m)
        for (int d = 0; d < slots_per_macro; ++d)
        {
            routes.names.add(get_macro_name(m, d));
            auto* dest = find_part_parameter(get_macro_path(m, d, "dest"), part);
            if (dest == nullptr)
                continue;
            routes.dest_parameters.push_back(dest);
            const int v = dest->get_current_value();
            auto* depth = find_part_parameter(get_macro_path(m, d, "depth"), part);
            if (depth == nullptr)
                continue;
            const int h = depth->get_current_value();
            routes.labels.add(route_label(macro_dest_list.get_display_name(v), h));

            if (!macro_routes_need_depth)
            {
                routes.is_target.push_back(v == parameter.macro_dest_index);
                routes.targets.push_back(v != 0 ? first_target(v) : nullptr);
            }
            else
            {
                routes.is_target.push_back(v == parameter.macro_dest_index && h != 0);
                routes.targets.push_back(h != 0 ? first_target(v) : nullptr);
            }
        }
    return routes;
}

// Tells whether at least one slot modulates the parameter; despite the name it gives no number and
// stops at the first match.
bool Parameters::count_mod_routes(const Parameter& parameter) const
{
    const int kind = parameter.route_kind;
    const int part = parameter.part_offset;
    const auto counts = slot_counts.find(kind);
    const int slots = counts != slot_counts.end() ? counts->second : 0;
    // A parameter whose destination belongs to another part is reported as unmapped without
    // looking at the slots.
    if (part != parameter.mod_dest_part)
        return false;

    for (int n = 0; n < slots; ++n)
    {
        auto* dest = find_part_parameter(get_mod_path(kind, n, "dest"), part);
        if (dest == nullptr || dest->get_current_value() != parameter.mod_dest_index)
            continue;
        // Where a depth is needed, a slot at depth 0 or without a depth parameter is passed over,
        // and the search goes on because a later slot may still reach the parameter.
        if (mod_routes_need_depth)
        {
            auto* depth = find_part_parameter(get_mod_path(kind, n, "depth"), part);
            if (depth == nullptr || depth->get_current_value() == 0)
                continue;
        }
        return true;
    }
    return false;
}

// The same yes or no answer for the macro slots. With no macros or no slots per macro the loops do
// not run and the result is false.
bool Parameters::count_macro_routes(const Parameter& parameter) const
{
    const int part = parameter.part_offset;
    if (part != parameter.macro_dest_part)
        return false;

    for (int m = 0; m < macro_count; ++m)
        for (int d = 0; d < slots_per_macro; ++d)
        {
            auto* dest = find_part_parameter(get_macro_path(m, d, "dest"), part);
            if (dest == nullptr || dest->get_current_value() != parameter.macro_dest_index)
                continue;
            if (macro_routes_need_depth)
            {
                auto* depth = find_part_parameter(get_macro_path(m, d, "depth"), part);
                if (depth == nullptr || depth->get_current_value() == 0)
                    continue;
            }
            return true;
        }
    return false;
}

// Flashes the controls of the destination whose depth is given, provided that routes need a depth,
// the app has the feature flag and the user property is on; the property counts as off when it is
// not set.
void Parameters::show_macro_mod_map(const Parameter& depth_parameter)
{
    auto* state = get_app_state();
    if (!mod_routes_need_depth || state == nullptr || !state->get_flag("has_extended_macro_mod_map") ||
        !static_cast<bool>(state->get_property_or("show_macro_mod_map", false)))
        return;

    // The dest parameter is found through the depth's own name. JUCE's replace changes every
    // occurrence, so "depth" must not appear elsewhere in the path.
    auto* dest = find(depth_parameter.get_name().replace("depth", "dest"));
    if (dest == nullptr)
        return;
    const int v = dest->get_current_value();
    for (auto* p : parameter_view)
        if (p->mod_dest_index == v && p->mod_dest_part == depth_parameter.part_offset)
            if (auto* control = p->get_control_interface())
                control->flash_mapped();
}

// Flashes both ends of a destination change: when the slot goes from 3 to 7, the controls of 3 and
// of 7 flash.
void Parameters::flash_mod_targets(const Parameter& dest)
{
    // A slot that has no previous value yet counts as having been at its default, or at 0 when the
    // default is unset too.
    const auto effective = [&dest](int v)
    {
        if (v != unset_value)
            return v;
        return dest.default_value != unset_value ? dest.default_value : 0;
    };
    const int previous = effective(dest.previous_value.load());
    const int current = dest.get_current_value();
    // Only the entries of the slot's own destination list: the same position in the other
    // matrix's list (or another part's) names a different destination.
    for (auto* p : parameter_view)
        if ((p->mod_dest_index == previous || p->mod_dest_index == current) &&
            p->mod_dest_part == dest.part_offset && p->route_kind == dest.extras().value_list.route_kind)
            if (auto* control = p->get_control_interface())
                control->flash_mapped();
}

} // namespace qvr_midi
