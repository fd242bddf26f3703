/*
 * Checks that presets survive a trip through SysEx, either as one bank file or as a folder with a
 * file per preset. BankFixture supplies the store, the scripted dialogs and the callbacks that
 * raise completions and set last_result. A test queues the chooser's file and the answer first,
 * then run starts the call and waits, and only afterwards are names, raw bytes and dialog texts
 * compared. The completion count keeps growing within a test, so a wait on it must ask for the
 * next number. One dump takes 527 bytes and one bank 128 slots.
 */
#include "BankFixture.h"

#include "platform/SafeFile.h"

using qvr_midi::FileIO;
using tq_test::BankFixture;

namespace
{
struct SysexBanks : public BankFixture
{
    /** The bytes of a file. */
    static std::vector<juce::uint8> bytes_of(const juce::File& file)
    {
        // The block stays empty when the file is missing, so the caller sees a size of 0 and its
        // size check fails instead of the read.
        juce::MemoryBlock block;
        file.loadFileAsData(block);
        const auto* p = static_cast<const juce::uint8*>(block.getData());
        return std::vector<juce::uint8>(p, p + block.getSize());
    }

    static void write(const juce::File& file, const std::vector<juce::uint8>& bytes)
    {
        file.replaceWithData(bytes.data(), bytes.size());
    }

    /** The whole store as a bank file, through the chooser. */
    juce::File save_whole_store()
    {
        const auto file = folder.getChildFile("all.syx");
        dialogs.queue_file(file);
        // Taken before the call, because the completion may already have run by the time the wait
        // looks at it, and earlier saves or loads in the same test have raised the count.
        const int before = completions;
        run(
            [&] {
                // The pair -1, -1 selects the whole store, while the folder tests pass a first
                // slot and a count such as 0, 3.
                FileIO::save_sysex_bank("syx", &store(), false, app->get_midi_processor(), false, -1, -1,
                                        completion);
            },
            [&] { return completions == before + 1; });
        return file;
    }

    /** Loads a bank file with the given target bank and answer; waits for the one completion. */
    void load_file(const juce::File& file, int target_bank, bool answer = true)
    {
        // File and answer are both queued before the call, since the chooser and the question come
        // up while run is still waiting.
        dialogs.queue_file(file);
        dialogs.queue_answer(answer);
        const int before = completions;
        run(
            [&]
            {
                // A target_bank of -1 sends the dumps back to their own slots; 0 or higher picks
                // the bank that receives them.
                FileIO::load_sysex_bank("syx", &store(), false, app->get_midi_processor(), false, target_bank,
                                        int_completion);
            },
            [&] { return completions > before; });
        // The wait above accepts any higher count, so a completion that was called twice ends it
        // and is reported here, where a wait for the exact number could hang.
        EXPECT_EQ(completions, before + 1) << "called once";
    }
};
} // namespace

// The four slots cover the first, its neighbour, one in the second bank and the last of 512. They
// are renamed between save and load, so the old names can only come back from the file.
TEST_F(SysexBanks, WholeStoreBankGoesBackToItsSlots)
{
    for (int i : {0, 1, 130, 511})
        mark(i, "Slot " + juce::String(i));
    const auto file = save_whole_store();
    ASSERT_EQ(last_result, 1);
    const auto bytes = bytes_of(file);
    // Must stop the test on a mismatch, because the byte checks below index deep into the vector.
    ASSERT_EQ(bytes.size(), 512u * 527u);
    EXPECT_EQ(notices().joinIntoString("\n"), "Save Sysex Bank|Saved all.syx successfully");
    EXPECT_EQ(store().bank_file_name, "all");
    // Dump 130: bank byte 2, slot byte 2.
    EXPECT_EQ(bytes[130 * 527 + 12], 2);
    // Slot 130 is 1 * 128 + 2. Its dump starts at 130 * 527 = 68510, where byte 12 holds the bank
    // counted from 1 (2) and byte 13 the slot within the bank counted from 0 (2).
    EXPECT_EQ(bytes[130 * 527 + 13], 2);

    for (int i : {0, 1, 130, 511})
        mark(i, "Other");
    load_file(file, -1);
    EXPECT_EQ(last_result, 1);
    for (int i : {0, 1, 130, 511})
    {
        EXPECT_EQ(slot(i).get_name(), "Slot " + juce::String(i));
        EXPECT_EQ(slot(i).get_value("/osc0/drift"), i % 128);
    }
    EXPECT_EQ(questions().joinIntoString("\n"), "Load Sysex Bank|Load all.syx?");
    // The notice from the save is still in the list, so only the last entry belongs to the load.
    EXPECT_EQ(notices()[notices().size() - 1], "Load Sysex Bank|Loaded all.syx");
}

