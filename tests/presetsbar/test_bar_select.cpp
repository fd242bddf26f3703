// Selecting and stepping presets with the presets bar: what the synthesizer receives, the combos
// across banks, and the discard prompt in front of every change of the edit buffer.
#include "BarRig.h"

#include "controls/UIControl.h"
#include "modulation/ModulationPages.h"
#include "modulation/XYPanel.h"
#include "params/Parameters.h"
#include "perform/PerformControls.h"
#include "perform/PerformPages.h"
#include "perform/RandControls.h"
#include "perform/SubPanel.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"

using tq_bar::Bar_Rig;

TEST(PresetsBarSelect, PlusFromTheLastSlotOfABankSendsTheFirstSlotOfTheNext)
{
    Bar_Rig r;
    r.select(127);
    ASSERT_EQ(r.bar().get_current_index(), 127);
    r.take_sysex();

    r.bar().inc_preset(false);
    r.settle();
    EXPECT_EQ(r.bar().get_current_index(), 128);
    EXPECT_EQ(r.bar().banks_combo.getText(), "B");
    EXPECT_EQ(r.bar().names_combo.getSelectedItemIndex(), 0);
    // Exactly one patch goes to the edit buffer: B000 itself, not B127 first.
    const auto sent = Bar_Rig::dumps(r.take_sysex(), 0x00);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Bar_Rig::dump_name(sent[0]).trimEnd(), r.store().get_preset(128)->get_name());
    EXPECT_EQ(r.bar().get_current_name(), r.store().get_preset(128)->get_name());
}

TEST(PresetsBarSelect, SteppingWrapsAtBothEndsAndByBank)
{
    Bar_Rig r;
    struct Case
    {
        int from;
        bool up, by_bank;
        int to;
    };
    for (const auto& c : {Case{511, true, false, 0}, Case{0, false, false, 511}, Case{5, false, true, 389},
                          Case{389, true, true, 5}, Case{130, true, false, 131}})
    {
        r.select(c.from);
        ASSERT_EQ(r.bar().get_current_index(), c.from);
        if (c.up)
            r.bar().inc_preset(c.by_bank);
        else
            r.bar().dec_preset(c.by_bank);
        r.settle();
        EXPECT_EQ(r.bar().get_current_index(), c.to) << c.from << (c.up ? " up" : " down");
        EXPECT_EQ(r.bar().banks_combo.getSelectedItemIndex(), c.to / 128);
        EXPECT_EQ(r.bar().names_combo.getSelectedItemIndex(), c.to % 128);
    }
}

TEST(PresetsBarSelect, OutOfRangeAndUnchangedChoicesDoNothing)
{
    Bar_Rig r;
    r.select(3);
    r.take_sysex();
    r.bar().set_selected_preset(-2, true, false);
    r.bar().set_selected_preset(r.store().size(), true, false);
    r.settle();
    EXPECT_EQ(r.bar().get_current_index(), 3);
    // The combo landing on the current preset applies and sends nothing.
    r.bar().names_combo.setSelectedItemIndex(3, juce::sendNotificationSync);
    r.settle();
    EXPECT_TRUE(Bar_Rig::dumps(r.take_sysex(), 0x00).empty());
    // A choice in the combo applies and sends that preset.
    r.bar().names_combo.setSelectedItemIndex(9, juce::sendNotificationSync);
    r.settle();
    EXPECT_EQ(r.bar().get_current_index(), 9);
    EXPECT_EQ(Bar_Rig::dumps(r.take_sysex(), 0x00).size(), 1u);
    // Without sending, a posted selection in another bank applies without any dump.
    r.bar().set_selected_preset(300, false, false);
    r.settle();
    EXPECT_EQ(r.bar().get_current_index(), 300);
    EXPECT_EQ(r.bar().banks_combo.getText(), "C");
    EXPECT_TRUE(Bar_Rig::dumps(r.take_sysex(), 0x00).empty());
}

