// User banks on a browser list's User source: the bank files in "<user folder>/user", saving,
// listing, loading, deleting and erasing, with the dialogs scripted; bank names that would
// reach outside the folder are refused.
#include "LibrarianRig.h"

#include "browser/Organiser.h"
#include "browser/PresetBrowserSelectionComponent.h"
#include "presets/Presets.h"

using tq_librarian::Librarian_Rig;
using List = qvr_gui::PresetBrowserSelectionComponent;

namespace
{
/** The browser's side of a list: it erases user bank entries as the browser does. */
struct Browser_Side : List::BrowserListener
{
    void source_changed(List*, int) override {}
    void counts_changed(List*, const std::vector<int>&, const std::vector<int>&, const std::vector<int>&,
                        const std::vector<std::vector<int>>&) override
    {
    }
    void entry_chosen(List*, int) override {}
    void file_transferred(List*) override {}
    void init_user_entries(const std::vector<int>& entries) override
    {
        qvr_gui::organiser::empty_entries(*store, entries);
    }
    void list_changed(List*) override {}
    qvr_midi::Presets* store = nullptr;
};

struct Banks_Rig : Librarian_Rig
{
    Banks_Rig() : user_store(qvr_gui::organiser::create_user_store(rig.app))
    {
        side.store = user_store.get();
        list = std::make_unique<List>("Browser::left", clipboard, colours, colours, false);
        list->set_application(rig.app);
        list->set_user_store(user_store.get());
        list->set_listeners(nullptr, &side);
        list->setBounds(0, 0, 800, 400);
        list->ui_post_create();
        list->set_source(List::source_user);
    }
    ~Banks_Rig() { list.reset(); }

    juce::File folder() const { return rig.app->get_user_folder().getChildFile("user"); }
    /** Fills user entry i with a copy of store entry `from` named `name`. */
    void fill(int i, int from, const juce::String& name)
    {
        auto* p = user_store->get_preset(i);
        p->copy_from(*store().get_preset(from), true);
        p->set_name(name, false);
        p->set_value("/filter/res", 10 + i, false);
    }
    void click(const juce::String& button)
    {
        list->get_button(button).triggerClick();
        settle();
    }
    juce::StringArray combo_items()
    {
        juce::StringArray items;
        auto& combo = list->get_user_bank_combo();
        for (int i = 0; i < combo.getNumItems(); ++i)
            items.add(combo.getItemText(i));
        return items;
    }

    std::unique_ptr<qvr_midi::Presets> user_store;
    juce::OwnedArray<qvr_midi::Preset> clipboard;
    juce::Array<juce::Colour> colours;
    Browser_Side side;
    std::unique_ptr<List> list;
};
} // namespace

TEST(UserBanks, TheUserStoreHasOneBankOfEmptyEntriesAndSharesTheStoresAttributes)
{
    Banks_Rig r;
    auto& user = *r.user_store;
    EXPECT_EQ(user.get_folder_name(), "UserBank");
    EXPECT_EQ(user.get_item_name(), "Patch");
    EXPECT_EQ(user.get_list_name(), "Patches");
    EXPECT_EQ(user.get_num_banks(), 1);
    ASSERT_EQ(user.size(), 128); // one bank of the 512-entry store
    for (int i = 0; i < user.size(); ++i)
        EXPECT_EQ(user.get_preset(i)->get_name(), "[Empty]");
    EXPECT_EQ(user.get_work_preset(0)->get_name(), "Temp Patch 1");
    EXPECT_EQ(&user.get_attributes(), &r.store().get_attributes());

    // "Init" and "New" empty entries: the listed ones, or all.
    r.fill(1, 5, "One");
    r.fill(2, 6, "Two");
    qvr_gui::organiser::empty_entries(user, {2});
    EXPECT_EQ(user.get_preset(1)->get_name(), "One");
    EXPECT_EQ(user.get_preset(2)->get_name(), "[Empty]");
    EXPECT_FALSE(user.get_preset(2)->has_value("/filter/res"));
    qvr_gui::organiser::empty_entries(user, {});
    EXPECT_EQ(user.get_preset(1)->get_name(), "[Empty]");
}

