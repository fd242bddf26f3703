// The motion slot bank: drawing into smooth and unsmoothed slots, the smooth view, binding a slot
// to another parameter, the per-slot switches and the page-wide step switches.
#include "ButtonsSupport.h"
#include "CombosSupport.h"
#include "SeqGuiSupport.h"

#include "sequencer/gui/MultiSliderBank.h"

#include <gtest/gtest.h>

using qvr_gui::MultiSliderBank;

namespace
{
/** Records the bank's own reports. */
struct Bank_Recorder : MultiSliderBank::Listener
{
    void param_chosen(int index) override { calls.add("param " + juce::String(index)); }
    void smooth_changed(bool state) override { calls.add("smooth " + juce::String((int)state)); }
    void slot_switched(int slot) override { calls.add("switched " + juce::String(slot)); }
    juce::StringArray calls;
};

/** A parent that takes the lane events the bank passes on. */
struct Parent : juce::Component, tq_seqgui::Lane_Recorder
{
};

struct Bank_Fixture
{
    Bank_Fixture(int slots, int steps, int per_step, bool slot_switches = false)
    {
        bank.show_slot_switches = slot_switches;
        bank.show_smooth = true;
        parent.setBounds(0, 0, 900, 400);
        parent.addAndMakeVisible(bank);
        bank.add_listener(&recorder);
        bank.configure(slots, steps, per_step, 127);
        bank.set_param_list(
            {{"Cutoff", 0, 127, 0}, {"Half", 0, 63, 0}, {"Pan", -64, 63, 0}, {"Fixed", 5, 5, 0}});
        bank.setBounds(0, 0, 900, 400);
    }
    ~Bank_Fixture() { bank.remove_listener(&recorder); }

    /** Clicks the centre of bar `bar` of the lane at height `y` of the panel. */
    void draw(int bar, float y)
    {
        auto& p = bank.lane.panel;
        const juce::Point<float> at{(float)(p.bar_left[(size_t)bar] + p.bar_right[(size_t)bar]) * 0.5f, y};
        p.mouseDown(tq_controls::mouse_event(p, at, juce::ModifierKeys::leftButtonModifier, at));
        p.mouseUp(tq_controls::mouse_event(p, at, {}, at));
    }

    std::vector<bool> page_bits = std::vector<bool>(8, false);
    Parent parent;
    MultiSliderBank bank{&page_bits};
    Bank_Recorder recorder;
};
} // namespace

TEST(MultiSliderBank, ConfigureBuildsFreshSlotsNamedByTheirParameters)
{
    Bank_Fixture f(3, 8, 4);
    ASSERT_EQ(f.bank.slots.size(), 3u);
    for (const auto& slot : f.bank.slots)
    {
        EXPECT_TRUE(slot.on && slot.smooth);
        EXPECT_EQ(slot.values, std::vector<int>(32, 0));
    }
    EXPECT_EQ(tq_combos::cell_texts(f.bank.slot_grid), "Cutoff|Cutoff|Cutoff");
    EXPECT_EQ(f.bank.lane.steps, 8);
    // The page gave page-wide switches, so "Global" starts on and the lane edits them.
    EXPECT_TRUE(f.bank.global_button.getToggleState());
    EXPECT_TRUE(f.bank.lane.global);
    // Indices outside the list show no name and the range 0 to 127.
    const auto outside = f.bank.range_of(7);
    EXPECT_EQ(outside.name, "");
    EXPECT_EQ(outside.max, 127);
}

TEST(MultiSliderBank, DrawingWritesLaneZeroOfASmoothSlotOrEveryValueUnsmoothed)
{
    Bank_Fixture f(1, 8, 4);
    f.draw(5, 0.0f);
    EXPECT_EQ(f.bank.slots[0].values[20], 127);
    EXPECT_EQ(f.parent.calls.joinIntoString(";"), "value 5 127"); // passed on to the page

    tq_buttons::click(f.bank.smooth_button); // smooth off: 32 bars, one per value
    EXPECT_EQ(f.recorder.calls.joinIntoString(";"), "smooth 0");
    ASSERT_EQ(f.bank.lane.steps, 32);
    f.draw(5, 0.0f);
    EXPECT_EQ(f.bank.slots[0].values[5], 127);
}

