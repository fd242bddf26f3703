/*
 * Builds lists of named values whose entries carry a value and a position, and turns them into
 * display text. The add functions append to the shared entries vector; add_parameter_paths also
 * looks each path up in the owner's table and can write destination fields into the parameters it
 * finds. Its settings (owner, part, mark_macro, mark_mod, route_kind) must therefore be in place
 * before it is called.
 */
#include "params/ValueList.h"

#include "params/Parameters.h"

namespace qvr_midi
{

namespace
{
int value_at(const std::vector<int>& values, int i)
{
    // A list shorter than the names is accepted: the entries past its end get 0.
    return i < (int)values.size() ? values[(size_t)i] : 0;
}

/** positions {-1} stands for "the values". */
void expand_positions(std::vector<int>& positions, const std::vector<int>& values)
{
    if (positions.size() == 1 && positions[0] == -1)
        positions = values;
}
} // namespace

void ValueList::add(const juce::String& name, int value)
{
    entries.push_back({name, value, size()});
}

void ValueList::add_paths(const juce::String& path_prefix, const juce::StringArray& entry_names,
                          const std::vector<int>& values, std::vector<int> positions)
{
    expand_positions(positions, values);
    for (int i = 0; i < entry_names.size(); ++i)
    {
        // size() is read before the append, so the first entry of an empty list gets position 0.
        const int position = positions.empty() ? size() : value_at(positions, i);
        entries.push_back({path_prefix + "/" + entry_names[i], value_at(values, i), position});
    }
}

void ValueList::add_parameter_paths(const juce::String& display_prefix, const juce::String& path_prefix,
                                    const juce::StringArray& entry_names, const std::vector<int>& values,
                                    std::vector<int> positions)
{
    expand_positions(positions, values);
    for (int i = 0; i < entry_names.size(); ++i)
    {
        juce::String p;
        // A leading ':' marks a complete path, so no part prefix is added. Otherwise part 0 yields
        // the owner's prefix, then "1", then the path.
        if (path_prefix.startsWithChar(':'))
            p = path_prefix.substring(1) + "/" + entry_names[i];
        else
        {
            p = path_prefix + "/" + entry_names[i];
            if (part != -1 && owner != nullptr)
                p = owner->get_part_prefix() + juce::String(part + 1) + p;
        }

        const int position = positions.empty() ? size() : value_at(positions, i);
        // The comparison needs the exact text, so an empty slot comes from the prefix ":" or from
        // an empty prefix without a part.
        if (p == "/dummy")
        {
            entries.push_back({juce::String(), value_at(values, i), position});
            continue;
        }

        auto* parameter = owner != nullptr ? owner->find(p) : nullptr;
        // A name without a parameter adds no entry. Counted positions stay contiguous, while given
        // values and positions are still taken by name index i.
        if (parameter == nullptr)
            continue;
        if (mark_macro)
        {
            parameter->macro_dest_index = position;
            parameter->macro_dest_part = part;
        }
        if (mark_mod)
        {
            parameter->mod_dest_index = position;
            parameter->mod_dest_part = part;
            parameter->route_kind = route_kind;
        }
        entries.push_back({display_prefix + "/" + parameter->title, value_at(values, i), position});
    }
}

juce::StringArray ValueList::get_names(bool for_display) const
{
    juce::StringArray result;
    for (const auto& entry : entries)
    {
        auto name = entry.name.replaceCharacter('\n', ' ').replaceCharacter('\r', ' ');
        if (for_display)
            name = name.replaceCharacter('/', ' ');
        result.add(name);
    }
    return result;
}

juce::String ValueList::get_display_name(int index) const
{
    if (index < 0 || index >= size())
        return {};
    const auto& name = entries[(size_t)index].name;
    const int slash = name.indexOfChar('/');
    if (slash < 0)
        return name;
    // Only the first slash is replaced: "a/b/c" reads "a b/c".
    return name.substring(0, slash) + " " + name.substring(slash + 1);
}

} // namespace qvr_midi
