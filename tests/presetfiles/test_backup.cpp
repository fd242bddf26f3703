// Backup of the instrument's memory to a file, restore of such a file into another instrument,
// and extraction of single presets from a bank file, through the presets bar's buttons with the
// dialog layer scripted.
#include "FileFixtures.h"

#include "midi/MIDIProcessor.h"
#include "presets/Preset.h"

using tq_bar::Bar_Rig;
using Kind = qvr_platform::ScriptedDialogs::Kind;
using tq_sim::Synth_Simulator;

namespace
{
// Handed to the rig's constructor, so the interval is in place before a test starts its first
// upload.
juce::StringPairArray fast_settings()
{
    juce::StringPairArray s;
    s.set("bulk_upload_interval", "0");
    return s;
}

// Calls the bar's handler directly, so it has run when this returns, unlike a posted click. A
// failed ASSERT leaves only this helper; the calling test goes on to its own checks.
void click(Bar_Rig& r, const juce::String& name)
{
    auto* b = dynamic_cast<juce::Button*>(r.bar().find_child(name));
    ASSERT_NE(b, nullptr) << name;
    r.bar().buttonClicked(b);
}

} // namespace

TEST(PresetBackup, AFullBackupRestoredIntoABlankInstrumentBringsEveryPatchBackByteForByte)
{
    // createTempFile only makes up an unused path, so the folder is created in the next step. It
    // lies apart from the data roots of the two rigs because the file must pass from one to the
    // other.
    const juce::File folder = juce::File::createTempFile("backup");
    folder.createDirectory();
    const auto file = folder.getChildFile("Vire backup.syx");
    // Declared outside both blocks: these images and the file are all that the second rig is
    // compared with or fed from.
    std::vector<std::vector<juce::uint8>> originals;
    {
        Bar_Rig r(fast_settings());
        for (int i = 0; i < 512; ++i)
        {
            // Name and seed both depend on the index, so a patch restored into the wrong slot is
            // noticed.
            originals.push_back(Synth_Simulator::make_patch("Bk " + juce::String(i), 7000 + i));
            r.rig.sim->set_patch(i, originals.back());
        }
        r.dialogs.queue_file(file);
        click(r, "Backup");
        r.settle();
        const auto records = r.records();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records[0].kind, Kind::question);
        EXPECT_EQ(records[0].title, "Backup");
        EXPECT_EQ(r.jobs.titles[0], "Backup (512)");
        EXPECT_EQ(r.jobs.timed_out_ms, 0);
        ASSERT_TRUE(file.existsAsFile());
        // 512 dumps of 527 bytes give 269,824 bytes, with nothing before, between or after them.
        EXPECT_EQ(file.getSize(), 512 * 527);
    }
    {
        Bar_Rig r(fast_settings());
        // One image fills every slot, so a slot that the restore left out would still hold it and
        // fail the comparison.
        const auto blank = Synth_Simulator::make_patch("Init", 1);
        for (int i = 0; i < 512; ++i)
            r.rig.sim->set_patch(i, blank);
        r.take_sysex();
        r.dialogs.queue_file(file);
        click(r, "Restore");
        // The upload runs as a progress task, so the slots can be read only once it has completed.
        ASSERT_TRUE(tq_files::settle_until(r, [&] { return r.dialogs.completed_progress_tasks() == 1; }));
        r.settle();
        const auto records = r.records();
        bool asked = false;
        // The question is searched for among all records, so the check does not depend on its
        // position.
        for (const auto& rec : records)
            asked = asked || (rec.kind == Kind::question && rec.title == "Restore Backup" &&
                              rec.message == "Send 512 SysEx messages to the Vire?");
        EXPECT_TRUE(asked);
        for (const auto& rec : records)
            EXPECT_NE(rec.message.substring(0, 6), "Failed") << rec.message;
        // ASSERT stops at the first wrong slot instead of printing up to 512 mismatches.
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(r.rig.sim->patch(i), originals[(size_t)i]) << "slot " << i;
    }
    folder.deleteRecursively();
}

TEST(PresetBackup, ATruncatedOrForeignFileIsRefusedWithItsReasonBeforeAnythingIsSent)
{
    Bar_Rig r(fast_settings());
    std::vector<juce::uint8> two;
    for (int i = 0; i < 2; ++i)
    {
        const auto d = tq_files::memory_dump(*r.rig.sim, i, Synth_Simulator::make_patch("T" + juce::String(i), i));
        two.insert(two.end(), d.begin(), d.end());
    }
    struct Case
    {
        const char* file;
        std::vector<juce::uint8> bytes;
        const char* reason;
    };
    // Cutting 5 of the 1054 bytes leaves the first dump whole and the second without its end, so
    // the reason names message 2. The other case is a complete message from F0 to F7, so only its
    // header can rule it out.
    const std::vector<Case> cases{
        {"cut.syx", std::vector<juce::uint8>(two.begin(), two.end() - 5), "message 2 does not end with F7"},
        {"other.syx", {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}, "it does not start like a dump of this synthesizer"},
    };
    for (const auto& c : cases)
    {
        const auto file = r.rig.data_root.root().getChildFile(c.file);
        tq_files::write_bytes(file, c.bytes);
        // Both cases share one rig and its records add up, so the check counts from the number
        // already there.
        const auto shown = r.records().size();
        r.take_sysex();
        r.dialogs.queue_file(file);
        click(r, "Restore");
        r.settle();
        const auto records = r.records();
        ASSERT_EQ(records.size(), shown + 2) << c.file; // the chooser and the notice, no question
        EXPECT_EQ(records.back().title, "Not a valid sysex file") << c.file;
        EXPECT_TRUE(records.back().message.contains(c.reason)) << records.back().message;
        EXPECT_TRUE(r.take_sysex().empty()) << c.file;
        // The counter also spans both cases; zero means that neither file got as far as an upload
        // task.
        EXPECT_EQ(r.dialogs.completed_progress_tasks(), 0);
    }
}

