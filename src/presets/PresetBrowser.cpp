// What the browser database reads of a preset's image without decoding all of it.
#include "presets/Preset.h"

#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "params/Parameters.h"
#include "presets/Presets.h"

namespace qvr_midi
{

// Reads the category and genre bytes straight from the sysex image, using each parameter's offset
// and field description, and stores them as values under the paths the owning store gives, or the
// /patch paths when there is no owner.
void Preset::apply_browser_attributes()
{
    auto* processor = midi_processor != nullptr ? midi_processor->get_sysex_processor() : nullptr;
    if (processor == nullptr || parameters == nullptr)
        return;
    const std::pair<juce::String, const char*> wanted[] = {
        {owner != nullptr ? owner->get_category_path() : juce::String("/patch/category"), "Category"},
        {owner != nullptr ? owner->get_genre_path() : juce::String("/patch/genre"), "Genre"}};
    // Formats are locked before values, and both locks last to the end, so the image pointer is
    // fetched and read under them.
    auto formats_lock = processor->lock_formats();
    auto lock = lock_values();
    const auto* data = sysex.get_data();
    if (data == nullptr)
        return;
    for (const auto& [path, label] : wanted)
    {
        const auto* p = parameters->find(path);
        // With an image length of 100, offsets 0 to 99 pass; otherwise the path keeps the value it
        // had.
        if (p == nullptr || p->sysex_offset < 0 || p->sysex_offset >= sysex.length)
            continue;
        // The patch format's one-byte form, whatever the store's kind.
        const auto field = Sysex_Processor::field_of(*p);
        const int value = processor->get_sysex_buf(1, 0, p->sysex_offset, 1, label, data, field.bit_low,
                                                   field.bit_high, field.midi_table, field.sysex_table,
                                                   field.sysex_min, field.sysex_max, false, false);
        // An unset result is not stored, so it cannot replace a held value.
        if (value != unset)
            set_value(path, value, false);
    }
}

} // namespace qvr_midi
