/*
 * Checks the files that hold more than one bank of presets or something other than presets: a
 * whole store, the application state, the sequencers and one preset's motion data. Most calls are
 * given a path and report before they return, so results are read on the next line; the motion
 * calls open a chooser and need run to wait. The tests change the live data between save and load,
 * so a match proves that the file was read. They also pin down which root tag or owner a file must
 * have and what is shown when it is refused.
 */
#include "BankFixture.h"

#include "midi/MIDIProcessor.h"
#include "sequencer/EditorData.h"

using qvr_midi::FileIO;
using tq_test::BankFixture;

namespace
{
using WholeFiles = BankFixture;

/** A sequencer that keeps the element it was given. */
struct Recording_Sequencer : public qvr_app::PatternSequencer_Interface
{
    // Keeps only the attribute that save_xml writes, so after a round trip loaded reads "pattern";
    // it stays empty if the element never arrived.
    void load_xml(const juce::XmlElement& element) override { loaded = element.getStringAttribute("v"); }
    void save_xml(juce::XmlElement& element) override { element.setAttribute("v", "pattern"); }
    juce::String loaded;
};
} // namespace

// The root tag must equal the given name, including its case. A refused file leaves the store
// alone, shows "Cannot Load" and completes once with 0.
TEST_F(WholeFiles, StoreFilesNeedTheirExactRoot)
{
    auto* favourites = app->get_favourites();
    favourites->get(2, false, true, false).set_name("Fav Three", false);
    const auto file = folder.getChildFile("favourites.xml");
    FileIO::save_presets(file.getFullPathName(), "Favourites", favourites, false, completion);
    ASSERT_EQ(last_result, 1);
    EXPECT_TRUE(file.loadFileAsString().contains("<Favourites>"));

    // Without this change the load could do nothing and the name check would still pass.
    favourites->get(2, false, true, false).set_name("Changed", false);
    FileIO::load_presets(file.getFullPathName(), "Favourites", favourites, false, completion);
    EXPECT_EQ(last_result, 1);
    EXPECT_EQ(favourites->get(2, false, true, false).get_name(), "Fav Three");

    // Another case, or a broken file: "Cannot Load" (after "Cannot parse XML"), false once.
    favourites->get(2, false, true, false).set_name("Changed", false);
    FileIO::load_presets(file.getFullPathName(), "favourites", favourites, false, completion);
    const auto broken = folder.getChildFile("broken.xml");
    broken.replaceWithText("<Favourites>");
    FileIO::load_presets(broken.getFullPathName(), "Favourites", favourites, false, completion);
    tq_test::settle();
    // One save, one good load and two refusals make four; a refusal that completed twice would
    // show here.
    EXPECT_EQ(completions, 4);
    EXPECT_EQ(last_result, 0);
    EXPECT_EQ(favourites->get(2, false, true, false).get_name(), "Changed");
    const auto shown = notices();
    // The wrong root gives one notice and the broken file two, the parse error first. The size
    // must hold before the entries are read.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], "Cannot Load|" + file.getFullPathName());
    EXPECT_TRUE(shown[1].startsWith("Cannot parse XML|"));
    EXPECT_EQ(shown[2], "Cannot Load|" + broken.getFullPathName());

    // A missing file: nothing shown, no completion.
    FileIO::load_presets(folder.getChildFile("none.xml").getFullPathName(), "Favourites", favourites, false,
                         completion);
    // The count stays at 4: a missing file ends the call without a completion, so a caller must
    // not wait for one.
    EXPECT_EQ(completions, 4);
}

// The third argument decides whether settings go into the file. The processor's switch is raised
// for that one call only, so a later save without settings must not contain them.
TEST_F(WholeFiles, WholeStateCarriesSettingsOnlyForThatSave)
{
    auto* mp = app->get_midi_processor();
    app->open_properties_store();
    app->get_app_state()->set_property("bulk_upload_interval", 42, true);
    // Set before saving and compared after the load, which must leave both as they are.
    mp->current_kind = 1;
    mp->current_part = 0;
    const auto with = folder.getChildFile("with.xml");
    const auto without = folder.getChildFile("without.xml");
    FileIO::save_all(with.getFullPathName(), app.get(), true, false, completion);
    EXPECT_FALSE(mp->save_with_settings.load()) << "the switch is back after the save";
    FileIO::save_all(without.getFullPathName(), app.get(), false, false, completion);
    EXPECT_EQ(completions, 2);
    auto root = juce::parseXML(with);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTagName(), app->get_app_state()->get_app_name());
    EXPECT_TRUE(with.loadFileAsString().contains("bulk_upload_interval"));
    EXPECT_FALSE(without.loadFileAsString().contains("<Properties"));

    // Loading keeps the engine's kind and part and drops the switch afterwards.
    app->get_app_state()->set_property("bulk_upload_interval", 7, true);
    // The property is 7 in memory and 42 in the file, so 42 afterwards shows that the settings
    // were loaded.
    FileIO::load_all(with.getFullPathName(), app.get(), true, false, completion);
    EXPECT_EQ(last_result, 1);
    EXPECT_EQ((int)app->get_app_state()->get_property("bulk_upload_interval"), 42);
    EXPECT_FALSE(mp->load_with_settings.load());
    EXPECT_EQ(mp->current_kind.load(), 1);
    EXPECT_EQ(mp->current_part.load(), 0);

    // A state of another application name is refused.
    auto other = juce::XmlElement("Tonquill-Zurezu");
    // Overwrites the second file with a root that is not this application's name.
    FileIO::write_xml(without, other);
    FileIO::load_all(without.getFullPathName(), app.get(), true, false, completion);
    tq_test::settle();
    EXPECT_EQ(last_result, 0);
    // The whole list is compared, so the earlier saves and the good load must have shown nothing.
    EXPECT_EQ(notices().joinIntoString("\n"), "Cannot Load|" + without.getFullPathName());
}

