// Patch files through the standalone window as a user works with them: the names the files offer
// and the names a file brings in. The file choosers hand back the files the test names (and note
// the name and the pattern each offered); every other prompt is the product's own window, answered
// with a click.
#include "PatchFiles.h"
#include "StartedProduct.h"

#include "platform/Dialogs.h"
#include "presets/Presets.h"
#include "window/MainGUI_Base.h"
#include "window/StatusBar.h"

#include <gtest/gtest.h>

using tq_product::Product_Window;

namespace
{
/** A user of the standalone program (with the switches given in its settings). */
struct File_User
{
    explicit File_User(tq_product::Started_Product& test, const juce::StringPairArray& switches = {})
        : product(test.launch(switches))
    {
        if (auto* help = tq_product::bar_button(product, "Help"); help != nullptr && help->getToggleState())
            product.click(*help);
    }

    qvr_midi::Presets& store() const
    {
        return *dynamic_cast<qvr_midi::Presets*>(product.window().get_app()->get_presets());
    }

    /** What the status bar's name field shows. */
    juce::String status_name() const { return tq_product::status_name(product); }

    /** Clicks the view selector's button of the motion page (once) or the step page (twice). */
    void show_motion_view(bool steps)
    {
        auto* selector = product.window().get_main_selector();
        ASSERT_NE(selector, nullptr);
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            juce::Button* button = nullptr;
            for (auto* c : tq_product::find_all(*selector, [](juce::Component& c) { return c.isShowing(); }))
                if (auto* b = dynamic_cast<juce::TextButton*>(c); b != nullptr && c->getName() == "Motion")
                    button = b;
            ASSERT_NE(button, nullptr) << "the selector offers the motion pages";
            const juce::String caption = steps ? "Seq" : "Motion";
            if (button->getToggleState() && button->getButtonText() == caption)
                return;
            product.click(*button);
            if (button->getToggleState() && button->getButtonText() == caption)
                return;
        }
        FAIL() << "the selector does not show " << (steps ? "Seq" : "Motion");
    }

    /** The showing "Save" button of the page `page` (not the presets bar's). */
    juce::Button* page_save(const juce::String& page) const
    {
        auto* component = product.window().get_place_page(page);
        auto* as_component = dynamic_cast<juce::Component*>(component);
        if (as_component == nullptr)
            return nullptr;
        const auto found =
            tq_product::find_all(*as_component,
                                 [](juce::Component& c)
                                 {
                                     auto* b = dynamic_cast<juce::TextButton*>(&c);
                                     return b != nullptr && c.isShowing() && b->getButtonText() == "Save";
                                 });
        return found.isEmpty() ? nullptr : dynamic_cast<juce::Button*>(found.getFirst());
    }

    Product_Window& product;
};

/** Sets the "name" of the `entry`-th "Patch" of the XML file `file` to `name`. */
void rename_in_file(const juce::File& file, int entry, const juce::String& name)
{
    auto root = juce::parseXML(file);
    ASSERT_NE(root, nullptr);
    auto* patch = root->getChildElement(entry);
    ASSERT_NE(patch, nullptr);
    patch->setAttribute("name", name);
    ASSERT_TRUE(root->writeTo(file));
}

/** The names the "Patch" elements of the XML file `file` hold. */
juce::StringArray names_in_file(const juce::File& file)
{
    juce::StringArray names;
    if (auto root = juce::parseXML(file))
        for (auto* patch : root->getChildWithTagNameIterator("Patch"))
            names.add(patch->getStringAttribute("name"));
    return names;
}
} // namespace

/** The product started in a data folder of the test's own. */
class ProductPatchFiles : public tq_product::Started_Product
{
};

