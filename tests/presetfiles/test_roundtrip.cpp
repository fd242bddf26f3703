// What the librarian writes comes back: every save command writes a file that its load command
// lists and loads (a name typed without the extension gets it), and SysEx banks keep every byte of
// their patch images.
#include "HelpOverlay.h"
#include "FileFixtures.h"
#include "PatchFiles.h"

#include "device/VireApp.h"
#include "device/VireWavetables.h"
#include "editor/VireMainGUI.h"
#include "editor/VireSynthMain.h"
#include "editor/VireWaveView.h"
#include "presets/Preset.h"
#include "window/Setup.h"
#include "window/StatusBar.h"

#include <gtest/gtest.h>

using tq_bar::Bar_Rig;
using Kind = qvr_platform::ScriptedDialogs::Kind;

namespace
{
// The ASSERT returns from this helper only, so after a missing button the calling test goes on and
// fails again at its own checks. The handler is called directly, without waiting for a posted
// click.
void click_bar_button(Bar_Rig& r, const juce::String& name)
{
    auto* b = dynamic_cast<juce::Button*>(r.bar().find_child(name));
    ASSERT_NE(b, nullptr) << name;
    r.bar().buttonClicked(b);
}

// Opens the wavetable view and returns it; the reference casts throw if a page or section is of
// another type. Each call runs the button action again, so the save and load steps of a case can
// both use it without relying on what is open.
qvr_tq::Vire::WaveView& wave_view(Bar_Rig& r)
{
    auto& page = *r.rig.window().get_single_page();
    page.section_action("/osc1", 0); // the oscillator's wavetable button shows the view
    auto& view = dynamic_cast<qvr_tq::Vire::WaveView&>(page.section(qvr_tq::Vire::Section::wave));
    view.setBounds(0, 0, 616, 657);
    return view;
}

// The app is cast first because get_wavetables() is reached through the Vire app type. A wrong
// type throws here and does not come back as a null pointer.
qvr_tq::Vire::Wavetables& wave_store(Bar_Rig& r)
{
    return dynamic_cast<qvr_tq::Vire::Wavetables&>(*dynamic_cast<qvr_tq::Vire::App&>(*r.rig.app).get_wavetables());
}

/** Whether the wildcard of a load chooser (one or several joined by ";") takes the file. */
bool listed(const juce::String& wildcards, const juce::File& file)
{
    // A chooser's filter such as "*.syx;*.xml" is split at the semicolons and each part trimmed,
    // and one match is enough. The comparison ignores case, so "Loud.XML" is taken by "*.xml".
    for (const auto& w : juce::StringArray::fromTokens(wildcards, ";", {}))
        if (file.getFileName().matchesWildcard(w.trim(), true))
            return true;
    return false;
}
} // namespace