TEST(UserBanks, SavingListsChoosesAndReloadsTheBankFromItsFile)
{
    Banks_Rig r;
    EXPECT_TRUE(r.combo_items().isEmpty());
    EXPECT_FALSE(r.list->get_button("Delete").isEnabled());
    EXPECT_FALSE(r.list->get_button("Save").isEnabled());

    r.fill(0, 3, "Keys");
    r.fill(7, 4, "Bass");
    // With an empty "Path" (the presets bar's save after a store) the bank is "Bank 1".
    r.list->get_path_label().setText("", juce::dontSendNotification);
    r.list->store_user_bank(true);
    r.list->list_user_banks(false, false, "Bank 1");
    r.settle();
    const auto file = r.folder().getChildFile("Bank 1.xml");
    ASSERT_TRUE(file.existsAsFile());
    auto records = r.records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().message, "Saved Bank 1.xml successfully");
    EXPECT_EQ(r.combo_items(), juce::StringArray("Bank 1"));
    EXPECT_EQ(r.list->get_user_bank_combo().getText(), "Bank 1");
    EXPECT_TRUE(r.list->get_button("Delete").isEnabled());

    // Saving under a new name lists and chooses it; the store then reads back from that file.
    r.list->get_path_label().setText("Live Set", juce::sendNotification);
    EXPECT_TRUE(r.list->get_button("Save").isEnabled());
    r.click("Save");
    EXPECT_TRUE(r.folder().getChildFile("Live Set.xml").existsAsFile());
    EXPECT_TRUE(r.combo_items().contains("Live Set"));
    EXPECT_EQ(r.list->get_user_bank_combo().getText(), "Live Set");

    // Another session: the store forgets, and choosing the bank reads it back.
    qvr_gui::organiser::empty_entries(*r.user_store, {});
    r.list->get_user_bank_combo().setText("Bank 1", juce::sendNotificationSync);
    r.settle();
    EXPECT_EQ(r.user_store->get_preset(0)->get_name(), "Keys");
    EXPECT_EQ(r.user_store->get_preset(7)->get_name(), "Bass");
    EXPECT_EQ(r.user_store->get_preset(7)->get_value("/filter/res"), 17);
    EXPECT_EQ(r.user_store->get_preset(1)->get_name(), "[Empty]");
    EXPECT_EQ(r.list->get_path_label().getText(), "Bank 1");
}

TEST(UserBanks, NamesAreListedUpToTheirLastDotInFolderOrder)
{
    Banks_Rig r;
    r.folder().getChildFile("a.b.xml").replaceWithText("<Tonquill-UserBank/>");
    r.folder().getChildFile("Pads.xml").replaceWithText("<Tonquill-UserBank/>");
    r.folder().getChildFile("notes.txt").replaceWithText("x");
    r.folder().getChildFile("sub.xml").createDirectory(); // a folder is not a bank
    r.list->list_user_banks(false, true, {});
    juce::StringArray expected;
    for (const auto& entry : juce::RangedDirectoryIterator(r.folder(), false, "*.xml", juce::File::findFiles))
        expected.add(entry.getFile().getFileNameWithoutExtension());
    EXPECT_EQ(r.combo_items(), expected);
    EXPECT_TRUE(expected.contains("a.b"));
    EXPECT_EQ(expected.size(), 2);
}

