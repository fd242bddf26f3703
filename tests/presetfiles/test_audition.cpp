// The audition window in the main window: its bank of slots, the files its browser lists, playing
// files on the instrument through the edit buffer, keeping one, renaming, swapping and closing.
#include "FileFixtures.h"

#include "browser/Audition.h"
#include "core/AppState.h"
#include "platform/Modifiers.h"
#include "presets/FileIO.h"
#include "presets/Preset.h"
#include "window/MainGUI_Base.h"
#include "window/PanelSlot.h"
#include "doubles/HeldModifiers.h"

using tq_bar::Bar_Rig;
using tq_sim::Synth_Simulator;

namespace
{
qvr_gui::Audition& audition(Bar_Rig& r)
{
    // The cast gives null for a missing page and for a page of another type alike. Throwing ends
    // the test here, which an ASSERT cannot do in a function that returns a reference.
    auto* a = dynamic_cast<qvr_gui::Audition*>(r.rig.base_window().get_place_page("Audition"));
    if (a == nullptr)
        throw std::runtime_error("no audition page");
    return *a;
}

juce::Colour background(juce::Component& c)
{
    return c.findColour(juce::Label::backgroundColourId);
}

/** The names and images of every store entry. */
std::vector<std::pair<juce::String, std::vector<juce::uint8>>> snapshot(qvr_midi::Presets& store)
{
    // The bytes are copied out of the store, so a snapshot keeps its content when the store
    // changes later.
    std::vector<std::pair<juce::String, std::vector<juce::uint8>>> out;
    for (int i = 0; i < store.size(); ++i)
    {
        auto* p = store.get_preset(i);
        const auto& image = p->get_sysex();
        const auto* d = image.get_data();
        // An entry without data becomes an empty vector, so no range is built from a null pointer
        // and two such entries compare equal.
        out.emplace_back(p->get_name(), d != nullptr ? std::vector<juce::uint8>(d, d + image.length) : std::vector<juce::uint8>());
    }
    return out;
}

// Declared in an inner block around a single call, so the modifier object is gone before the
// message loop runs again.
struct Shift_Held
{
    qvr_platform::HeldModifiers keys{true};
};
} // namespace

