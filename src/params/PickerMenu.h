#pragma once
// What a parameter picker lists: plain entries (id and text) and titled submenus of entries. The
// GUI turns them into the menus a user opens.
#include <juce_core/juce_core.h>

#include <vector>

namespace qvr_midi
{

/** One entry of a parameter picker: an item (id above 0, its text) or, with id 0, a submenu
    titled `text` that holds `entries`. */
struct PickerEntry
{
    /** The menu id the item answers with; 0 for a submenu. */
    int id = 0;
    /** The item's text or the submenu's title. */
    juce::String text;
    /** A submenu's entries, in menu order. */
    std::vector<PickerEntry> entries;

    /** Whether this entry is a submenu. */
    bool is_submenu() const noexcept { return id == 0; }
};

/** A parameter chooser's list: "None" and the parameters without a section, then (after a
    separator) one submenu per section. */
struct PickerMenu
{
    /** The top-level items, in menu order. */
    std::vector<PickerEntry> items;
    /** The section submenus, in menu order. */
    std::vector<PickerEntry> sections;
};

} // namespace qvr_midi
