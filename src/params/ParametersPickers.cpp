// Parameter pickers: the list of parameters a page may offer, the entries of their menus grouped
// by section, and the way back from a chosen menu id to its parameter.
#include "params/Parameters.h"

#include "platform/Clock.h"
#include "core/Interfaces.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace qvr_midi
{

namespace
{
/** Menu ids: 1 "None", then a parameter's running index above one of two bases. */
constexpr int none_id = 1;
constexpr int first_base = 1000;
constexpr int second_base = 10000;

/** Whether a parameter may be offered in a picker. */
bool is_pickable(const Parameter& p)
{
    if (p.type == 2 || p.type == 4 || p.type == 6 || p.type == 18)
        return false;
    return p.index != -1 && p.get_control() != nullptr && p.listable2;
}

/** A menu item's text: line breaks as spaces; parameters reachable only by SysEx in brackets. */
juce::String item_text(const Parameter& p, const juce::String& name)
{
    auto text = name.replace("\r\n", " ").replaceCharacter('\n', ' ').replaceCharacter('\r', ' ');
    if (p.bracket_sysex_only && p.cc == -1 && p.nrpn_lsb == -1)
        text = "[" + text + "]";
    return text;
}

/** The submenus gathered so far, by title in plain string order. */
using SectionMap = std::map<juce::String, std::vector<PickerEntry>>;

/** A submenu entry titled `title` holding `entries`. */
PickerEntry submenu(const juce::String& title, std::vector<PickerEntry> entries)
{
    PickerEntry entry;
    entry.text = title;
    entry.entries = std::move(entries);
    return entry;
}

/** Moves a submenu out of the map into `into` under its name. */
void take_submenu(SectionMap& submenus, const juce::String& name, std::vector<PickerEntry>& into)
{
    const auto it = submenus.find(name);
    if (it == submenus.end())
        return;
    into.push_back(submenu(name, std::move(it->second)));
    submenus.erase(it);
}
} // namespace

qvr_app::MainGUI_Interface* Parameters::get_main_gui() const
{
    auto* app = engine != nullptr ? engine->get_app() : nullptr;
    return app != nullptr ? app->get_main_gui() : nullptr;
}

void Parameters::build_name_list()
{
    picker_indices.clear();
    picker_names.clear();
    second_indices.clear();
    second_names.clear();
    for (auto* p : parameter_view)
        if (p != nullptr && is_pickable(*p))
        {
            picker_indices.push_back(p->index);
            picker_names.add(p->long_display_name);
        }
}

PickerMenu Parameters::get_parameter_menu(const juce::Array<Parameter*>& candidates) const
{
    PickerMenu menu;
    menu.items.push_back({none_id, "None", {}});
    auto* gui = get_main_gui();
    std::vector<int> sectioned;
    for (auto* p : candidates)
    {
        if (p == nullptr)
            continue;
        if (gui != nullptr && p->group != -1 && gui->get_section_name(p->group, false) != "Unknown")
            sectioned.push_back(p->index);
        else
            menu.items.push_back({first_base + p->index, item_text(*p, p->long_name), {}});
    }
    if (!sectioned.empty())
        menu.sections = get_parameter_sections(sectioned, false, {});
    return menu;
}

std::vector<PickerEntry> Parameters::get_parameter_sections(const std::vector<int>& indices,
                                                            bool second_range,
                                                            const juce::String& prefix) const
{
    if (!menus_enabled)
        return {};

    auto* gui = get_main_gui();
    const auto section_name = [gui](const Parameter& p)
    { return gui != nullptr ? gui->get_section_name(p.group, false) : juce::String("Unknown"); };

    SectionMap submenus;
    for (const int i : indices)
    {
        auto* p = get_parameter(i);
        if (p == nullptr)
            continue;
        const auto& path = p->get_name();
        if (prefix.isNotEmpty() && !path.startsWith(prefix))
            continue;
        // A trailing "/" adds no part ("/morph/" is a single part like "/morph").
        const auto rest =
            (prefix.isEmpty() ? path : path.replaceFirstOccurrenceOf(prefix, {})).trimCharactersAtEnd("/");
        juce::StringArray parts;
        parts.addTokens(rest, "/", "");

        if (parts.size() == 3)
            submenus[section_name(*p)].push_back(
                {(second_range ? second_base : first_base) + i, item_text(*p, p->title), {}});
        else if (parts.size() > 3 && submenus.find(parts[1]) == submenus.end())
            // Deeper paths get a submenu of their first part, grouped again by section inside.
            submenus[parts[1]] = get_parameter_sections(indices, second_range, prefix + "/" + parts[1]);
    }

    for (const auto& entry : rename_table)
    {
        const auto old_name = entry.upToFirstOccurrenceOf(":", false, false);
        const auto new_name = entry.fromFirstOccurrenceOf(":", false, false);
        const auto it = submenus.find(old_name);
        if (!entry.containsChar(':') || it == submenus.end())
            continue;
        auto moved = std::move(it->second);
        submenus.erase(it);
        submenus[new_name] = std::move(moved);
    }

    for (const auto& entry : list_group_table)
    {
        const auto group = entry.upToFirstOccurrenceOf(":", false, false);
        juce::StringArray names;
        if (entry.containsChar(':'))
            names.addTokens(entry.fromFirstOccurrenceOf(":", false, false), ",", "");
        std::vector<PickerEntry> gathered;
        for (const auto& name : names)
            take_submenu(submenus, name, gathered);
        // A group none of whose sections the picker offers is no submenu: its title would open
        // nothing.
        if (gathered.empty())
            continue;
        sort_entries(gathered);
        submenus[group] = std::move(gathered);
    }

    for (const auto& entry : prefix_group_table)
    {
        juce::StringArray parts;
        parts.addTokens(entry, ":", "");
        if (parts.size() > 2)
            continue; // gathers nothing
        const auto& start = parts[0];
        const juce::String excluded = parts.size() == 2 ? parts[1] : juce::String();
        juce::StringArray names;
        for (const auto& section : submenus)
            if (section.first.startsWith(start) &&
                (excluded.isEmpty() || !section.first.startsWith(excluded)))
                names.add(section.first);
        std::vector<PickerEntry> gathered;
        for (const auto& name : names)
            take_submenu(submenus, name, gathered);
        if (gathered.empty())
            continue;
        sort_entries(gathered);
        submenus[start] = std::move(gathered);
    }

    for (const auto& entry : nesting_table)
    {
        const auto parent = entry.upToFirstOccurrenceOf(":", false, false);
        const auto child = entry.fromFirstOccurrenceOf(":", false, false);
        if (parent == child || submenus.find(parent) == submenus.end() ||
            submenus.find(child) == submenus.end())
            continue;
        auto& into = submenus[parent];
        take_submenu(submenus, child, into);
    }

    std::vector<PickerEntry> sections;
    for (auto& entry : submenus)
        sections.push_back(submenu(entry.first, std::move(entry.second)));
    sort_entries(sections);
    return sections;
}

void Parameters::sort_entries(std::vector<PickerEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PickerEntry& a, const PickerEntry& b)
                     { return a.text.compareNatural(b.text) < 0; });
}

