// The Files source's browser over the patch store: which files it lists (and its cache), the
// preview of dumps and preset files into the edit buffer and the synthesizer, the remembered
// folder, and the transfer into a store entry.
#include "LibrarianRig.h"

#include "browser/FileBrowserComponent.h"
#include "core/AppState.h"
#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "presets/FileIO.h"

#include <filesystem>

using tq_librarian::Librarian_Rig;

namespace
{
// Keeps what the browser reports, so that a test can tell a refused choice, which adds no name,
// from a preview that went through.
struct BrowserRecorder : qvr_gui::FileBrowserComponent::Listener
{
    void file_previewed(const juce::String& name) override { previewed.add(name); }
    void file_transferred() override { ++transferred; }
    juce::StringArray previewed;
    int transferred = 0;
};

struct Files_Rig : Librarian_Rig
{
    Files_Rig() : Librarian_Rig(settings())
    {
        // With the dot, a check that goes by the extension alone would take this folder for a
        // file.
        folder = rig.data_root.root().getChildFile("my.presets"); // a folder name with a dot
        folder.createDirectory();
        browser.set_target(rig.app->get_midi_processor(), &store(), &recorder);
    }
    // Static because it supplies the base class's argument, at a time when no member of the rig
    // exists yet.
    static juce::StringPairArray settings()
    {
        juce::StringPairArray s;
        s.set("new_auto_save", "1");
        return s;
    }
    /** Writes store entry `index` named `name` as a dump file; answers the file. */
    juce::File write_dump(int index, const juce::String& name, const juce::String& file_name)
    {
        // As "Save Sysex" writes a single patch: the values encoded, one edit-buffer dump.
        auto* p = store().get_preset(index);
        p->set_name(name, true);
        // Has to follow the renaming, because the dump is built from the image encoded here and
        // not from the preset's values.
        p->write_sysex(false, false);
        std::vector<juce::uint8> image;
        {
            // The lock covers just the copying; build_dump then works on the copy after the lock
            // is released.
            auto lock = p->lock_values();
            image.assign(p->get_sysex().get_data(), p->get_sysex().get_data() + p->get_sysex().length);
        }
        const auto dump = rig.app->get_midi_processor()->get_sysex_processor()->build_dump(image.data(), -1, 1);
        const auto file = folder.getChildFile(file_name);
        file.replaceWithData(dump.bytes.data(), dump.bytes.size());
        return file;
    }
    juce::File folder;
    BrowserRecorder recorder;
    // Declared last and so destroyed first, while the recorder it was given a pointer to still
    // exists.
    qvr_gui::FileBrowserComponent browser;
};

juce::File write_text(const juce::File& file, const juce::String& text)
{
    file.replaceWithText(text);
    return file;
}

/** `file` holding `text`, made one byte longer than the largest preset file the reader loads. */
juce::File write_too_large(const juce::File& file, const juce::String& text)
{
    write_text(file, text);
    // Growing the file pads it with zero bytes after the text. The text opens with the same root
    // tag as a listed file, so the root name cannot be the cause of a refusal, and one byte over
    // the limit tests the boundary itself.
    std::filesystem::resize_file(file.getFullPathName().toStdString(),
                                 (std::uintmax_t)qvr_midi::FileIO::max_xml_bytes + 1);
    return file;
}
} // namespace