TEST(PresetFileRoundTrip, EverySaveWritesAFileItsLoadListsAndLoads)
{
    // One save command with its load counterpart. `command` names the trace and the file,
    // `extension` is what the save has to add, and `loaded` tells whether the content came back.
    // The loop queues the file for both choosers, so `save` and `load` queue only further answers
    // they need.
    struct Case
    {
        const char* command;
        const char* extension;
        std::function<void(Bar_Rig&)> prepare, save, load;
        std::function<bool(Bar_Rig&)> loaded;
    };
    // Both makers capture the id by value, because the functions they return are kept in the table
    // and run long after the maker has returned.
    const auto bar_save = [](int id) { return [id](Bar_Rig& r) { r.bar().save_menu_result(id); }; };
    const auto bar_load = [](int id) { return [id](Bar_Rig& r) { r.bar().load_menu_result(id); }; };
    // The cases share one rig and run in this order, so each has to make sure that `loaded` is
    // false before its own load. The bank cases do it by loading elsewhere: bank B is saved, and
    // its first entry, 128, has to turn up at 256 in bank C or at 384 in bank D.
    const std::vector<Case> cases{
        {"Save Patch", ".xml", [](Bar_Rig& r) { r.bar().set_current_name("Typed Patch"); }, bar_save(1),
         [&](Bar_Rig& r)
         {
             // Another preset replaces the typed name in the editor, so the name can only return
             // through the file.
             r.bar().select_preset(3, false, false, true);
             bar_load(1)(r);
         },
         [](Bar_Rig& r) { return r.bar().get_current_name() == "Typed Patch"; }},
        {"Save Sysex Patch", ".syx", [](Bar_Rig& r) { r.bar().set_current_name("Typed Sysex"); }, bar_save(2),
         [&](Bar_Rig& r)
         {
             r.bar().select_preset(4, false, false, true);
             bar_load(2)(r);
         },
         [](Bar_Rig& r) { return r.bar().get_current_name() == "Typed Sysex"; }},
        {"Save Bank (B)", ".xml", [](Bar_Rig& r) { r.store().get_preset(128)->set_name("Typed Bank", false); },
         bar_save(101), bar_load(102), // into bank C
         [](Bar_Rig& r) { return r.store().get_preset(256)->get_name() == "Typed Bank"; }},
        {"Save Sysex Bank (B)", ".syx",
         [](Bar_Rig& r) { r.store().get_preset(128)->set_name("Typed Sysex Bank", false); }, bar_save(201),
         bar_load(203), // into bank D
         [](Bar_Rig& r) { return r.store().get_preset(384)->get_name() == "Typed Sysex Bank"; }},
        {"Save Wavetable (S)", ".syx",
         [](Bar_Rig& r) { ASSERT_NE(wave_store(r).get_wavetable(1)->get_image(), wave_store(r).get_wavetable(0)->get_image()); },
         [](Bar_Rig& r) { tq_window::click(wave_view(r).entries[0]->save_button); },
         [](Bar_Rig& r) { tq_window::click(wave_view(r).entries[1]->load_button); },
         [](Bar_Rig& r)
         {
             // The image of the first entry was saved and loaded into the second. `prepare` found
             // the two different, so equal images mean that the load took place.
             auto& store = wave_store(r);
             return store.get_wavetable(1)->get_image() == store.get_wavetable(0)->get_image();
         }},
        {"Save Wavetable Bank", ".xml", [](Bar_Rig& r) { wave_store(r).get_wavetable(2)->set_name("Typed Bank", false); },
         [](Bar_Rig& r) { tq_window::click(*wave_view(r).find_page_button("Save Bank")); },
         [](Bar_Rig& r)
         {
             // The name is changed after the save; without this the entry would still be called
             // "Typed Bank" even if nothing were loaded.
             wave_store(r).get_wavetable(2)->set_name("Renamed", false);
             tq_window::click(*wave_view(r).find_page_button("Load Bank"));
         },
         [](Bar_Rig& r) { return wave_store(r).get_wavetable(2)->get_name() == "Typed Bank"; }},
        {"Backup", ".syx", {}, [](Bar_Rig& r) { click_bar_button(r, "Backup"); },
         [](Bar_Rig& r)
         {
             // This answer is meant for the question that follows the chooser. It declines the
             // sending, so the question itself serves as the evidence that the backup file was
             // accepted.
             r.dialogs.queue_answer(false); // the question before sending
             click_bar_button(r, "Restore");
         },
         [](Bar_Rig& r)
         {
             // The number in the question is four banks of 128 patches with one message each, so a
             // backup with patches missing would ask about fewer.
             const auto records = r.records();
             return std::any_of(records.begin(), records.end(),
                                [](const auto& rec) { return rec.message == "Send 512 SysEx messages to the Vire?"; });
         }},
        {"Save All", ".xml", [](Bar_Rig& r) { r.store().get_preset(7)->set_name("Typed All", false); },
         [](Bar_Rig& r)
         { tq_window::click(dynamic_cast<qvr_gui::Setup&>(*r.rig.base_window().get_setup_component()).save); },
         [](Bar_Rig& r)
         {
             r.store().get_preset(7)->set_name("Renamed", false);
             tq_window::click(dynamic_cast<qvr_gui::Setup&>(*r.rig.base_window().get_setup_component()).load);
         },
         [](Bar_Rig& r) { return r.store().get_preset(7)->get_name() == "Typed All"; }},
    };

    juce::StringPairArray settings;
    settings.set("bulk_upload_interval", "0");
    Bar_Rig r(settings);
    const auto folder = r.rig.data_root.root().getChildFile("typed");
    folder.createDirectory();
    // The help a first start shows keeps the synth page disabled until the user closes it.
    auto& window = r.rig.base_window();
    if (tq_test::help_shown(window))
        tq_window::click(window.get_status_bar()->help_button);
    ASSERT_FALSE(tq_test::help_shown(window));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.command);
        // The Backup row has no preparation, and calling an empty std::function throws.
        if (c.prepare)
            c.prepare(r);
        // The chooser gets a name without extension or brackets: "Save Bank (B)" becomes "Save
        // Bank B", and the file expected on disk is "Save Bank B.xml".
        const auto typed = folder.getChildFile(juce::String(c.command).replace("(", "").replace(")", ""));
        const auto file = typed.getSiblingFile(typed.getFileName() + c.extension);
        r.dialogs.queue_file(typed);
        c.save(r);
        r.settle();
        EXPECT_FALSE(typed.exists());
        ASSERT_TRUE(file.existsAsFile());

        // Remembers how many dialogs were recorded so far. The search for the load chooser begins
        // there, so choosers of earlier cases are not found by mistake.
        const auto shown = r.records().size();
        r.dialogs.queue_file(file);
        c.load(r);
        r.settle();
        const auto records = r.records();
        const auto chooser = std::find_if(records.begin() + (long)shown, records.end(),
                                          [](const auto& rec) { return rec.kind == Kind::load_chooser; });
        ASSERT_NE(chooser, records.end());
        // For a load chooser the recorded `buttons` hold a single string, its wildcards, which
        // listed() then compares with the file just written.
        ASSERT_EQ(chooser->buttons.size(), 1);
        EXPECT_TRUE(listed(chooser->buttons[0], file)) << chooser->buttons[0];
        EXPECT_TRUE(c.loaded(r));
    }
}

