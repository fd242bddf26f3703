// The presets bar's Load and Save menus and the file operations behind them, against the simulated
// instrument: which entries each bar offers, what a chosen file does to the edit buffer, the store
// and the instrument, and what a refused file leaves alone.
#include "FileFixtures.h"
#include "MenuCapture.h"

#include "midi/MIDIProcessor.h"
#include "midi/VMacro.h"
#include "modulation/ModulationPages.h"
#include "modulation/VMacros.h"
#include "perform/PerformPages.h"
#include "perform/PerformanceView.h"
#include "presets/FileIO.h"
#include "presets/Preset.h"
#include "window/PageRegistry.h"

using tq_bar::Bar_Rig;
using tq_files::Entry;
using Kind = qvr_platform::ScriptedDialogs::Kind;

namespace
{
/** "text=id", "text>sub entries" or "-" for each entry. */
juce::StringArray listing(const juce::PopupMenu& menu)
{
    // Separators are tested first because they carry neither text nor id worth showing. An entry
    // with a submenu shows its sub entries in place of its own id, so "Load Bank" becomes "Load
    // Bank>Bank A=100,Bank B=101,...", and one comparison covers the whole menu.
    juce::StringArray out;
    for (const auto& e : tq_files::entries(menu))
        out.add(e.separator ? juce::String("-")
                            : e.sub.isEmpty() ? e.text + "=" + juce::String(e.id) : e.text + ">" + e.sub.joinIntoString(","));
    return out;
}

// The four bank entries in the form listing() gives a submenu, numbered upward from `base`:
// banks(200) is "Bank A=200,Bank B=201,Bank C=202,Bank D=203". The comma has to match the one
// listing() joins with.
const juce::String banks(int base)
{
    juce::StringArray s;
    for (int n = 0; n < 4; ++n)
        s.add("Bank " + juce::String::charToString(juce::juce_wchar('A' + n)) + "=" + juce::String(base + n));
    return s.joinIntoString(",");
}

/** The menu the bar's button captioned `caption` shows when clicked, caught at the dialog layer
    and dismissed; a failure of the running test when there is no such button or no menu. */
juce::PopupMenu shown_menu(Bar_Rig& r, qvr_gui::Presets_UI& bar, const juce::String& caption)
{
    // The cast also yields null when the child exists but is no button, so both cases end in the
    // same failure. ADD_FAILURE does not stop the test; the caller goes on with an empty menu, and
    // its comparison then fails as well.
    auto* button = dynamic_cast<juce::Button*>(bar.find_child(caption));
    if (button == nullptr)
    {
        ADD_FAILURE() << "the bar has no button \"" << caption << "\"";
        return {};
    }
    // The capture has to exist before the click. triggerClick only posts the click, so the menu
    // appears later, while settle() runs the messages; the loop ends at the first captured menu
    // and gives up after 50 turns instead of hanging.
    tq_test::Menu_Capture capture;
    button->triggerClick();
    for (int turn = 0; turn < 50 && capture.menus.empty(); ++turn)
        r.settle();
    if (capture.menus.empty())
    {
        ADD_FAILURE() << "\"" << caption << "\" showed no menu";
        return {};
    }
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns a menu.
    EXPECT_EQ(capture.menus.size(), 1u) << caption;
    return capture.menus.front();
}

} // namespace

