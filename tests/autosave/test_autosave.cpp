#include "AutoSaveFixture.h"

#include "platform/SafeFile.h"

#include <functional>

using tq_test::AutoSaveFixture;

namespace
{
/** A sequencer that keeps one attribute. */
struct Test_Sequencer : public qvr_app::Sequencer_Interface
{
    void load_xml(const juce::XmlElement& e) override { tempo = e.getIntAttribute("tempo", -1); }
    void save_xml(juce::XmlElement& e) override { e.setAttribute("tempo", tempo); }
    void set_tempo(int bpm) override { tempo = bpm; }
    bool is_running() const override { return false; }
    void tick(unsigned, bool, unsigned, int, int) override {}
    int tempo = 0;
};

struct Test_Pattern : public qvr_app::PatternSequencer_Interface
{
    void load_xml(const juce::XmlElement& e) override { steps = e.getIntAttribute("steps", -1); }
    void save_xml(juce::XmlElement& e) override { e.setAttribute("steps", steps); }
    int steps = 0;
};
} // namespace

TEST_F(AutoSaveFixture, NothingIsSavedBeforeTheMainWindowStarted)
{
    filled_store(); // the MIDI processor has not started
    const auto before = names_in(user_folder());
    const auto patch_files = names_in(patches());
    app->open_properties_store();

    EXPECT_FALSE(app->save_auto_save(false));
    EXPECT_FALSE(app->save_auto_save(true));
    EXPECT_FALSE(app->auto_save_presets(-1, false, true, false));
    EXPECT_FALSE(app->auto_save_presets(5, true, true, false));
    EXPECT_FALSE(app->save_seq_auto_save(false));
    EXPECT_FALSE(auto_save().save_edit_buffer(true));

    EXPECT_EQ(names_in(user_folder()), before);
    EXPECT_EQ(names_in(patches()), patch_files);
}

TEST_F(AutoSaveFixture, PerformanceLockKeepsTheStateButNotTheSettings)
{
    tq_test::ScopedProcessState process;
    process.state->set_property("tablet_perform", true);
    app->state().set_test_flag("has_performance_mode", true);
    start();
    app->open_properties_store();
    app->get_midi_processor()->track_pc = true;

    EXPECT_FALSE(app->save_auto_save(false));
    EXPECT_FALSE(state_file().exists());
    EXPECT_FALSE(app->auto_save_presets(5, false, true, false));

    // The settings still go to the ".properties" file.
    ASSERT_TRUE(app->save_auto_save(true));
    const auto file = app->get_properties_store().get_user_settings()->getFile();
    EXPECT_TRUE(file.existsAsFile());
    EXPECT_TRUE(file.loadFileAsString().contains("track_pc")) << file.loadFileAsString();

    // Without the flag the lock does not hold.
    app->state().set_test_flag("has_performance_mode", false);
    EXPECT_TRUE(app->save_auto_save(false));
    EXPECT_TRUE(state_file().existsAsFile());
}

TEST_F(AutoSaveFixture, PresetFilesOneOrAllWhenTheFolderIsMissing)
{
    start();
    auto& store = *app->get_presets();
    store.get_preset(5, false, true, false)->set_value("/osc0/drift", 17, false);

    // The folder exists: preset 5 only.
    for (const auto& name : names_in(patches()))
        patches().getChildFile(name).deleteFile();
    ASSERT_TRUE(app->auto_save_presets(5, false, true, false));
    EXPECT_EQ(names_in(patches()), juce::StringArray({"Patch_5.xml"}));

    // An index outside the store writes nothing and says so.
    EXPECT_FALSE(app->auto_save_presets(512, false, true, false));
    EXPECT_FALSE(app->auto_save_presets(-2, false, true, false));
    EXPECT_EQ(names_in(patches()), juce::StringArray({"Patch_5.xml"}));

    // The folder is missing: it is made and every preset written, preset 5 with its edit.
    ASSERT_TRUE(patches().deleteRecursively());
    ASSERT_TRUE(app->auto_save_presets(5, false, true, false));
    const auto names = names_in(patches());
    EXPECT_EQ(names.size(), 512);
    EXPECT_TRUE(names.contains("Patch_0.xml") && names.contains("Patch_511.xml"));

    auto next = restarted();
    EXPECT_EQ(value_of(*next->get_presets(), 5, "/osc0/drift"), 17);
    EXPECT_EQ(value_of(*next->get_presets(), 6, "/osc0/drift"), 64);
}

