// Motion and sequence data in preset files written before they were kept as data, in damaged
// preset files, and in their own single files.

#include "SeqDataFixture.h"

using qvr_midi::FileIO;
using tq_test::SeqDataFixture;

namespace
{
using EditorDataFiles = SeqDataFixture;

/** A patch store file as earlier versions wrote it: patch 3 with motion and a sequence (an old
    stray attribute included), patch 4 with neither. */
const char* const old_store =
    "<Patches>"
    "<Patch index=\"3\" name=\"Old Seq\" version=\"2\"><Parameters Voice_Mode=\"1\"/>"
    "<Motion on=\"0110\" steps=\"16\"><Slot index=\"1\" on=\"1\" smooth=\"1\" param=\"3\" steps_on=\"1011\">"
    "<Data index=\"0\" data=\"10:0:127:64:\"/></Slot></Motion>"
    "<Seq on=\"1111111111111110\" active=\"1111111111111111\" len=\"16\" gate=\"40\" bpm=\"120.0\" "
    "swing=\"55\" res=\"2\"><Track index=\"1\" notes=\"60:62:\" trigs=\"1100\"/></Seq><XY/></Patch>"
    "<Patch index=\"4\" name=\"Plain\" version=\"2\"><Parameters Voice_Mode=\"2\"/><XY/></Patch>"
    "</Patches>";

bool load_store_text(SeqDataFixture& f, const juce::String& text)
{
    const auto file = f.folder.getChildFile("store.xml");
    file.replaceWithText(text);
    FileIO::load_presets(file.getFullPathName(), "Patches", &f.store(), false, f.completion);
    return f.last_result == 1;
}
} // namespace

