// Storing and naming presets with the presets bar: the Store menu, the name dialog with its
// checks, Ctrl+Store, Send, the long presses and the quick row.
#include "BarRig.h"

#include "platform/Modifiers.h"

using tq_bar::Bar_Rig;

namespace
{
/** Holds Ctrl (and Shift) down for the modifiers' readers while it lives. */
struct Keys
{
    Keys(bool ctrl, bool shift)
    {
        qvr_platform::Modifiers::set_ctrl_override([ctrl] { return ctrl; });
        qvr_platform::Modifiers::set_shift_override([shift] { return shift; });
    }
    ~Keys()
    {
        qvr_platform::Modifiers::set_ctrl_override({});
        qvr_platform::Modifiers::set_shift_override({});
    }
};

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
