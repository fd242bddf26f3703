/*
 * Checks that a preset store keeps one XML file per preset in its cache folder, and that
 * PresetLoaderTask works through a whole store in the background. A file is read at the first get
 * that asks for it, or before a write would replace it, and a missing one is created. The loader
 * tests pump the message queue themselves, because the completion callback is delivered there.
 */
#include "PresetFixture.h"

#include "core/LogFile.h"

#include <atomic>

using qvr_midi::PresetLoaderTask;
using qvr_midi::Presets;
using tq_test::PresetFixture;

TEST_F(PresetFixture, AMissingCacheFileIsWrittenOnceAndTheNextGetTouchesNothing)
{
    auto& store = filled_store();
    const auto file = store.get_cache_folder().getChildFile("Patch_17.xml");
    EXPECT_FALSE(file.exists());
    auto& preset = store.get(17, false, true, true);
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_TRUE(preset.is_loaded());
    auto root = juce::parseXML(file);
    EXPECT_EQ(root->getTagName(), "Tonquill-VirePatches");
    EXPECT_EQ(root->getChildByName("Patch")->getStringAttribute("index"), "17");

    // Deleting the file makes a second visit visible, since a get that went back to it would write
    // it again.
    file.deleteFile();
    store.get(17, false, true, true);
    EXPECT_FALSE(file.exists()) << "a loaded preset never goes to its file again";
    EXPECT_EQ(store.get_cache_folder().getNumberOfChildFiles(juce::File::findFiles), 0);
}

TEST_F(PresetFixture, CacheFilesAreReadLazilyAndOnlyWithTheLock)
{
    auto& store = filled_store();
    auto& preset = store.get(3, false, false, false);
    preset.set_name("Mine", false);
    preset.set_value("/voice/mode", 2, false);
    ASSERT_TRUE(store.write_cache_file(3));

    // The second store shares the folder but holds five presets named Init, so the name Mine can
    // only reach it from the file.
    auto fresh = std::make_unique<Presets>("VirePatches", "Patch", "Patches", 512, 1, 4, -1);
    for (int i = 0; i < 5; ++i)
        fresh->add(app->create_preset(i, "Init", false), true);
    fresh->set_cache_folder(store.get_cache_folder());
    EXPECT_EQ(fresh->get(3, false, false, false).get_name(), "Init") << "without the lock nothing is read";
    // Preset 3 is still unread here; writing it straight out would replace Mine on disk with Init,
    // so the write has to read the file first.
    ASSERT_TRUE(fresh->write_cache_file(3));
    EXPECT_TRUE(store.get_cache_file(3).loadFileAsString().contains("Mine"))
        << "written only after it was read";
    EXPECT_EQ(fresh->get(3, false, true, true).get_name(), "Mine");
    EXPECT_EQ(fresh->get(3, false).get_value("/voice/mode"), 2);

    // Saving a range reads every preset from its file first.
    auto other = std::make_unique<Presets>("VirePatches", "Patch", "Patches", 512, 1, 4, -1);
    for (int i = 0; i < 5; ++i)
        other->add(app->create_preset(i, "Init", false), true);
    other->set_cache_folder(store.get_cache_folder());
    juce::XmlElement node("State");
    other->save_range_xml(node, 0, 5);
    // The range starts at 0, so child 3 is preset 3, which this store had not been asked for
    // before the save.
    EXPECT_EQ(node.getChildElement(3)->getStringAttribute("name"), "Mine");
}

TEST_F(PresetFixture, AStoreWithoutACacheFolderNeverTouchesAFile)
{
    auto& store = filled_store();
    store.set_cache_folder({});
    for (int i = 0; i < store.size(); ++i)
        store.get(i, false, true, true);
    EXPECT_EQ(app->get_user_folder().getChildFile("patches").getNumberOfChildFiles(
                  juce::File::findFilesAndDirectories),
              0);
}