int Parameters::find_picked(const juce::Array<Parameter*>& candidates, int id)
{
    if (id == none_id)
        return 0;
    // Both id ranges map back: the second range's base is subtracted as well as the first's.
    const int index = id >= second_base ? id - second_base : id - first_base;
    if (index < 0)
        return -1;
    for (int position = 1; position < candidates.size(); ++position)
        if (auto* p = candidates[position]; p != nullptr && p->index == index)
            return position;
    return -1;
}

std::vector<Parameter*> Parameters::get_group_parameters(const std::vector<int>& groups) const
{
    std::vector<Parameter*> result;
    for (auto* p : parameter_view)
        if (std::find(groups.begin(), groups.end(), p->get_group()) != groups.end() &&
            std::find(second_indices.begin(), second_indices.end(), p->index) != second_indices.end())
            result.push_back(p);
    return result;
}

Parameter* Parameters::pick_random_parameter(const juce::StringArray& names, bool reseed)
{
    if (reseed)
        std::srand((unsigned)qvr_platform::millis());

    if (names.isEmpty())
    {
        // An empty picker list offers nothing to pick from.
        if (picker_indices.empty())
            return nullptr;
        return get_parameter(picker_indices[(size_t)(std::rand() % (int)picker_indices.size())]);
    }

    std::vector<Parameter*> named;
    for (const auto& name : names)
        if (auto* p = find(name); p != nullptr && is_pickable(*p))
            named.push_back(p);
    if (named.empty())
        return nullptr;
    return named[(size_t)(std::rand() % (int)named.size())];
}

} // namespace qvr_midi