TEST(MultiSliderBank, TheSmoothViewSpreadsLaneZeroAndShowsItAgain)
{
    Bank_Fixture f(1, 2, 4);
    f.bank.set_slot_data(f.bank.slots[0], {10, 0, 0, 0, 20, 0, 0, 0}, {});
    f.bank.show_current_slot();
    EXPECT_EQ(f.bank.lane.values, (std::vector<int>{10, 20}));

    f.bank.set_smooth(false);
    EXPECT_EQ(f.bank.slots[0].values, (std::vector<int>{10, 10, 10, 10, 20, 20, 20, 20}));
    EXPECT_EQ(f.bank.lane.steps, 8);

    f.bank.slots[0].values[1] = 11; // another lane edited while unsmoothed
    f.bank.set_smooth(true);
    EXPECT_EQ(f.bank.lane.steps, 2);
    EXPECT_EQ(f.bank.lane.values, (std::vector<int>{10, 20}));
    EXPECT_EQ(f.bank.slots[0].values[1], 11);
}

TEST(MultiSliderBank, ChoosingAnotherParameterMapsTheValuesOntoItsRange)
{
    Bank_Fixture f(2, 2, 1);
    f.bank.set_slot_data(f.bank.slots[0], {127, 64}, {false, false});
    f.recorder.calls.clear();

    // The chooser offers the list; choosing the entry the slot has changes nothing.
    tq_combos::click(*tq_combos::cell_with_text(f.bank.chooser, "Cutoff"));
    EXPECT_TRUE(f.recorder.calls.isEmpty());
    EXPECT_EQ(f.bank.slots[0].values, (std::vector<int>{127, 64}));

    tq_combos::click(*tq_combos::cell_with_text(f.bank.chooser, "Half"));
    // 127 -> 63; 64 / 127 x 63 = 31.7 -> 31; every step switched on.
    EXPECT_EQ(f.bank.slots[0].values, (std::vector<int>{63, 31}));
    EXPECT_EQ(f.bank.slots[0].steps_on, (std::vector<bool>{true, true}));
    EXPECT_EQ(f.bank.slots[0].param, 1);
    EXPECT_EQ(f.recorder.calls.joinIntoString(";"), "param 1");
    EXPECT_EQ(tq_combos::cell_texts(f.bank.slot_grid), "Half|Cutoff");
    EXPECT_EQ(f.bank.lane.panel.max, 63);
    EXPECT_FALSE(f.bank.chooser.isVisible());
}

TEST(MultiSliderBank, ABipolarParameterMakesABipolarLane)
{
    Bank_Fixture f(2, 4, 1);
    f.bank.slots[1].param = 2;
    f.bank.update_slot_labels();
    tq_combos::click(*f.bank.slot_grid.get_cell(1));
    EXPECT_EQ(f.bank.current, 1);
    EXPECT_EQ(f.bank.lane.panel.centre, 0);
    EXPECT_EQ(f.bank.lane.panel.min, -64);
    // Shift on a slot cell opens the chooser beside the grid, on the slot's parameter.
    tq_combos::click(*f.bank.slot_grid.get_cell(0), juce::ModifierKeys::shiftModifier);
    EXPECT_TRUE(f.bank.chooser.isVisible());
    EXPECT_GE(f.bank.chooser.getX(), f.bank.slot_grid.getRight());
    EXPECT_EQ(f.bank.chooser.selected, 0);
    EXPECT_EQ(f.bank.lane.panel.centre, -1);
}