TEST(PresetFileRoundTrip, TheExtensionIsAddedOnlyWhereItIsMissingAndAFileItWouldReplaceIsAskedFor)
{
    Bar_Rig r;
    const auto folder = r.rig.data_root.root().getChildFile("typed");
    folder.createDirectory();
    // The last row ends in ".XML" and must stay as typed, since an extension counts in either
    // case. In "Warm.old" the ending is another one, so ".xml" is added behind it and does not
    // replace it.
    const std::pair<const char*, const char*> names[] = {
        {"Warm", "Warm.xml"}, {"Warm.old", "Warm.old.xml"}, {"Loud.XML", "Loud.XML"}};
    for (const auto& [typed, written] : names)
    {
        r.dialogs.queue_file(folder.getChildFile(typed));
        r.bar().save_menu_result(1); // Save Patch...
        r.settle();
        EXPECT_TRUE(folder.getChildFile(written).existsAsFile()) << typed;
    }
    // The exact list also rules out extra files, such as a plain "Warm" or a "Loud.XML.xml".
    EXPECT_EQ(tq_files::tree(folder), juce::StringArray({"Loud.XML", "Warm.old.xml", "Warm.xml"}));

    // "Keep" names the existing Keep.xml, which the chooser did not warn about: the user is
    // asked, and only "Overwrite" replaces it.
    const auto kept = folder.getChildFile("Keep.xml");
    // No saved preset consists of this text, so the content alone shows whether the file was
    // replaced.
    kept.replaceWithText("kept");
    // The refusal has to come first: it leaves the marker text in place for the second turn,
    // whereas overwriting first would remove it and make the check of the refusal fail.
    for (const bool overwrite : {false, true})
    {
        const auto shown = r.records().size();
        r.dialogs.queue_answer(overwrite);
        r.dialogs.queue_file(folder.getChildFile("Keep"));
        r.bar().save_menu_result(1);
        r.settle();
        const auto records = r.records();
        // Each save adds the chooser at index `shown` and the question at `shown` + 1, so at least
        // two new records are needed before the second may be read.
        ASSERT_GT(records.size(), shown + 1);
        const auto& question = records[shown + 1];
        EXPECT_EQ(question.kind, Kind::question);
        EXPECT_EQ(question.title, "File already exists");
        EXPECT_EQ(question.message, "There's already a file called: " + kept.getFullPathName() +
                                        "\n\nAre you sure you want to overwrite it?");
        EXPECT_EQ(question.buttons, juce::StringArray({"Overwrite", "Cancel"}));
        // Compares two truth values: with `overwrite` false the text must still be "kept", with
        // true it must be gone.
        EXPECT_EQ(kept.loadFileAsString() == "kept", !overwrite);
        EXPECT_FALSE(folder.getChildFile("Keep").exists());
    }
}

