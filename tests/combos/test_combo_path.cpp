// A combo box bound on a page, changed by synthesized mouse events on its grid pop-up: the choice
// reaches the simulated instrument as the parameter's message, and a value from the instrument
// moves the combo back without an echo.
#include "CombosSupport.h"
#include "ControlsSupport.h"
#include "IntegrationSupport.h"

#include "pages/LabeledControl.h"

#include <gtest/gtest.h>

using tq_combos::cell_with_text;
using tq_combos::click;
using tq_test::Sim_Instance;

namespace
{
/** A page that hands its combo boxes' changes to the common control path. */
struct Combo_Page : tq_controls::Counting_Page, juce::ComboBox::Listener
{
    using Counting_Page::Counting_Page;
    void comboBoxChanged(juce::ComboBox* combo) override { combo_changed(combo); }
};
} // namespace

TEST(ComboPath, AGridChoiceReachesTheSynthesizerAsTheParametersMessage)
{
    Sim_Instance s(qvr_tq::Vire::Mode::vire);
    s.connect();
    Combo_Page page(s.app, "FX");
    page.setBounds(0, 0, 500, 300);
    page.setVisible(true);

    auto& p = s.param("/fx/chorus/mode");
    ASSERT_EQ(p.extras().value_names, (juce::StringArray{"Chorus", "Flanger", "Phlanger"}));
    qvr_gui::LabelMultiCombo control("Mode");
    page.addAndMakeVisible(control);
    control.setBounds(20, 20, 100, 45);
    qvr_gui::SelectionComponent::Options options;
    control.combo.set_popup(&page, 3, 1, p.extras().value_names, options);
    control.set_label_options(true, 0, -1, 20, 15, -1, {});
    ASSERT_TRUE(page.add_control(&control, p.index));
    EXPECT_EQ(control.combo.parameter, &p);
    s.sim->clear_received();

    // Press and release on the combo; the grid opens below the caption and the box.
    click(control.combo);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return control.combo.popup.isVisible(); }, 1000));
    EXPECT_EQ(control.combo.popup.getPosition(), juce::Point<int>(20, 20 + 25 + 20));
    auto* cell = cell_with_text(control.combo.popup, "Phlanger");
    ASSERT_NE(cell, nullptr);
    click(*cell);
    EXPECT_FALSE(control.combo.popup.isVisible());
    EXPECT_EQ(control.combo.getSelectedItemIndex(), 2);

    // NRPN 0/115 = 2 on channel 1: CC 99, CC 98, CC 6.
    EXPECT_EQ(tq_test::received_hex(s), "B0 63 00, B0 62 73, B0 06 02");
    EXPECT_EQ(p.get_value(), 2);
    ASSERT_FALSE(page.changes.empty());
    EXPECT_EQ(page.changes.back(), std::make_pair(p.index, 2));

    // The synthesizer switches the mode: the combo follows at the next refresh, nothing is sent.
    s.sim->turn_controller(1, 99, 0);
    s.sim->turn_controller(1, 98, 115);
    s.sim->turn_controller(1, 6, 1);
    ASSERT_TRUE(s.settle_until([&] { return p.get_value() == 1; }));
    s.table().refresh_controls(true);
    EXPECT_EQ(control.combo.getSelectedItemIndex(), 1);
    EXPECT_TRUE(tq_test::received_hex(s).isEmpty());
    // The grid takes the combo's selection when it opens next.
    click(control.combo);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return control.combo.popup.isVisible(); }, 1000));
    EXPECT_EQ(control.combo.popup.selected, 1);
    EXPECT_EQ(control.combo.popup.get_cell(1)->findColour(juce::Label::backgroundColourId),
              control.combo.popup.selected_colour);
    control.combo.popup.inputAttemptWhenModal();
    tq_test::pump_messages_until([&] { return !control.combo.popup.isVisible(); });
    EXPECT_TRUE(tq_test::received_hex(s).isEmpty());
    page.remove_control(&control);
}