TEST(FileBrowser, ListsDumpsOfTheStoreSizeAndTheStoresPresetFilesAndCachesTheAnswers)
{
    Files_Rig r;
    ASSERT_EQ(r.browser.get_expected_size(), 527);
    const auto dump = r.write_dump(4, "Glass", "glass.syx");
    ASSERT_EQ(dump.getSize(), 527);
    juce::MemoryBlock short_bytes;
    dump.loadFileAsData(short_bytes);
    // Shrinking the block keeps its leading bytes, so this is the same dump without its last byte:
    // 526 instead of 527.
    short_bytes.setSize(526);
    const auto short_dump = r.folder.getChildFile("short.syx");
    short_dump.replaceWithData(short_bytes.getData(), short_bytes.getSize());

    struct Case
    {
        juce::File file;
        bool listed;
    };
    // The refused files differ from the listed ones in one main respect each: length, root name,
    // size or extension. "long.XML" shows that the case of the extension does not matter, and that
    // a root which continues after the store's name is accepted too. "notes.txt" has a fitting
    // root but is refused for its extension.
    const Case cases[] = {
        {dump, true},
        {short_dump, false},
        {write_text(r.folder.getChildFile("own.xml"), "<Tonquill-VirePatches><Patch name=\"a\"/></Tonquill-VirePatches>"), true},
        {write_text(r.folder.getChildFile("long.XML"), "<Tonquill-VirePatches-Patch><Patch/></Tonquill-VirePatches-Patch>"), true},
        {write_text(r.folder.getChildFile("other.xml"), "<Tonquill-VireMultis><Patch/></Tonquill-VireMultis>"), false},
        {write_too_large(r.folder.getChildFile("huge.xml"), "<Tonquill-VirePatches><Patch name=\"a\"/>"), false},
        {write_text(r.folder.getChildFile("notes.txt"), "<Tonquill-VirePatches/>"), false},
        {write_text(r.folder.getChildFile("v1.2"), "x"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.browser.isFileSuitable(c.file), c.listed) << c.file.getFileName();

    // Unchanged files are answered from the cache; a touched file is examined again.
    const int examined = r.browser.get_examined_count();
    for (const auto& c : cases)
        EXPECT_EQ(r.browser.isFileSuitable(c.file), c.listed) << c.file.getFileName();
    EXPECT_EQ(r.browser.get_examined_count(), examined);
    // Five seconds ahead, so that the new time differs from the cached one even where file times
    // are coarse.
    dump.setLastModificationTime(juce::Time::getCurrentTime() + juce::RelativeTime::seconds(5));
    EXPECT_TRUE(r.browser.isFileSuitable(dump));
    EXPECT_EQ(r.browser.get_examined_count(), examined + 1);
    // A new target empties the cache.
    r.browser.set_target(r.rig.app->get_midi_processor(), &r.store(), &r.recorder);
    EXPECT_TRUE(r.browser.isFileSuitable(dump));
    // One examination for the touched file and one for the emptied cache; the dump itself has not
    // changed in between.
    EXPECT_EQ(r.browser.get_examined_count(), examined + 2);
}

TEST(FileBrowser, ChoosingADumpPreviewsItAndSendsOneImage)
{
    Files_Rig r;
    auto* res = r.rig.app->get_parameters()->find("/filter/res");
    // Set before write_dump encodes the entry, so that the file carries 33 and the value can be
    // followed into the edit buffer and the parameter table.
    r.store().get_preset(6)->set_value("/filter/res", 33, false);
    const auto file = r.write_dump(6, "Glass Harp", "6 - Glass Harp.syx");
    // Takes away what was sent so far, so that the count further down covers the preview alone.
    r.take_sysex();

    r.browser.setRoot(r.folder);
    r.browser.file_chosen(file);
    r.settle();
    auto* edit = r.store().get_work_preset(0);
    EXPECT_EQ(edit->get_name(), "Glass Harp");
    EXPECT_EQ(edit->get_value("/filter/res"), 33);
    EXPECT_EQ(res->get_value(), 33);
    EXPECT_EQ(r.recorder.previewed, juce::StringArray("Glass Harp"));
    const auto sent = Librarian_Rig::dumps(r.take_sysex(), 0x00);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Librarian_Rig::dump_name(sent[0]).trimEnd(), "Glass Harp");

    // A dump of the right size with a byte that is not 7-bit is neither applied nor sent.
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    // Data bytes in a system exclusive message stay below 0x80. The length is still 527, so the
    // size check alone would let this file through.
    static_cast<juce::uint8*>(bytes.getData())[100] = 0x90;
    const auto bad = r.folder.getChildFile("bad.syx");
    bad.replaceWithData(bytes.getData(), bytes.getSize());
    r.store().get_preset(6)->set_name("Other", true);
    r.browser.file_chosen(bad);
    r.settle();
    EXPECT_EQ(edit->get_name(), "Glass Harp");
    EXPECT_TRUE(Librarian_Rig::dumps(r.take_sysex(), 0x00).empty());
    // Still the one entry from the first file: a refused dump is not reported to the listener
    // either.
    EXPECT_EQ(r.recorder.previewed.size(), 1);
}

TEST(FileBrowser, ChoosingAPresetFilePreviewsItAndAFolderIsRemembered)
{
    Files_Rig r;
    auto* p = r.store().get_preset(9);
    p->set_name("Warm Pad", false);
    p->set_value("/filter/res", 71, false);
    const auto file = r.folder.getChildFile("warm.xml");
    // The completion is left empty; the file is checked directly after the call, so the save has
    // to be finished when it returns.
    qvr_midi::FileIO::save_single(file.getFullPathName(), *p, false, {});
    ASSERT_TRUE(file.existsAsFile());
    r.take_sysex();

    r.browser.file_chosen(file);
    r.settle();
    EXPECT_EQ(r.store().get_work_preset(0)->get_name(), "Warm Pad");
    EXPECT_EQ(r.rig.app->get_parameters()->find("/filter/res")->get_value(), 71);
    EXPECT_EQ(r.recorder.previewed, juce::StringArray("Warm Pad"));
    EXPECT_EQ(Librarian_Rig::dumps(r.take_sysex(), 0x00).size(), 1u);

    // A folder is remembered, and the next browser opens there.
    r.browser.file_chosen(r.folder);
    EXPECT_EQ(r.rig.app->get_app_state()->get_property("audition_path").toString(), r.folder.getFullPathName());
    qvr_gui::FileBrowserComponent next;
    // No setRoot is called on this browser, so the root checked next can only come from the
    // remembered "audition_path", which set_target applies.
    next.set_target(r.rig.app->get_midi_processor(), &r.store(), nullptr);
    EXPECT_EQ(next.getRoot(), r.folder);
}

TEST(FileBrowser, APreviewOverUnsavedEditsAsksFirst)
{
    Files_Rig r;
    const auto file = r.write_dump(2, "Bright", "bright.syx");
    // The browser hands the gate a continuation and goes on with the preview depending on the
    // answer passed to it. Here the presets bar asks its usual question about unsaved edits; the
    // tests above set no gate.
    r.browser.set_gate([&r](std::function<void(bool)> go) { r.bar().can_change_preset(std::move(go)); });
    r.edit();
    r.take_sysex();
    // Queued before the file is chosen, because the scripted dialog takes its answer when the
    // question comes up.
    r.dialogs.queue_choice(1); // "Cancel"
    r.browser.file_chosen(file);
    r.settle();
    ASSERT_EQ(r.records().size(), 1u);
    EXPECT_EQ(r.records()[0].title, "Discard Changes - Patch");
    EXPECT_TRUE(r.recorder.previewed.isEmpty());
    EXPECT_TRUE(Librarian_Rig::dumps(r.take_sysex(), 0x00).empty());
}

TEST(FileBrowser, TransferCopiesThePreviewIntoTheEntryAfterAskingAndAutoSavesIt)
{
    Files_Rig r;
    const auto file = r.write_dump(6, "Glass Harp", "glass.syx");
    // Only the entry's name changes; the preview to be transferred comes from the file chosen
    // next. The two names let the checks tell old contents from new.
    r.store().get_preset(0)->set_name("Old Zero", false);
    r.browser.file_chosen(file);
    r.settle();

    r.dialogs.queue_answer(false);
    r.browser.do_transfer(0);
    r.settle();
    EXPECT_EQ(r.store().get_preset(0)->get_name(), "Old Zero");
    EXPECT_EQ(r.recorder.transferred, 0);

    // No answer is queued this time, and the scripted box accepts, as the copied name below shows.
    r.browser.do_transfer(0);
    r.settle();
    const auto records = r.records();
    // The declined question was recorded too, so the accepted one is records[1].
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].title, "Transfer");
    EXPECT_EQ(records[1].message, "Replace the contents of: A000: Old Zero with Glass Harp?");
    EXPECT_EQ(records[1].buttons, juce::StringArray({"Ok", "Cancel"}));
    auto* target = r.store().get_preset(0);
    EXPECT_EQ(target->get_name(), "Glass Harp");
    // The patch was dumped from entry 6, but the transfer replaces only the contents: the entry
    // keeps its own index 0.
    EXPECT_EQ(target->get_index(), 0);
    // Two transfers were requested and one was declined, so the listener heard of a single one.
    EXPECT_EQ(r.recorder.transferred, 1);
    // The entry's auto-save file holds the transferred patch.
    auto saved = r.rig.app->get_presets()->get_preset(0);
    ASSERT_NE(saved, nullptr);
    bool found = false;
    // Searches the whole user folder, so the test does not depend on where the auto-save file lies
    // or what it is called. Files in the browsed folder are left out, since they are the test's
    // own and prove nothing about saving.
    for (const auto& entry : juce::RangedDirectoryIterator(r.rig.app->get_user_folder(), true, "*.xml"))
        if (entry.getFile().loadFileAsString().contains("Glass Harp") &&
            !entry.getFile().isAChildOf(r.folder))
            found = true;
    EXPECT_TRUE(found);
}
