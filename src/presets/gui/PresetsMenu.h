#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_midi
{
class Presets;

/** Adds the store's presets to a menu as items numbered from `id_offset` + index: one sub-menu
    per bank, or the items themselves for a store of one bank unless `as_submenu`. */
void add_presets_to_menu(Presets& store, juce::PopupMenu& menu, int id_offset, bool as_submenu);

} // namespace qvr_midi
