/*
 * Checks saving and loading of presets as XML, as one bank file or as a folder with a file per
 * preset. Two flags steer the calls: the first picks folder or single file, the second picks a
 * chooser, where "xml" is passed, or a full path given directly. Dialogs are scripted beforehand,
 * run waits for the completion count to reach the next number, and then slots, file names and
 * dialog texts are compared. Slots are usually renamed between saving and loading, so a restored
 * name must come from disk.
 */
#include "BankFixture.h"

#include "platform/SafeFile.h"

using qvr_midi::FileIO;
using tq_test::BankFixture;

namespace
{
using XmlBanks = BankFixture;

// Searches subfolders too and keeps relative paths, so a file that lands in a nested folder shows
// up in the comparison. Sorting is needed because the search promises no order.
juce::StringArray file_names(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles(juce::File::findFiles, true, "*"))
        names.add(f.getRelativePathFrom(folder));
    names.sort(false);
    return names;
}
} // namespace

// Slashes, backslashes and colons become underscores in file names, while the preset's real name
// is kept inside the file. Slot 3, "C:\x\..\y", is therefore written as "4 - C__x_.._y.xml".
TEST_F(XmlBanks, FolderSaveNamesFilesBySlotAndKeepsNamesInsideTheFolder)
{
    mark(0, "Bass");
    mark(1, "A/B");
    mark(2, "../../escape");
    mark(3, "C:\\x\\..\\y");
    const auto target = folder.getChildFile("bank");
    target.createDirectory();
    dialogs.queue_file(target);
    run([&] { FileIO::save_bank("xml", app.get(), &store(), true, true, 0, 4, completion, true); },
        [&] { return completions == 1; });
    EXPECT_EQ(last_result, 1);
    EXPECT_EQ(dialogs.get_records().front().kind, qvr_platform::ScriptedDialogs::Kind::folder_chooser);
    EXPECT_EQ(dialogs.get_records().front().title, "Save Folder");
    EXPECT_EQ(dialogs.get_records().front().buttons[0], "*.xml");
    EXPECT_EQ(file_names(target), juce::StringArray({"1 - Bass.xml", "2 - A_B.xml", "3 - .._.._escape.xml",
                                                     "4 - C__x_.._y.xml"}));
    // Searches the whole data folder, so a file that climbed out of the target would be found as
    // well.
    const auto escaped = data_root.root().findChildFiles(juce::File::findFiles, true, "*escape*");
    ASSERT_EQ(escaped.size(), 1);
    EXPECT_EQ(escaped[0].getParentDirectory(), target) << "nothing outside the chosen folder";
    EXPECT_TRUE(notices().isEmpty());

    // Read back into other slots of a fresh store: the leading numbers place them.
    for (int i = 0; i < 4; ++i)
        mark(i, "Init");
    run(
        [&] {
            FileIO::load_bank(target.getFullPathName(), app.get(), &store(), true, false, -1, completion,
                              false);
        },
        [&] { return completions == 2; });
    EXPECT_EQ(last_result, 1);
    EXPECT_EQ(slot(0).get_name(), "Bass");
    // The file is called "2 - A_B.xml", so the slash can only come from the XML, and the leading 2
    // selects slot 1.
    EXPECT_EQ(slot(1).get_name(), "A/B");
    EXPECT_EQ(slot(2).get_name(), "../../escape");
    EXPECT_EQ(slot(3).get_value("/voice/mode"), 3);
}

// A failing write must report 0 once for the whole folder, not once for each of its three presets.
TEST_F(XmlBanks, FolderSaveReportsFailureWhenAnyFileFails)
{
    const auto target = folder.getChildFile("bank");
    target.createDirectory();
    {
        qvr_platform::ScopedWriteFault fault(qvr_platform::WriteFault::midway);
        run(
            [&] {
                FileIO::save_bank(target.getFullPathName(), nullptr, &store(), true, false, 0, 3, completion,
                                  true);
            },
            [&] { return completions == 1; });
    }
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(last_result, 0);
    // Counts every file, so neither a half-written preset nor a leftover temporary file may
    // remain.
    EXPECT_EQ(file_names(target).size(), 0);

    // A cancelled folder chooser: false, nothing written.
    run([&] { FileIO::save_bank("xml", nullptr, &store(), true, true, 0, 3, completion, true); },
        [&] { return completions == 2; });
    EXPECT_EQ(last_result, 0);
}

