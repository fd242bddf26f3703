/*
 * Runs single preset files, XML and sysex, through FileIO from the file chooser to the closing
 * message, with ScriptedDialogs answering in place of the user. A test queues the file the next
 * chooser will return, starts the load or save inside run, and then checks the completion count,
 * the recorded dialogs, the preset and the bytes on disk. A refused file must leave the preset
 * unchanged, and a failed save must leave the old file intact. Whether a refusal calls the
 * completion differs between the operations, which decides what a run waits for.
 */
#include "PresetFixture.h"

#include "platform/Folders.h"
#include "platform/SafeFile.h"
#include "core/LogFile.h"

using qvr_midi::FileIO;
using qvr_midi::Preset;
using qvr_platform::ScriptedDialogs;
using tq_test::PresetFixture;

namespace
{
// Shared state for the cases: a preset at index 4 with known values, a folder inside the test's
// data root, and a completion that records how often it ran and with what result. The count
// matters as much as the result, since some refusals do not call the completion at all.
struct SingleFiles : public PresetFixture
{
    SingleFiles()
    {
        auto& store = filled_store();
        store.set_cache_folder({});
        preset = &store.get(4, false, false, false);
        preset->init("Bass Line", false, false, false, -1, -1);
        preset->set_value("/voice/mode", 1, false);
        preset->set_value("/filter/frequency", 77, false);
        preset->set_value("/chorus/feedback", -12, false);
        preset->set_text_value("/patch/comment", "abc", false);
        folder.createDirectory();
    }

    /** Runs `start` and waits until `done` holds and what it posted has run. */
    void run(const std::function<void()>& start, const std::function<bool()>& done)
    {
        // The condition has to be false when start is called, or the wait ends at once; tests that
        // run twice set completions back to 0 for that reason. Settling afterwards lets posted
        // message boxes reach the records.
        start();
        tq_test::wait_until(done, "the end of the file's reading or writing");
        tq_test::settle();
    }

    std::vector<ScriptedDialogs::Record> messages() const
    {
        std::vector<ScriptedDialogs::Record> out;
        for (const auto& r : dialogs.get_records())
            if (r.kind == ScriptedDialogs::Kind::message)
                out.push_back(r);
        return out;
    }

    /** The values the image carries (the preset's integers and texts in the image). */
    static std::pair<Preset::IntMap, Preset::TextMap> image_values(const Preset& p)
    {
        auto v = p.get_values();
        v.ints.erase("/animate/button1");
        v.ints.erase("/patch/name");
        return {v.ints, v.texts};
    }

    Preset* preset = nullptr;
    juce::File folder = data_root.root().getChildFile("chosen");
    int completions = 0;
    bool last_result = false;
    FileIO::Completion completion = [this](bool ok)
    {
        ++completions;
        last_result = ok;
    };
};
} // namespace

