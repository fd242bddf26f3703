// The tuning page: its layout and row pages, the table selector with the discard question,
// automatic upload to the simulated instrument, and the file commands through the scripted
// dialogs with small fixture files.

#include "TuningGuiSupport.h"
#include "TableBarParts.h"
#include "TestSupport.h"

#include "ControlsSupport.h"
#include "midi/mts/MtsDump.h"
#include "doubles/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <set>

using qvr_gui::Tuning;
using tq_tuninggui::fixtures;
using tq_tuninggui::Page_Rig;
using Entry = qvr_midi::TuningData::Entry;

namespace
{
/** A scratch folder, deleted with everything in it. */
struct Scratch
{
    Scratch() : folder(tq_test::unique_temp_folder("tq_tuninggui_"))
    {
        // The name alone makes no folder on disk, and the tests write files into it straight away.
        folder.createDirectory();
    }
    ~Scratch() { folder.deleteRecursively(); }
    juce::File folder;
};

// The notes on the row page now shown. isVisible reads the row's own flag, so this works although
// the rig puts no window on the screen.
std::set<int> visible_rows(Page_Rig& rig)
{
    std::set<int> notes;
    for (auto& row : rig.page->get_rows())
        if (row->isVisible())
            notes.insert(row->get_note());
    return notes;
}

// Cells side by side share a top edge, so the size of the result is the number of grid rows that
// the notes first to last take up. Hidden rows count too, so callers pass a range they know to be
// shown.
std::set<int> row_tops(Page_Rig& rig, int first, int last)
{
    std::set<int> tops;
    for (int n = first; n <= last; ++n)
        tops.insert(rig.row(n).getY());
    return tops;
}

/** Bytes 22 + 3k ... of a bulk dump as an entry. */
Entry dump_entry(const std::vector<juce::uint8>& dump, int k)
{
    // Each note takes three bytes after a head of 22: the target, then a 14-bit fraction of a
    // semitone, high seven bits first. The shift keeps its top 8 bits, the offset in 1/256
    // semitone. Note 61 starts at 22 + 183 = 205; the bytes 61, 64, 0 give 64 * 128 = 8192, and
    // 8192 >> 6 = 128, half a semitone.
    const auto at = (size_t) (22 + 3 * k);
    return {dump[at], (dump[at + 1] * 128 + dump[at + 2]) >> 6};
}

// The XOR runs from the byte after F0 to the last entry byte, 22 + 3 * 127 + 2 = 405, and its low
// seven bits must equal byte 406. The length isn't checked here: pass a full dump of 408 bytes, as
// take_dumps returns them.
bool checksum_ok(const std::vector<juce::uint8>& dump)
{
    juce::uint8 x = 0;
    for (size_t i = 1; i < 406; ++i)
        x ^= dump[i];
    return (x & 0x7F) == dump[406];
}

/** The user's pick of table `index` in the bar's table box: the box changes its selection and tells
    the bar, as after a choice in its menu or with the arrow keys. */
void pick(Page_Rig& rig, int index)
{
    // The synchronous notification tells the bar before this returns, but the discard question and
    // its answer may need messages, so callers settle before they look at the result.
    tq_test::table_box_of(rig.bar()).setSelectedItemIndex(index, juce::sendNotificationSync);
}

/** The entries of the JI 12 scale with A4 = 440 Hz on note 69. */
void expect_ji12_with_a440(const std::function<Entry(int)>& entry_of)
{
    // Holding A at offset 0 raises the whole scale. Without the mapping note 64 is {63, 221},
    // which is 35 steps of 1/256 semitone below itself; 40 steps up gives {64, 5}. Note 60 shows
    // the same 40 steps, about 15.6 cents, and note 72 repeats it an octave higher.
    EXPECT_EQ(entry_of(60), (Entry{60, 40}));
    EXPECT_EQ(entry_of(64), (Entry{64, 5}));
    EXPECT_EQ(entry_of(67), (Entry{67, 45}));
    EXPECT_EQ(entry_of(69), (Entry{69, 0}));
    EXPECT_EQ(entry_of(72), (Entry{72, 40}));
}
} // namespace