TEST(Audition, OpensModallyOverTheShownBankWith128SlotsInEightColumns)
{
    Bar_Rig r;
    // Selected before the window opens, so the highlight checked below has to come from the bar's
    // selection.
    r.select(5);
    r.bar().show_audition();
    r.settle();
    auto& a = audition(r);
    auto* place = r.rig.base_window().find_place("Audition");
    ASSERT_NE(place, nullptr);
    EXPECT_TRUE(place->isVisible());
    EXPECT_TRUE(a.isCurrentlyModal(false));
    EXPECT_EQ(a.title.getText(), "Audition Patches");
    EXPECT_EQ(a.column_count(), 8);
    EXPECT_TRUE(a.get_slot(0)->getText().startsWith("A000: "));
    EXPECT_EQ(a.get_slot(0)->getText(), r.store().get_preset(0)->get_name(true));
    // Slots run down a column of 16, then on to the next column.
    EXPECT_EQ(a.get_slot(15)->getX(), a.get_slot(0)->getX());
    // 128 slots in 8 columns make 16 rows, so slot 15 ends the first column and slot 16 begins the
    // second.
    EXPECT_GT(a.get_slot(16)->getX(), a.get_slot(15)->getX());
    EXPECT_GT(a.get_slot(1)->getY(), a.get_slot(0)->getY());
    EXPECT_EQ(a.get_selected_slot(), 5);
    EXPECT_EQ(background(*a.get_slot(5)), juce::Colour(0xff909090));
    // The neighbour is checked as well, because slot 5 alone would also pass if every slot had the
    // highlight colour.
    EXPECT_EQ(background(*a.get_slot(4)), juce::Colour(0xff555555));

    // Escape ends the modal state and is consumed; other keys are not.
    EXPECT_FALSE(a.keyPressed(juce::KeyPress('a')));
    EXPECT_TRUE(a.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    r.settle();
    EXPECT_FALSE(place->isVisible());
    EXPECT_FALSE(a.isCurrentlyModal(false));
}

TEST(Audition, TheWindowsOwnAuditionButtonOpensIt)
{
    Bar_Rig r;
    auto* button = r.rig.base_window().command_button(qvr_gui::Bar_Command::audition);
    ASSERT_NE(button, nullptr);
    // triggerClick posts a message instead of clicking at once, so the loop must run before the
    // page can be visible.
    button->triggerClick();
    r.settle();
    EXPECT_TRUE(r.rig.base_window().find_place("Audition")->isVisible());
    // The addresses are compared: the window works on the bar's own store, not on a copy.
    EXPECT_EQ(audition(r).get_store(), &r.store());
}

TEST(Audition, TheBrowserListsOnlyPatchFilesOfTheStoresKind)
{
    Bar_Rig r;
    // Both folder names contain a dot, so a suffix looked up in the whole path instead of the file
    // name would give a wrong answer.
    const auto folder = r.rig.data_root.root().getChildFile("Sounds v1.2/Pads.old");
    folder.createDirectory();
    const auto good = folder.getChildFile("pad.syx"), short_one = folder.getChildFile("short.syx"),
               xml = folder.getChildFile("pad.xml"), other_xml = folder.getChildFile("other.xml"),
               text = folder.getChildFile("notes.txt");
    const auto dump = tq_files::memory_dump(*r.rig.sim, 0, Synth_Simulator::make_patch("Pad", 3));
    tq_files::write_bytes(good, dump);
    // One byte short, 526 instead of 527: the right suffix alone does not get a file listed.
    tq_files::write_bytes(short_one, std::vector<juce::uint8>(dump.begin(), dump.end() - 1));
    qvr_midi::FileIO::save_single(xml.getFullPathName(), *r.store().get_preset(2), false, {});
    // Well-formed XML with a foreign root element, so it can only be told from the preset file by
    // its content.
    other_xml.replaceWithText("<Tonquill-Favourites/>");
    text.replaceWithText("527 bytes? no");
    ASSERT_TRUE(xml.existsAsFile());

    r.bar().show_audition();
    r.settle();
    auto* browser = audition(r).get_file_browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->get_expected_size(), 527);
    struct Case
    {
        juce::File file;
        bool listed;
    };
    // The main bar admits XML: the program's own preset files ("Tonquill-VirePatches") show.
    for (const auto& c : std::vector<Case>{{good, true}, {short_one, false}, {xml, true}, {other_xml, false}, {text, false}})
        EXPECT_EQ(browser->isFileSuitable(c.file), c.listed) << c.file.getFileName();
    // Without XML no XML file is listed.
    browser->set_root_suffix({});
    EXPECT_FALSE(browser->isFileSuitable(xml));
    EXPECT_TRUE(browser->isFileSuitable(good));
}