TEST(PresetFileMenus, TheMainBarOffersSinglesBanksAndFoldersInXmlAndSysex)
{
    Bar_Rig r;
    // The hundreds of an id give the kind of entry and the remainder the bank: 100 for XML banks,
    // 200 for SysEx banks, 300 and 400 for the two folder kinds. Other tests pass these ids
    // straight to load_menu_result and save_menu_result, so 201 there is the SysEx entry of bank
    // B.
    EXPECT_EQ(listing(shown_menu(r, r.bar(), "Load")),
              juce::StringArray(std::initializer_list<juce::String>{
                  "Load Patch=1", "Load Sysex Patch=2", "-", "Load Bank>" + banks(100),
                  "Load Sysex Bank>" + banks(200), "-", "Load Folder>" + banks(300),
                  "Load Sysex Folder>" + banks(400)}));
    EXPECT_EQ(listing(shown_menu(r, r.bar(), "Save")),
              juce::StringArray(std::initializer_list<juce::String>{
                  "Save Patch...=1", "Save Sysex Patch...=2", "-", "Save Bank...>" + banks(100),
                  "Save Sysex Bank...>" + banks(200), "-", "Save Folder...>" + banks(300),
                  "Save Sysex Folder...>" + banks(400)}));
}

TEST(PresetFileMenus, TheTuningBarShowsItsItemsInTheirGroupsWithoutStraySeparators)
{
    Bar_Rig r;
    auto* mp = r.rig.app->get_midi_processor();
    auto* tables = mp->get_tuning_tables();
    ASSERT_NE(tables, nullptr);
    // A bar of its own over the tuning tables, apart from the rig's main bar. It works on the
    // rig's app and processor, so it is declared after the rig and goes away before it.
    qvr_gui::Presets_UI bar(tables->size(), 1);
    bar.set_links(r.rig.app, mp);
    qvr_gui::Presets_UI::Options o;
    o.has_sysex_files = o.has_sysex_save = o.has_load_single = o.has_load_folder = false;
    o.tables = true;
    // Starts at a value none of the callbacks sets, so a callback that never ran cannot be taken
    // for the first one, which sets 0.
    int ran = -1;
    o.load_items.emplace_back("Load Table...", [&ran] { ran = 0; });
    // The last argument, false, puts the item into the bottom group: it shows below "Load All
    // Tables...", although it directly follows "Load Table..." in the list. Its id still comes
    // from its place in the list, 1000 + 1.
    o.load_items.emplace_back("Load Folder...", [&ran] { ran = 1; }, false);
    o.save_items.emplace_back("Save Scala (.scl)...", [&ran] { ran = 2; });
    o.save_items.emplace_back("Save Sysex Table (MTS)...", [&ran] { ran = 3; });
    bar.set_presets(nullptr, tables, o, {});

    EXPECT_EQ(
        listing(shown_menu(r, bar, "Load")),
        juce::StringArray({"Load Table...=1000", "-", "Load All Tables...=100", "-", "Load Folder...=1001"}));
    EXPECT_EQ(
        listing(shown_menu(r, bar, "Save")),
        juce::StringArray({"Save Table...=1", "Save Scala (.scl)...=1000", "Save Sysex Table (MTS)...=1001",
                           "-", "Save All Tables...=100", "-", "Save Folder...=300"}));
    // Load and save items are numbered separately, each from 1000. The same id 1001 therefore runs
    // the second load item here, which sets 1, and the second save item below, which sets 3.
    bar.load_menu_result(1001);
    EXPECT_EQ(ran, 1);
    bar.save_menu_result(1001);
    EXPECT_EQ(ran, 3);

    // Without bottom items the menu ends with its last group, not with a separator.
    o.load_items.pop_back();
    bar.set_presets(nullptr, tables, o, {});
    EXPECT_EQ(listing(shown_menu(r, bar, "Load")),
              juce::StringArray({"Load Table...=1000", "-", "Load All Tables...=100"}));
}