TEST_F(SingleFiles, PresetXmlFileIsWrittenAndReadBackIdentically)
{
    const auto file = folder.getChildFile("bass.xml");
    dialogs.queue_file(file);
    run([&] { FileIO::save_single("xml", *preset, true, completion); }, [&] { return completions == 1; });
    ASSERT_TRUE(last_result);
    const auto records = dialogs.get_records();
    ASSERT_GE(records.size(), 2u);
    // The chooser is recorded before the message box. Its first button entry holds the file
    // pattern and its message the suggested path: index 4 gives the prefix 5-, with no extension.
    EXPECT_EQ(records[0].kind, ScriptedDialogs::Kind::save_chooser);
    EXPECT_EQ(records[0].title, "Save");
    EXPECT_EQ(records[0].buttons[0], "*.xml");
    EXPECT_EQ(records[0].message,
              qvr_platform::Folders::documents().getChildFile("5-Bass Line").getFullPathName());
    EXPECT_EQ(messages().back().title, "Save Patch");
    EXPECT_EQ(messages().back().message, "Saved bass.xml successfully");
    EXPECT_EQ(FileIO::get_last_save_folder(), folder);

    const auto text = file.loadFileAsString();
    // The line breaks are CRLF with a blank line after the declaration, and the checks below also
    // fix the order of the attributes.
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Tonquill-VirePatches>"))
        << text;
    auto root = juce::parseXML(text);
    auto* patch = root->getChildByName("Patch");
    EXPECT_EQ(patch->getAttributeName(0), "index");
    EXPECT_EQ(patch->getAttributeName(1), "name");
    EXPECT_EQ(patch->getAttributeName(2), "version");
    EXPECT_EQ(patch->getStringAttribute("version"), "2");

    auto& other = app->get_presets()->get(9, false, false, false);
    completions = 0;
    dialogs.queue_file(file);
    run([&] { FileIO::load_single("xml", other, completion); }, [&] { return completions == 1; });
    EXPECT_TRUE(last_result);
    EXPECT_EQ(messages().back().title, "Load Patch");
    EXPECT_EQ(messages().back().message, "Loaded bass.xml successfully");
    EXPECT_EQ(other.get_name(), "Bass Line");
    EXPECT_EQ(other.get_values().ints, preset->get_values().ints);
    EXPECT_EQ(other.get_values().texts, preset->get_values().texts);

    // Saved again, the loaded preset gives the same bytes (its own index aside).
    other.set_index(4);
    const auto again = folder.getChildFile("again.xml");
    // A full path with false needs no chooser. The file is read on the next line, so the save must
    // be done when the call returns.
    FileIO::save_single(again.getFullPathName(), other, false, nullptr);
    EXPECT_EQ(again.loadFileAsString(), text);
}

TEST_F(SingleFiles, OfferedFileNamesStayInTheirFolder)
{
    struct Case
    {
        const char* name;
        const char* offered;
    };
    // Separators and characters such as : * ? each become one underscore, while dots inside the
    // name stay. Dots at the end are cut, so 5-.. turns into 5-; the number in front keeps the
    // name from being empty.
    for (const auto& c : {Case{"A/B\\C", "5-A_B_C"}, Case{"../../etc/passwd", "5-.._.._etc_passwd"},
                          Case{"..", "5-"}, Case{"x:y*?", "5-x_y__"}})
    {
        preset->set_name(c.name, false);
        EXPECT_EQ(FileIO::single_file_name(*preset), c.offered) << c.name;
    }
    preset->set_index(-1);
    preset->set_name("", false);
    // Without the number in front, a name of dots shrinks to nothing and gets a substitute. CON
    // and LPT1 are device names on Windows even with an extension, hence the underscore.
    EXPECT_EQ(qvr_platform::make_legal_file_name("..").toStdString(), "Unnamed");
    EXPECT_EQ(qvr_platform::make_legal_file_name("CON").toStdString(), "_CON");
    EXPECT_EQ(qvr_platform::make_legal_file_name("lpt1.xml").toStdString(), "_lpt1.xml");
    EXPECT_EQ(qvr_platform::make_legal_file_name(" .hidden. ").toStdString(), "hidden");
    bool changed = true;
    EXPECT_EQ(qvr_platform::make_legal_file_name("Plain Name", &changed), "Plain Name");
    EXPECT_FALSE(changed);
    EXPECT_EQ(qvr_platform::make_legal_file_name(juce::String::repeatedString("x", 300)).length(), 120);

    const auto log = qvr_app::LogFile::file();
    log.getParentDirectory().createDirectory();
    preset->set_name("a/b", false);
    FileIO::single_file_name(*preset);
    // Both a/b and a:b end up as 0-a_b; the index of -1 is what makes the number 0.
    preset->set_name("a:b", false);
    FileIO::single_file_name(*preset);
    EXPECT_TRUE(log.loadFileAsString().contains("changed to \"0-a_b\"")) << "the change is noted";
}