// The motion and step pages' "Save" on A001 offers a file named after A001 and its patch, not
// after a patch applied earlier: "2-Init P2_motion", "2-Init P2_seq".
TEST_F(ProductPatchFiles, TheMotionAndStepPagesSaveOffersTheCurrentPatchsFileName)
{
    auto& files = install_dialogs<tq_product::Chosen_Files>();
    juce::StringPairArray switches;
    switches.set("has_motion", "1");
    switches.set("has_synth_seq", "1");
    File_User user(*this, switches);
    click_bar("+");
    ASSERT_TRUE(
        tq_product::eventually([&] { return tq_product::combo_shows(user.product, "A001: Init P2"); }));

    const struct
    {
        bool steps;
        const char* page;
        const char* offered;
    } pages[] = {{false, "Motion", "2-Init P2_motion"}, {true, "SynthSeq", "2-Init P2_seq"}};
    for (const auto& page : pages)
    {
        user.show_motion_view(page.steps);
        auto* save = user.page_save(page.page);
        ASSERT_NE(save, nullptr) << page.page;
        ASSERT_EQ(tq_product::why_not_reachable(*save), "") << page.page;
        const auto before = files.saves.size();
        user.product.click(*save);
        ASSERT_TRUE(tq_product::eventually([&] { return files.saves.size() > before; })) << page.page;
        EXPECT_EQ(files.saves.back().start.getFileName(), page.offered) << page.page;
        tq_product::drain();
    }
}

// A name from a file keeps what the synthesizer holds of it, its printable 7-bit characters, as a
// typed name does: a control character would break the lists that show it, and a letter beyond
// ASCII would be lost at the next store, changing the name under the user's eyes. A patch without
// a name is "No Name", as the synthesizer names a blank name field.
TEST_F(ProductPatchFiles, NamesFromFilesShowOnlyTheCharactersTheSynthesizerHolds)
{
    auto& files = install_dialogs<tq_product::Chosen_Files>();
    const auto controls = "Bell\tTone" + juce::String::charToString(0x01) + juce::String::charToString(0x1f) + " Cold";
    struct Case
    {
        const char* file;
        juce::String written;
        const char* answered; ///< the message that tells the load
        const char* shown;
    };
    const Case cases[] = {
        {"controls.xml", controls, "Load Patch", "BellTone Cold"},
        {"letters.xml", juce::String::fromUTF8("Gr\xc3\xb6\xc3\x9f" "e Pad \xe2\x99\xaa"), "Load Patch", "Gre Pad"},
        {"controls.syx", controls, "Load Single Sysex", "BellTone Cold"},
        {"unnamed.xml", "", "Load Patch", "No Name"},
    };
    File_User user(*this);
    for (const auto& c : cases)
    {
        const auto file = data_root().getChildFile(c.file);
        const std::vector<tq_sim::Written_Patch> patch{{c.written, tq_sim::vire_init_patch()}};
        ASSERT_TRUE(file.hasFileExtension("syx") ? tq_sim::write_sysex_patch_file(file, patch)
                                                 : tq_sim::write_xml_patch_file(file, patch, false));
        files.queue(file);
        click_bar("Load");
        choose_in_menu({"Load Patch"});
        answer_prompt(c.answered, "OK");
        EXPECT_EQ(user.status_name(), c.shown) << c.file;
    }
}