TEST(PresetsBarSelect, TheDiscardPromptGuardsOnlyAnEditedPreset)
{
    Bar_Rig r;
    r.select(10);
    // Unedited: no prompt.
    r.bar().inc_preset(false);
    r.settle();
    EXPECT_EQ(r.bar().get_current_index(), 11);
    EXPECT_EQ(r.dialogs.count(), 0u);

    // Edited, "Cancel": the edit stays, nothing is sent.
    r.edit();
    r.take_sysex();
    r.dialogs.queue_choice(1);
    r.bar().inc_preset(false);
    // A second check while the prompt is open gets no second prompt and changes nothing.
    r.bar().inc_preset(false);
    r.settle();
    auto records = r.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].title, "Discard Changes - Patch");
    EXPECT_EQ(records[0].message, "Changes made to this preset will be discarded if you continue");
    EXPECT_EQ(records[0].buttons, juce::StringArray({"Ok", "Cancel", "Don't show this again"}));
    EXPECT_EQ(r.bar().get_current_index(), 11);
    EXPECT_TRUE(Bar_Rig::dumps(r.take_sysex(), 0x00).empty());
    EXPECT_TRUE(r.rig.app->get_parameters()->is_edited());

    // A combo choice refused by the prompt shows the current preset again.
    r.dialogs.queue_choice(1);
    r.bar().names_combo.setSelectedItemIndex(40, juce::sendNotificationSync);
    r.settle();
    EXPECT_EQ(r.bar().names_combo.getSelectedItemIndex(), 11);
    EXPECT_EQ(r.bar().get_current_index(), 11);

    // "Ok" continues; the new preset is no longer edited.
    r.dialogs.queue_choice(0);
    r.bar().inc_preset(false);
    r.settle();
    EXPECT_EQ(r.bar().get_current_index(), 12);
    EXPECT_FALSE(r.rig.app->get_parameters()->is_edited());

    // "Don't show this again" continues and is remembered: no prompt afterwards.
    r.edit();
    r.dialogs.queue_choice(2);
    r.bar().inc_preset(false);
    r.settle();
    EXPECT_EQ(r.bar().get_current_index(), 13);
    EXPECT_TRUE((bool) r.rig.app->get_app_state()->get_property("ignore_discard_changes"));
    const auto shown = r.dialogs.count();
    r.edit();
    r.bar().inc_preset(false);
    r.settle();
    EXPECT_EQ(r.bar().get_current_index(), 14);
    EXPECT_EQ(r.dialogs.count(), shown);
}

TEST(PresetsBarSelect, TypingANameIntoThePresetComboRenamesTheCurrentPreset)
{
    Bar_Rig r;
    r.select(2);
    r.bar().names_combo.setText("Warm Pad", juce::sendNotificationSync);
    r.settle();
    EXPECT_EQ(r.store().get_preset(2)->get_name(), "Warm Pad");
    EXPECT_EQ(r.bar().names_combo.getItemText(2), r.store().get_slot_label(2, "Warm Pad"));
    EXPECT_EQ(r.bar().get_current_name(), "Warm Pad");
}

namespace
{
/** The performance and modulation pages of the window and its side panel (the randomiser's
    owner), registered before it is built. */
struct With_Panels
{
    With_Panels()
    {
        qvr_gui::Page_Registry::clear();
        qvr_gui::register_perform_pages();
        qvr_gui::register_modulation_pages();
        qvr_gui::register_sub_panel();
    }
    ~With_Panels() { qvr_gui::Page_Registry::clear(); }
};
} // namespace

TEST(PresetsBarSelect, ANewPresetEndsAWaitingMappingAndTheRandomisersUndo)
{
    With_Panels panels;
    Bar_Rig r;
    auto& w = r.rig.base_window();
    auto* rand = dynamic_cast<qvr_gui::RandControls*>(w.get_randomiser());
    auto* perform = dynamic_cast<qvr_gui::PerformControls*>(w.get_place_page("Perform"));
    auto* xy = dynamic_cast<qvr_gui::XYPanel*>(w.get_place_page("XYPanel"));
    ASSERT_NE(rand, nullptr);
    ASSERT_NE(perform, nullptr);
    ASSERT_NE(xy, nullptr);
    auto* table = r.rig.app->get_parameters();
    auto* control = dynamic_cast<qvr_gui::UIControl*>(table->find("/filter/res")->get_control());
    ASSERT_NE(control, nullptr);

    // A "Map" button pressed: every control waits to be picked for its panel.
    struct Case
    {
        const char* name;
        juce::Button* map;
        qvr_app::Mapping_Interface* panel;
        int next;
    };
    const Case cases[] = {{"custom control 3", perform->map_buttons[2], perform, 7},
                          {"XY pad 2, X", &xy->get_unit(1).get_map_button(0), xy, 8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.map->triggerClick();
        r.settle();
        ASSERT_TRUE(c.map->getToggleState());
        ASSERT_EQ(control->mapping_target, c.panel);
        r.select(c.next);
        ASSERT_EQ(r.bar().get_current_index(), c.next);
        EXPECT_FALSE(c.map->getToggleState());
        EXPECT_EQ(control->mapping_target, nullptr);
    }
    // Nothing got tied while it waited.
    EXPECT_EQ(perform->get_mapped_parameters()[2], nullptr);

    // "Rand" gives "Undo" something to restore; a new preset takes it away.
    rand->rand_button.triggerClick();
    r.settle();
    ASSERT_TRUE(rand->undo_button.isEnabled());
    ASSERT_GT(table->get_snapshot_depth(), 0);
    r.select(9);
    EXPECT_FALSE(rand->undo_button.isEnabled());
    // "Undo" after the next "Rand" goes back to preset 9, not further.
    rand->rand_button.triggerClick();
    r.settle();
    rand->undo_button.triggerClick();
    r.settle();
    EXPECT_FALSE(rand->undo_button.isEnabled());
    EXPECT_EQ(table->get_snapshot_depth(), 0);
}