TEST_F(AutoSaveFixture, ClassicOrWithoutPresetFilesTheWholeStateIsWritten)
{
    start();
    struct Case
    {
        bool new_auto_save;
        bool classic;
        bool state_file_written;
        bool preset_file_written;
    };
    for (const auto& c :
         {Case{true, false, false, true}, Case{true, true, false, false}, Case{false, false, true, false}})
    {
        SCOPED_TRACE(juce::String(int(c.new_auto_save)) + juce::String(int(c.classic)));
        state_file().deleteFile();
        patches().getChildFile("Patch_7.xml").deleteFile();
        app->state().set_test_flag("new_auto_save", c.new_auto_save);
        app->open_properties_store();
        // Classic asks for the settings only; they go into ".properties", never a file here.
        EXPECT_TRUE(app->auto_save_presets(7, c.classic, true, false));
        EXPECT_EQ(state_file().existsAsFile(), c.state_file_written);
        if (c.new_auto_save)
        {
            EXPECT_EQ(patches().getChildFile("Patch_7.xml").existsAsFile(), c.preset_file_written);
        }
    }
}

TEST_F(AutoSaveFixture, FailedWritesAreReportedAndKeepThePreviousFile)
{
    start();
    auto& store = *app->get_presets();
    ASSERT_TRUE(app->save_auto_save(false));
    ASSERT_TRUE(app->auto_save_presets(5, false, true, false));
    ASSERT_TRUE(auto_save().save_edit_buffer(true));
    const auto files = {state_file(), patches().getChildFile("Patch_5.xml"), edit_buffer_file()};
    juce::StringArray before;
    for (const auto& f : files)
        before.add(f.loadFileAsString());
    const auto names_before = names_in(user_folder());
    const auto preset_names_before = names_in(patches());

    store.get_preset(5, false, true, false)->set_value("/osc0/drift", 99, false);
    param("/osc0/drift").set_val(99, false, false);

    for (auto fault :
         {qvr_platform::WriteFault::open, qvr_platform::WriteFault::midway, qvr_platform::WriteFault::rename})
    {
        SCOPED_TRACE(int(fault));
        qvr_platform::ScopedWriteFault failing(fault);
        EXPECT_FALSE(app->save_auto_save(false));
        EXPECT_FALSE(app->auto_save_presets(5, false, true, false));
        EXPECT_FALSE(app->auto_save_presets(-1, false, true, false));
        EXPECT_FALSE(auto_save().save_edit_buffer(false));

        int i = 0;
        for (const auto& f : files)
            EXPECT_EQ(f.loadFileAsString(), before[i++]) << f.getFileName();
        EXPECT_EQ(names_in(user_folder()), names_before); // no temporary file is left
        EXPECT_EQ(names_in(patches()), preset_names_before);
    }

    // Once writing works again the edits are saved; the edit buffer was not marked as saved.
    EXPECT_TRUE(auto_save().save_edit_buffer(false));
    EXPECT_TRUE(app->auto_save_presets(5, false, true, false));
    auto next = restarted();
    EXPECT_EQ(value_of(*next->get_presets(), 5, "/osc0/drift"), 99);
    EXPECT_EQ(next->get_parameters()->find("/osc0/drift")->get_value(), 99);
}

TEST_F(AutoSaveFixture, AnEditBufferFileThatCannotBeReadLeavesTheEditBufferAlone)
{
    start();
    param("/voice/mode").set_val(1, false, false);
    ASSERT_TRUE(auto_save().save_edit_buffer(false));
    const juce::String damaged = "<Tonquill-VirePatches><Patch name=\"Half";
    ASSERT_TRUE(edit_buffer_file().replaceWithText(damaged));

    auto next = restarted();
    EXPECT_NE(next->get_parameters()->find("/voice/mode")->get_value(), 1) << "not the saved value";
    EXPECT_EQ(next->get_presets()->get_work_preset(0)->get_int_value("/voice/mode", -1), -1) << "nothing read";
    EXPECT_EQ(edit_buffer_file().loadFileAsString(), damaged);
}