TEST(TuningPage, DesktopGridAndRowPages)
{
    {
        // The block ends this rig before the layout is switched for the cases below.
        Page_Rig rig;
        EXPECT_EQ(rig.page->get_num_pages(), 1);
        EXPECT_EQ(visible_rows(rig).size(), 128u);
        // 128 notes in rows of 12 are ten full rows and one of 8, which starts at note 120.
        EXPECT_EQ(row_tops(rig, 0, 127).size(), 11u); // 11 grid rows of 12 cells
        EXPECT_EQ(row_tops(rig, 120, 127).size(), 1u);
        EXPECT_GT(rig.row(120).getY(), rig.row(119).getY());
        EXPECT_EQ(rig.row(120).getX(), rig.row(0).getX());
        // The last grid row holds 8 notes and four empty cells of the same width.
        EXPECT_NEAR(rig.row(127).getRight(), rig.row(7).getRight(), 1);
        // Four cells are missing to the right of note 127. Asking for a gap of more than three
        // cell widths leaves room for pixel rounding.
        EXPECT_LT(rig.row(127).getRight(), rig.row(11).getRight() - 3 * rig.row(0).getWidth());
        EXPECT_GE(rig.row(0).getY(), rig.page->get_pattern()->getBottom());
        EXPECT_EQ(rig.page->get_graph()->getHeight(), 90);
        EXPECT_EQ(rig.page->get_pattern()->getHeight(), 64);
        EXPECT_EQ(rig.bar().getHeight(), 20);
        EXPECT_EQ(rig.page->get_auto_upload().getWidth(), 100);
    }
    struct Case
    {
        bool tablet, phone;
        int pages, page, first, last, grid_rows;
    };
    // Both small layouts put 8 notes in a grid row. The phone has 4 pages of 32 notes, so page 2
    // starts at 64 and fills 4 rows; the tablet has 2 pages of 64, so page 1 also starts at 64 but
    // fills 8.
    for (const auto& c : {Case{false, true, 4, 2, 64, 95, 4}, Case{true, false, 2, 1, 64, 127, 8}})
    {
        // The layout must be in force before the page is built and outlast it, so the scope is
        // declared ahead of the rig.
        tq_controls::Layout_Scope layout(c.tablet, c.phone);
        Page_Rig rig;
        EXPECT_EQ(rig.page->get_num_pages(), c.pages);
        // Graph and pattern are null in these layouts, so a test that dereferences them needs the
        // desktop one.
        EXPECT_EQ(rig.page->get_graph(), nullptr);
        EXPECT_EQ(rig.page->get_pattern(), nullptr);
        rig.page->show_page(c.page);
        const auto shown = visible_rows(rig);
        ASSERT_EQ(shown.size(), (size_t) (c.last - c.first + 1));
        EXPECT_EQ(*shown.begin(), c.first);
        EXPECT_EQ(*shown.rbegin(), c.last);
        EXPECT_EQ(row_tops(rig, c.first, c.last).size(), (size_t) c.grid_rows);
    }
}

TEST(TuningPage, TheLoadAndSaveButtonsOfferThePageCommandsBesideTheTables)
{
    Page_Rig rig;
    EXPECT_EQ(rig.menu_of_button("Load"),
              juce::StringArray({"Load Table...", "-", "Load All Tables...", "-", "Load Folder..."}));
    EXPECT_EQ(rig.menu_of_button("Save"),
              juce::StringArray({"Save Table...", "Save Scala (.scl)...", "Save Sysex Table (MTS)...", "-",
                                 "Save All Tables...", "-", "Save Folder..."}));
    // Both menus were opened and dismissed, which must leave the current table as it was.
    EXPECT_EQ(rig.bar().get_current_index(), 0);
    EXPECT_EQ(rig.bar().get_current_name(), "Init Table 1");
}

