#pragma once
// The popup menus of the parameter pickers, built from the lists the parameter table hands out.
#include "params/PickerMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** Appends `entries` to `menu`: items with their ids and texts, submenus under their titles. */
void add_picker_entries(juce::PopupMenu& menu, const std::vector<qvr_midi::PickerEntry>& entries);

/** Appends a parameter chooser's menu: its top-level items, then a separator and the section
    submenus when there are any. */
void add_parameter_menu(juce::PopupMenu& menu, const qvr_midi::PickerMenu& picker);

} // namespace qvr_gui
