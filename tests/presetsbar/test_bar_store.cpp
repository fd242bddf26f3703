// Storing and naming presets with the presets bar: the Store menu, the name dialog with its
// checks, Ctrl+Store, Send, the long presses and the quick row.
#include "BarRig.h"

#include "browser/BrowserPages.h"
#include "browser/Organiser.h"
#include "browser/PresetBrowser.h"
#include "browser/UserBanks.h"
#include "device/VireApp.h"
#include "params/Parameters.h"
#include "perform/SubPanel.h"
#include "platform/Modifiers.h"
#include "presets/PresetLoaderTask.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"
#include "doubles/HeldModifiers.h"

using tq_bar::Bar_Rig;

namespace
{
/** Holds Ctrl (and Shift) down for the modifiers' readers while it lives. */
struct Keys
{
    Keys(bool ctrl, bool shift) : keys(shift, ctrl) {}
    qvr_platform::HeldModifiers keys;
};

/** The window's side panel with its preset browser, registered before the window is built,
    removed afterwards. */
struct With_Browser
{
    With_Browser()
    {
        qvr_gui::Page_Registry::clear();
        qvr_gui::register_browser_pages();
        qvr_gui::register_sub_panel();
    }
    ~With_Browser() { qvr_gui::Page_Registry::clear(); }
};

/** The window's browser page in the side panel ("Browse"), or null. */
qvr_gui::PresetBrowser* side_panel_browser(juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* browser = dynamic_cast<qvr_gui::PresetBrowser*>(child))
            if (browser->getName() == "PresetBrowser::Browser")
                return browser;
        if (auto* found = side_panel_browser(*child))
            return found;
    }
    return nullptr;
}

/** The sub-menu of `menu` with that title, or null. */
const juce::PopupMenu* sub_menu(const juce::PopupMenu& menu, const juce::String& title)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == title)
            return it.getItem().subMenu.get();
    return nullptr;
}

/** The text of item `id` of `menu` (sub-menus included), or "<none>". */
juce::String item_text(const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().itemID == id)
            return it.getItem().text;
    return "<none>";
}

/** Every file below `folder` whose name contains `text`. */
juce::Array<juce::File> files_named(const juce::File& folder, const juce::String& text)
{
    juce::Array<juce::File> found;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFiles))
        if (entry.getFile().getFileName().contains(text))
            found.add(entry.getFile());
    return found;
}
} // namespace

TEST(PresetsBarStore, TheNameDialogStoresTheEditBufferIntoTheChosenSlot)
{
    Bar_Rig r;
    r.select(20);
    r.edit();
    const int res = r.rig.app->get_parameters()->find("/filter/res")->get_value();
    r.dialogs.queue_text("Night Bells");
    r.bar().store_menu_result(105, r.bar().get_current_name()); // slot 5 of bank A
    r.settle();
    ASSERT_EQ(r.dialogs.prompts.size(), 1u);
    EXPECT_EQ(r.dialogs.prompts[0].title, "Store Patch A005");
    EXPECT_EQ(r.dialogs.prompts[0].message, "Please enter name");
    EXPECT_EQ(r.dialogs.prompts[0].field, "Patchname");
    EXPECT_EQ(r.bar().get_current_index(), 5);
    EXPECT_EQ(r.bar().get_current_name(), "Night Bells");
    auto* stored = r.store().get_preset(5);
    EXPECT_EQ(stored->get_name(), "Night Bells");
    EXPECT_EQ(stored->get_value("/filter/res"), res);
    EXPECT_EQ(r.bar().names_combo.getItemText(5), r.store().get_slot_label(5, "Night Bells"));
    // The stored edit no longer counts as an edit: the alert goes off.
    EXPECT_FALSE(r.rig.app->get_parameters()->is_edited());
    EXPECT_FALSE(r.bar().is_alert_shown());
}