// Bank 2 starts at slot 2 * 128 = 256, so dumps 0 and 1 land in slots 256 and 257. Dump 128 would
// land in slot 384 if loading ran past one bank.
TEST_F(SysexBanks, ATargetBankTakesOneBankOfDumps)
{
    mark(0, "First");
    mark(1, "Second");
    mark(128, "Bank B");
    const auto file = save_whole_store();
    // Marked after the save, so this name is not in the file and has to give way to "First".
    mark(256, "Kept");

    load_file(file, 2);
    EXPECT_EQ(last_result, 1);
    EXPECT_EQ(questions().joinIntoString("\n"), "Load Sysex Bank|Load all.syx into bank C?");
    EXPECT_EQ(slot(256).get_name(), "First");
    EXPECT_EQ(slot(257).get_name(), "Second");
    // Only one bank's worth: bank B's dumps did not overwrite the target's slots again.
    EXPECT_EQ(slot(384).get_name(), "Init P385");

    mark(0, "Changed");
    // Answering no still calls the completion, with 0, and leaves the store as it was.
    load_file(file, 0, false);
    EXPECT_EQ(last_result, 0);
    EXPECT_EQ(slot(0).get_name(), "Changed");
}

// Each case spoils one thing in a file of two good dumps and expects its own reason, a result of 0
// and an unchanged store.
TEST_F(SysexBanks, BadBankFilesAreRefusedWithAMessage)
{
    const auto good = bytes_of(save_whole_store());
    // Two dumps make 1054 bytes, so the first case leaves 1053, and the cases for dump 2 prove
    // that checking goes on past a good first dump.
    const std::vector<juce::uint8> two(good.begin(), good.begin() + 2 * 527);
    struct Case
    {
        const char* what;
        std::function<void(std::vector<juce::uint8>&)> spoil;
        const char* reason;
    };
    // Offsets count from the start of the file: 527 is the first byte of dump 2, 529 its third and
    // 1053 its last. The value 0x90 has its top bit set, which SysEx data bytes may not have.
    const Case cases[] = {
        {"one byte short", [](auto& b) { b.pop_back(); },
         "required size: a multiple of 527, actual size: 1053"},
        {"1000 bytes", [](auto& b) { b.resize(1000); },
         "required size: a multiple of 527, actual size: 1000"},
        {"three bytes", [](auto& b) { b.resize(3); }, "required size: a multiple of 527, actual size: 3"},
        {"foreign maker in dump 2", [](auto& b) { b[527 + 2] = 0x21; }, "dump 2 has a wrong header"},
        {"no F0 in dump 2", [](auto& b) { b[527] = 0x00; }, "dump 2 has a wrong header"},
        {"no F7 in dump 2", [](auto& b) { b[2 * 527 - 1] = 0x00; }, "dump 2 does not end with F7"},
        {"status byte in dump 1", [](auto& b) { b[100] = 0x90; },
         "dump 1 holds a byte that is not SysEx data"},
    };
    const auto file = folder.getChildFile("bad.syx");
    mark(0, "Untouched");
    mark(1, "Untouched");
    for (const auto& c : cases)
    {
        auto bytes = two;
        c.spoil(bytes);
        write(file, bytes);
        const auto shown = notices().size();
        load_file(file, -1);
        EXPECT_EQ(last_result, 0) << c.what;
        ASSERT_EQ(notices().size(), shown + 1) << c.what;
        EXPECT_EQ(notices()[shown], juce::String("Not a valid sysex bank file|bad.syx\n(") + c.reason + ")")
            << c.what;
    }
    // The file is checked before the user is asked, so a refused file never leads to the load
    // question.
    EXPECT_TRUE(questions().isEmpty());
    // Zero is a multiple of 527 too, yet an empty file is refused with the size message.
    EXPECT_EQ(FileIO::check_sysex_bank({}, 527, {}), "required size: a multiple of 527, actual size: 0");
    // In the dump 2 cases the first dump was good, so slot 0 shows that nothing is stored until
    // the whole file has passed.
    EXPECT_EQ(slot(0).get_name(), "Untouched");
    EXPECT_EQ(slot(1).get_name(), "Untouched");
}