TEST(UserBanks, BankNamesThatLeaveTheFolderAreRefused)
{
    Banks_Rig r;
    r.fill(0, 3, "Keys");
    const auto root = r.rig.data_root.root();
    const juce::StringArray bad{"../x", "a/b", "..", "a\\b", "/tmp/abs", "nul\x01"};
    for (const auto& name : bad)
    {
        r.list->get_path_label().setText(name, juce::sendNotification);
        r.click("Save");
        EXPECT_EQ(r.records().back().title, "Save Bank") << name;
        EXPECT_EQ(r.records().back().message, "Not a valid bank name: " + name) << name;
    }
    // Nothing was written anywhere: no bank file in the data folder, beside it or at the absolute
    // path. (Beside it only at the top level: other test processes keep their banks below.)
    for (const bool below : {true, false})
        for (const auto& entry :
             juce::RangedDirectoryIterator(below ? root : root.getParentDirectory(), below, "*.xml"))
            EXPECT_FALSE(entry.getFile().loadFileAsString().contains("Tonquill-UserBank"))
                << entry.getFile().getFullPathName();
    EXPECT_FALSE(juce::File("/tmp/abs.xml").existsAsFile());
    EXPECT_TRUE(r.combo_items().isEmpty());
}

TEST(UserBanks, DeleteAsksThenRemovesOnlyThatBankAndNewErasesTheStore)
{
    Banks_Rig r;
    r.fill(0, 3, "Keys");
    for (const auto* name : {"First", "Second"})
    {
        r.list->get_path_label().setText(name, juce::sendNotification);
        r.click("Save");
    }
    ASSERT_EQ(r.list->get_user_bank_combo().getText(), "Second");

    // Cancelled: nothing goes.
    r.dialogs.queue_answer(false);
    r.click("Delete");
    EXPECT_EQ(r.records().back().title, "Delete Bank");
    EXPECT_EQ(r.records().back().message, "Do you wish to erase bank: Second?");
    EXPECT_TRUE(r.folder().getChildFile("Second.xml").existsAsFile());

    r.click("Delete");
    EXPECT_FALSE(r.folder().getChildFile("Second.xml").existsAsFile());
    EXPECT_TRUE(r.folder().getChildFile("First.xml").existsAsFile());
    EXPECT_EQ(r.combo_items(), juce::StringArray("First"));
    r.list->get_user_bank_combo().setText("First", juce::dontSendNotification);
    r.click("Delete");
    EXPECT_TRUE(r.combo_items().isEmpty());
    EXPECT_FALSE(r.list->get_button("Delete").isEnabled());

    r.click("New");
    EXPECT_EQ(r.records().back().title, "Init Bank");
    EXPECT_EQ(r.records().back().message, "Do you wish to erase all patches in the user bank?");
    EXPECT_EQ(r.user_store->get_preset(0)->get_name(), "[Empty]");
}

TEST(UserBanks, AnUnreadableBankKeepsPathAndAnotherBankIsReplacedOnlyWhenConfirmed)
{
    Banks_Rig r;
    r.fill(0, 3, "Keys");
    r.list->get_path_label().setText("Good", juce::sendNotification);
    r.click("Save");
    const auto good = r.folder().getChildFile("Good.xml").loadFileAsString();

    // A broken bank file loads nothing and leaves "Path" on the bank loaded before.
    r.folder().getChildFile("Broken.xml").replaceWithText("<Tonquill-UserBank><Patch");
    r.list->list_user_banks(false, false, "Broken");
    r.settle();
    EXPECT_EQ(r.list->get_path_label().getText(), "Good");
    EXPECT_EQ(r.user_store->get_preset(0)->get_name(), "Keys");

    // "Good" is not the bank chosen now: replacing it asks first.
    r.fill(0, 4, "Other");
    r.dialogs.queue_answer(false);
    r.click("Save");
    EXPECT_EQ(r.records().back().title, "Save Bank");
    EXPECT_EQ(r.records().back().message, "Do you wish to replace bank: Good?");
    EXPECT_EQ(r.folder().getChildFile("Good.xml").loadFileAsString(), good);
    r.click("Save");
    EXPECT_NE(r.folder().getChildFile("Good.xml").loadFileAsString(), good);
}