// With no sequencer at all there is no file and no completion. With one, the root holds one child,
// and loading hands that child to the same sequencer.
TEST_F(WholeFiles, SequencerFilesHoldThePresentSequencers)
{
    const auto file = folder.getChildFile("seq.xml");
    FileIO::save_seq(file.getFullPathName(), nullptr, nullptr, completion);
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(completions, 0);

    Recording_Sequencer pattern;
    FileIO::save_seq(file.getFullPathName(), nullptr, &pattern, completion);
    EXPECT_EQ(last_result, 1);
    auto root = juce::parseXML(file);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTagName(), "Sequencer");
    ASSERT_EQ(root->getNumChildElements(), 1);
    EXPECT_EQ(root->getChildElement(0)->getTagName(), "PatternSeq");

    FileIO::load_seq(file.getFullPathName(), nullptr, &pattern, completion);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(pattern.loaded, "pattern");
}

TEST_F(WholeFiles, MotionFilesAreNamedSafelyAndBelongToTheirStore)
{
    // Presets made while the options ask for motion data carry it.
    app->get_settings_record()->tuning_on = true;
    // Builds a preset outside the store's slots. The caller owns it through the pointer, while
    // set_owner only says which store it belongs to, and the motion load checks that.
    auto made = [&](int index, const juce::String& name, qvr_midi::Presets* owner)
    {
        auto p = std::unique_ptr<qvr_midi::Preset>(app->create_preset(index, name, false));
        p->set_owner(owner);
        return p;
    };
    auto lead = made(3, "../Lead", &store());
    auto& preset = *lead;
    // load_xml is given the parent of the "Motion" element, the same nesting that the saved file
    // has under its root.
    juce::XmlElement holder("Patch");
    auto* slot_element = holder.createNewChildElement("Motion")->createNewChildElement("Slot");
    slot_element->setAttribute("index", 0);
    slot_element->setAttribute("param", 3);
    ASSERT_NE(preset.get_motion(), nullptr);
    preset.get_motion()->load_xml(holder);

    const auto file = folder.getChildFile("lead_motion.xml");
    dialogs.queue_file(file);
    run([&] { FileIO::save_single_motion("xml", preset, completion); }, [&] { return completions == 1; });
    EXPECT_EQ(last_result, 1);
    const auto chooser = dialogs.get_records().front();
    // Index 3 is shown as 4, and the slash in "../Lead" becomes an underscore, so the suggested
    // name cannot point to another folder. The file saved is still the queued one.
    EXPECT_EQ(juce::File(chooser.message).getFileName(), "4-.._Lead_motion");
    auto root = juce::parseXML(file);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTagName(), "Tonquill-VirePatches-Motion");
    EXPECT_NE(root->getChildByName("Motion"), nullptr);

    // Into a preset of another store: refused naming that store's folder.
    auto multi = made(0, "M", app->get_multis());
    // The file comes from the patch store and this preset belongs to the multis, so the root does
    // not fit and the load reports 0.
    dialogs.queue_file(file);
    run([&] { FileIO::load_single_motion("xml", *multi, completion); }, [&] { return completions == 2; });
    EXPECT_EQ(last_result, 0);
    EXPECT_EQ(notices()[notices().size() - 1], "Invalid Patch File|lead_motion.xml (Multis)");

    // Index 5 differs from the saved preset's 3, so motion data may move between presets of one
    // store.
    auto fresh = made(5, "Other", &store());
    auto& other = *fresh;
    dialogs.queue_file(file);
    run([&] { FileIO::load_single_motion("xml", other, completion); }, [&] { return completions == 3; });
    EXPECT_EQ(last_result, 1);
    ASSERT_NE(other.get_motion(), nullptr);
    // The 3 set in the XML above has passed through the first preset, the file and the second
    // preset.
    EXPECT_EQ(other.get_motion()->slots[0].param, 3);
}
