#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace qvr_midi
{
class Parameters;

/** A list of named values with their own numbers: the values of a combo, or the destinations of
    a macro or modulation slot. */
class ValueList
{
public:
    /** One entry: its name, the value it stands for and its position in the list. */
    struct Entry
    {
        juce::String name;
        int value = 0;
        int position = 0;
    };

    ValueList() = default;
    /** A list that remembers `list_names`; entries are added separately. */
    explicit ValueList(const juce::StringArray& list_names) : names(list_names) {}

    /** Appends {name, value, position = number of entries}. */
    void add(const juce::String& name, int value);

    /** Appends {path_prefix + "/" + names[i], values[i], positions[i]} for each name; an empty
        `positions` numbers the entries by count; positions {-1} means "the values". */
    void add_paths(const juce::String& path_prefix, const juce::StringArray& entry_names,
                   const std::vector<int>& values, std::vector<int> positions);

    /** Appends one entry per name whose parameter path the owner's table holds (see the
        implementation); "/dummy" stands for an empty slot. Marks found parameters as macro or
        modulation destinations when mark_macro or mark_mod is set. */
    void add_parameter_paths(const juce::String& display_prefix, const juce::String& path_prefix,
                             const juce::StringArray& entry_names, const std::vector<int>& values,
                             std::vector<int> positions);

    /** The entry names; with `for_display` every "/" reads as a space. Line breaks always become
        spaces. */
    juce::StringArray get_names(bool for_display) const;

    /** The name of the entry at `index` with its first "/" shown as a space; empty out of range. */
    juce::String get_display_name(int index) const;

    /** Number of entries. */
    int size() const noexcept { return (int)entries.size(); }

    /** The table whose path map add_parameter_paths consults. */
    Parameters* owner = nullptr;
    /** add_parameter_paths writes macro destination fields into the parameters it finds. */
    bool mark_macro = false;
    /** add_parameter_paths writes modulation destination fields into the parameters it finds. */
    bool mark_mod = false;
    /** set_value_list fills a parameter's sysex_table with the values instead of the positions. */
    bool use_values_for_sysex = false;
    /** The route list kind written with mark_mod (0 modulation matrix, 1 effects modulation). */
    int route_kind = 0;
    /** The part the list belongs to (-1 none). */
    int part = -1;
    /** A free text of the list's users. */
    juce::String prefix;
    /** The names given at construction. */
    juce::StringArray names;
    /** The entries in order. */
    std::vector<Entry> entries;
    /** A free number of the list's users. */
    int extra = 0;
};

} // namespace qvr_midi