TEST(TuningPage, TheBarsMenusPlaceThePageCommandsAndStartTheirChoosers)
{
    qvr_platform::ScriptedDialogs dialogs; // every chooser is cancelled
    qvr_platform::ScopedDialogs scoped(dialogs);
    // The rig comes after the scripted dialogs so that it is destroyed before them; the same order
    // holds in the tests below.
    Page_Rig rig;
    // The page's entries of the menus start the page's four commands.
    rig.choose("Load", "Load Table...");
    rig.choose("Load", "Load Folder...");
    rig.choose("Save", "Save Scala (.scl)...");
    rig.choose("Save", "Save Sysex Table (MTS)...");
    // The wait ends at four dialogs or more, and the exact count is checked after it, so a command
    // that opened a second dialog would show up here.
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return dialogs.count() >= 4; }));
    const auto records = dialogs.get_records();
    ASSERT_EQ(records.size(), 4u);
    using Kind = qvr_platform::ScriptedDialogs::Kind;
    EXPECT_EQ(records[0].kind, Kind::files_chooser);
    EXPECT_EQ(records[0].title, "Load Tuning Table (.xml, .scl with an optional .kbm, or MTS .syx)");
    EXPECT_EQ(records[1].kind, Kind::folder_chooser);
    EXPECT_EQ(records[1].title, "Load Folder of Tuning Tables (.xml, .scl or .syx)");
    EXPECT_EQ(records[2].kind, Kind::save_chooser);
    EXPECT_EQ(records[2].title, "Save Scala scale");
    // For a chooser the first recorded button is its file filter.
    EXPECT_EQ(records[2].buttons[0], "*.scl");
    EXPECT_EQ(records[3].kind, Kind::save_chooser);
    EXPECT_EQ(records[3].title, "Save Sysex Tuning Table");
    EXPECT_EQ(records[3].buttons[0], "*.syx");
}

TEST(TuningPage, AutoUploadSendsTheLiveTableOnceAfterARunOfEdits)
{
    qvr_platform::ScriptedDialogs dialogs; // "Ok" to discarding the edits when the table changes
    qvr_platform::ScopedDialogs scoped(dialogs);
    Page_Rig rig;
    // Off: edits send nothing and start no timer.
    rig.row(61).set_cents(50.0);
    // An edit made while the switch is off is still remembered as unsent, which the next step
    // relies on.
    EXPECT_FALSE(rig.page->is_upload_pending());
    EXPECT_TRUE(rig.take_dumps().empty());

    // Turning it on with unsent edits sends at once.
    rig.page->get_auto_upload().triggerClick();
    tq_test::settle();
    ASSERT_TRUE(rig.page->get_auto_upload().getToggleState());
    auto dumps = rig.take_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    // Byte 5 is the table's index plus one: 1 for table 0 here, 5 for index 4 further down.
    EXPECT_EQ(dumps[0][5], 0x01);
    EXPECT_EQ(dump_entry(dumps[0], 61), (Entry{61, 128}));
    EXPECT_TRUE(checksum_ok(dumps[0]));

    // Three edits: one dump, with all three, once the wait after the last has run out.
    pick(rig, 4);
    tq_test::settle();
    rig.take_dumps();
    rig.row(60).set_cents(-50.0);
    rig.row(62).set_cents(12.5);
    rig.row(64).set_cents(1250.0);
    EXPECT_TRUE(rig.page->is_upload_pending());
    // This has to come before messages are pumped again, while the wait is still running; a dump
    // here would mean that an edit was sent at once.
    EXPECT_TRUE(rig.take_dumps().empty());
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return !rig.page->is_upload_pending(); }));
    dumps = rig.take_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    ASSERT_EQ(dumps[0].size(), 408u);
    EXPECT_EQ(dumps[0][5], 0x05);
    // The name field is 16 characters wide and padded with spaces.
    EXPECT_EQ(juce::String((const char*) dumps[0].data() + 6, 16), "Init Table 5    ");
    // The offset counts upwards from the target, so -50 cents on note 60 becomes note 59 plus
    // 128/256. For note 62, 12.5 cents are 12.5 * 2.56 = 32 steps; for note 64, 1250 cents are
    // twelve semitones and 50 cents, hence 76 and 128.
    EXPECT_EQ(dump_entry(dumps[0], 60), (Entry{59, 128}));
    EXPECT_EQ(dump_entry(dumps[0], 62), (Entry{62, 32}));
    EXPECT_EQ(dump_entry(dumps[0], 64), (Entry{76, 128}));
    EXPECT_TRUE(checksum_ok(dumps[0]));

    // Turning it on while the live table holds no edits sends nothing.
    rig.page->get_auto_upload().triggerClick(); // off
    // Storing leaves the live table without edits. It also pumps messages, so the posted click
    // that turns the switch off is handled before the next one is posted.
    rig.store();
    rig.page->get_auto_upload().triggerClick(); // on
    tq_test::settle();
    EXPECT_TRUE(rig.take_dumps().empty());
}

