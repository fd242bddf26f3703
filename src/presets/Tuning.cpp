/*
 * Presents one tuning table as a preset. Two cases run through the code: with an index of 0 or
 * more and a processor, the table lives in the processor and is reached by index; otherwise it is
 * own_table. Edits work on a copy from get_table and reach the real table only through set_table.
 */
#include "presets/Tuning.h"

#include "midi/MIDIProcessor.h"

namespace qvr_midi
{

Tuning::Tuning(MIDIProcessor* processor, int index, const juce::String& name)
    : Preset(processor, index, name, "Tuning")
{
    const auto table = get_table();
    // The qualified call changes just the preset's name; this class's own set_name would also
    // rename the table that was just read.
    if (index >= 0 && table.get_name().isNotEmpty())
        Preset::set_name(table.get_name(), false);
}

TuningData::TuningTable Tuning::get_table() const
{
    const int i = get_index();
    if (i < 0 || midi_processor == nullptr)
        return own_table;
    return midi_processor->get_tuning_table(i);
}

void Tuning::set_table(const TuningData::TuningTable& table)
{
    const int i = get_index();
    if (i < 0 || midi_processor == nullptr)
    {
        own_table = table;
        // The assigned table may carry a link to a property store; cutting it keeps the private
        // copy from being written there.
        own_table.set_store(nullptr, -1);
        return;
    }
    midi_processor->set_tuning_table(i, table);
    midi_processor->save_tuning_table(i);
}

void Tuning::set_name(const juce::String& text, bool to_sysex)
{
    Preset::set_name(text, to_sysex);
    const int i = get_index();
    if (i < 0 || midi_processor == nullptr)
        own_table.set_name(text);
    else
        midi_processor->rename_tuning_table(i, text);
}

int Tuning::store_from_parameters(int, bool, bool update_dirty)
{
    if (midi_processor == nullptr)
        return 0;
    const int i = get_index();
    if (i >= 0)
        midi_processor->store_live_tuning(i, update_dirty);
    else
    {
        // The copy below reads the live table itself, so this call is needed only for the modified
        // flag.
        if (update_dirty)
            midi_processor->store_live_tuning(-1, true);
        own_table.copy_entries_from(midi_processor->get_live_tuning());
    }
    return 0;
}

int Tuning::init(const juce::String& new_name, bool, bool, bool, int, int)
{
    set_name(new_name, false);
    auto table = get_table();
    table.reset();
    // set_table replaces the name along with the entries, so the copy must carry the new name too.
    table.set_name(new_name);
    set_table(table);
    return 0;
}

int Tuning::load_gui(const LoadOptions& options)
{
    if (midi_processor != nullptr)
        midi_processor->set_live_tuning(get_table());
    if (options.listener != nullptr)
        notify_listener(options.listener, get_kind(), is_working_copy() ? -1 : get_index(), get_name());
    return 0;
}

void Tuning::load_xml(const juce::XmlElement& element)
{
    auto table = get_table();
    if (element.hasAttribute("tuning"))
    {
        // Starts from identity, so that entries the text does not mention do not keep old values.
        table.reset();
        table.read_text(element.getStringAttribute("tuning"), false);
    }
    set_table(table);
}

void Tuning::save_xml(juce::XmlElement& element)
{
    element.setAttribute("tuning", get_table().write_text(false));
}

} // namespace qvr_midi