TEST_F(PresetFixture, AnUnreadableCacheFileIsKeptAsideAndNeverOverwritten)
{
    auto& store = filled_store();
    store.get_cache_folder().createDirectory();
    const auto file = store.get_cache_folder().getChildFile("Patch_8.xml");
    // Neither Patch nor the root element is closed, so parsing fails although the name could be
    // picked out of the text.
    const juce::String users_data =
        "<Tonquill-VirePatches><Patch name=\"Precious\"><Parameters Voice_Mode=\"1\"/>";
    file.replaceWithText(users_data);
    qvr_app::LogFile::file().getParentDirectory().createDirectory();

    auto& preset = store.get(8, false, true, true);
    EXPECT_EQ(preset.get_name(), "Init P9") << "nothing half-read";
    const auto aside = file.getSiblingFile("Patch_8.xml.bad");
    EXPECT_EQ(aside.loadFileAsString(), users_data) << "the user's bytes survive";
    EXPECT_TRUE(qvr_app::LogFile::file().loadFileAsString().contains("Patch_8.xml could not be read"));
    EXPECT_TRUE(file.existsAsFile()) << "a fresh file takes its place";
    // Settling gives a dialog posted to the message queue time to appear before the count is
    // taken.
    tq_test::settle();
    EXPECT_EQ(dialogs.count(), 0u) << "no box from the lazy read";
}

TEST_F(PresetFixture, MultiCacheFilesAreNamedAfterTheStore)
{
    auto& multis = *app->get_multis();
    multis.set_cache_folder(app->get_user_folder().getChildFile("multis"));
    // The preset is made with 5 but written as 0, and the file name follows the number given to
    // write_cache_file.
    multis.add(app->create_preset(5, "M", false), true);
    ASSERT_TRUE(multis.write_cache_file(0));
    EXPECT_TRUE(app->get_user_folder().getChildFile("multis").getChildFile("Multis_0.xml").existsAsFile());
}

TEST_F(PresetFixture, LoaderVisitsEveryPresetAndCompletesOnTheMessageThread)
{
    auto& store = filled_store();
    EXPECT_LT(store.made_count(), 512) << "placeholders are made when first asked for";
    std::atomic<int> completions{0};
    bool on_message_thread = false;
    PresetLoaderTask loader(&store);
    loader.start(
        [&]
        {
            ++completions;
            on_message_thread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        });
    EXPECT_EQ(loader.getThreadName(), "Load Presets");
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return completions.load() == 1; }, 20000));
    // Waiting on after the first completion is what would expose a second one.
    tq_test::settle();
    EXPECT_EQ(completions.load(), 1);
    EXPECT_TRUE(on_message_thread);
    EXPECT_EQ(store.made_count(), 512) << "the loader made every placeholder it read into";
    for (int i = 0; i < store.size(); ++i)
        ASSERT_TRUE(store.get(i, false).is_loaded()) << i;
    EXPECT_EQ(store.get_cache_folder().getNumberOfChildFiles(juce::File::findFiles, "Patch_*.xml"), 512);

    // A store of size 0 gives the loader nothing to read, yet the completion must still arrive.
    Presets empty("Empty", "Item", "Items", 0);
    PresetLoaderTask empty_loader(&empty);
    bool empty_done = false;
    empty_loader.start([&] { empty_done = true; });
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return empty_done; }));
}

TEST_F(PresetFixture, StoppingTheLoaderEndsItBeforeTheNextPresetAndDropsTheCompletion)
{
    auto& store = filled_store();
    std::atomic<int> completions{0};
    {
        PresetLoaderTask loader(&store);
        loader.start([&] { ++completions; });
        // A few milliseconds to get under way, a pace: the store shows its progress only under
        // the lock the loader holds while it reads, and a test that polls it starves.
        juce::Thread::sleep(5);
        // stop returns only once the thread has ended, so the check needs no wait.
        loader.stop();
        EXPECT_FALSE(loader.isThreadRunning());
    }
    tq_test::settle();
    EXPECT_EQ(completions.load(), 0);
    int loaded = 0;
    // This form of get must not load by itself: if it did, all 512 would count as loaded and the
    // check below would fail.
    for (int i = 0; i < store.size(); ++i)
        loaded += store.get(i, false).is_loaded() ? 1 : 0;
    EXPECT_LT(loaded, 512);
}

TEST_F(PresetFixture, TheApplicationLoadsInTheBackgroundAndShutsDownWhileLoading)
{
    filled_store();
    app->load_presets_in_bg(true);
    // A quick machine may finish before this line, so a loaded last preset, 511, is accepted in
    // place of a running thread.
    EXPECT_TRUE(app->patch_loader()->isThreadRunning() || app->get_presets()->get(511, false).is_loaded());
    // The application waits for its loader before any store goes: a store read after it was
    // freed fails this test under AddressSanitizer (`TQ_SANITIZE_SCOPE=all scripts/sanitizers.sh
    // address` runs it there).
    app.reset();
}