TEST(PresetFileMenus, HooksReplaceTheSysexEntriesAndAllReachesTheSaveHookAsMinusOne)
{
    Bar_Rig r;
    // Starting from the bar's present options keeps everything not set here as the main bar has
    // it, so the rest of both menus stays in place.
    auto o = r.bar().get_options();
    o.has_sysex_files = false;
    o.save_sysex_bank_all = true;
    o.save_sysex_bank_text = "Export";
    std::vector<int> banks_saved;
    o.save_sysex_bank_hook = [&](qvr_midi::Presets*, int bank) { banks_saved.push_back(bank); };
    int hook_calls = 0;
    o.load_sysex_patch_text = "Import Patch";
    o.load_sysex_patch_hook = [&](qvr_midi::Preset*) { ++hook_calls; return false; };
    r.bar().set_presets(&r.rig.window(), &r.store(), o, {});

    const auto save = tq_files::entries(shown_menu(r, r.bar(), "Save"));
    // The text "Export" is looked up with dots, because the save menu adds them to the caption.
    // The import caption of the load menu, checked further down, appears without them.
    const auto it = std::find_if(save.begin(), save.end(), [](const Entry& e) { return e.text == "Export..."; });
    ASSERT_NE(it, save.end());
    // "All" takes id 200 and moves each bank up by one, so 201 is bank A here, while it is bank B
    // in a menu without "All". The hook receives the id less 201: 200 gives -1 for all banks and
    // 201 gives 0.
    EXPECT_EQ(it->sub, juce::StringArray({"All=200", "Bank A=201", "Bank B=202", "Bank C=203", "Bank D=204"}));
    r.bar().save_menu_result(200);
    r.bar().save_menu_result(201);
    EXPECT_EQ(banks_saved, (std::vector<int>{-1, 0}));

    // A hook that answers false falls back to the chooser of preset files.
    EXPECT_EQ(tq_files::entries(shown_menu(r, r.bar(), "Load"))[1].text, "Import Patch");
    r.bar().load_menu_result(2);
    r.settle();
    EXPECT_EQ(hook_calls, 1);
    const auto records = r.records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().kind, Kind::load_chooser);
    EXPECT_EQ(records.back().title, "Load");
}

TEST(PresetFileMenus, ASingleXmlFileIsAppliedAsStoredAndSentOnce)
{
    Bar_Rig r;
    const auto file = r.rig.data_root.root().getChildFile("My Files/Warm Pad.xml");
    file.getParentDirectory().createDirectory();
    {
        // A preset file written by the program itself, holding a name and an edited value.
        r.edit();
        r.bar().set_current_name("Warm Pad");
        // The file is queued before the command, since the scripted chooser takes its answer at
        // the moment it opens. The same order holds for the answers and texts queued throughout
        // these tests.
        r.dialogs.queue_file(file);
        r.bar().save_menu_result(1);
        r.settle();
        ASSERT_TRUE(file.existsAsFile());
    }
    r.bar().select_preset(3, false, false, true); // something else in the editor, no edits
    r.settle();
    // Discards what the edit, the save and the selection have sent so far, so that the single dump
    // counted below can only come from the load.
    r.take_sysex();

    r.dialogs.queue_file(file);
    r.bar().load_menu_result(1);
    r.settle();
    const auto dumps = Bar_Rig::dumps(r.take_sysex(), 0x00);
    ASSERT_EQ(dumps.size(), 1u);
    // The name fills a field of fixed width in the dump, so its trailing blanks are cut before the
    // comparison.
    EXPECT_EQ(Bar_Rig::dump_name(dumps[0]).trimEnd(), "Warm Pad");
    EXPECT_EQ(r.bar().get_current_name(), "Warm Pad");
    // Loaded values become the stored ones: nothing counts as edited.
    EXPECT_FALSE(r.rig.app->get_parameters()->is_edited());
    // The store itself is untouched.
    EXPECT_NE(r.store().get_preset(3)->get_name(), "Warm Pad");
}