// A file is taken when its leading number, less one, is a slot of the store. The others are passed
// over without a notice, and one loaded preset is enough for a result of 1.
TEST_F(XmlBanks, FolderLoadTakesOnlyNumberedFilesInRange)
{
    const auto source = folder.getChildFile("source");
    source.createDirectory();
    mark(0, "Lead");
    // "007" reads as 7 and goes to slot 6. The next three are skipped: one has no number, 600 is
    // beyond the 512 slots and -3 is below the first.
    FileIO::save_single(source.getChildFile("007 - Lead.xml").getFullPathName(), slot(0), false, nullptr);
    FileIO::save_single(source.getChildFile("Lead.xml").getFullPathName(), slot(0), false, nullptr);
    FileIO::save_single(source.getChildFile("600 - Pad.xml").getFullPathName(), slot(0), false, nullptr);
    FileIO::save_single(source.getChildFile("-3 - Neg.xml").getFullPathName(), slot(0), false, nullptr);
    // The number is valid here but the contents are not, so slot 7 must keep its name, and unlike
    // a broken bank file this shows no parse error.
    source.getChildFile("8 - junk.xml").replaceWithText("not xml");
    mark(0, "Init");

    run(
        [&] {
            FileIO::load_bank(source.getFullPathName(), nullptr, &store(), true, false, -1, completion,
                              false);
        },
        [&] { return completions == 1; });
    EXPECT_EQ(last_result, 1);
    EXPECT_EQ(slot(6).get_name(), "Lead");
    EXPECT_EQ(slot(7).get_name(), "Init P8");
    EXPECT_TRUE(notices().isEmpty());

    const auto empty = folder.getChildFile("empty");
    empty.createDirectory();
    run(
        [&] {
            FileIO::load_bank(empty.getFullPathName(), nullptr, &store(), true, false, -1, completion, false);
        },
        [&] { return completions == 2; });
    // A folder that yields no preset counts as a failed load.
    EXPECT_EQ(last_result, 0);

    struct Case
    {
        const char* name;
        int number;
    };
    // Leading spaces and a sign are accepted, and reading stops at the first character that is no
    // digit. A name without a number gives 0, which is no slot since numbering starts at 1, and a
    // number too large for an int is held at 2147483647.
    for (const auto& c : {Case{"007 - Lead.xml", 7}, Case{"  12x", 12}, Case{"Lead.xml", 0}, Case{"-4 a", -4},
                          Case{"+5", 5}, Case{"99999999999", 2147483647}})
        EXPECT_EQ(FileIO::leading_number(c.name), c.number) << c.name;
}

// Presets keep their place within the bank: slots 3 and 4 loaded into bank 1 arrive at 128 + 3 =
// 131 and 132.
TEST_F(XmlBanks, BankFileIntoATargetBankAfterTheQuestion)
{
    mark(3, "Three");
    mark(4, "Four");
    const auto file = folder.getChildFile("Live.xml");
    dialogs.queue_file(file);
    // 3, 2 means two presets starting at slot 3, not a range from 3 to 2.
    run([&] { FileIO::save_bank("xml", nullptr, &store(), false, true, 3, 2, completion, true); },
        [&] { return completions == 1; });
    ASSERT_EQ(last_result, 1);
    EXPECT_EQ(notices().joinIntoString("\n"), "Save Bank|Saved Live.xml successfully");
    EXPECT_EQ(store().bank_file_name, "Live");

    // Cancelled: nothing changes.
    dialogs.queue_file(file);
    dialogs.queue_answer(false);
    run([&] { FileIO::load_bank("xml", nullptr, &store(), false, true, 1, completion, true); },
        [&] { return completions == 2; });
    EXPECT_EQ(last_result, 0);
    EXPECT_EQ(slot(131).get_name(), "Init P132");
    // Records 0 and 1 are the chooser and the notice of the save, so the load's chooser is number
    // 2.
    const auto chooser = dialogs.get_records()[2];
    EXPECT_EQ(chooser.buttons[0], "*.xml;*.xml");
    EXPECT_EQ(questions().joinIntoString("\n"), "Load Bank|Load Live.xml into bank B?");

    dialogs.queue_file(file);
    run([&] { FileIO::load_bank("xml", nullptr, &store(), false, true, 1, completion, true); },
        [&] { return completions == 3; });
    EXPECT_EQ(last_result, 1);
    EXPECT_EQ(slot(131).get_name(), "Three");
    EXPECT_EQ(slot(132).get_name(), "Four");
    EXPECT_EQ(notices()[notices().size() - 1], "Load Bank|Loaded Live.xml successfully");

    // Without a target bank the presets return to their own slots; without confirm, no box.
    mark(3, "Init");
    // Compared after a load by path without confirmation, which must add no dialog of any kind.
    const auto shown = dialogs.count();
    run(
        [&] {
            FileIO::load_bank(file.getFullPathName(), nullptr, &store(), false, false, -1, completion, false);
        },
        [&] { return completions == 4; });
    EXPECT_EQ(last_result, 1);
    EXPECT_EQ(slot(3).get_name(), "Three");
    EXPECT_EQ(dialogs.count(), shown);
}

// A bank file fits only the store type it was saved from, and one that cannot be parsed is refused
// as a whole. Both cases report 0 and show one notice.
TEST_F(XmlBanks, ForeignOrBrokenBankFilesChangeNothing)
{
    const auto patches = folder.getChildFile("patches.xml");
    FileIO::save_bank(patches.getFullPathName(), nullptr, &store(), false, false, 0, 2, completion, false);
    // Saving to a given path completes before it returns, so no wait is needed; the loads below do
    // need one.
    ASSERT_EQ(last_result, 1);
    const auto broken = folder.getChildFile("broken.xml");
    broken.replaceWithText("<Tonquill-VirePatches><Patch");

    auto& multis = *app->get_multis();
    run(
        [&] {
            FileIO::load_bank(patches.getFullPathName(), nullptr, &multis, false, false, -1, completion,
                              false);
        },
        [&] { return completions == 2; });
    EXPECT_EQ(last_result, 0);
    run(
        [&] {
            FileIO::load_bank(broken.getFullPathName(), nullptr, &store(), false, false, -1, completion,
                              false);
        },
        [&] { return completions == 3; });
    EXPECT_EQ(last_result, 0);
    const auto shown = notices();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "Invalid Patch File|" + patches.getFullPathName() + " (Multis)");
    // Only the start is compared, because the parser's own error text follows the colon.
    EXPECT_TRUE(shown[1].startsWith("Cannot parse XML|" + broken.getFullPathName() + ": "));
}
