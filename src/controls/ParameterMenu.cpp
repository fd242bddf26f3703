// The popup menus of the parameter pickers: entries become items and nested submenus.
#include "controls/ParameterMenu.h"

namespace qvr_gui
{

void add_picker_entries(juce::PopupMenu& menu, const std::vector<qvr_midi::PickerEntry>& entries)
{
    for (const auto& entry : entries)
    {
        if (!entry.is_submenu())
        {
            menu.addItem(entry.id, entry.text);
            continue;
        }
        juce::PopupMenu submenu;
        add_picker_entries(submenu, entry.entries);
        menu.addSubMenu(entry.text, std::move(submenu));
    }
}

void add_parameter_menu(juce::PopupMenu& menu, const qvr_midi::PickerMenu& picker)
{
    add_picker_entries(menu, picker.items);
    if (picker.sections.empty())
        return;
    menu.addSeparator();
    add_picker_entries(menu, picker.sections);
}

} // namespace qvr_gui