TEST(PresetFileMenus, ASingleXmlFileGivesTheDOzarasItsNamesAndThePanelsShowThem)
{
    // The window's D-Ozara panel and performance view, as the plug-in registers them.
    struct Pages
    {
        // The pages are registered before the rig is built, because the window is asked for them
        // by name afterwards. As `pages` is declared ahead of the rig it is also destroyed after
        // it, so the registry is not emptied while the window still exists.
        Pages()
        {
            qvr_gui::register_modulation_pages();
            qvr_gui::register_perform_pages();
        }
        // Empties the whole registry, not just these two groups, so that later tests start without
        // the pages.
        ~Pages() { qvr_gui::Page_Registry::clear(); }
    } pages;
    Bar_Rig r;
    auto& window = r.rig.base_window();
    auto* panel = dynamic_cast<qvr_gui::VMacros*>(window.get_place_page("VMacros"));
    auto* view = dynamic_cast<qvr_gui::PerformanceView*>(window.get_place_page("PerformanceView"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(view, nullptr);
    // The default name before the load shows that a name found afterwards was brought in by the
    // file.
    ASSERT_EQ(panel->macro(0).name_label.getText(), "[D-Ozara 1]");

    // A preset file whose D-Ozaras 1 and 3 have a destination and a name of their own.
    auto& source = *r.store().get_preset(5);
    source.set_name("Named", false);
    // Paths count from 1 and set_vmacro_name from 0, so "/vm1" goes with index 0 and "/vm3" with
    // index 2. Numbers 2 and 4 are left alone and have to keep their bracketed default names.
    source.set_value("/vm1/desta/dest", 10, false);
    source.set_value("/vm3/desta/dest", 12, false);
    source.set_vmacro_name(0, "Sweep");
    source.set_vmacro_name(2, "Wobble");
    const auto file = r.rig.data_root.root().getChildFile("My Files/Named.xml");
    file.getParentDirectory().createDirectory();
    // Written directly from the store entry, without the bar. The entry is never selected, so the
    // editor has not seen these names before the file is loaded.
    qvr_midi::FileIO::save_single(file.getFullPathName(), source, false, {});
    ASSERT_TRUE(file.existsAsFile());

    r.dialogs.queue_file(file);
    r.bar().load_menu_result(1); // Load Patch
    r.settle();
    ASSERT_EQ(r.bar().get_current_name(), "Named");
    // The processor is checked ahead of the two views: if this fails the load itself lost the
    // name, if only the loop below fails a view was not refreshed.
    EXPECT_EQ(r.rig.app->get_midi_processor()->get_vmacro(0)->name, "Sweep");
    const juce::StringArray expected{"Sweep", "[D-Ozara 2]", "Wobble", "[D-Ozara 4]"};
    for (int n = 0; n < expected.size(); ++n)
    {
        EXPECT_EQ(panel->macro(n).name_label.getText(), expected[n]) << "panel, D-Ozara " << n + 1;
        EXPECT_EQ(view->vmacro_sliders.names[n], expected[n]) << "performance view, D-Ozara " << n + 1;
    }
}

TEST(PresetFileMenus, DecliningTheDiscardPromptOpensNoChooser)
{
    Bar_Rig r;
    r.edit();
    r.dialogs.queue_choice(1); // "Cancel"
    r.bar().load_menu_result(201);
    r.settle();
    const auto records = r.records();
    // The prompt has to be the only record; a chooser opened in spite of "Cancel" would be a
    // second one.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].title, "Discard Changes - Patch");
    EXPECT_TRUE(r.take_sysex().empty());
}

TEST(PresetFileMenus, ASysexBankFileFillsBankBAfterTheQuestionAndATruncatedOneIsRefused)
{
    juce::StringPairArray settings;
    settings.set("has_patch_browse", "1");
    Bar_Rig r(settings);
    int refreshed = 0;
    r.bar().browser_refresh = [&refreshed] { ++refreshed; };
    std::vector<juce::uint8> bank;
    for (int i = 0; i < 128; ++i)
    {
        const auto dump = tq_files::memory_dump(*r.rig.sim, i, tq_sim::Synth_Simulator::make_patch("File " + juce::String(i), 900 + i));
        bank.insert(bank.end(), dump.begin(), dump.end());
    }
    const auto good = r.rig.data_root.root().getChildFile("banks/good.syx");
    const auto cut = r.rig.data_root.root().getChildFile("banks/cut.syx");
    tq_files::write_bytes(good, bank);
    // Only the final byte is missing, so 127 complete dumps precede the damaged one. The file
    // still has to be refused as a whole, without loading the part that is intact.
    tq_files::write_bytes(cut, std::vector<juce::uint8>(bank.begin(), bank.end() - 1));
    // Banks hold 128 entries, so index 128 is the first of bank B, the place a partly loaded file
    // would change first.
    const auto before = r.store().get_preset(128)->get_name();

    r.dialogs.queue_file(cut);
    r.bar().load_menu_result(201); // Load Sysex Bank > Bank B
    r.settle();
    auto records = r.records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().title, "Not a valid sysex bank file");
    EXPECT_TRUE(records.back().message.startsWith("cut.syx"));
    EXPECT_EQ(r.store().get_preset(128)->get_name(), before);
    EXPECT_TRUE(r.take_sysex().empty());
    EXPECT_EQ(refreshed, 0);

    r.dialogs.queue_file(good);
    r.bar().load_menu_result(201);
    r.settle();
    records = r.records();
    // The records of the refused attempt are still in the list, so the question is searched for by
    // kind and text instead of by position. The value stays -1 if it was never asked.
    int question = -1;
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].kind == Kind::question && records[i].message == "Load good.syx into bank B?")
            question = (int)i;
    ASSERT_GE(question, 0);
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const auto& rec) { return rec.kind == Kind::message && rec.message == "Loaded good.syx"; }),
              1);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(r.store().get_preset(128 + i)->get_name(), "File " + juce::String(i)) << i;
    // Bank A has to stay as it was; a load that ignored the chosen bank would put "File 0" here.
    EXPECT_NE(r.store().get_preset(0)->get_name(), "File 0");
    EXPECT_EQ(refreshed, 1); // the browser shows the new names
}