TEST_F(SingleFiles, BadXmlFilesAreRefusedWithAMessageAndChangeNothing)
{
    const auto before = preset->get_values();
    struct Case
    {
        const char* content;
        const char* title;
        const char* message_start;
    };
    // In order: an unclosed root, text after the root, an empty file, a root of another kind and a
    // root without a Patch. The first two hold a whole Patch element that must still not be
    // applied.
    const Case cases[]{
        {"<Tonquill-VirePatches><Patch name=\"X\"><Parameters Voice_Mode=\"2\"/></Patch>", "Cannot parse XML",
         "f.xml: "},
        {"<Tonquill-VirePatches><Patch name=\"X\"/></Tonquill-VirePatches> trailing", "Cannot parse XML",
         "f.xml: "},
        {"", "Cannot parse XML", "f.xml: "},
        {"<Tonquill-Multis><Patch name=\"X\"/></Tonquill-Multis>", "Invalid Patch File",
         "f.xml (Expected:VirePatches)"},
        {"<Tonquill-VirePatches><Other/></Tonquill-VirePatches>", "Invalid XML for Patch", "f.xml"},
    };
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile("f.xml");
        file.replaceWithText(c.content);
        dialogs.queue_file(file);
        const auto shown_before = messages().size();
        // A refused XML file calls no completion, so the wait is for one more message than before.
        run([&] { FileIO::load_single("xml", *preset, completion); },
            [&] { return messages().size() > shown_before; });
        ASSERT_GT(messages().size(), shown_before) << c.content;
        EXPECT_EQ(messages().back().title, c.title) << c.content;
        EXPECT_TRUE(messages().back().message.startsWith(c.message_start)) << messages().back().message;
        EXPECT_EQ(preset->get_name(), "Bass Line");
        EXPECT_EQ(preset->get_values().ints, before.ints);
    }
    EXPECT_EQ(completions, 0) << "a refused file never reaches the completion";

    // A larger file than any preset is refused before it is read.
    const auto huge = folder.getChildFile("huge.xml");
    {
        // The inner block closes the stream, so the whole file is on disk before it is loaded.
        juce::FileOutputStream out(huge);
        juce::MemoryBlock zeros((size_t)FileIO::max_xml_bytes + 10, true);
        out.write(zeros.getData(), zeros.getSize());
    }
    dialogs.queue_file(huge);
    run([&] { FileIO::load_single("xml", *preset, completion); },
        [&] { return messages().back().message.contains("too large"); });
    EXPECT_EQ(messages().back().title, "Cannot parse XML");
}

TEST_F(SingleFiles, AcceptedRootsAndTheStrictReader)
{
    const auto file = folder.getChildFile("two.xml");
    file.replaceWithText(
        "<Tonquill-VirePatches-Patch><Patch name=\"First\"><Parameters Voice_Mode=\"2\"/></Patch>"
        "<Patch name=\"Second\"/></Tonquill-VirePatches-Patch>");
    // The strict reading, chosen by true, refuses a second child under the root; the chooser path
    // below takes the first Patch and ignores the other.
    EXPECT_FALSE(FileIO::read_single_xml(file, *preset, true)) << "a second child is refused here";
    EXPECT_EQ(preset->get_name(), "Bass Line");

    dialogs.queue_file(file);
    run([&] { FileIO::load_single("*.xml", *preset, completion); }, [&] { return completions == 1; });
    EXPECT_EQ(preset->get_name(), "First") << "the first Patch counts";
    EXPECT_EQ(preset->get_value("/voice/mode"), 2);
    EXPECT_EQ(dialogs.get_records()[0].buttons[0], "*.xml");

    file.replaceWithText(
        "<Tonquill-VirePatches><Patch><Parameters Voice_Mode=\"4\"/></Patch></Tonquill-VirePatches>");
    EXPECT_TRUE(FileIO::read_single_xml(file, *preset, false));
    EXPECT_EQ(preset->get_name(), "") << "a Patch without name loads with an empty name";

    EXPECT_FALSE(FileIO::read_single_xml(folder.getChildFile("missing.xml"), *preset, true));
    tq_test::settle();
    EXPECT_EQ(messages().back().title, "Cannot open for reading");

    const auto store_file = folder.getChildFile("store.xml");
    store_file.replaceWithText(
        "<Tonquill-VirePatches><A name=\"Zero\"/><B name=\"One\"/></Tonquill-VirePatches>");
    // Entries are picked by position from 0, whatever their tag: 1 is the B element. Index 2 is
    // past the end and fails with the file's path as the message.
    EXPECT_TRUE(FileIO::read_store_entry(store_file, *preset, 1));
    EXPECT_EQ(preset->get_name(), "One");
    // Clears what FileIO remembers of the box shown for the missing file; without it the next
    // error box could be held back as a second one.
    FileIO::reset_state();
    EXPECT_FALSE(FileIO::read_store_entry(store_file, *preset, 2));
    tq_test::settle();
    EXPECT_EQ(messages().back().message, store_file.getFullPathName());
}

