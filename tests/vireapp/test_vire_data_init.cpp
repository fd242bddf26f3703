// Data initialisation of the edition: multis and their files, wavetables, the three browser
// databases with their hooks and locations.
#include "VireAppFixture.h"

#include "device/VireAudioProcessor.h"
#include "platform/SafeFile.h"
#include "presets/PresetLoaderTask.h"

using qvr_tq::Vire::Mode;
using tq_test::Vire_App_Instance;

TEST(VireDataInit, AFirstZurezuStartWritesEveryMultiOnceASecondNone)
{
    // The log has to exist before the instance, otherwise files written during start-up would not
    // be counted.
    const qvr_platform::ScopedWriteLog writes;
    Vire_App_Instance s(Mode::zurezu);
    auto& multis = s.multis();
    const auto folder = s.vire().get_multi_folder();
    ASSERT_TRUE(folder.isDirectory());
    // The multi loader writes them behind the start-up, soon after the engine started.
    auto* loader = s.vire().get_multi_loader();
    ASSERT_NE(loader, nullptr);
    // Both conditions are needed: the thread may not have started yet when it reports that it is
    // not running, and the last file may still be in progress when the folder already shows 512
    // names.
    ASSERT_TRUE(tq_test::wait_until(
        [&]
        {
            return !loader->isThreadRunning() &&
                   folder.getNumberOfChildFiles(juce::File::findFiles, "Multis_*.xml") == 512;
        },
        "every multi file written", 30000));
    // The wider pattern shows that no XML file other than the multis ended up in the folder.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles, "*.xml"), 512);
    EXPECT_EQ(multis.get_cache_folder(), folder);

    // First, second, middle and last index. File names count from 0 and preset names from 1, so k
    // = 255 pairs "Multis_255.xml" with "Init M256".
    for (int k : {0, 1, 255, 511})
    {
        EXPECT_TRUE(folder.getChildFile("Multis_" + juce::String(k) + ".xml").existsAsFile()) << k;
        // A file written twice looks the same on disk, so only the write log can show the repeat.
        EXPECT_EQ(writes.count(folder.getChildFile("Multis_" + juce::String(k) + ".xml")), 1) << k;
        auto& multi = multis.get(k, false, true, false);
        EXPECT_EQ(multi.get_name(), "Init M" + juce::String(k + 1));
        EXPECT_EQ(multi.get_index(), k);
        EXPECT_EQ(multi.get_string_value("/t1/patch/name"), "Init");
        EXPECT_EQ(multi.get_string_value("/t2/patch/name"), "Init");
        EXPECT_TRUE(dynamic_cast<qvr_tq::Vire::Preset&>(multi).is_multi);
    }
    auto* temp = multis.get_work_preset(0);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->get_name(), "Temp Multi");
    EXPECT_TRUE(temp->is_working_copy());
    EXPECT_EQ(temp->get_owner(), &multis);
    EXPECT_EQ(temp->get_kind(), 2);

    // The user's own multi file survives the next start.
    const auto mine = folder.getChildFile("Multis_3.xml");
    // This text differs from what the loader writes, so a rewritten file would be noticed below.
    ASSERT_TRUE(mine.replaceWithText("<Mine/>"));
    // The old processor goes first; assigning the new one directly would build it while the old
    // one is still alive.
    s.processor.reset();
    // The JUCE base constructor reads this setting, so it is set just before construction and put
    // back right after, which keeps it from reaching processors built later.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    s.processor = std::make_unique<qvr_tq::Vire::AudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    // The app pointer came from the destroyed processor and must be renewed before the fixture's
    // accessors are used again.
    s.app = s.processor->get_app();
    s.processor->post_create();
    EXPECT_EQ(s.multis().size(), 512);
    EXPECT_EQ(mine.loadFileAsString(), "<Mine/>");
}

TEST(VireDataInit, TheVireModeMakesNoMultis)
{
    Vire_App_Instance s(Mode::vire);
    EXPECT_EQ(s.multis().size(), 0);
    EXPECT_EQ(s.multis().get_work_preset(0), nullptr);
    EXPECT_FALSE(s.vire().get_multi_folder().exists());
    EXPECT_EQ(s.vire().get_multi_db(), nullptr);
    ASSERT_NE(s.vire().get_patch_db(), nullptr);
    // The patch browser exists in this mode but offers no menu, whose entries in the other mode
    // all copy into a multi.
    EXPECT_FALSE((bool)s.vire().get_patch_db()->get_menu_builder());
}