TEST(TuningPage, AnInitialisedTableIsSentWhileAutoUploadIsOn)
{
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);
    Page_Rig rig;
    pick(rig, 2);
    tq_test::settle();
    // The switch stays as the first pass left it, so the click below is made only when its state
    // differs from the one wanted.
    for (const bool upload : {false, true})
    {
        SCOPED_TRACE(upload ? "Auto Upload on" : "Auto Upload off");
        // Table 3 holds a deviation, stored; then the Init menu's entry for it.
        rig.row(61).set_cents(50.0);
        rig.store();
        if (upload != rig.page->get_auto_upload().getToggleState())
            rig.page->get_auto_upload().triggerClick();
        tq_test::settle();
        // Whatever was sent up to here is dropped, so the dumps counted below come from the
        // initialising alone.
        rig.take_dumps();
        // The menu's handler is called directly with the id of the entry, without opening the
        // menu.
        tq_test::presets_bar_of(rig.bar()).init_menu_result(1);
        tq_test::settle();
        EXPECT_EQ(rig.live().get_entry(61), (Entry{61, 0})) << "the live table is initialised";
        const auto dumps = rig.take_dumps();
        ASSERT_EQ(dumps.size(), upload ? 1u : 0u);
        if (upload)
        {
            // Index 2 is the current table, so the program byte is 3.
            EXPECT_EQ(dumps[0][5], 0x03) << "table 3";
            EXPECT_EQ(dump_entry(dumps[0], 61), (Entry{61, 0}));
            EXPECT_TRUE(checksum_ok(dumps[0]));
        }
    }
}

TEST(TuningPage, ChoosingAnotherTableAsksBeforeEditsAreDiscarded)
{
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);
    Page_Rig rig;
    rig.row(60).set_cents(30.0);
    tq_test::settle();
    EXPECT_TRUE(rig.bar().get_alert());
    // Kept to show that "Cancel" leaves the edit itself alone, not just the table's number.
    const auto edited = rig.live().get_entry(60);

    // A queued choice is the index of a button: 0 is "Ok", 1 "Cancel" and 2 "Don't show this
    // again".
    dialogs.queue_choice(1); // Cancel
    pick(rig, 3);
    tq_test::settle();
    auto records = dialogs.get_records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].title, "Discard Changes - Tuning");
    EXPECT_EQ(records[0].message, "Changes made to this preset will be discarded if you continue");
    EXPECT_EQ(records[0].buttons, juce::StringArray({"Ok", "Cancel", "Don't show this again"}));
    EXPECT_EQ(rig.bar().get_current_index(), 0);
    // The box had already moved to index 3 when the question came up, so cancelling has to set it
    // back.
    EXPECT_EQ(tq_test::table_box_of(rig.bar()).getSelectedItemIndex(), 0)
        << "the box shows the table in force";
    EXPECT_EQ(rig.live().get_entry(60), edited);

    dialogs.queue_choice(0); // Ok
    pick(rig, 3);
    tq_test::settle();
    EXPECT_EQ(rig.bar().get_current_index(), 3);
    EXPECT_EQ(rig.live().get_entry(60), (Entry{60, 0}));
    EXPECT_DOUBLE_EQ(rig.row(60).get_cents(), 0.0);
    EXPECT_FALSE(rig.bar().get_alert());

    rig.row(61).set_cents(30.0);
    dialogs.queue_choice(2); // Don't show this again
    pick(rig, 5);
    tq_test::settle();
    // "Don't show this again" also goes ahead with the change, as "Ok" does.
    EXPECT_EQ(rig.bar().get_current_index(), 5);
    EXPECT_EQ(dialogs.count(), 3u);
    auto* state = rig.s.app->get_app_state();
    EXPECT_TRUE((bool) state->get_property(Tuning::ignore_discard_key));
    // The patch presets bar's own setting stays untouched.
    EXPECT_FALSE(state->has_property("ignore_discard_changes"));

    // With the setting stored, the edit is dropped unasked: the table changes and the count of
    // dialogs stays at three.
    rig.row(62).set_cents(30.0);
    pick(rig, 6);
    tq_test::settle();
    EXPECT_EQ(rig.bar().get_current_index(), 6);
    EXPECT_EQ(dialogs.count(), 3u);
    EXPECT_FALSE(rig.live().is_modified());
}