TEST(PresetBackup, ARestoreThatCannotReachTheInstrumentSaysSo)
{
    Bar_Rig r(fast_settings());
    std::vector<juce::uint8> three;
    for (int i = 0; i < 3; ++i)
    {
        const auto d = tq_files::memory_dump(*r.rig.sim, i, Synth_Simulator::make_patch("R" + juce::String(i), i));
        three.insert(three.end(), d.begin(), d.end());
    }
    const auto file = r.rig.data_root.root().getChildFile("three.syx");
    tq_files::write_bytes(file, three);
    r.take_sysex();
    // The connection is cut after the file is written and before the restore begins. The question
    // still appears, and the failure shows only when sending is tried.
    r.rig.app->get_midi_processor()->set_connected(false);
    r.dialogs.queue_file(file);
    click(r, "Restore");
    // The task counts as completed even when the upload fails, so this wait ends in the failing
    // case too.
    ASSERT_TRUE(tq_files::settle_until(r, [&] { return r.dialogs.completed_progress_tasks() == 1; }));
    r.settle();
    const auto records = r.records();
    // At least the chooser, the question and the closing notice are recorded.
    ASSERT_GE(records.size(), 3u);
    EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                            [](const auto& rec) { return rec.message == "Send 3 SysEx messages to the Vire?"; }));
    EXPECT_EQ(records.back().title, "Restore Backup");
    EXPECT_EQ(records.back().message, "Failed to complete sysex dump to Vire");
    EXPECT_TRUE(r.take_sysex().empty());
}

TEST(PresetBackup, ExtractionWritesEachDumpOfABankAsOneFileInsideTheChosenFolder)
{
    Bar_Rig r;
    std::vector<juce::uint8> bank;
    // The first name would climb out of the target folder, the second holds a colon, which Windows
    // does not allow in file names, and the third is plain.
    const char* names[] = {"../evil", "Lead:One", "Bass"};
    for (int i = 0; i < 3; ++i)
    {
        const auto d = tq_files::memory_dump(*r.rig.sim, i, Synth_Simulator::make_patch(names[i], 40 + i));
        bank.insert(bank.end(), d.begin(), d.end());
    }
    const auto file = r.rig.data_root.root().getChildFile("in/three.syx");
    tq_files::write_bytes(file, bank);
    const auto cut = r.rig.data_root.root().getChildFile("in/cut.syx");
    // Only the third dump is damaged, yet the two whole ones before it must not be extracted
    // either.
    tq_files::write_bytes(cut, std::vector<juce::uint8>(bank.begin(), bank.end() - 3));
    const auto out = r.rig.data_root.root().getChildFile("out/sounds");
    out.createDirectory();

    r.dialogs.queue_file(cut);
    r.bar().extract_sounds();
    r.settle();
    EXPECT_EQ(r.records().back().title, "Extract Sounds");
    EXPECT_TRUE(r.records().back().message.startsWith("Not a valid sysex bank file: cut.syx"));
    EXPECT_TRUE(tq_files::tree(out).isEmpty());

    // Answers are used in the order they are queued: first the bank file, then the target folder.
    r.dialogs.queue_file(file);
    r.dialogs.queue_file(out);
    r.bar().extract_sounds();
    r.settle();
    const auto files = tq_files::tree(out);
    ASSERT_EQ(files.size(), 3);
    for (int i = 0; i < 3; ++i)
    {
        const auto f = out.getChildFile(files[i]);
        // The number in front follows the order in the bank and also sorts the listing, so
        // files[i] belongs to dump i. For i = 1 the bytes compared next are 527 to 1053.
        EXPECT_TRUE(files[i].startsWith(juce::String(i + 1) + " - ")) << files[i];
        EXPECT_EQ(tq_files::read_bytes(f), std::vector<juce::uint8>(bank.begin() + i * 527, bank.begin() + (i + 1) * 527));
    }
    // A file written through "../evil" would land beside the chosen folder and raise this count to
    // 5.
    EXPECT_EQ(tq_files::tree(r.rig.data_root.root().getChildFile("out")).size(), 4); // the folder and its 3 files
    EXPECT_EQ(r.records().back().message, "Extracted 3 sounds");
}

TEST(PresetBackup, ExtractionReportsAndPatternDumpsOpenTheQuickRow)
{
    Bar_Rig r;
    const auto shown = r.records().size();
    r.bar().sounds_extracted(0);
    // A count of zero adds no record, so an extraction without results shows no message.
    EXPECT_EQ(r.records().size(), shown);
    r.bar().sounds_extracted(12);
    ASSERT_EQ(r.records().size(), shown + 1);
    EXPECT_EQ(r.records().back().title, "Extract Sounds");
    EXPECT_EQ(r.records().back().message, "Extracted 12 sounds");
    EXPECT_EQ(r.records().back().icon, juce::MessageBoxIconType::WarningIcon);

    // Closed first, so that finding the row open at the end can only be the result of the call
    // below.
    r.bar().preset_buttons_open = false;
    r.bar().pattern_extracted(nullptr, 0, 0);
    EXPECT_FALSE(r.bar().preset_buttons_open); // posted, not at once
    r.settle();
    EXPECT_TRUE(r.bar().preset_buttons_open);
}