TEST_F(EditorDataFiles, StoreFilesWrittenBeforeStillLoad)
{
    // Patch 4 holds motion and a sequence of its own before the file is read.
    motion(4).slots[2].param = 9;
    motion(4).steps_on = {true, true, true, true};
    seq(4).tracks[0].steps[0].note = 70;
    seq(4).bpm = 150.0f;
    seq(4).length = 5;
    seq(4).on[2] = false;

    ASSERT_TRUE(load_store_text(*this, old_store));
    EXPECT_EQ(slot(3).get_name(), "Old Seq");
    EXPECT_EQ(slot(3).get_value("/voice/mode"), 1);
    const auto& m = motion(3);
    EXPECT_EQ(m.steps_on, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(m.slots[1].param, 3);
    EXPECT_EQ(m.slots[1].values[8], 127);
    EXPECT_EQ(m.slots[1].steps_on, (std::vector<bool>{true, false, true, true}));
    const auto& s = seq(3);
    EXPECT_FALSE(s.on[15]);
    EXPECT_EQ(s.gate, 40);
    EXPECT_EQ(s.bpm, 120.0f);
    EXPECT_EQ(s.swing, 55);
    EXPECT_EQ(s.res, 2);
    EXPECT_EQ(s.length, 16);
    EXPECT_EQ(s.tracks[1].steps[1].note, 62);
    EXPECT_TRUE(s.tracks[1].steps[1].trig);
    EXPECT_FALSE(s.tracks[1].steps[2].trig);

    // A patch without motion or sequence reads as having fresh ones: nothing of what the slot
    // held before stays behind to be saved with it.
    EXPECT_EQ(slot(4).get_value("/voice/mode"), 2);
    const qvr_midi::MotionData fresh_motion(motion(4).config);
    EXPECT_EQ(motion(4).slots[2].param, 0);
    EXPECT_EQ(motion(4).steps_on, fresh_motion.steps_on);
    const qvr_midi::SynthSeqData fresh;
    EXPECT_EQ(seq(4).tracks[0].steps[0].note, 0);
    EXPECT_EQ(seq(4).bpm, fresh.bpm);
    EXPECT_EQ(seq(4).length, fresh.length);
    EXPECT_EQ(seq(4).on, fresh.on);
    EXPECT_EQ(child_text(4, "Seq"), "<Seq on=\"1111111111111111\" active=\"1111111111111111\" len=\"16\" "
                                    "gate=\"0\" bpm=\"20.0\" swing=\"0\" res=\"0\"/>");
    EXPECT_EQ(child_text(4, "Motion"), "<Motion on=\"0000\"/>");
}

TEST_F(EditorDataFiles, DamagedElementsLeaveTheRestOfThePresetAlone)
{
    const juce::String damaged =
        "<Patches><Patch index=\"6\" name=\"Damaged\" version=\"2\"><Parameters Voice_Mode=\"4\"/>"
        "<Motion on=\"1\"><Slot index=\"77\" param=\"1\"/><Slot index=\"0\" param=\"2\">"
        "<Data index=\"9\" data=\"1:\"/></Slot></Motion>"
        "<Seq gate=\"100000\"><Track index=\"12\" notes=\"1:\"/><Track index=\"0\" vels=\"999:\"/></Seq>"
        "<XY id_0=\"1\" min_0=\"5\" max_0=\"60\" inv_0=\"1\"/><VMacros name_2=\"Sweep\"/></Patch></Patches>";
    ASSERT_TRUE(load_store_text(*this, damaged));
    auto& p = slot(6);
    EXPECT_EQ(p.get_name(), "Damaged");
    EXPECT_EQ(p.get_value("/voice/mode"), 4);
    EXPECT_EQ(p.get_vmacro_names()[2], "Sweep");
    EXPECT_TRUE(child_text(6, "XY").contains("min_0=\"5\""));
    EXPECT_EQ(motion(6).steps_on, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(motion(6).slots[0].param, 2);
    EXPECT_EQ(motion(6).slots[0].values, std::vector<int>(16, 0));
    EXPECT_EQ(seq(6).gate, 100);
    EXPECT_EQ(seq(6).tracks[0].steps[0].velocity, 127);
    for (size_t t = 1; t < 4; ++t)
        EXPECT_EQ(seq(6).tracks[t].steps, std::vector<qvr_midi::SynthSeqData::Step>(16)) << t;
}

TEST_F(EditorDataFiles, SingleFilesRoundTripAndAFailedLoadChangesNothing)
{
    motion(3).slots[1].param = 7;
    motion(3).slots[1].smooth = false;
    motion(3).slots[1].values[6] = -12;
    seq(3).tracks[3].steps[9] = {64, 100, 50, true, true};
    seq(3).bpm = 87.5f;
    const auto motion_text = child_text(3, "Motion");
    const auto seq_text = child_text(3, "Seq");

    const auto motion_file = folder.getChildFile("m.xml");
    const auto seq_file = folder.getChildFile("s.xml");
    const auto run = [&](std::function<void()> start)
    {
        const int want = completions + 1;
        start();
        tq_test::pump_messages_until([&] { return completions == want; });
    };
    dialogs.queue_file(motion_file);
    run([&] { FileIO::save_single_motion("xml", slot(3), completion); });
    dialogs.queue_file(seq_file);
    run([&] { FileIO::save_single_synth_seq("xml", slot(3), completion); });
    ASSERT_EQ(last_result, 1);

    // Slot 8 holds data the files leave out (a motion slot with a parameter, a track with
    // steps): a file replaces the page's data, it does not add to it.
    motion(8).slots[2].param = 9;
    motion(8).slots[2].values[3] = 40;
    seq(8).tracks[0].steps[13].note = 3;
    dialogs.queue_file(motion_file);
    run([&] { FileIO::load_single_motion("xml", slot(8), completion); });
    dialogs.queue_file(seq_file);
    run([&] { FileIO::load_single_synth_seq("xml", slot(8), completion); });
    ASSERT_EQ(last_result, 1);
    EXPECT_EQ(child_text(8, "Motion"), motion_text);
    EXPECT_EQ(child_text(8, "Seq"), seq_text);

    // A sequence file handed to the motion load is refused; the data stay as they were.
    motion(8).slots[1].values[6] = 3;
    const auto before = child_text(8, "Motion");
    dialogs.queue_file(seq_file);
    FileIO::load_single_motion("xml", slot(8), completion);
    tq_test::settle();
    EXPECT_EQ(child_text(8, "Motion"), before);
}