TEST(TuningPage, LoadTableThroughTheChooser)
{
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);
    Page_Rig rig;
    Scratch scratch;
    const auto stored = rig.s.midi().get_tuning_table(0);

    // A scale, a mapping and a dump file: the scale loads with the mapping, the dump is ignored.
    const auto dump_file = scratch.folder.getChildFile("b.syx");
    {
        // The entry for note 10 is one that the scale would not give, so it would reveal that the
        // dump had been loaded.
        qvr_midi::TuningData::TuningTable other;
        other.set_entry(10, 20, 30);
        const auto bytes = qvr_midi::make_tuning_dump(other, 0);
        dump_file.replaceWithData(bytes.data(), bytes.size());
    }
    dialogs.queue_files({fixtures().getChildFile("ji12.scl"), fixtures().getChildFile("a440.kbm"), dump_file});
    rig.page->load_table();
    // Note 69 has offset 0 from the start, so it is note 60 reaching 40 that shows the load has
    // finished.
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return rig.row(69).get_offset() == 0 && rig.row(60).get_offset() == 40; }));
    auto records = dialogs.get_records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, qvr_platform::ScriptedDialogs::Kind::files_chooser);
    EXPECT_EQ(records[0].title, "Load Tuning Table (.xml, .scl with an optional .kbm, or MTS .syx)");
    EXPECT_EQ(records[0].buttons[0], "*.xml;*.scl;*.kbm;*.syx");
    expect_ji12_with_a440([&](int k) { return rig.live().get_entry(k); });
    expect_ji12_with_a440([&](int k) { return Entry{rig.row(k).get_target(), rig.row(k).get_offset()}; });
    EXPECT_EQ(rig.live().get_entry(10).target, 10); // not the dump's 20
    EXPECT_EQ(rig.bar().get_current_name(), "ji12");
    // Loading changes the live table; slot 0 keeps its contents until the user stores.
    EXPECT_EQ(rig.s.midi().get_tuning_table(0), stored); // the stored table is untouched
    // The pattern takes its octave from middle C, so its box 0 follows note 60.
    EXPECT_NEAR(rig.page->get_pattern()->get_value(0), rig.row(60).get_cents(), 1e-9);

    // A mapping alone, a junk scale and a cancelled chooser change nothing.
    const auto live = rig.live();
    rig.counting.notes.clear();
    dialogs.queue_files({fixtures().getChildFile("a440.kbm")});
    rig.page->load_table();
    dialogs.queue_files({fixtures().getChildFile("junk.scl")});
    rig.page->load_table();
    // No file is queued for this third call, so its chooser is cancelled.
    rig.page->load_table();
    // One chooser from the first load, three from these and two messages make six. The cancelled
    // chooser adds no message.
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return dialogs.count() >= 6; }));
    tq_test::settle();
    records = dialogs.get_records();
    ASSERT_EQ(records.size(), 6u);
    // The three choosers are recorded ahead of both messages, because the calls above return
    // before any result is handled.
    for (size_t i = 1; i <= 3; ++i)
        EXPECT_EQ(records[i].kind, qvr_platform::ScriptedDialogs::Kind::files_chooser);
    EXPECT_EQ(records[4].title, "Load Table");
    EXPECT_EQ(records[4].message, "Choose a .scl scale as well as the .kbm mapping.");
    EXPECT_EQ(records[5].title, "Load Table");
    EXPECT_TRUE(records[5].message.startsWith("junk")) << records[5].message;
    EXPECT_EQ(rig.live(), live);
    EXPECT_TRUE(rig.counting.notes.empty());

    // A dump that changes only note 60 reports one change.
    const auto only60 = scratch.folder.getChildFile("only60.syx");
    {
        // Starting from a copy of the live table makes note 60 the one difference, so a load that
        // reported every row would fail the count.
        auto table = rig.live();
        table.set_entry(60, 61, 7);
        const auto bytes = qvr_midi::make_tuning_dump(table, 2);
        only60.replaceWithData(bytes.data(), bytes.size());
    }
    dialogs.queue_files({only60});
    rig.page->load_table();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return !rig.counting.notes.empty(); }));
    EXPECT_EQ(rig.counting.notes, std::vector<int>{60});
    EXPECT_EQ(rig.live().get_entry(60), (Entry{61, 7}));
}

