/*
 * Fills a popup menu with a store's presets, bank by bank, so that a chosen item's ID minus the
 * offset is the store index.
 */
#include "presets/gui/PresetsMenu.h"

#include "presets/Presets.h"

namespace qvr_midi
{

void add_presets_to_menu(Presets& store, juce::PopupMenu& menu, int id_offset, bool as_submenu)
{
    const int banks = store.get_num_banks();
    const int per_bank = juce::jmax(1, store.get_per_bank());
    const int bank_count = juce::jmax(1, banks);
    for (int b = 0; b < bank_count; ++b)
    {
        const bool direct = banks < 2 && !as_submenu;
        juce::PopupMenu sub;
        auto& target = direct ? menu : sub;
        for (int i = 0; i < per_bank; ++i)
        {
            // With 64 per bank, slot 3 of bank 1 is index 67; an offset of 1000 gives ID 1067. The
            // offset should be at least 1, since JUCE reserves ID 0 for "nothing chosen". A partly
            // filled last bank ends at the break.
            const int index = b * per_bank + i;
            if (index >= store.size())
                break;
            auto& preset = store.get(index, false, true, true);
            const auto label =
                banks < 2 ? preset.get_number_label(-1, true) : store.get_bank_slot_text(b, i, true);
            target.addItem(index + id_offset, label + ": " + preset.get_name(), true, false);
        }
        if (direct)
            continue;
        menu.addSubMenu(banks < 2 ? store.get_list_name() : "Bank " + store.get_bank_name(b), sub);
    }
}

} // namespace qvr_midi
