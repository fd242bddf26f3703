/*
 * The tests save edits with one application, then start a second one over the same data folders
 * and check which values it comes up with. The edits give "/osc0/drift" 33 or 44, so a 64 read
 * back means that the saved edit was not taken up. The "new_auto_save" flag decides whether the
 * presets' own files or the state file supply the presets, and it has to be set before the
 * application is initialised.
 */
#include "AutoSaveFixture.h"

using tq_test::AutoSaveFixture;

namespace
{
/** A new application in the same data folders with "new_auto_save" set as given, initialised. */
std::unique_ptr<tq_test::Preset_Test_App> restarted_with(bool new_auto_save)
{
    auto next = std::make_unique<tq_test::Preset_Test_App>();
    // Must come before init_data_once, since the tests read the restored values as soon as this
    // helper returns.
    next->state().set_test_flag("new_auto_save", new_auto_save);
    next->init_data_once(false);
    return next;
}
} // namespace

TEST_F(AutoSaveFixture, PresetFilesWinOverTheStateFile)
{
    start();
    auto& store = *app->get_presets();
    store.get_preset(3, false, true, false)->set_value("/osc0/drift", 33, false);
    ASSERT_TRUE(app->auto_save_presets(3, false, true, false));
    store.get_preset(4, false, true, false)->set_value("/osc0/drift", 44, false);
    ASSERT_TRUE(app->save_auto_save(false)); // holds preset 4's edit, its own file does not

    auto next = restarted_with(true);
    // Preset 3 gets 33 from its own file. The 44 for preset 4 sits in the state file alone and is
    // passed over, so that preset reads 64.
    EXPECT_EQ(value_of(*next->get_presets(), 3, "/osc0/drift"), 33);
    EXPECT_EQ(value_of(*next->get_presets(), 4, "/osc0/drift"), 64);
}

TEST_F(AutoSaveFixture, OnlyFilesNamedForAPresetOfTheStoreAreRead)
{
    start();
    auto& store = *app->get_presets();
    auto source = loose_preset(3, "Source");
    source->set_owner(&store);
    source->set_value("/osc0/drift", 33, false);
    ASSERT_TRUE(qvr_platform::replace_file_with_text(
        patches().getChildFile("Patch_3.xml"),
        qvr_midi::FileIO::document_text(*qvr_midi::FileIO::single_document(*source))));
    // The copies hold the same valid document, so a refusal can only come from the name. If
    // "Multi_4.xml" or "Patch_4.xml.bak" were read by its number, slot 4 would show 33 instead of
    // 64.
    for (const char* other : {"Patch_9999.xml", "Patch_512.xml", "Patch_-1.xml", "Patch_x.xml", "Patch_.xml",
                              "other.xml", "Multi_4.xml", "Patch_4.xml.bak"})
        ASSERT_TRUE(patches().getChildFile("Patch_3.xml").copyFileTo(patches().getChildFile(other)));

    // A store that does not read its presets lazily reads the files now.
    auto next = std::make_unique<tq_test::Preset_Test_App>();
    next->get_user_folder().getChildFile("patches").createDirectory();
    next->init_data(false);
    auto& fresh = *next->get_presets();
    // Has to precede restore_auto_save, which must find the store already without its cache
    // folder.
    fresh.set_cache_folder({});
    ASSERT_TRUE(next->restore_auto_save());
    for (int i = 0; i < fresh.size(); ++i)
        EXPECT_EQ(fresh.get_preset(i)->get_int_value("/osc0/drift", 64), i == 3 ? 33 : 64) << i;
    EXPECT_EQ(fresh.get_preset(3)->get_name(), "Source");
}

TEST_F(AutoSaveFixture, WholeStateWithoutPresetFiles)
{
    // With the flag off the state file has to carry the presets: the same edit of preset 4 that
    // gives 64 in the first test comes back here as 44.
    app->state().set_test_flag("new_auto_save", false);
    start();
    auto& store = *app->get_presets();
    store.get_preset(4, false, true, false)->set_value("/osc0/drift", 44, false);
    store.get_preset(4, false, true, false)->set_name("Kept", false);
    ASSERT_TRUE(app->save_auto_save(false));
    const auto text = state_file().loadFileAsString();
    EXPECT_TRUE(text.contains("<Tonquill-Vire")) << text.substring(0, 200);
    EXPECT_TRUE(text.contains("<General"));

    {
        auto next = restarted_with(false);
        EXPECT_EQ(value_of(*next->get_presets(), 4, "/osc0/drift"), 44);
        EXPECT_EQ(next->get_presets()->get_preset(4)->get_name(), "Kept");
        EXPECT_EQ(next->get_presets()->get_preset(0)->get_name(), "Init P1"); // "General" is no preset
        EXPECT_EQ(next->get_midi_processor()->current_kind.load(), 1);
        EXPECT_EQ(next->get_midi_processor()->current_part.load(), 0);
    }

    // A state file of the other operation mode is refused and the default data stays.
    ASSERT_TRUE(
        qvr_platform::replace_file_with_text(state_file(), text.replace("Tonquill-Vire", "Tonquill-Zurezu")));
    // Without the preset files, 44 could only come from the state file, so the 64 below shows the
    // refusal.
    patches().deleteRecursively();
    auto other = restarted_with(false);
    EXPECT_EQ(value_of(*other->get_presets(), 4, "/osc0/drift"), 64);
}

TEST_F(AutoSaveFixture, SkippingTheAutoSaveReadsNoStateAndNoEditBuffer)
{
    app->state().set_test_flag("new_auto_save", false);
    start();
    app->get_presets()->get_preset(4, false, true, false)->set_value("/osc0/drift", 44, false);
    ASSERT_TRUE(app->save_auto_save(false));
    param("/voice/mode").set_val(1, false, false);
    ASSERT_TRUE(app->get_auto_save().save_edit_buffer(false));
    patches().deleteRecursively();

    // The flag goes into the process state, and before restarted_with, because that helper has
    // finished initialising when it returns.
    tq_test::ScopedProcessState process;
    process.state->set_test_flag("startup_skip_load_auto_save", true);
    auto next = restarted_with(false);
    EXPECT_EQ(value_of(*next->get_presets(), 4, "/osc0/drift"), 64);
    // 1 is what the edit buffer was saved with, so reading 1 here would mean that it was loaded.
    EXPECT_NE(next->get_parameters()->find("/voice/mode")->get_value(), 1);
}
