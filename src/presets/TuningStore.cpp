// The MIDI processor's tuning-table store.
#include "midi/MIDIProcessor.h"
#include "presets/Presets.h"
#include "tuning/Tuning.h"

namespace qvr_midi
{

// Builds the store once; later calls return the existing one and ignore `count`. A negative count
// gives a store with only the working preset, and a count of 2 adds indices 0 and 1.
Presets* MIDIProcessor::init_tuning_tables(int count)
{
    if (tuning_tables != nullptr)
        return tuning_tables.get();
    count = juce::jmax(0, count);
    tuning_tables = std::make_unique<Presets>("TuningTables", "Tuning", "Tunings", count, 1, 1, -1);
    tuning_tables->bank_word = "All Tables (.xml)";
    tuning_tables->set_work_preset(new Tuning(this, -1, "Temp Tuning"), 0);
    for (int n = 1; n <= count; ++n)
        tuning_tables->add(new Tuning(this, n - 1, "Init Table " + juce::String(n)));
    return tuning_tables.get();
}

} // namespace qvr_midi