namespace
{
/** The bytes of a Vire patch image that no parameter uses (without the feature flag "os_2.1"),
    as first and last byte. */
const std::pair<int, int> unused_ranges[] = {
    {18, 31},   {40, 40},   {56, 56},   {65, 66},   {77, 77},   {86, 87},   {98, 98},   {107, 108}, {134, 134},
    {138, 139}, {142, 143}, {152, 152}, {182, 182}, {196, 196}, {198, 198}, {201, 201}, {213, 214}, {226, 226},
    {246, 249}, {330, 345}, {353, 375}, {390, 509}};

/** Patch `n` of a bank: the init patch named "Bank <n>", with bytes of its own in every byte no
    parameter uses and in the byte of a parameter of the full range (the first envelope's
    attack, byte 144). */
std::vector<juce::uint8> bank_patch(int n)
{
    auto image = tq_sim::vire_init_patch();
    // Padding to 16 characters makes each index of the copy below valid and overwrites the init
    // patch's name completely: "Bank 5" is followed by ten blanks.
    const auto name = ("Bank " + juce::String(n)).paddedRight(' ', 16);
    for (int i = 0; i < 16; ++i)
        image[(size_t)i] = (juce::uint8)name[i];
    // `k` runs on across the ranges, 0 to 199, so neighbouring bytes differ and a shifted copy is
    // noticed. For patch 5 the first bytes are 26, 29 and 32. The mask keeps values within the
    // seven bits a SysEx data byte may have: patch 127 starts with 636 & 127 = 124.
    int k = 0;
    for (const auto& [first, last] : unused_ranges)
        for (int b = first; b <= last; ++b, ++k)
            image[(size_t)b] = (juce::uint8)((n * 5 + k * 3 + 1) & 0x7F);
    image[144] = (juce::uint8)(n & 0x7F);
    return image;
}

} // namespace

TEST(PresetFileRoundTrip, ASysexBankSavedAfterLoadingIsTheFileItWasLoadedFrom)
{
    Bar_Rig r;
    std::vector<juce::uint8> bank;
    for (int i = 0; i < 128; ++i)
    {
        const auto dump = tq_files::memory_dump(*r.rig.sim, i, bank_patch(i));
        bank.insert(bank.end(), dump.begin(), dump.end());
    }
    // A dump takes 527 bytes, and the offsets used below rest on that: patch p starts at p * 527,
    // and its image 16 bytes later.
    ASSERT_EQ(bank.size(), 128u * 527u);
    const auto source = r.rig.data_root.root().getChildFile("banks/source.syx");
    tq_files::write_bytes(source, bank);

    r.dialogs.queue_file(source);
    r.bar().load_menu_result(200); // Load Sysex Bank > Bank A, answered "Ok"
    r.settle();
    // Confirms that the load reached the store before the save is compared with the source.
    ASSERT_EQ(r.store().get_preset(5)->get_name(), "Bank 5");

    const auto saved = r.rig.data_root.root().getChildFile("banks/saved.syx");
    r.dialogs.queue_file(saved);
    r.bar().save_menu_result(200); // Save Sysex Bank... > Bank A
    r.settle();
    const auto written = tq_files::read_bytes(saved);
    // The sizes are asserted first because the loop reads both vectors with the same index. Inside
    // it ASSERT stops at the first difference, where EXPECT could report tens of thousands; the
    // message turns the index back into patch and byte.
    ASSERT_EQ(written.size(), bank.size());
    for (size_t i = 0; i < bank.size(); ++i)
        ASSERT_EQ(written[i], bank[i]) << "patch " << i / 527 << ", dump byte " << i % 527;

    // An edit stored into a slot changes the bytes of what was edited, and only those.
    r.select(3);
    r.edit();
    const int res = r.rig.app->get_parameters()->find("/filter/res")->get_value();
    // The edited value has to differ from the one in the file, otherwise the comparison at the end
    // could not show that the edit was stored. The index is 3 * 527 + 16 + 128 = 1725.
    ASSERT_NE(res, bank[3 * 527 + 16 + 128]);
    // The store command asks for a name. Answering with the old one leaves the name bytes
    // unchanged, so the filter value remains the single difference.
    r.dialogs.queue_text("Bank 3");
    r.bar().store_menu_result(103, r.bar().get_current_name());
    r.settle();
    ASSERT_EQ(r.store().get_preset(3)->get_value("/filter/res"), res);
    const auto again = r.rig.data_root.root().getChildFile("banks/again.syx");
    r.dialogs.queue_file(again);
    r.bar().save_menu_result(200);
    r.settle();
    // The expectation is the original file with one byte replaced. This also demands that the
    // bytes no parameter uses survive the way through the edit buffer and back into the slot.
    auto expected = bank;
    expected[3 * 527 + 16 + 128] = (juce::uint8)res; // "/filter/res", byte 128 of the image
    const auto rewritten = tq_files::read_bytes(again);
    ASSERT_EQ(rewritten.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(rewritten[i], expected[i]) << "patch " << i / 527 << ", dump byte " << i % 527;
}