TEST_F(AutoSaveFixture, EditBufferIsWrittenOnlyWhenItChanged)
{
    start();
    param("/voice/mode").set_val(1, false, false);
    EXPECT_TRUE(auto_save().save_edit_buffer(false));
    const auto written = edit_buffer_file().getLastModificationTime();
    EXPECT_FALSE(auto_save().save_edit_buffer(false)); // nothing changed
    EXPECT_EQ(edit_buffer_file().getLastModificationTime(), written);

    param("/voice/mode").set_val(2, false, false);
    auto_save().timerCallback(); // the timer's tick saves the change
    auto next = restarted();
    EXPECT_EQ(next->get_parameters()->find("/voice/mode")->get_value(), 2);
    EXPECT_EQ(next->get_presets()->get_work_preset(0)->get_int_value("/voice/mode", -1), 2);
    EXPECT_TRUE(next->get_auto_save().is_timer_running());
    // Restored and left alone, the edit buffer is not written again; changed, it is.
    next->get_midi_processor()->start();
    const auto restored = edit_buffer_file().loadFileAsString();
    EXPECT_FALSE(next->get_auto_save().save_edit_buffer(false));
    EXPECT_EQ(edit_buffer_file().loadFileAsString(), restored);
    next->get_parameters()->find("/voice/mode")->set_val(3, false, false);
    EXPECT_TRUE(next->get_auto_save().save_edit_buffer(false));
    next.reset();

    // A restarted application that closes before its first timed save still saves its edits.
    {
        auto third = restarted();
        third->get_midi_processor()->start();
        third->get_parameters()->find("/voice/mode")->set_val(1, false, false);
    }
    EXPECT_EQ(restarted()->get_parameters()->find("/voice/mode")->get_value(), 1);

    // Closing the application saves what changed since the last tick.
    param("/voice/mode").set_val(4, false, false);
    app.reset();
    EXPECT_EQ(restarted()->get_parameters()->find("/voice/mode")->get_value(), 4);
}

TEST_F(AutoSaveFixture, AnEditBufferRestoredAndLeftAloneKeepsItsFileAtClose)
{
    // The file as an earlier version laid it out (indented, one attribute more): read back, it is
    // the same patch, but text built from the live values would differ from it byte for byte.
    start();
    const auto file = edit_buffer_file();
    param("/voice/mode").set_val(1, false, false);
    ASSERT_TRUE(auto_save().save_edit_buffer(false));
    app.reset();
    auto document = juce::parseXML(file);
    ASSERT_NE(document, nullptr);
    document->setAttribute("layout", "earlier");
    const auto earlier = document->toString();
    ASSERT_TRUE(file.replaceWithText(earlier));

    struct Case
    {
        const char* what;
        std::function<void(tq_test::Preset_Test_App&)> change;
        bool rewritten;
    };
    const Case cases[] = {
        {"nothing changed", [](tq_test::Preset_Test_App&) {}, false},
        {"a value changed",
         [](tq_test::Preset_Test_App& a) { a.get_parameters()->find("/voice/mode")->set_val(2, false, false); }, true},
        {"the patch renamed",
         [](tq_test::Preset_Test_App& a) { a.get_parameters()->get_current_patch().set_name("Renamed"); }, true},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(file.replaceWithText(earlier));
        {
            auto next = restarted();
            next->get_midi_processor()->start();
            ASSERT_EQ(next->get_parameters()->find("/voice/mode")->get_value(), 1) << c.what;
            c.change(*next);
        }
        const auto text = file.loadFileAsString();
        EXPECT_EQ(text != earlier, c.rewritten) << c.what;
        if (c.rewritten)
        {
            EXPECT_FALSE(text.contains("layout=\"earlier\"")) << c.what;
        }
    }
    EXPECT_EQ(restarted()->get_parameters()->find("/voice/mode")->get_value(), 1);
}