// File names carry the slot counted from 1, and a slash in a preset name becomes an underscore. On
// loading, the number in the file name decides the slot, not the slot byte in the dump.
TEST_F(SysexBanks, SysexFolderRoundTrip)
{
    mark(0, "Bass");
    mark(1, "A/B");
    mark(2, "Pad");
    const auto target = folder.getChildFile("dumps");
    target.createDirectory();
    dialogs.queue_file(target);
    run(
        [&] {
            FileIO::save_sysex_bank("syx", &store(), true, app->get_midi_processor(), false, 0, 3,
                                    completion);
        },
        [&] { return completions == 1; });
    EXPECT_EQ(last_result, 1);
    EXPECT_EQ(dialogs.get_records().front().title, "Save Sysex Folder");
    int n = 0;
    for (const auto* name : {"1 - Bass.syx", "2 - A_B.syx", "3 - Pad.syx"})
    {
        const auto bytes = bytes_of(target.getChildFile(name));
        ASSERT_EQ(bytes.size(), 527u) << name;
        EXPECT_EQ(bytes[12], 1);
        EXPECT_EQ(bytes[13], n++);
    }

    // "5 - x.syx" takes slot 4 and the name in the dump; a file one byte long is refused.
    target.getChildFile("2 - A_B.syx").moveFileTo(target.getChildFile("5 - x.syx"));
    // One extra byte makes 528, which no longer fits a single dump.
    auto longer = bytes_of(target.getChildFile("3 - Pad.syx"));
    longer.push_back(0);
    write(target.getChildFile("3 - Pad.syx"), longer);
    mark(0, "Init");
    // No file is queued, so the chooser counts as cancelled and the completion reports 0.
    run([&] { FileIO::load_sysex_bank("syx", &store(), true, nullptr, false, -1, int_completion); },
        [&] { return completions == 2; });
    ASSERT_EQ(completions, 2) << "the cancelled chooser";
    EXPECT_EQ(last_result, 0);
    dialogs.queue_file(target);
    run([&] { FileIO::load_sysex_bank("syx", &store(), true, nullptr, false, -1, int_completion); },
        [&] { return completions == 3; });
    // One refused file does not fail the folder: the good ones load and the result is 1.
    EXPECT_EQ(last_result, 1);
    EXPECT_EQ(slot(0).get_name(), "Bass");
    EXPECT_EQ(slot(4).get_name(), "A/B");
    // The value saved from slot 1 arrives in slot 4, so the dump's contents moved with the renamed
    // file.
    EXPECT_EQ(slot(4).get_value("/voice/mode"), 1);
    EXPECT_EQ(notices().joinIntoString("\n"),
              "Cannot open for reading|" + target.getChildFile("3 - Pad.syx").getFullPathName());
}

TEST_F(SysexBanks, FailedWritesAreReportedOnceAndKeepTheOldFile)
{
    const auto target = folder.getChildFile("dumps");
    target.createDirectory();
    {
        // The fault lasts until the end of this block, so the wait has to finish inside it.
        qvr_platform::ScopedWriteFault fault(qvr_platform::WriteFault::open);
        dialogs.queue_file(target);
        run(
            [&] {
                FileIO::save_sysex_bank("syx", &store(), true, app->get_midi_processor(), false, 0, 3,
                                        completion);
            },
            [&] { return completions == 1; });
    }
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(last_result, 0);

    const auto file = folder.getChildFile("old.syx");
    file.replaceWithText("old contents");
    {
        qvr_platform::ScopedWriteFault fault(qvr_platform::WriteFault::midway);
        dialogs.queue_file(file);
        run(
            [&] {
                FileIO::save_sysex_bank("syx", &store(), false, app->get_midi_processor(), false, 0, 3,
                                        completion);
            },
            [&] { return completions == 2; });
    }
    EXPECT_EQ(last_result, 0);
    // The write broke off midway, yet the earlier text is intact, so a save must not touch the
    // target before the new data is complete.
    EXPECT_EQ(file.loadFileAsString(), "old contents");
    EXPECT_TRUE(notices().contains("Save Sysex Bank|Cannot open for writing:\n\n" + file.getFullPathName()));

    // No dump builder: nothing to write, the old file stays.
    dialogs.queue_file(file);
    run([&] { FileIO::save_sysex_bank("syx", &store(), false, nullptr, false, 0, 3, completion); },
        [&] { return completions == 3; });
    EXPECT_EQ(last_result, 0);
    EXPECT_EQ(notices()[notices().size() - 1], "Save Sysex Bank|Failed to save sysex bank.");
    EXPECT_EQ(file.loadFileAsString(), "old contents");
}

TEST_F(SysexBanks, StoreLoadsABankAndAppliesItsCurrentPreset)
{
    mark(0, "Current");
    slot(0).set_value("/voice/mode", 2, false);
    const auto file = save_whole_store();
    mark(0, "Init");
    // The completion reports 0 or 1, so -1 marks a call that has not answered yet.
    int result = -1;
    dialogs.queue_file(file);
    run([&] { store().load_sysex_bank(false, 0, nullptr, -1, [&](int r) { result = r; }); },
        [&] { return result != -1; });
    EXPECT_EQ(result, 1);
    // Slot 0 was given mode 2 before the save, so the live parameter can match only if the load
    // also applied that preset.
    EXPECT_EQ(param("/voice/mode").get_value(), 2);
}