TEST(Audition, TenFilesPlayInTurnAsTheEditBufferAndOnlyKeepStoresOne)
{
    Bar_Rig r;
    const auto folder = r.rig.data_root.root().getChildFile("Audition.in");
    std::vector<juce::File> files;
    for (int i = 0; i < 10; ++i)
    {
        files.push_back(folder.getChildFile("file " + juce::String(i) + ".syx"));
        // The dumps are addressed to store indexes 300 to 309, far from slot 7. Keeping one in
        // slot 7 later shows that the highlight decides the place, not the address in the file.
        tq_files::write_bytes(files.back(), tq_files::memory_dump(*r.rig.sim, 300 + i,
                                                                  Synth_Simulator::make_patch("Heard " + juce::String(i), 60 + i)));
    }
    r.select(7);
    r.bar().show_audition();
    r.settle();
    auto& a = audition(r);
    const auto before = snapshot(r.store());
    // Empties the record of sent messages, so the first pass of the loop counts only what its own
    // preview sends.
    r.take_sysex();

    for (int i = 0; i < 10; ++i)
    {
        ASSERT_TRUE(a.get_file_browser()->preview(files[(size_t)i])) << i;
        r.settle();
        const auto sent = r.take_sysex();
        // Command 00 carries a patch to the edit buffer and 01 one to the memory, so the two
        // counts together show that the file was heard but not stored in the instrument.
        const auto edits = Bar_Rig::dumps(sent, 0x00);
        ASSERT_EQ(edits.size(), 1u) << i;
        EXPECT_EQ(Bar_Rig::dump_name(edits[0]).trimEnd(), "Heard " + juce::String(i));
        EXPECT_TRUE(Bar_Rig::dumps(sent, 0x01).empty()) << "nothing goes into the instrument's memory";
    }
    EXPECT_TRUE(snapshot(r.store()) == before) << "auditioning keeps nothing in the store";

    a.buttonClicked(&a.keep_button); // ">>": keep the last file in the highlighted slot 7
    r.settle();
    EXPECT_EQ(r.store().get_preset(7)->get_name(), "Heard 9");
    EXPECT_EQ(a.get_slot(7)->getText(), r.store().get_preset(7)->get_name(true));
    const auto after = snapshot(r.store());
    for (int i = 0; i < r.store().size(); ++i)
    {
        // Slot 7 is the one entry allowed to differ from the snapshot taken before the previews.
        if (i != 7)
        {
            EXPECT_TRUE(after[(size_t)i] == before[(size_t)i]) << i;
        }
    }
    // It was selected and sent, and saved with the store.
    const auto edits = Bar_Rig::dumps(r.take_sysex(), 0x00);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(Bar_Rig::dump_name(edits[0]).trimEnd(), "Heard 9");
    EXPECT_EQ(r.bar().get_current_index(), 7);

    // A highlight outside the shown bank leaves ">>" nothing to keep into.
    a.select_slot(300);
    // The shown bank covers indexes 0 to 127, so asking for 300 clears the highlight.
    EXPECT_EQ(a.get_selected_slot(), -1);
    // A new snapshot is needed because slot 7 has changed since the earlier one.
    const auto kept = snapshot(r.store());
    a.buttonClicked(&a.keep_button);
    EXPECT_TRUE(snapshot(r.store()) == kept);
}

TEST(Audition, AFileThatFailsItsCheckIsNotPlayed)
{
    Bar_Rig r;
    r.bar().show_audition();
    r.settle();
    auto& a = audition(r);
    auto dump = tq_files::memory_dump(*r.rig.sim, 0, Synth_Simulator::make_patch("Bad", 9));
    // The length stays at 527, so the size gives no reason to refuse the file. 0x90 has its top
    // bit set, which a data byte inside a SysEx message may not have.
    dump[100] = 0x90; // a status byte inside the data
    const auto file = r.rig.data_root.root().getChildFile("bad.syx");
    tq_files::write_bytes(file, dump);
    // Drops what opening the window may have sent, so the empty result below speaks for the
    // preview alone.
    r.take_sysex();
    EXPECT_FALSE(a.get_file_browser()->preview(file));
    r.settle();
    EXPECT_TRUE(r.take_sysex().empty());
}

TEST(Audition, RenamingKeepsANameTheInstrumentCanHoldAndWritesNoFileOutsideItsFolder)
{
    Bar_Rig r;
    const auto folder = r.rig.data_root.root().getChildFile("Documents/auditioned");
    tq_files::write_bytes(folder.getChildFile("one.syx"),
                          tq_files::memory_dump(*r.rig.sim, 0, Synth_Simulator::make_patch("One", 1)));
    r.bar().show_audition();
    r.settle();
    auto& a = audition(r);
    const auto old_name = r.store().get_preset(2)->get_name();
    const auto folder_before = tq_files::tree(folder);

    // The answer is queued before the click that raises the prompt. Its 29 characters combine a
    // path that climbs two folders, a letter outside ASCII and more than the 16 characters a name
    // may have, so each check below has something to catch.
    r.dialogs.queue_text(juce::String("../../evil/") + juce::String(juce::CharPointer_UTF8("N\xc3\xa4me")) + " and more text");
    {
        Shift_Held shift;
        EXPECT_TRUE(a.control_selected(a.get_slot(2), 8, 2, 0));
    }
    r.settle();
    ASSERT_FALSE(r.dialogs.prompts.empty());
    const auto& prompt = r.dialogs.prompts.back();
    EXPECT_EQ(prompt.title, "Rename Patch");
    EXPECT_EQ(prompt.message, "Please enter new name");
    EXPECT_EQ(prompt.field, "Patchname");
    EXPECT_EQ(prompt.initial, old_name);

    const auto name = r.store().get_preset(2)->get_name();
    EXPECT_NE(name, old_name);
    EXPECT_LE(name.length(), 16);
    // Only printable ASCII may remain, 0x20 to 0x7E.
    for (auto c : name)
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << name;
    EXPECT_TRUE(a.get_slot(2)->getText().endsWith(name));
    // The audition folder is untouched, and no file or folder named by the text appeared anywhere.
    EXPECT_EQ(tq_files::tree(folder), folder_before);
    // From the audition folder, two levels below the data root, the typed path would lead to
    // "evil" directly in the root, which this listing covers.
    for (const auto& f : tq_files::tree(r.rig.data_root.root()))
        EXPECT_FALSE(f.contains("evil")) << f;
    // From a folder one level below the root, the same path would end up beside the root, where
    // the listing above does not reach.
    EXPECT_FALSE(r.rig.data_root.root().getParentDirectory().getChildFile("evil").exists());
    EXPECT_EQ(r.dialogs.prompts.size(), 1u);
}