TEST_F(AutoSaveFixture, TwoLivingInstancesKeepAnEditBufferEachAndReadTheirOwnBack)
{
    // Two instances in one project: each saves its own edit buffer, the first one into the file
    // a single instance uses.
    start();
    const auto first_file = edit_buffer_file();
    const auto second_file = user_folder().getChildFile("preset_auto_save_2.xml");
    auto second = restarted();
    second->get_midi_processor()->start();
    param("/voice/mode").set_val(1, false, false);
    second->get_parameters()->find("/voice/mode")->set_val(3, false, false);
    auto_save().timerCallback();
    second->get_auto_save().timerCallback();
    EXPECT_TRUE(first_file.existsAsFile());
    EXPECT_TRUE(second_file.existsAsFile());

    // The project is closed and opened again: each instance finds its own edit buffer.
    second.reset();
    app.reset();
    auto first_again = restarted();
    auto second_again = restarted();
    EXPECT_EQ(first_again->get_parameters()->find("/voice/mode")->get_value(), 1);
    EXPECT_EQ(second_again->get_parameters()->find("/voice/mode")->get_value(), 3);

    // A number given back is taken again by the next instance, which reads that number's file.
    first_again.reset();
    EXPECT_EQ(restarted()->get_parameters()->find("/voice/mode")->get_value(), 1);
    // An instance whose number has no file of its own yet starts from the first one's.
    second_file.deleteFile();
    second_again.reset();
    auto first_kept = restarted();
    EXPECT_EQ(restarted()->get_parameters()->find("/voice/mode")->get_value(), 1);
}

TEST_F(AutoSaveFixture, EditedMarksAndTheDirtyStateSurviveTenTicks)
{
    start();
    auto& edited = param("/osc0/drift");
    const int value = edited.get_value() == 99 ? 98 : 99;
    edited.set_val(value, true, true);
    ASSERT_TRUE(edited.is_dirty());
    ASSERT_TRUE(table().update_dirty_state(false, nullptr));
    for (int tick = 0; tick < 10; ++tick)
    {
        param("/voice/mode").set_val(tick % 4, false, false); // every tick has something to write
        auto_save().timerCallback();
        ASSERT_TRUE(edited.is_dirty()) << "tick " << tick;
    }
    EXPECT_TRUE(table().update_dirty_state(false, nullptr));
    EXPECT_TRUE(table().is_edited());
    // The file holds the edit all the same.
    EXPECT_EQ(restarted()->get_parameters()->find("/osc0/drift")->get_value(), value);
}

TEST_F(AutoSaveFixture, SequencersRoundTripAndNeedOneToWrite)
{
    start();
    EXPECT_FALSE(app->save_seq_auto_save(false)); // no sequencer: nothing to write
    EXPECT_FALSE(user_folder().getChildFile("seq_auto_save.xml").exists());

    const auto file = user_folder().getChildFile("seq_auto_save.xml");
    Test_Pattern pattern;
    pattern.steps = 12;
    ASSERT_TRUE(qvr_audio_app::AutoSave::write_seq_file(file, nullptr, &pattern));
    auto root = juce::parseXML(file);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->hasTagName("Sequencer"));
    EXPECT_EQ(root->getNumChildElements(), 1);
    EXPECT_NE(root->getChildByName("PatternSeq"), nullptr);

    Test_Sequencer sequencer;
    sequencer.tempo = 133;
    ASSERT_TRUE(qvr_audio_app::AutoSave::write_seq_file(file, &sequencer, &pattern));
    Test_Sequencer read_back;
    Test_Pattern pattern_back;
    ASSERT_TRUE(qvr_audio_app::AutoSave::read_seq_file(file, &read_back, &pattern_back));
    EXPECT_EQ(read_back.tempo, 133);
    EXPECT_EQ(pattern_back.steps, 12);
    // A "Seq" without a sequencer is skipped.
    Test_Pattern only;
    EXPECT_TRUE(qvr_audio_app::AutoSave::read_seq_file(file, nullptr, &only));
    EXPECT_EQ(only.steps, 12);
}