TEST(PresetsBarStore, NamesAreCheckedAndCannotChooseTheFileWritten)
{
    Bar_Rig r;
    r.select(6);
    struct Case
    {
        const char* typed;
        juce::String stored;
    };
    const Case cases[] = {
        {"../../evil/x", "../../evil/x"},                                // printable: kept as a name
        {"Tab\tand\nnewline", "Tabandnewline"},                          // control characters go
        {"\xc3\xa9t\xc3\xa9 sunrise pad long", "t sunrise pad lo"},      // non-ASCII goes, 16 at most
        {"Sixteen chars!!!+more", "Sixteen chars!!!"},
    };
    for (const auto& c : cases)
    {
        r.dialogs.queue_text(juce::String::fromUTF8(c.typed));
        r.bar().store_preset(-1, false);
        r.settle();
        EXPECT_EQ(r.store().get_preset(6)->get_name(), c.stored) << c.typed;
    }
    // Nothing typed that is printable: the slot keeps its name.
    r.dialogs.queue_text("\x01\x02");
    r.bar().store_preset(-1, false);
    r.settle();
    EXPECT_EQ(r.store().get_preset(6)->get_name(), "Sixteen chars!!!");
    // Cancel stores nothing.
    r.bar().store_preset(-1, false);
    r.settle();
    EXPECT_EQ(r.store().get_preset(6)->get_name(), "Sixteen chars!!!");
    // The name never became part of a path.
    EXPECT_TRUE(files_named(r.rig.data_root.root(), "evil").isEmpty());
    EXPECT_TRUE(files_named(r.rig.data_root.root().getParentDirectory(), "evil").isEmpty());
}

TEST(PresetsBarStore, CtrlStoreAndTheMenuEntriesStoreWithoutADialog)
{
    Bar_Rig r;
    r.select(40);
    r.edit();
    {
        Keys keys(true, false);
        r.bar().buttonClicked(dynamic_cast<juce::Button*>(r.bar().find_child("Store")));
    }
    r.settle();
    EXPECT_TRUE(r.dialogs.prompts.empty());
    EXPECT_FALSE(r.rig.app->get_parameters()->is_edited());
    EXPECT_EQ(r.store().get_preset(40)->get_name(), r.bar().get_current_name());

    // The menu: "Store: <slot label with the offered name>", "Rename", the slots from 100.
    const auto menu = r.bar().build_store_menu("Offered");
    juce::PopupMenu::MenuItemIterator it(menu);
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.getItem().itemID, 1);
    EXPECT_EQ(it.getItem().text, "Store: " + r.store().get_slot_label(40, "Offered"));
    r.bar().store_menu_result(1, "Offered");
    r.settle();
    EXPECT_EQ(r.store().get_preset(40)->get_name(), "Offered");

    // Rename only names the slot: the stored values stay as they were.
    r.edit();
    const int stored = r.store().get_preset(40)->get_value("/filter/res");
    r.dialogs.queue_text("Renamed");
    r.bar().store_menu_result(3, "Offered");
    r.settle();
    EXPECT_EQ(r.store().get_preset(40)->get_name(), "Renamed");
    EXPECT_EQ(r.store().get_preset(40)->get_value("/filter/res"), stored);
    EXPECT_EQ(r.bar().get_current_index(), 40);
}

TEST(PresetsBarCommands, SendLongPressesAndTheQuickRow)
{
    Bar_Rig r;
    r.select(12);
    r.take_sysex();
    auto* send = dynamic_cast<juce::Button*>(r.bar().find_child("Send"));
    ASSERT_NE(send, nullptr);
    r.bar().set_alert(true);
    {
        Keys keys(false, true); // Shift+Send does nothing
        r.bar().buttonClicked(send);
    }
    r.settle();
    EXPECT_TRUE(r.take_sysex().empty());
    EXPECT_TRUE(r.bar().is_send_alert());
    r.bar().buttonClicked(send);
    r.settle();
    EXPECT_EQ(Bar_Rig::dumps(r.take_sysex(), 0x00).size(), 1u);
    EXPECT_FALSE(r.bar().is_send_alert());

    // Long press on "Fetch All" fetches the selected bank; on "Store" opens the name dialog.
    r.bar().banks_combo.setSelectedItemIndex(1, juce::dontSendNotification);
    EXPECT_TRUE(r.bar().long_press_clicked(r.bar().find_child("Fetch All")));
    r.settle();
    ASSERT_GE(r.jobs.titles.size(), 1);
    EXPECT_EQ(r.jobs.titles[0], "Fetching Bank B (128)");
    EXPECT_TRUE(r.bar().long_press_clicked(r.bar().find_child("Store")));
    r.settle();
    EXPECT_EQ(r.dialogs.prompts.size(), 1u);

    // The quick row: command 5 opens it, "X" closes it.
    auto options = r.bar().get_options();
    options.num_preset_buttons = 3;
    qvr_gui::Presets_UI quick(&r.store());
    quick.set_links(r.rig.app, r.rig.app->get_midi_processor());
    quick.set_presets(nullptr, &r.store(), options, {});
    quick.setSize(300, 400);
    ASSERT_EQ(quick.preset_buttons.size(), 6);
    quick.handleCommandMessage(5);
    EXPECT_TRUE(quick.preset_buttons_open);
    EXPECT_TRUE(quick.preset_buttons[0]->isVisible());
    // 3 / 2 + 1 = 2 buttons in the first row, the rest in the second.
    EXPECT_EQ(quick.preset_buttons[1]->getY(), quick.preset_buttons[0]->getY());
    EXPECT_GT(quick.preset_buttons[2]->getY(), quick.preset_buttons[0]->getY());
    quick.buttonClicked(quick.preset_buttons.getLast());
    EXPECT_FALSE(quick.preset_buttons_open);
}

