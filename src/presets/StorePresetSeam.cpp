/*
 * Forwards the engine's preset requests to Presets, Preset and Tuning objects. A null store or
 * preset is tolerated throughout: queries answer with zero, -1, null or an empty string, and
 * actions do nothing. Most calls are plain forwards; the ones with rules of their own copy sysex
 * data, finish a fetched preset and build the tuning-table store.
 */
#include "presets/StorePresetSeam.h"

#include "params/NamedItemState.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "presets/Tuning.h"

#include <algorithm>

namespace qvr_midi
{
namespace
{
class Store_Preset_Seam final : public PresetSeam
{
public:
    int size(const Presets* store) const override { return store != nullptr ? store->get_num_presets() : 0; }

    int capacity(const Presets* store) const override { return store != nullptr ? store->get_size() : 0; }

    int num_banks(const Presets* store) const override { return store != nullptr ? store->get_num_banks() : 0; }

    int kind(const Presets* store) const override { return store != nullptr ? store->get_kind() : -1; }

    Preset* preset_at(const Presets* store, int index) const override
    {
        return store != nullptr ? store->get_preset(index) : nullptr;
    }

    Preset* work_preset(const Presets* store, int slot) const override
    {
        return store != nullptr ? store->get_work_preset(slot) : nullptr;
    }

    juce::String name(const Preset* preset) const override
    {
        return preset != nullptr ? preset->get_name() : juce::String();
    }

    Presets* owner(const Preset* preset) const override
    {
        return preset != nullptr ? preset->get_owner() : nullptr;
    }

    void capture_live_values(Preset* preset, int part) const override
    {
        if (preset != nullptr)
            preset->capture_live_values(part);
    }

    // Overwrites the preset's sysex image in place and does not resize it. When either buffer has
    // no data or the lengths differ, the image stays as it was.
    void copy_format_data(Preset* preset, const Sysex_Buffer& format) const override
    {
        if (preset == nullptr)
            return;
        // Held until the method returns, so the length check and the copy see the same image.
        auto lock = preset->lock_values();
        auto& image = preset->get_sysex();
        if (format.get_data() != nullptr && image.get_data() != nullptr && image.length == format.length)
            std::copy(format.data.begin(), format.data.end(), image.data.begin());
    }

    // Completes a preset whose sysex has just arrived. The order matters: the sysex is read first,
    // the store's additions go on top, and an explicit name comes last so that it wins over
    // whatever name the earlier steps left.
    void take_fetched(Preset* preset, Presets* store, int kind, const juce::String& name) const override
    {
        if (preset == nullptr)
            return;
        preset->read_sysex(true, false, kind);
        if (store != nullptr)
        {
            apply_named_item_state(*preset, store);
            // With keep_editor_data set, the fetched preset takes over the editor data of the
            // store's current preset. Nothing is copied when there is no current preset or when it
            // is the fetched one itself.
            if (store->keep_editor_data)
                if (const auto* current = store->get_preset(store->get_current_index());
                    current != nullptr && current != preset)
                    preset->copy_editor_data(*current);
        }
        if (name.isNotEmpty())
            preset->set_name(name, false);
    }

    void load_gui(Preset* preset, int part, qvr_app::Preset_Interface::Listener* listener) const override
    {
        if (preset == nullptr)
            return;
        Preset::LoadOptions options;
        options.part = part;
        options.listener = listener;
        preset->load_gui(options);
    }

    void make_tuning_store(MIDIProcessor& engine, int count, Owned_Presets& store) const override
    {
        // The deleter travels with the pointer, and the assignment drops whatever store the
        // caller's handle held before.
        store = Owned_Presets(new Presets("TuningTables", "Tuning", "Tunings", count, 1, 1, -1),
                              [](Presets* presets) { delete presets; });
        store->bank_word = "All Tables (.xml)";
        // Index -1 makes this Tuning keep its table in itself instead of in the engine.
        auto* work = new Tuning(&engine, -1, "Temp Tuning");
        work->set_working_copy(true);
        store->set_work_preset(work, 0);
        // Names count from 1 and indices from 0: "Init Table 1" has index 0. A stored table name
        // replaces this default in the Tuning constructor.
        for (int n = 1; n <= count; ++n)
            store->add(new Tuning(&engine, n - 1, "Init Table " + juce::String(n)));
    }

    void show_table_name(Presets* store, int index, const juce::String& name) const override
    {
        if (store == nullptr || name.isEmpty())
            return;
        // The preset's own rename, not the tuning table's: nothing is stored.
        if (auto* preset = store->get_preset(index))
            preset->Preset::set_name(name, false);
    }
};
} // namespace

const PresetSeam& store_preset_seam()
{
    static const Store_Preset_Seam seam;
    return seam;
}

} // namespace qvr_midi