TEST_F(SingleFiles, AnElementOfANamedDocumentIsFoundOrRefused)
{
    struct Case
    {
        const char* content;
        bool found;
        const char* title;
        const char* message;
    };
    // The root name is put together from Tonquill, the document kind and the element name, so a
    // root ending in -Seq is refused even though it contains a Motion.
    const Case cases[]{
        {"<Tonquill-VirePatches-Motion><Motion steps=\"4\"/></Tonquill-VirePatches-Motion>", true, "", ""},
        {"<Tonquill-VirePatches-Motion><Other/></Tonquill-VirePatches-Motion>", false,
         "Invalid XML for Motion", "m.xml"},
        {"<Tonquill-VirePatches-Seq><Motion/></Tonquill-VirePatches-Seq>", false, "Invalid Patch File",
         "m.xml (VirePatches)"},
        {"<Tonquill-VirePatches-Motion>", false, "Cannot parse XML", "m.xml: "},
    };
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile("m.xml");
        file.replaceWithText(c.content);
        dialogs.queue_file(file);
        int calls = 0;
        juce::String seen;
        const auto shown_before = messages().size();
        run(
            [&]
            {
                // Unlike load_single, a refusal here still calls back, with a null element; that
                // is why the wait can be for one call in all four cases.
                FileIO::load_single_xml("xml", "VirePatches", "Motion",
                                        [&](juce::XmlElement* e)
                                        {
                                            ++calls;
                                            seen = e != nullptr ? e->getStringAttribute("steps") : "null";
                                        });
            },
            [&] { return calls == 1; });
        EXPECT_EQ(calls, 1) << c.content;
        EXPECT_EQ(seen, c.found ? "4" : "null") << c.content;
        if (!c.found)
        {
            ASSERT_GT(messages().size(), shown_before);
            EXPECT_EQ(messages().back().title, c.title);
            EXPECT_TRUE(messages().back().message.startsWith(c.message)) << messages().back().message;
        }
    }
}

TEST_F(SingleFiles, CancelledChoosersCallNothingAndOnlySavesMoveTheFolder)
{
    // An empty File is the scripted way to cancel. No completion follows a cancel, so the waits
    // count dialogs instead.
    dialogs.queue_file({});
    run([&] { FileIO::save_single("xml", *preset, true, completion); }, [&] { return dialogs.count() >= 1; });
    dialogs.queue_file({});
    run([&] { FileIO::load_single("xml", *preset, completion); }, [&] { return dialogs.count() >= 2; });
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(FileIO::get_last_save_folder(), qvr_platform::Folders::documents());

    const auto elsewhere = data_root.root().getChildFile("elsewhere");
    elsewhere.createDirectory();
    elsewhere.getChildFile("a.xml").replaceWithText("<x/>");
    dialogs.queue_file(elsewhere.getChildFile("a.xml"));
    // Four dialogs by now: the two cancelled choosers, this chooser and the message refusing the x
    // root.
    run([&] { FileIO::load_single("xml", *preset, completion); }, [&] { return dialogs.count() >= 4; });
    EXPECT_EQ(FileIO::get_last_save_folder(), qvr_platform::Folders::documents()) << "loads never move it";
}

TEST_F(SingleFiles, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    const auto file = folder.getChildFile("keep.xml");
    file.replaceWithText("old contents");
    for (auto fault : {qvr_platform::WriteFault::open, qvr_platform::WriteFault::midway})
    {
        qvr_platform::ScopedWriteFault failing(fault);
        // Forgets the box of the previous pass, so that this fault can show its own.
        FileIO::reset_state();
        dialogs.queue_file(file);
        completions = 0;
        // A failed save does call the completion, with false, unlike a cancelled one.
        run([&] { FileIO::save_single("xml", *preset, true, completion); }, [&] { return completions == 1; });
        EXPECT_FALSE(last_result);
        EXPECT_EQ(file.loadFileAsString(), "old contents");
        EXPECT_EQ(messages().back().title, "Cannot open for writing");
        EXPECT_EQ(messages().back().message, file.getFullPathName());
    }
    // While one such box is open a second is not stacked on it.
    qvr_platform::ScopedWriteFault failing(qvr_platform::WriteFault::open);
    FileIO::reset_state();
    const auto shown_before = messages().size();
    FileIO::write_file(file, "x", 1);
    FileIO::write_file(file, "x", 1);
    EXPECT_EQ(messages().size(), shown_before + 1);
}

