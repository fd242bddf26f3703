// The presets bar's Store To mode on a display (the button's click opens the Store menu): the
// slot chosen in the preset combo is where the edit buffer goes, under the current name, with
// nothing loaded or sent; a second click or a choice in the menu ends the mode.
#include "BarRig.h"

#include "params/Parameter.h"
#include "params/Parameters.h"
#include "presets/Preset.h"

using tq_bar::Bar_Rig;

namespace
{
juce::Button& store_to(Bar_Rig& r)
{
    return *dynamic_cast<juce::Button*>(r.bar().find_child("Store To"));
}

/** Closes an open menu (or any modal window) without a choice; answers whether one was open. */
bool close_menu(Bar_Rig& r)
{
    auto* manager = juce::ModalComponentManager::getInstance();
    const bool open = manager->getNumModalComponents() > 0;
    manager->cancelAllModalComponents();
    r.settle();
    return open;
}

/** Settles until a menu is open (it comes up asynchronously, late on a busy machine) or 5 s pass. */
void wait_for_menu(Bar_Rig& r)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    do
        r.settle();
    while (juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0
           && juce::Time::getMillisecondCounter() < deadline);
}

/** Clicks "Store To", closes the Store menu it opens and answers whether it opened. */
bool click_store_to(Bar_Rig& r)
{
    tq_window::click(store_to(r));
    wait_for_menu(r);
    return close_menu(r);
}

int filter_res(Bar_Rig& r)
{
    return r.rig.app->get_parameters()->find("/filter/res")->get_value();
}
} // namespace

TEST(StoreTo, TheSlotChosenInThePresetComboTakesTheEditBufferUnderTheCurrentName)
{
    Bar_Rig r;
    r.select(3);
    const auto name = r.bar().get_current_name();
    const int original = r.store().get_preset(3)->get_int_value("/filter/res", -1);
    r.edit();
    const int edited = filter_res(r);
    r.take_sysex();

    ASSERT_TRUE(click_store_to(r)) << "the Store menu opened";
    EXPECT_TRUE(r.bar().in_store_to_mode()) << "a dismissed menu leaves the mode on";

    // Another bank only shows its slots: nothing is loaded.
    r.bar().banks_combo.setSelectedItemIndex(2, juce::sendNotificationSync);
    EXPECT_EQ(r.bar().names_combo.getItemText(0), r.store().get_slot_label(256, {}));
    EXPECT_EQ(r.bar().get_current_index(), 3);
    EXPECT_EQ(filter_res(r), edited);

    r.bar().names_combo.setSelectedItemIndex(5, juce::sendNotificationSync);
    r.settle();
    auto* target = r.store().get_preset(261);
    EXPECT_EQ(target->get_name(), name);
    EXPECT_EQ(target->get_int_value("/filter/res", -1), edited);
    EXPECT_EQ(r.store().get_preset(3)->get_int_value("/filter/res", -1), original) << "the source slot stays";
    EXPECT_EQ(r.bar().get_current_index(), 261);
    EXPECT_FALSE(r.bar().in_store_to_mode());
    EXPECT_FALSE(store_to(r).getToggleState());
    EXPECT_FALSE(r.rig.app->get_parameters()->is_edited());
    EXPECT_TRUE(Bar_Rig::dumps(r.take_sysex(), 0x00).empty()) << "nothing is sent to the edit buffer";
}

TEST(StoreTo, ASecondClickOrAChoiceInTheMenuEndsTheModeWithoutChoosingASlot)
{
    Bar_Rig r;
    r.select(3);
    r.edit();
    const auto name_130 = r.store().get_preset(130)->get_name();

    // Second click: the mode ends, the combos show the current preset's bank again.
    ASSERT_TRUE(click_store_to(r));
    r.bar().banks_combo.setSelectedItemIndex(1, juce::sendNotificationSync);
    tq_window::click(store_to(r));
    r.settle();
    EXPECT_FALSE(close_menu(r)) << "switching off opens no menu";
    EXPECT_FALSE(r.bar().in_store_to_mode());
    EXPECT_EQ(r.bar().banks_combo.getSelectedItemIndex(), 0);
    EXPECT_EQ(r.bar().names_combo.getSelectedItemIndex(), 3);
    r.bar().names_combo.setSelectedItemIndex(2, juce::sendNotificationSync); // a plain choice again
    r.settle();
    EXPECT_EQ(r.bar().get_current_index(), 2);
    EXPECT_EQ(r.store().get_preset(130)->get_name(), name_130);

    // A choice in the Store menu (here "Store: <current slot>") ends the mode too.
    r.edit();
    tq_window::click(store_to(r));
    wait_for_menu(r);
    EXPECT_TRUE(r.bar().in_store_to_mode());
    r.bar().store_menu_result(1, "Menu Choice");
    EXPECT_TRUE(close_menu(r));
    EXPECT_FALSE(r.bar().in_store_to_mode());
    EXPECT_EQ(r.store().get_preset(2)->get_name(), "Menu Choice");
    r.bar().names_combo.setSelectedItemIndex(6, juce::sendNotificationSync);
    r.settle();
    EXPECT_EQ(r.bar().get_current_index(), 6) << "the combo selects again";
}