TEST(PresetsBarStore, TheUserEntriesStoreIntoTheBrowsersUserBankAndNothingElse)
{
    With_Browser browser;
    Bar_Rig r;
    // The side panel's browser holds the user bank.
    auto* page = side_panel_browser(r.rig.base_window());
    ASSERT_NE(page, nullptr);
    auto* user = page->get_left_list().get_user_store();
    ASSERT_NE(user, nullptr);
    r.select(3);
    const auto internal_name = r.store().get_preset(3)->get_name();
    const int internal_res = r.store().get_preset(3)->get_value("/filter/res");
    r.edit();
    const int res = r.rig.app->get_parameters()->find("/filter/res")->get_value();
    ASSERT_NE(res, internal_res);
    r.take_sysex();

    // The Store menu of the window's bar has a "User" sub-menu: the user bank's first bank.
    const auto menu = r.bar().build_store_menu(r.bar().offered_name());
    const auto* user_menu = sub_menu(menu, "User");
    ASSERT_NE(user_menu, nullptr);
    EXPECT_EQ(user_menu->getNumItems(), user->get_per_bank());
    EXPECT_EQ(item_text(*user_menu, 100000 + 3), user->get_slot_label(3, {}));
    EXPECT_EQ(item_text(*user_menu, 100000 + 3), "A003: " + juce::String(qvr_gui::organiser::empty_name));

    // "User" entry 3: the name dialog, then the edit buffer goes into user entry 3 and its file.
    r.dialogs.queue_text("Night Bells");
    r.bar().store_menu_result(100000 + 3, r.bar().offered_name());
    r.settle();
    ASSERT_EQ(r.dialogs.prompts.size(), 1u);
    EXPECT_EQ(r.dialogs.prompts[0].title, "Store Patch A003");
    EXPECT_EQ(r.dialogs.prompts[0].field, "Patchname");
    EXPECT_EQ(user->get_preset(3)->get_name(), "Night Bells");
    EXPECT_EQ(user->get_preset(3)->get_value("/filter/res"), res);
    // Read back from the bank file as the browser reads it at the next start.
    auto reread = qvr_gui::organiser::create_user_store(r.rig.app);
    ASSERT_TRUE(qvr_gui::User_Banks::load(r.rig.app, reread.get(), qvr_gui::User_Banks::default_name));
    EXPECT_EQ(reread->get_preset(3)->get_name(), "Night Bells");
    EXPECT_EQ(reread->get_preset(3)->get_value("/filter/res"), res);

    // The patch memory, the bar's current preset and the synthesizer are left alone.
    EXPECT_EQ(r.store().get_preset(3)->get_name(), internal_name);
    EXPECT_EQ(r.store().get_preset(3)->get_value("/filter/res"), internal_res);
    EXPECT_EQ(r.bar().get_current_index(), 3);
    EXPECT_EQ(r.bar().get_current_name(), internal_name);
    EXPECT_EQ(r.bar().names_combo.getText(), r.store().get_slot_label(3, internal_name));
    EXPECT_TRUE(r.take_sysex().empty());
}