TEST(TuningPage, SaveCommandsWriteTheShownTable)
{
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);
    Page_Rig rig;
    Scratch scratch;

    // Scala from the identity table: 100 to 1200 cents, CR LF line ends.
    dialogs.queue_file(scratch.folder.getChildFile("flat"));
    rig.page->save_scala();
    const auto scl = scratch.folder.getChildFile("flat.scl");
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return scl.existsAsFile(); }));
    // The first comment line carries the file's name and the description the table's shown name. A
    // Scala file leaves out the starting note, so the 12 degrees run from 100 cents up to the
    // octave at 1200.
    EXPECT_EQ(scl.loadFileAsString(), "! flat.scl\r\n!\r\nInit Table 1\r\n 12\r\n!\r\n 100.00000\r\n 200.00000\r\n"
                                      " 300.00000\r\n 400.00000\r\n 500.00000\r\n 600.00000\r\n 700.00000\r\n"
                                      " 800.00000\r\n 900.00000\r\n 1000.00000\r\n 1100.00000\r\n 1200.00000\r\n");
    EXPECT_EQ(dialogs.get_records()[0].title, "Save Scala scale");
    EXPECT_EQ(dialogs.get_records()[0].buttons[0], "*.scl");

    // Sysex: the live table under the shown name, program byte = current table + 1.
    dialogs.queue_files({fixtures().getChildFile("ji12.scl")});
    rig.page->load_table();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return rig.bar().get_current_name() == "ji12"; }));
    dialogs.queue_file(scratch.folder.getChildFile("ji"));
    rig.page->save_sysex();
    const auto syx = scratch.folder.getChildFile("ji.syx");
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return syx.existsAsFile(); }));
    juce::MemoryBlock bytes;
    ASSERT_TRUE(syx.loadFileAsData(bytes));
    std::vector<juce::uint8> dump((const juce::uint8*) bytes.getData(), (const juce::uint8*) bytes.getData() + bytes.getSize());
    ASSERT_EQ(dump.size(), 408u);
    EXPECT_EQ(dump[5], 0x01);
    EXPECT_EQ(juce::String((const char*) dump.data() + 6, 16), "ji12            ");
    // Without a mapping the third of the scale lies 35 steps below the tempered one, so it is
    // written as note 63 plus 256 - 35 = 221.
    EXPECT_EQ(dump_entry(dump, 64), (Entry{63, 221}));
    EXPECT_EQ(dump[406], 0x77); // the checksum of "ji12", default mapping, program 0
    EXPECT_EQ(dialogs.get_records().back().title, "Save Sysex Tuning Table");

    // With table 5 current the program byte is 06; a cancelled chooser writes nothing.
    rig.bar().select_preset(5, false);
    dialogs.queue_file(scratch.folder.getChildFile("five.syx"));
    // One file is queued for two saves: the first takes it and the second finds its chooser
    // cancelled.
    rig.page->save_sysex();
    rig.page->save_sysex();
    const auto five = scratch.folder.getChildFile("five.syx");
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return five.existsAsFile(); }));
    juce::MemoryBlock five_bytes;
    ASSERT_TRUE(five.loadFileAsData(five_bytes));
    ASSERT_EQ(five_bytes.getSize(), 408u);
    EXPECT_EQ(((const juce::uint8*) five_bytes.getData())[5], 0x06);
    tq_test::settle();
    // The three files are flat.scl, ji.syx and five.syx. A fourth would mean that the cancelled
    // save wrote something or that ".syx" was added twice.
    EXPECT_EQ(scratch.folder.findChildFiles(juce::File::findFiles, false).size(), 3);
}