// Names from files are names the synthesizer holds: a bank file's name of 200 characters comes
// into bank B as its first 16, and so does a patch file's; the bank saved again holds the short
// name. A bank file loaded as one patch tells that its first patch was taken. "Load Patch" takes
// patch files of both kinds.
TEST_F(ProductPatchFiles, NamesFromFilesAreCutToTheSixteenCharactersTheSynthesizerHolds)
{
    auto& files = install_dialogs<tq_product::Chosen_Files>();
    const auto bank_file = data_root().getChildFile("bank b.xml");
    const auto patch_file = data_root().getChildFile("one.xml");
    juce::String long_name;
    while (long_name.length() < 200)
        long_name << "Shimmering Pad ";
    long_name = long_name.substring(0, 200);
    const juce::String kept = "Shimmering Pad S"; // its first 16 characters

    File_User user(*this);
    files.queue(bank_file);
    click_bar("Save");
    choose_in_menu({"Save Bank...", "Bank B"});
    answer_prompt("Save Bank", "OK");
    ASSERT_TRUE(bank_file.existsAsFile());
    rename_in_file(bank_file, 3, long_name);

    files.queue(bank_file);
    click_bar("Load");
    choose_in_menu({"Load Bank", "Bank B"});
    answer_prompt("Load Bank", "Ok");
    answer_prompt("Load Bank", "OK");
    auto& store = user.store();
    EXPECT_EQ(store.get_preset(128 + 3)->get_name(), kept);
    EXPECT_EQ(store.get_preset(128 + 4)->get_name(), "Init P133");

    // Saved again, bank B holds the name as the synthesizer does.
    files.queue(bank_file);
    click_bar("Save");
    choose_in_menu({"Save Bank...", "Bank B"});
    answer_prompt("Save Bank", "OK");
    const auto saved = names_in_file(bank_file);
    ASSERT_EQ(saved.size(), 128);
    EXPECT_EQ(saved[3], kept);

    // A patch file with a long name: the patch loaded carries the first 16 characters.
    files.queue(patch_file);
    click_bar("Save");
    choose_in_menu({"Save Patch..."});
    answer_prompt("Save Patch", "OK");
    rename_in_file(patch_file, 0, "Glassy Bells Over The Water At Night");
    files.queue(patch_file);
    click_bar("Load");
    choose_in_menu({"Load Patch"});
    answer_prompt("Load Patch", "OK");
    EXPECT_EQ(user.status_name(), "Glassy Bells Ove");

    // The bank file chosen as one patch: its first patch, and the message says so.
    files.queue(bank_file);
    click_bar("Load");
    choose_in_menu({"Load Patch"});
    answer_prompt("Load Patch", "OK");
    ASSERT_FALSE(files.messages.isEmpty());
    EXPECT_EQ(files.messages[files.messages.size() - 1],
              "Load Patch: Loaded bank b.xml successfully\n(the first of its 128 patches)");
    EXPECT_EQ(user.status_name(), "Init P129");
    ASSERT_FALSE(files.loads.empty());
    EXPECT_EQ(files.loads.back().pattern, "*.xml;*.syx") << "the chooser offers patch files of both kinds";

    // A SysEx patch file chosen there loads as "Load Sysex Patch" loads it.
    const auto dump_file = data_root().getChildFile("one.syx");
    files.queue(dump_file);
    click_bar("Save");
    choose_in_menu({"Save Sysex Patch..."});
    answer_prompt("Save Single Sysex", "OK");
    ASSERT_TRUE(dump_file.existsAsFile());
    click_bar("+");
    ASSERT_TRUE(
        tq_product::eventually([&] { return tq_product::combo_shows(user.product, "A001: Init P2"); }));
    files.queue(dump_file);
    click_bar("Load");
    choose_in_menu({"Load Patch"});
    answer_prompt("Load Single Sysex", "OK");
    EXPECT_EQ(files.messages[files.messages.size() - 1], "Load Single Sysex: Loaded one.syx successfully");
    EXPECT_EQ(user.status_name(), "Init P129");
}

// A patch of an XML bank without a name is "<Empty>", as the store names a slot without one. The
// bank saved as SysEx and read back into another bank names that slot "<Empty>" again, not a name
// cut at its last letter ("<Empty").
TEST_F(ProductPatchFiles, AnUnnamedPatchOfAnXmlBankKeepsItsNameThroughASysexBank)
{
    auto& files = install_dialogs<tq_product::Chosen_Files>();
    const auto xml_bank = data_root().getChildFile("unnamed.xml");
    const auto sysex_bank = data_root().getChildFile("unnamed.syx");
    std::vector<tq_sim::Written_Patch> bank;
    for (int i = 0; i < 128; ++i)
        bank.push_back({i == 2 ? juce::String() : "Patch " + juce::String(i), tq_sim::vire_init_patch()});
    ASSERT_TRUE(tq_sim::write_xml_patch_file(xml_bank, bank, true));

    File_User user(*this);
    auto& store = user.store();
    files.queue(xml_bank);
    click_bar("Load");
    choose_in_menu({"Load Bank", "Bank B"});
    answer_prompt("Load Bank", "Ok");
    answer_prompt("Load Bank", "OK");
    ASSERT_EQ(store.get_preset(128 + 2)->get_name(), "<Empty>");
    ASSERT_EQ(store.get_preset(128 + 3)->get_name(), "Patch 3");

    files.queue(sysex_bank);
    click_bar("Save");
    choose_in_menu({"Save Sysex Bank...", "Bank B"});
    answer_prompt("Save Sysex Bank", "OK");
    ASSERT_TRUE(sysex_bank.existsAsFile());

    files.queue(sysex_bank);
    click_bar("Load");
    choose_in_menu({"Load Sysex Bank", "Bank C"});
    answer_prompt("Load Sysex Bank", "Ok");
    answer_prompt("Load Sysex Bank", "OK");
    EXPECT_EQ(store.get_preset(256 + 2)->get_name(), "<Empty>");
    EXPECT_EQ(store.get_preset(256 + 3)->get_name(), "Patch 3");
}