TEST(Audition, BankBShowsItsEntriesAndASwapByDragExchangesTwoPatches)
{
    Bar_Rig r;
    r.bar().show_audition();
    r.settle();
    auto& a = audition(r);
    EXPECT_TRUE(a.bank_combo.isVisible());
    r.take_sysex();
    // The synchronous notification runs the window's handler inside this call.
    a.bank_combo.setSelectedItemIndex(1, juce::sendNotificationSync);
    r.settle();
    EXPECT_EQ(a.get_first_index(), 128);
    EXPECT_TRUE(a.get_slot(0)->getText().startsWith("B000: "));
    // Changing the bank also selects its first entry, which is why one edit buffer dump follows.
    EXPECT_EQ(r.bar().get_current_index(), 128);
    EXPECT_EQ(Bar_Rig::dumps(r.take_sysex(), 0x00).size(), 1u);

    const auto n131 = r.store().get_preset(131)->get_name(), n135 = r.store().get_preset(135)->get_name();
    // With equal names the exchange could not be seen, so the test stops here in that case.
    ASSERT_NE(n131, n135);
    // With bank B shown, slot 3 is store index 128 + 3 = 131 and slot 7 is 135.
    auto* from = a.get_slot(3);
    auto* onto = a.get_slot(7);
    // The drop is made by hand, with the dragged slot as source and the centre of the other slot
    // as position, so no mouse is involved.
    a.itemDropped({"Audition", from, onto->getBounds().getCentre()});
    EXPECT_EQ(r.store().get_preset(131)->get_name(), n135);
    EXPECT_EQ(r.store().get_preset(135)->get_name(), n131);
    EXPECT_TRUE(a.get_slot(3)->getText().endsWith(n135));
    // The highlight goes to the slot that was dropped on.
    EXPECT_EQ(background(*onto), juce::Colour(0xff909090));
    // A drop onto itself changes nothing.
    a.itemDropped({"Audition", onto, onto->getBounds().getCentre()});
    EXPECT_EQ(r.store().get_preset(135)->get_name(), n131);
}

TEST(Audition, TheBrowserStartsInTheRememberedFolder)
{
    Bar_Rig r;
    const auto folder = r.rig.data_root.root().getChildFile("my.sounds");
    folder.createDirectory();
    // Set before the window opens, because the browser's root is checked right after the opening.
    r.rig.app->get_app_state()->set_property("audition_path", folder.getFullPathName());
    r.bar().show_audition();
    r.settle();
    auto* browser = audition(r).get_file_browser();
    EXPECT_EQ(browser->getRoot(), folder);
    const auto other = r.rig.data_root.root().getChildFile("elsewhere");
    other.createDirectory();
    browser->setRoot(other);
    // The other direction: a new root is written back to the property at once, without running the
    // message loop.
    EXPECT_EQ(r.rig.app->get_app_state()->get_property("audition_path").toString(), other.getFullPathName());
}