TEST(TuningPage, ScalaScaleInSlotThreeReachesTheSynthAndComesBack)
{
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);
    Page_Rig rig;
    pick(rig, 3);
    tq_test::settle();
    // Dumps from the change of table are dropped, so that the one counted below is the one
    // send_table sends.
    rig.take_dumps();

    dialogs.queue_files({fixtures().getChildFile("ji12.scl"), fixtures().getChildFile("a440.kbm")});
    rig.page->load_table();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return rig.bar().get_current_name() == "ji12"; }));
    // Stored first, so that slot 3 of the engine holds the scale too; it is read back below as the
    // table to compare with.
    rig.store();
    EXPECT_TRUE(rig.page->send_table());
    const auto dumps = rig.take_dumps();
    ASSERT_EQ(dumps.size(), 1u);
    const auto& dump = dumps[0];
    ASSERT_EQ(dump.size(), 408u);
    EXPECT_EQ(dump[0], 0xF0);
    EXPECT_EQ(dump[5], 0x04);
    EXPECT_EQ(dump[407], 0xF7);
    EXPECT_TRUE(checksum_ok(dump));
    expect_ji12_with_a440([&](int k) { return dump_entry(dump, k); });
    // The simulator numbers its tables from 0, so the dump with program byte 4 lands in its table
    // 3.
    const auto synth = rig.s.sim->tuning(3);
    for (int k = 0; k < 128; ++k)
        EXPECT_EQ((Entry{synth.note[(size_t) k], synth.offset[(size_t) k]}), rig.live().get_entry(k)) << k;

    // Asked back, the dump decodes to the same table in slot 3.
    const auto sent = rig.s.midi().get_tuning_table(3);
    // The slot is overwritten with a default table, so the comparison can't pass on the old
    // contents; note 60 going from offset 0 to 40 shows that the reply has arrived.
    rig.s.midi().set_tuning_table(3, qvr_midi::TuningData::TuningTable());
    auto event = std::make_shared<juce::WaitableEvent>();
    ASSERT_TRUE(rig.s.sysex().request_tuning_dump(3, event));
    ASSERT_TRUE(rig.s.settle_until([&] { return rig.s.midi().get_tuning_table(3).get_entry(60) == Entry{60, 40}; }));
    for (int k = 0; k < 128; ++k)
        EXPECT_EQ(rig.s.midi().get_tuning_table(3).get_entry(k), sent.get_entry(k)) << k;
}

TEST(TuningPage, LoadFolderThroughTheChooser)
{
    qvr_platform::ScriptedDialogs dialogs; // "Ok" to the question
    qvr_platform::ScopedDialogs scoped(dialogs);
    Page_Rig rig;
    Scratch scratch;
    // The number at the start of a file name picks the slot, counted from 1: "3 ji" goes to index
    // 2 and keeps the number in its name. "pelog" has none and lands in slot 0.
    fixtures().getChildFile("ji12.scl").copyFileTo(scratch.folder.getChildFile("3 ji.scl"));
    // One step of 100 cents, repeated, is plain equal temperament, so despite its name this table
    // leaves each note at offset 0.
    scratch.folder.getChildFile("pelog.scl").replaceWithText("flat\n 1\n 100.0\n");
    scratch.folder.getChildFile("notes.txt").replaceWithText("not a table");
    // An unsaved edit in the current table, which the load has to replace.
    rig.row(60).set_cents(30.0);

    dialogs.queue_file(scratch.folder);
    rig.page->load_folder();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return rig.s.midi().get_tuning_table(2).get_name() == "3 ji"; }));
    tq_test::settle();
    const auto records = dialogs.get_records();
    // The two are the folder chooser and the question about replacing. The edit of note 60 raises
    // no discard question of its own.
    ASSERT_EQ(records.size(), 2u); // every file loaded: no summary
    EXPECT_EQ(records[0].kind, qvr_platform::ScriptedDialogs::Kind::folder_chooser);
    EXPECT_EQ(records[0].title, "Load Folder of Tuning Tables (.xml, .scl or .syx)");
    EXPECT_EQ(records[1].title, "Load Folder");
    // The count of 2 shows that notes.txt was passed over.
    EXPECT_EQ(records[1].message, "Load 2 tables into the tuning slots, replacing what's there?");
    EXPECT_EQ(rig.s.midi().get_tuning_table(2).get_entry(64), (Entry{63, 221}));

    // Slot 0, the current table, took "pelog" and was applied again to the live table and rows.
    EXPECT_EQ(rig.s.midi().get_tuning_table(0).get_name(), "pelog");
    EXPECT_EQ(rig.bar().get_current_name(), "pelog");
    // The box puts the slot's number before the name, which itself begins with the 3 from the file
    // name.
    EXPECT_EQ(tq_test::table_box_of(rig.bar()).getItemText(2), "3: 3 ji");
    EXPECT_EQ(rig.live().get_entry(60), (Entry{60, 0}));
    EXPECT_DOUBLE_EQ(rig.row(60).get_cents(), 0.0);
}