TEST_F(SingleFiles, SysexPatchFileIsTheDumpAndLoadsBackToTheSameValues)
{
    const auto file = folder.getChildFile("bass.syx");
    dialogs.queue_file(file);
    run([&] { FileIO::save_single_sysex("syx", app->get_midi_processor(), *preset, completion); },
        [&] { return completions == 1; });
    ASSERT_TRUE(last_result);
    EXPECT_EQ(dialogs.get_records()[0].title, "Save Sysex");
    EXPECT_EQ(messages().back().title, "Save Single Sysex");
    EXPECT_EQ(messages().back().message, "Saved bass.syx successfully");

    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    // The dump is 527 bytes from F0 to F7. The image starts at byte 16, so image byte 32 is byte
    // 48 of the file, where the mode of 1 set in the constructor shows up.
    ASSERT_EQ(bytes.getSize(), 527u);
    const auto* b = static_cast<const juce::uint8*>(bytes.getData());
    EXPECT_EQ(b[0], 0xF0);
    EXPECT_EQ(b[8], 0x00);
    EXPECT_EQ(b[12], 0x00);
    EXPECT_EQ(b[13], 0x00);
    EXPECT_EQ(b[16 + 32], 1) << "voice mode at image byte 32";
    EXPECT_EQ(b[526], 0xF7);

    auto& other = app->get_presets()->get(10, false, false, false);
    completions = 0;
    dialogs.queue_file(file);
    run([&] { FileIO::load_single_sysex("syx", other, completion); }, [&] { return completions == 1; });
    ASSERT_TRUE(last_result);
    EXPECT_EQ(messages().back().title, "Load Single Sysex");
    EXPECT_EQ(messages().back().message, "Loaded bass.syx successfully");
    EXPECT_EQ(other.get_name(), "Bass Line");
    // Compared without the values that the image leaves out, since those need not match after a
    // load.
    EXPECT_EQ(image_values(other), image_values(*preset));

    auto& third = app->get_presets()->get(11, false, false, false);
    EXPECT_TRUE(FileIO::read_single_sysex(file, third));
    EXPECT_EQ(third.get_name(), "Bass Line");
    EXPECT_EQ(third.get_sysex().data, other.get_sysex().data);
}

TEST_F(SingleFiles, BadSysexFilesAreRefusedAndChangeNothing)
{
    // Brings the preset's image up to date with its values before the dump is built from it.
    preset->write_sysex(false, false);
    const auto good = app->get_vire_sysex().build_dump(preset->get_sysex().get_data(), -1, 1).bytes;
    ASSERT_EQ(good.size(), 527u);
    auto& target = app->get_presets()->get(20, false, false, false);
    const auto image_before = target.get_sysex().data;

    // Cutting to 526 bytes drops the closing F7 and three more bytes make 530, so both fail on
    // size and the message gives the numbers. The other two edits keep 527 bytes and fail on
    // content, with just the file name as message.
    auto truncated = good;
    truncated.resize(526);
    auto oversized = good;
    oversized.insert(oversized.end(), {0xF0, 0x01, 0xF7});
    auto foreign = good;
    foreign[5] = 0x11; // the other mode's header
    auto unterminated = good;
    unterminated[526] = 0x00;
    struct Case
    {
        std::vector<juce::uint8> bytes;
        juce::String message;
    };
    const std::vector<Case> cases{
        {truncated, "p.syx\n(required size: 527, actual size: 526)"},
        {oversized, "p.syx\n(required size: 527, actual size: 530)"},
        {foreign, "p.syx"},
        {unterminated, "p.syx"},
        {{}, "p.syx\n(required size: 527, actual size: 0)"},
    };
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile("p.syx");
        file.replaceWithData(c.bytes.data(), c.bytes.size());
        // JUCE's replaceWithData deletes the file when given no bytes, so the empty case needs
        // create; a file that already exists is left as it is.
        file.create(); // an empty file too
        completions = 0;
        dialogs.queue_file(file);
        run([&] { FileIO::load_single_sysex("syx", target, completion); }, [&] { return completions == 1; });
        // Unlike a refused XML file, a refused sysex file calls the completion, with false.
        EXPECT_FALSE(last_result);
        EXPECT_EQ(messages().back().title, "Not a valid sysex patch file");
        EXPECT_EQ(messages().back().message, c.message);
        EXPECT_EQ(target.get_sysex().data, image_before);
        EXPECT_EQ(target.get_name(), "Init P21");
        EXPECT_FALSE(FileIO::read_single_sysex(file, target));
    }
}

