#pragma once

#include "TestSupport.h"
#include "tuning/TuningFiles.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace tq_tuning_test
{

/** A scratch folder, deleted with everything in it at the end of the test. */
class Scratch
{
public:
    Scratch()
        : folder(tq_test::unique_temp_folder("tq_tuning_test_"))
    {
        folder.createDirectory();
    }
    ~Scratch() { folder.deleteRecursively(); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    /** Writes a file of raw bytes. */
    juce::File write(const juce::String& name, const std::string& bytes) const
    {
        auto file = folder.getChildFile(name);
        file.replaceWithData(bytes.data(), bytes.size());
        return file;
    }

    juce::File folder;
};

/** The folder of the checked-in fixture files. */
inline juce::File fixtures()
{
    return juce::File(TQ_TUNING_FIXTURES);
}

/** Reads a file as the tuning page does, with the desktop offsets. */
inline qvr_midi::TuningFiles::ImportedTuning import(const juce::File& file, juce::String& error,
                                                   const juce::File& kbm = {})
{
    return qvr_midi::TuningFiles::read_tuning_file(file, kbm, {}, error);
}

/** The table an import gives with the desktop offsets. */
inline qvr_midi::TuningData::TuningTable table_of(const qvr_midi::TuningFiles::ImportedTuning& imported)
{
    qvr_midi::TuningData::TuningTable table;
    qvr_midi::TuningFiles::apply_cents(table, imported, {});
    table.set_name(imported.name);
    return table;
}

} // namespace tq_tuning_test