TEST(MultiSliderBank, SlotSwitchesAreSetByTheGridAndByEditingABar)
{
    Bank_Fixture f(2, 4, 1, true);
    ASSERT_EQ(f.bank.switch_grid.get_cell_count(), 2);
    EXPECT_TRUE(f.bank.switch_grid.selection_mask[0]);
    tq_combos::click(*f.bank.switch_grid.get_cell(0));
    EXPECT_FALSE(f.bank.slots[0].on);
    EXPECT_EQ(f.recorder.calls.joinIntoString(";"), "switched 0");

    f.recorder.calls.clear();
    f.draw(1, 10.0f);
    EXPECT_TRUE(f.bank.slots[0].on);
    EXPECT_TRUE(f.bank.switch_grid.selection_mask[0]);
    EXPECT_EQ(f.recorder.calls.joinIntoString(";"), "switched 0");
}

TEST(MultiSliderBank, StepSwitchesGoToThePageOrToTheSlot)
{
    Bank_Fixture f(1, 8, 1, true);
    f.bank.global_steps = true;
    f.bank.global_button.setVisible(true);
    f.bank.lane.show_switches(true);
    f.bank.resized();
    tq_combos::click(*f.bank.lane.switch_row.get_cell(2));
    EXPECT_TRUE(f.page_bits[2]);
    EXPECT_EQ(f.parent.calls.joinIntoString(";"), "step global 2 1");

    tq_buttons::click(f.bank.global_button); // "Global" off: the slot's own switches
    EXPECT_FALSE(f.bank.lane.global);
    tq_combos::click(*f.bank.lane.switch_row.get_cell(4));
    ASSERT_GT(f.bank.slots[0].steps_on.size(), 4u);
    EXPECT_TRUE(f.bank.slots[0].steps_on[4]);
    EXPECT_FALSE(f.page_bits[4]);
}

TEST(MultiSliderBank, AOneValueParameterMapsWithoutDividingByZero)
{
    Bank_Fixture f(1, 2, 1);
    f.bank.slots[0].param = 3;
    f.bank.set_slot_data(f.bank.slots[0], {5, 9}, {});
    tq_combos::click(*tq_combos::cell_with_text(f.bank.chooser, "Half"));
    // 5 lies in the one-value range and goes to the bottom of the new one; 9 lies outside it.
    EXPECT_EQ(f.bank.slots[0].values, (std::vector<int>{0, 0}));
    EXPECT_EQ(f.bank.slots[0].param, 1);
}

TEST(MultiSliderBank, TouchLayoutsStackTheRowsAndALongPressOpensTheChooser)
{
    tq_controls::Layout_Scope tablet(true, false);
    Bank_Fixture f(3, 4, 1, true);
    f.bank.global_steps = true;
    f.bank.resized();
    EXPECT_EQ(f.bank.slot_grid.getHeight(), 30);
    EXPECT_EQ(f.bank.switch_grid.getY(), f.bank.slot_grid.getBottom() + 5);
    EXPECT_GE(f.bank.lane.getY(), f.bank.switch_grid.getBottom() + 5);
    EXPECT_EQ(f.bank.global_button.getButtonText(), "Global");

    EXPECT_TRUE(f.bank.long_press_clicked(f.bank.slot_grid.get_cell(2)));
    EXPECT_EQ(f.bank.current, 2);
    EXPECT_TRUE(f.bank.chooser.isVisible());
    EXPECT_GE(f.bank.chooser.getY(), f.bank.slot_grid.getBottom());
}

TEST(MultiSliderBank, EverySlotCellCarriesTheLongPressTextSelect)
{
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
    for (const bool tablet : {false, true})
    {
        tq_controls::Layout_Scope layout(tablet, false);
        Bank_Fixture f(3, 4, 1);
        ASSERT_EQ(f.bank.slot_grid.get_cell_count(), 3);
        for (int i = 0; i < 3; ++i)
        {
            auto* cell = f.bank.slot_grid.get_cell(i);
            EXPECT_EQ(cell->ctrl_text, "Select") << "cell " << i << (tablet ? " tablet" : " desktop");
            // The cell still shows its slot's parameter; "Select" is its long-press text only.
            EXPECT_EQ(cell->text_for_modifiers({}, false), "Cutoff");
            EXPECT_EQ(cell->text_for_modifiers(ctrl, false), "Select");
        }
    }
}