TEST_F(SingleFiles, ReadingRawSysexChecksLengthOrHeader)
{
    // Just the first three bytes are held to their values: 0x77, 1 and 2 pass against 0xFF, 0xFE
    // and 0x55 below, while 0x21 in third place fails.
    const std::vector<juce::uint8> pattern{0xF0, 0x00, 0x20, 0xFF, 0xFE, 0x55};
    auto read =
        [&](std::vector<juce::uint8> bytes, int expected, const std::vector<juce::uint8>& p, int offset)
    {
        juce::MemoryInputStream stream(bytes.data(), bytes.size(), false);
        return FileIO::read_sysex(stream, expected, p, offset, {});
    };
    EXPECT_TRUE(read({1, 2, 3}, 3, {}, -1));
    // With an empty pattern the length decides: 3 bytes do for an expected 3 but not for 4.
    EXPECT_FALSE(read({1, 2, 3}, 4, {}, -1));
    EXPECT_TRUE(read({0xF0, 0x00, 0x20, 0x77, 1, 2}, 4, pattern, -1)) << "longer than expected: fine";
    EXPECT_FALSE(read({0xF0, 0x00, 0x21, 0x77, 1, 2}, 4, pattern, -1));
    EXPECT_FALSE(read({0xF0, 0x00}, 2, pattern, -1)) << "shorter than the pattern compares";
    // Offset 3 and length 2 return bytes 3 and 4 and drop the last one. Length 4 from there would
    // need 7 bytes where there are 6, so it is refused.
    EXPECT_EQ(*read({0xF0, 0x00, 0x20, 0x01, 0x02, 0x03}, 2, pattern, 3), (std::vector<juce::uint8>{1, 2}));
    EXPECT_FALSE(read({0xF0, 0x00, 0x20, 0x01, 0x02, 0x03}, 4, pattern, 3)) << "never past the end";

    const auto wavefile = folder.getChildFile("w.syx");
    // One byte short of the expected 2678 is refused; adding that byte makes the same call
    // succeed.
    std::vector<juce::uint8> wave(2677, 0x10);
    wavefile.replaceWithData(wave.data(), wave.size());
    EXPECT_FALSE(FileIO::read_sysex_file(wavefile, 2678, {}, true, {}));
    tq_test::settle();
    EXPECT_EQ(messages().back().title, "Cannot open for reading");
    wave.push_back(0x10);
    wavefile.replaceWithData(wave.data(), wave.size());
    EXPECT_EQ(FileIO::read_sysex_file(wavefile, 2678, {}, true, {})->size(), 2678u);
}

TEST_F(SingleFiles, ASysexSaveWithoutADumpBuilderFails)
{
    // This preset is in no store and there is no processor to build a dump, so the save fails
    // after the chooser and must not leave an empty file at the chosen path.
    auto loose = std::make_unique<Preset>(4, "No Processor");
    dialogs.queue_file(folder.getChildFile("none.syx"));
    run([&] { FileIO::save_single_sysex("syx", nullptr, *loose, completion); },
        [&] { return completions == 1; });
    EXPECT_FALSE(last_result);
    EXPECT_EQ(messages().back().message, "Failed to save sysex file.");
    EXPECT_FALSE(folder.getChildFile("none.syx").exists());
}
