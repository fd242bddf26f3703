#pragma once

#include "core/Interfaces.h"
#include "params/SysexBuffer.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace qvr_midi
{
class MIDIProcessor;
class Preset;
class Presets;

/** A preset store the preset layer made for the engine; the deleter that comes with it is the
    preset layer's, so the owner deletes the store without knowing its class. */
using Owned_Presets = std::unique_ptr<Presets, void (*)(Presets*)>;

/** Everything the MIDI engine asks of the preset stores, in one place.

    The engine holds `Preset*` and `Presets*` as opaque handles (the application's stores, the
    presets a program change selects, the working preset of auto-send and of a fetch, its own
    tuning-table store) and goes through this interface for their operations. The preset layer
    implements it with the real classes (`store_preset_seam`); the application object installs it
    for the process (`install_preset_seam`) when it takes its engine. A null handle answers 0,
    null or an empty text and is ignored by the operations. */
class PresetSeam
{
public:
    virtual ~PresetSeam() = default;

    // Stores
    /** Number of presets the store holds. */
    virtual int size(const Presets* store) const = 0;
    /** Number of slots the store stands for (its capacity). */
    virtual int capacity(const Presets* store) const = 0;
    /** Number of banks of the store. */
    virtual int num_banks(const Presets* store) const = 0;
    /** The SysEx kind of the store's items (1 patch, 2 multi); -1 for a null store. */
    virtual int kind(const Presets* store) const = 0;
    /** The preset at `index` as it is (no cache file read), or null outside the store. */
    virtual Preset* preset_at(const Presets* store, int index) const = 0;
    /** Working preset 0 or 1 (the edit buffers), or null. */
    virtual Preset* work_preset(const Presets* store, int slot) const = 0;

    // Presets
    /** The preset's name. */
    virtual juce::String name(const Preset* preset) const = 0;
    /** The store that holds the preset, or null. */
    virtual Presets* owner(const Preset* preset) const = 0;
    /** The preset takes the live values of a part; what the pages show as edited stays edited. */
    virtual void capture_live_values(Preset* preset, int part) const = 0;
    /** Under the preset's value lock, the preset's SysEx image takes the data `format` holds (a
        received dump) when both have data of the same length. */
    virtual void copy_format_data(Preset* preset, const Sysex_Buffer& format) const = 0;
    /** A fetched dump of `kind` is in the preset's image: the preset decodes it into its values
        (taking the dump's name) and takes back the attributes `store` keeps for its name and,
        when the store keeps editor data, those of the store's current preset; then `name`, when
        not empty. */
    virtual void take_fetched(Preset* preset, Presets* store, int kind, const juce::String& name) const = 0;
    /** Applies the preset to the parameters of `part` and tells `listener` (may be null). */
    virtual void load_gui(Preset* preset, int part, qvr_app::Preset_Interface::Listener* listener) const = 0;

    // The engine's tuning tables
    /** Builds the tuning-table store of `engine` into `store` ("TuningTables", "Tuning",
        "Tunings", `count` tables, one bank, the bank word "All Tables (.xml)") with its working
        table "Temp Tuning" and the tables "Init Table 1" .... The engine owns the store and deletes
        it with the store's own deleter. */
    virtual void make_tuning_store(MIDIProcessor& engine, int count, Owned_Presets& store) const = 0;
    /** The preset of table `index` shows `name`; the table itself is not stored. */
    virtual void show_table_name(Presets* store, int index, const juce::String& name) const = 0;
};

/** Installs the preset seam for every MIDI engine of the process (the application object does
    it when it takes its engine); null removes it. */
void install_preset_seam(const PresetSeam* seam);

/** The installed preset seam, or null: without one the engine leaves the stores alone. */
const PresetSeam* preset_seam();

} // namespace qvr_midi
