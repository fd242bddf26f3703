#pragma once

#include "presets/Preset.h"
#include "midi/mts/TuningTable.h"

namespace qvr_midi
{

/** One tuning table as a preset of the tuning-table store ("TuningTables"). The table of stored
    preset i is kept by the MIDI processor under its tuning lock, since a received dump writes it
    on the MIDI input thread; the working preset ("Temp Tuning", index -1) keeps its own table,
    which is never stored. As a preset it has a name, an index and the store's XML files, whose
    "Patch" element carries the entries as the attribute "tuning" (the text form without name). */
class Tuning : public Preset
{
public:
    /** The preset at `index` of `processor`'s tuning store; its table is read from the property
        store, and a stored non-empty name replaces `name`. */
    Tuning(MIDIProcessor* processor, int index, const juce::String& name);

    /** A copy of the preset's table. */
    TuningData::TuningTable get_table() const;

    /** Replaces the table's entries and name; stored presets write it to the property store. */
    void set_table(const TuningData::TuningTable& table);

    /** Renames the preset; a table whose name differs takes the name and is stored. */
    void set_name(const juce::String& text, bool to_sysex = false) override;

    /** The table takes the live table's entries (its name stays) and is stored; `update_dirty`
        clears the live table's modified flag. */
    int store_from_parameters(int part, bool only_dirty, bool update_dirty) override;

    /** Renames the preset, then resets the table to identity under that name and stores it. */
    int init(const juce::String& name, bool only_dirty, bool apply, bool report, int part,
             int version) override;

    /** Makes the live table a copy of this table and tells the listener; nothing is sent. */
    int load_gui(const LoadOptions& options) override;

    /** Reads the entries from the attribute "tuning" (identity first) and stores the table; an
        element without it leaves the entries alone. */
    void load_xml(const juce::XmlElement& element) override;

    /** Writes the entries as the attribute "tuning". */
    void save_xml(juce::XmlElement& element) override;

private:
    TuningData::TuningTable own_table; // the working preset's table
};

} // namespace qvr_midi