TEST(VireDataInit, TenUserWavetablesAndATemporaryOne)
{
    Vire_App_Instance s(Mode::vire);
    auto& waves = s.waves();
    ASSERT_EQ(waves.size(), 10);
    for (int i = 0; i < 10; ++i)
    {
        auto* wave = waves.get_preset(i);
        EXPECT_EQ(wave->get_name(), "User " + juce::String(i + 1));
        EXPECT_EQ(wave->get_index(), i);
        EXPECT_EQ(wave->get_owner(), &waves);
        EXPECT_EQ(wave->get_kind(), 4);
        // A wavetable file has 2678 bytes: 8 leading bytes, these 2669 image bytes and one closing
        // byte.
        EXPECT_EQ(wave->get_sysex().length, 2669);
    }
    auto* temp = waves.get_work_preset(0);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->get_name(), "Temp Wavetable");
    EXPECT_TRUE(temp->is_working_copy());
    EXPECT_EQ(temp->get_owner(), &waves);
}

TEST(VireDataInit, TheDatabasesGetTheirHooksAndLocations)
{
    Vire_App_Instance s(Mode::zurezu);
    auto& app = s.vire();

    auto* patch_db = app.get_patch_db();
    ASSERT_NE(patch_db, nullptr);
    EXPECT_FALSE(patch_db->keeps_categories());
    EXPECT_TRUE(patch_db->keeps_genres());
    // The order counts in this comparison. The extra parentheses keep the macro from splitting its
    // arguments at the commas inside the braces.
    EXPECT_EQ(patch_db->get_locations(), (juce::StringArray{"Internal", "Storage", "Waves"}));
    EXPECT_EQ(patch_db->get_location(), "Internal");
    // Pointers are compared here: the browser must work on the store's own temporary preset, not
    // on an equal copy.
    EXPECT_EQ(patch_db->get_scratch_preset(), s.patches().get_work_preset(0));
    EXPECT_TRUE((bool)patch_db->get_menu_builder());
    EXPECT_TRUE((bool)patch_db->get_menu_handler());

    auto* multi_db = app.get_multi_db();
    ASSERT_NE(multi_db, nullptr);
    EXPECT_EQ(multi_db->get_locations(), (juce::StringArray{"Internal Multi", "Storage Multi",
                                                            "Internal Single", "Storage Single", "Waves"}));
    EXPECT_EQ(multi_db->get_location(), "Internal Multi");
    EXPECT_EQ(multi_db->get_scratch_preset(), s.multis().get_work_preset(0));
    EXPECT_TRUE((bool)multi_db->get_menu_builder());
    EXPECT_TRUE((bool)multi_db->get_menu_handler());
    EXPECT_EQ(app.get_browser_db2(), multi_db);

    auto* wave_db = app.get_wave_db();
    ASSERT_NE(wave_db, nullptr);
    EXPECT_EQ(wave_db->get_locations(), (juce::StringArray{"Internal", "Storage", "Waves"}));
    EXPECT_EQ(wave_db->get_scan_pattern(), "*.syx");
    EXPECT_TRUE((bool)wave_db->get_scan_hook());
    EXPECT_TRUE((bool)wave_db->get_entry_loader());
    EXPECT_TRUE((bool)wave_db->get_entry_menu());
    EXPECT_EQ(wave_db->get_scratch_preset(), s.waves().get_work_preset(0));
}

TEST(VireDataInit, TheWaveScanIndexesOnlyWholeWavetableFiles)
{
    Vire_App_Instance s(Mode::vire);
    auto& app = s.vire();
    const auto dir = s.data_root.root().getChildFile("Waves");
    // In the result, the first value tells whether the scan took the file, the second how many
    // entries it added. Length must be exactly 2678, and the extension is compared with its case,
    // so "Upper.SYX" is refused although its length fits.
    const struct
    {
        const char* name;
        int length;
        std::pair<bool, int> result;
    } cases[] = {
        {"Good.syx", 2678, {true, 1}},   {"Short.syx", 2677, {false, 0}}, {"Long.syx", 2679, {false, 0}},
        {"Upper.SYX", 2678, {false, 0}}, {"Plain.xml", 2678, {false, 0}},
    };
    for (const auto& c : cases)
    {
        const auto file = tq_test::write_wave_file(dir.getChildFile(c.name), 7, c.length);
        EXPECT_EQ(app.scan_wave_file(file, nullptr, 0), c.result) << c.name;
    }
    // The same sound again adds nothing; a file that is no wavetable is handled, not indexed.
    EXPECT_EQ(app.scan_wave_file(dir.getChildFile("Good.syx"), nullptr, 0), std::make_pair(true, 0));
    auto bad = tq_test::write_wave_file(dir.getChildFile("Bad.syx"), 7);
    juce::MemoryBlock bytes;
    bad.loadFileAsData(bytes);
    // Index 2677 is the last of 2678 bytes, so the length and extension still fit and only the
    // content check can reject the file.
    static_cast<juce::uint8*>(bytes.getData())[2677] = 0x00; // no closing F7
    bad.replaceWithData(bytes.getData(), bytes.getSize());
    EXPECT_EQ(app.scan_wave_file(bad, nullptr, 0), std::make_pair(true, 0));
    // Of all the files scanned, only "Good.syx" left an entry.
    EXPECT_EQ(app.get_wave_db()->get_count(), 1);
}