TEST(PresetsBarStore, RenameShowsTheNewNameInTheWindowAndOffersItNext)
{
    Bar_Rig r;
    r.select(40);
    auto* status = r.rig.base_window().get_status_bar();
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->get_patch_name(), r.store().get_preset(40)->get_name());

    r.dialogs.queue_text("Renamed");
    r.bar().store_menu_result(3, r.bar().offered_name());
    r.settle();
    ASSERT_EQ(r.store().get_preset(40)->get_name(), "Renamed");
    EXPECT_EQ(status->get_patch_name(), "Renamed");
    EXPECT_FALSE(status->is_patch_dirty());
    // The next Store menu offers the new name for the current slot.
    const auto menu = r.bar().build_store_menu(r.bar().offered_name());
    EXPECT_EQ(item_text(menu, 1), "Store: " + r.store().get_slot_label(40, "Renamed"));

    // With unsaved edits the name changes and the edits still show as unsaved.
    r.edit();
    r.dialogs.queue_text("Edited Name");
    r.bar().store_menu_result(3, r.bar().offered_name());
    r.settle();
    EXPECT_EQ(status->get_patch_name(), "Edited Name");
    EXPECT_TRUE(status->is_patch_dirty());
}

TEST(PresetsBarStore, NameFieldsTakeTheFormatsSixteenCharacters)
{
    With_Browser browser;
    Bar_Rig r;
    r.select(9);
    struct Case
    {
        int menu_id;
        const char* title;
        const char* field;
    };
    // A store into a slot, a store into a user entry, "Rename" and a long press on "Store".
    const Case cases[] = {{105, "Store Patch A005", "Patchname"},
                          {100000 + 2, "Store Patch A002", "Patchname"},
                          {3, "Rename Patch", "Name"},
                          {-1, "Store Patch", "Patchname"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        r.dialogs.prompts.clear();
        r.dialogs.queue_text("Twenty characters ok");
        if (c.menu_id == -1)
            r.bar().long_press_clicked(r.bar().find_child("Store"));
        else
            r.bar().store_menu_result(c.menu_id, r.bar().offered_name());
        r.settle();
        ASSERT_EQ(r.dialogs.prompts.size(), 1u);
        EXPECT_EQ(r.dialogs.prompts[0].title, c.title);
        EXPECT_EQ(r.dialogs.prompts[0].field, c.field);
        // A name field: at most 16 characters can be typed, so the name is what was typed.
        EXPECT_EQ(r.dialogs.prompts[0].max_length, 16);
    }
    EXPECT_EQ(r.bar().get_current_index(), 5);
    EXPECT_EQ(r.store().get_preset(5)->get_name(), "Twenty character");
    auto* page = side_panel_browser(r.rig.base_window());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->get_left_list().get_user_store()->get_preset(2)->get_name(), "Twenty character");
}