TEST_F(AutoSaveFixture, EveryFailedWriteIsToldAndTheEditBufferTimerTellsItOnceUntilAWriteWorks)
{
    // Folders where the files go: the writes fail for every user, root included.
    start();
    auto notices = [this]
    {
        juce::StringArray found;
        for (const auto& line : shown())
            if (line.startsWith("Cannot open for writing|"))
                found.add(line.fromFirstOccurrenceOf("|", false, false));
        return found;
    };
    auto close_boxes = [] { tq_test::drain_messages(); }; // the user clicks OK

    // The edit buffer: ten ticks with something new to write each, one notice.
    const auto edit_buffer = edit_buffer_file();
    edit_buffer.deleteFile();
    ASSERT_TRUE(edit_buffer.createDirectory());
    for (int tick = 0; tick < 10; ++tick)
    {
        param("/voice/mode").set_val(tick % 4, false, false);
        EXPECT_FALSE(auto_save().save_edit_buffer(false));
        close_boxes();
    }
    EXPECT_EQ(notices(), juce::StringArray(edit_buffer.getFullPathName()));
    // A write that works again, then one that fails: told again.
    ASSERT_TRUE(edit_buffer.deleteRecursively());
    EXPECT_TRUE(auto_save().save_edit_buffer(true));
    ASSERT_TRUE(edit_buffer.deleteFile() && edit_buffer.createDirectory());
    EXPECT_FALSE(auto_save().save_edit_buffer(true));
    close_boxes();
    EXPECT_EQ(notices().size(), 2);

    // A preset's file, the whole state and the sequencers: each failure is told.
    const auto preset = patches().getChildFile("Patch_5.xml");
    preset.deleteFile();
    ASSERT_TRUE(preset.createDirectory());
    EXPECT_FALSE(app->auto_save_presets(5, false, true, false));
    close_boxes();
    EXPECT_EQ(notices()[notices().size() - 1], preset.getFullPathName());
    state_file().deleteFile();
    ASSERT_TRUE(state_file().createDirectory());
    EXPECT_FALSE(app->save_auto_save(false));
    close_boxes();
    EXPECT_EQ(notices()[notices().size() - 1], state_file().getFullPathName());
    EXPECT_EQ(notices().size(), 4);
}

TEST_F(AutoSaveFixture, AKnobNoPatchHoldsComesBackWithTheEditBufferAndAFileCannotMisuseIt)
{
    // "/synth/menu" is a knob of the window only: no patch holds it and the image has no byte of
    // it. The edit buffer's file keeps it beside the patch.
    start();
    const auto file = edit_buffer_file();
    param("/synth/menu").set_val(1, false, false);
    param("/voice/mode").set_val(2, false, false);
    ASSERT_TRUE(auto_save().save_edit_buffer(false));
    app.reset();
    {
        auto next = restarted();
        EXPECT_EQ(next->get_parameters()->find("/synth/menu")->get_value(), 1);
        EXPECT_EQ(next->get_parameters()->find("/voice/mode")->get_value(), 2);
        // Back at its default, the file names it no more, and the next start has the default.
        next->get_midi_processor()->start();
        next->get_parameters()->find("/synth/menu")->set_val(0, false, false);
        ASSERT_TRUE(next->get_auto_save().save_edit_buffer(false));
        EXPECT_FALSE(file.loadFileAsString().contains("/synth/menu"));
    }
    EXPECT_EQ(restarted()->get_parameters()->find("/synth/menu")->get_value(), 0);

    // A file's knobs are taken only for knobs of the window only and within their ranges.
    struct Case
    {
        const char* knob;
        int menu;
        int mode;
    };
    const Case cases[] = {
        {R"(<Knob path="/synth/menu" value="1"/>)", 1, 2},
        {R"(<Knob path="/synth/menu" value="9"/>)", 0, 2},
        {R"(<Knob path="/voice/mode" value="4"/>)", 0, 2},
        {R"(<Knob path="/no/such/knob" value="1"/><Knob value="1"/>)", 0, 2},
    };
    const auto saved = file.loadFileAsString();
    ASSERT_TRUE(saved.contains("</Patch>"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.knob);
        ASSERT_TRUE(file.replaceWithText(
            saved.replace("</Patch>", juce::String("<WindowKnobs>") + c.knob + "</WindowKnobs></Patch>")));
        auto next = restarted();
        EXPECT_EQ(next->get_parameters()->find("/synth/menu")->get_value(), c.menu);
        EXPECT_EQ(next->get_parameters()->find("/voice/mode")->get_value(), c.mode);
    }
}
