// Every Scala file of the fixtures folder (shaped like the files people exchange: equal
// temperaments, just intonation with ratios, comments, a blank description, one note, 128 notes,
// tabs, Windows line ends) imports, and its exported ".scl" reads back to the same cents.
#include "TuningTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace tf = qvr_midi::TuningFiles;
using tq_tuning_test::Scratch;

namespace
{
/** The scale each mapping of the folder is made for. */
const std::map<juce::String, juce::String> mapping_scales = {
    {"a440.kbm", "ji12.scl"},
    {"white_keys.kbm", "blank_description.scl"},
    {"narrow_range.kbm", "meantone_windows.scl"},
};

juce::Array<juce::File> fixtures_with(const juce::String& pattern)
{
    auto files = tq_tuning_test::fixtures().findChildFiles(juce::File::findFiles, false, pattern);
    files.sort();
    return files;
}

/** Exports `table` as a ".scl" and checks that it reads back to the same cents on notes 60 to 72
    (relative to note 60, which the export takes as its root). */
void expect_export_reads_back(const qvr_midi::TuningData::TuningTable& table, const juce::String& what)
{
    Scratch scratch;
    const auto file = scratch.folder.getChildFile("export.scl");
    ASSERT_TRUE(file.replaceWithText(tf::scala_text(table, file.getFileName(), table.get_name(), {})));
    juce::String error;
    const auto back = tq_tuning_test::import(file, error);
    ASSERT_TRUE(error.isEmpty()) << what << ": " << error;
    const auto cents = tf::table_to_cents(table, {});
    for (int k = 60; k <= 72; ++k)
        EXPECT_NEAR(back.cents[(size_t) k], cents[(size_t) k] - cents[60], 0.001) << what << " note " << k;
}
} // namespace

TEST(TuningFixtures, EveryScaleImportsAndItsExportReadsBack)
{
    const auto scales = fixtures_with("*.scl");
    ASSERT_GE(scales.size(), 8);
    for (const auto& file : scales)
    {
        juce::String error;
        const auto imported = tq_tuning_test::import(file, error);
        ASSERT_TRUE(error.isEmpty()) << error;
        EXPECT_EQ(imported.name, file.getFileNameWithoutExtension());
        for (double c : imported.cents)
            ASSERT_TRUE(std::isfinite(c)) << file.getFileName();
        expect_export_reads_back(tq_tuning_test::table_of(imported), file.getFileName());
    }
}

TEST(TuningFixtures, EveryMappingImportsWithItsScale)
{
    const auto mappings = fixtures_with("*.kbm");
    ASSERT_EQ(mappings.size(), (int) mapping_scales.size());
    for (const auto& kbm : mappings)
    {
        const auto it = mapping_scales.find(kbm.getFileName());
        ASSERT_NE(it, mapping_scales.end()) << kbm.getFileName() << " has no scale to go with";
        juce::String error;
        const auto imported =
            tq_tuning_test::import(tq_tuning_test::fixtures().getChildFile(it->second), error, kbm);
        ASSERT_TRUE(error.isEmpty()) << error;
        expect_export_reads_back(tq_tuning_test::table_of(imported), kbm.getFileName());
    }
}

TEST(TuningFixtures, ShapesOfTheFilesReadAsMeant)
{
    struct Case
    {
        const char* file;
        const char* kbm;
        int note;
        double cents; // deviation from 12-EDO
    };
    const Case cases[] = {
        {"12edo.scl", nullptr, 61, 0.0},
        {"ji12.scl", nullptr, 64, 1200.0 * std::log2(5.0 / 4.0) - 400.0},
        {"19edo.scl", nullptr, 61, 1200.0 / 19.0 - 100.0},
        {"one_note.scl", nullptr, 61, 1100.0},          // every key an octave above the last
        {"blank_description.scl", nullptr, 62, 386.3137 - 200.0},
        {"bohlen_pierce_128.scl", nullptr, 61, 1200.0 * std::log2(3.0) / 128.0 - 100.0},
        {"meantone_windows.scl", nullptr, 64, 1200.0 * std::log2(5.0 / 4.0) - 400.0},
        {"pythagorean_tabs.scl", nullptr, 67, 1200.0 * std::log2(1.5) - 700.0},
        {"blank_description.scl", "white_keys.kbm", 69, 0.0},   // the reference: A4 at 440 Hz
        {"blank_description.scl", "white_keys.kbm", 61, 0.0},   // a black key: unmapped
        {"meantone_windows.scl", "narrow_range.kbm", 30, 0.0},  // below the mapped range
    };
    for (const auto& c : cases)
    {
        juce::String error;
        const auto dir = tq_tuning_test::fixtures();
        const auto imported = tq_tuning_test::import(dir.getChildFile(c.file), error,
                                                     c.kbm != nullptr ? dir.getChildFile(c.kbm) : juce::File());
        ASSERT_TRUE(error.isEmpty()) << error;
        EXPECT_NEAR(imported.cents[(size_t) c.note], c.cents, 1e-5) << c.file << " note " << c.note;
    }
}