TEST(PresetsBarStore, AStoreThatCannotBeWrittenIsToldAndLeavesTheSlotAndTheEditAsTheyWere)
{
    // Where the slot's file goes there is a folder, or the store's folder is a file: the write
    // fails for every user, root included.
    struct Case
    {
        const char* name;
        std::function<void(const juce::File& patches)> break_disk, mend_disk;
    };
    const Case cases[] = {
        {"a folder where the slot's file goes",
         [](const juce::File& patches)
         {
             patches.getChildFile("Patch_5.xml").deleteFile();
             patches.getChildFile("Patch_5.xml").createDirectory();
         },
         [](const juce::File& patches) { patches.getChildFile("Patch_5.xml").deleteRecursively(); }},
        {"a file where the store's folder goes",
         [](const juce::File& patches)
         {
             patches.moveFileTo(patches.getSiblingFile("patches.kept"));
             patches.replaceWithText("not a folder");
         },
         [](const juce::File& patches)
         {
             patches.deleteFile();
             patches.getSiblingFile("patches.kept").moveFileTo(patches);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bar_Rig r;
        const auto patches = r.rig.app->get_user_folder().getChildFile("patches");
        ASSERT_TRUE(patches.isDirectory());
        r.select(20);
        r.edit();
        r.settle();
        auto* table = r.rig.app->get_parameters();
        const int edited_res = table->find("/filter/res")->get_value();
        const auto old_name = r.store().get_preset(5)->get_name();
        const int old_res = r.store().get_preset(5)->get_value("/filter/res");
        ASSERT_NE(old_res, edited_res);
        const auto shown_name = r.bar().get_current_name();
        const auto shown = r.records().size();
        ASSERT_TRUE(r.bar().is_alert_shown());
        // The first start's patch files are all written before the disk breaks.
        auto* loader = dynamic_cast<qvr_tq::Vire::App&>(*r.rig.app).get_patch_loader();
        ASSERT_NE(loader, nullptr);
        ASSERT_TRUE(tq_test::wait_until(
            [&]
            {
                return !loader->isThreadRunning() &&
                       patches.getNumberOfChildFiles(juce::File::findFiles, "Patch_*.xml") == 512;
            },
            "every patch file written", 30000));

        c.break_disk(patches);
        r.dialogs.queue_text("Night Bells");
        r.bar().store_menu_result(105, r.bar().get_current_name());
        r.settle();

        // The user is told which file could not be written.
        auto notices_since = [&r](size_t first)
        {
            juce::StringArray found;
            const auto records = r.records();
            for (size_t i = first; i < records.size(); ++i)
                if (records[i].kind == qvr_platform::ScriptedDialogs::Kind::message &&
                    records[i].title == "Cannot open for writing")
                    found.add(records[i].message);
            return found;
        };
        const auto notices = notices_since(shown);
        ASSERT_EQ(notices.size(), 1) << notices.joinIntoString(", ");
        EXPECT_TRUE(notices[0].contains("patches")) << notices[0];
        // The slot keeps what its file keeps, the edit stays an edit, the bar shows what it did.
        EXPECT_EQ(r.store().get_preset(5)->get_name(), old_name);
        EXPECT_EQ(r.store().get_preset(5)->get_value("/filter/res"), old_res);
        EXPECT_TRUE(table->is_edited());
        EXPECT_TRUE(table->find("/filter/res")->is_dirty());
        EXPECT_EQ(table->find("/filter/res")->get_value(), edited_res);
        EXPECT_TRUE(r.bar().is_alert_shown());
        EXPECT_EQ(r.bar().get_current_name(), shown_name);

        // Once the disk takes it, the same store works.
        c.mend_disk(patches);
        r.dialogs.queue_text("Night Bells");
        r.bar().store_menu_result(105, r.bar().get_current_name());
        r.settle();
        EXPECT_EQ(notices_since(shown).size(), 1) << "no further notice";
        EXPECT_EQ(r.store().get_preset(5)->get_name(), "Night Bells");
        EXPECT_FALSE(table->is_edited());
        const auto file = juce::parseXML(patches.getChildFile("Patch_5.xml"));
        ASSERT_NE(file, nullptr);
        ASSERT_NE(file->getChildByName("Patch"), nullptr);
        EXPECT_EQ(file->getChildByName("Patch")->getStringAttribute("name"), "Night Bells");
    }
}

// A rename names the patch the synthesizer holds, also when the whole patch goes out again later:
// "Rand" on the randomise panel and its "Undo" send the edit buffer as one image, which names
// the patch as the bar does, not as the slot's entry was named when it was applied.
TEST(PresetsBarStore, APatchSentWholeAfterARenameKeepsTheNewName)
{
    With_Browser pages; // with the side panel and its randomise panel
    Bar_Rig r;
    r.select(40);
    const auto old_name = r.store().get_preset(40)->get_name();
    r.dialogs.queue_text("Renamed");
    r.bar().store_menu_result(3, r.bar().offered_name());
    r.settle();
    ASSERT_EQ(r.bar().get_current_name(), "Renamed");
    ASSERT_NE(old_name, "Renamed");
    r.take_sysex();

    auto* panel = dynamic_cast<qvr_gui::SubPanel*>(r.rig.base_window().get_place_page("SubPanel"));
    ASSERT_NE(panel, nullptr);
    for (auto* button : {&panel->rand_controls.rand_button, &panel->rand_controls.undo_button})
    {
        button->triggerClick();
        r.settle();
        const auto sent = Bar_Rig::dumps(r.take_sysex(), 0x00);
        ASSERT_FALSE(sent.empty()) << button->getButtonText() << " sends the whole patch";
        EXPECT_EQ(Bar_Rig::dump_name(sent.back()).trimEnd(), juce::String("Renamed")) << button->getButtonText();
    }
}