TEST(PresetFileMenus, BankSavesWriteTheBankAndFolderNamesStayInsideTheFolder)
{
    Bar_Rig r;
    // Index 129 is the second entry of bank B and has the slot number 130, counted from 1. Its
    // name holds both kinds of path separator and a step up to the parent folder, so used
    // unchanged as a file name it would lead out of the chosen folder.
    r.store().get_preset(129)->set_name("../up\\and/out", false);
    const auto file = r.rig.data_root.root().getChildFile("out/bankB.xml");
    file.getParentDirectory().createDirectory();
    r.dialogs.queue_file(file);
    r.bar().save_menu_result(101); // Save Bank... > Bank B
    r.settle();
    ASSERT_TRUE(file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE(text.contains("\r\n"));
    auto root = juce::parseXML(file);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTagName(), "Tonquill-VirePatches");
    // One child element for each entry of the bank, so neither the whole store nor a single preset
    // was written.
    EXPECT_EQ(root->getNumChildElements(), 128);

    const auto folder = r.rig.data_root.root().getChildFile("out/folderB");
    folder.createDirectory();
    r.dialogs.queue_file(folder);
    r.bar().save_menu_result(301); // Save Folder... > Bank B
    r.settle();
    const auto names = tq_files::tree(folder);
    EXPECT_EQ(names.size(), 128);
    for (const auto& n : names)
        EXPECT_FALSE(n.containsAnyOf("/\\")) << n;
    // The renamed entry's file keeps the slot number and stays a file of this folder.
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const juce::String& n) { return n.startsWith("130 - "); }), 1);
    // Counting from the parent folder also catches a file that left folderB through the ".." in
    // the name: it would land in "out" and raise the total above 1 + 1 + 128.
    EXPECT_EQ(tq_files::tree(r.rig.data_root.root().getChildFile("out")).size(), 130); // bankB.xml, the folder, 128 files
}
