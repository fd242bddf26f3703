// The custom layout page's parameter pickers keep their item lists empty until something needs
// them. A waiting picker shows, answers and reacts exactly as a picker filled at once (a plain
// combo given the same list), and choosing from its grid reaches the instrument.
#include "LayoutRig.h"

#include "SimControllerMap.h"
#include "pages/LabeledControl.h"
#include "params/Parameter.h"

#include <gtest/gtest.h>

#include <functional>

using qvr_gui::CustomLayout;
using qvr_gui::MultiCombo;

namespace
{
/** Counts the change messages a combo sends. */
struct Change_Count : juce::ComboBox::Listener
{
    void comboBoxChanged(juce::ComboBox*) override { ++count; }
    int count = 0;
};

/** What a reader of the combo sees: the shown text, the selection, the list and its ids. */
juce::String state_of(MultiCombo& combo)
{
    juce::StringArray items;
    for (int i = 0; i < combo.getNumItems(); ++i)
        items.add(combo.getItemText(i) + "#" + juce::String(combo.getItemId(i)) +
                  (combo.isItemEnabled(combo.getItemId(i)) ? "" : "-"));
    return "text '" + combo.getText() + "' index " + juce::String(combo.getSelectedItemIndex()) + " id " +
           juce::String(combo.getSelectedId()) + " max " + juce::String(combo.get_max()) + " items " +
           juce::String(combo.getNumItems()) + " hash " + juce::String(items.joinIntoString("|").hashCode64());
}
} // namespace

TEST(WaitingPickers, AWaitingPickerShowsAnswersAndReactsAsAFilledOne)
{
    tq_test::TempDataRoot root;
    tq_layout::Instance instance;
    auto& page = instance.page();
    const auto& names = page.param_name_lists[CustomLayout::source];
    ASSERT_GT(names.size(), 100);
    ASSERT_EQ(page.param_combos.size(), 96u);
    // A fresh page: no picker has needed its list yet.
    for (auto& picker : page.param_combos)
        EXPECT_TRUE(picker->items_pending()) << picker->getName();

    struct Step
    {
        const char* what;
        std::function<void(MultiCombo&)> run;
        bool still_waiting; ///< the step needed no list
    };
    const Step steps[] = {
        {"nothing but the text", [](MultiCombo&) {}, true},
        {"selecting the selected item", [](MultiCombo& c) { c.setSelectedItemIndex(0, juce::sendNotificationSync); }, true},
        {"selecting its id silently", [](MultiCombo& c) { c.setSelectedId(1, juce::dontSendNotification); }, true},
        {"selecting another item", [](MultiCombo& c) { c.setSelectedItemIndex(7, juce::sendNotificationSync); }, false},
        {"selecting by id", [](MultiCombo& c) { c.setSelectedId(12, juce::sendNotificationAsync); }, false},
        {"selecting outside the list", [](MultiCombo& c) { c.setSelectedItemIndex(100000, juce::sendNotificationSync); }, false},
        {"the down key", [](MultiCombo& c) { c.keyPressed(juce::KeyPress(juce::KeyPress::downKey)); }, false},
        {"the up key at the top", [](MultiCombo& c) { c.keyPressed(juce::KeyPress(juce::KeyPress::upKey)); }, false},
        {"nudging by three", [](MultiCombo& c) { c.nudge(3); }, false},
        {"a text of the list", [&names](MultiCombo& c) { c.setText(names[5], juce::sendNotificationSync); }, false},
        {"clearing", [](MultiCombo& c) { c.clear(juce::sendNotificationSync); }, false},
    };
    int cell = 40; // in the hidden part of the edit face
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        auto& picker = *page.param_combos[(size_t)cell++];
        ASSERT_TRUE(picker.items_pending());
        // The same list filled at once, as every combo is filled that does not wait.
        MultiCombo filled("Filled");
        filled.set_items(8, 10, names, qvr_gui::SelectionComponent::Options());
        ASSERT_FALSE(filled.items_pending());
        Change_Count picker_changes, filled_changes;
        picker.addListener(&picker_changes);
        filled.addListener(&filled_changes);

        EXPECT_EQ(picker.getText(), filled.getText()); // what the user sees before anything is read
        step.run(picker);
        step.run(filled);
        tq_test::settle();
        EXPECT_EQ(picker.items_pending(), step.still_waiting);
        EXPECT_EQ(picker.getText(), filled.getText());
        EXPECT_EQ(picker_changes.count, filled_changes.count);
        EXPECT_EQ(state_of(picker), state_of(filled));
        EXPECT_EQ(picker.popup.selected, filled.popup.selected);
        picker.removeListener(&picker_changes);
        filled.removeListener(&filled_changes);
    }
}

TEST(WaitingPickers, ChoosingFromAWaitingPickersGridReachesTheInstrument)
{
    tq_test::TempDataRoot root;
    tq_layout::Instance instance;
    instance.connect();
    instance.wire();
    auto& page = instance.page();
    auto* p = tq_layout::plain_parameter(page, false);
    ASSERT_NE(p, nullptr);
    const auto& list = page.param_lists[CustomLayout::source];
    int k = -1;
    for (size_t n = 0; n < list.size(); ++n)
        if (list[n] == p)
            k = (int)n;
    ASSERT_GT(k, 0);

    page.toggle_edit();
    auto& picker = *page.param_combos[3];
    ASSERT_TRUE(picker.items_pending());
    // A click on the grid: its cells show the grid's own items.
    picker.selection_clicked(&picker.popup, k, picker.popup.items[k], 0);
    EXPECT_FALSE(picker.items_pending());
    EXPECT_EQ(picker.getSelectedItemIndex(), k);
    EXPECT_EQ(picker.getText(), page.param_name_lists[CustomLayout::source][k]);
    page.toggle_edit();
    ASSERT_EQ(instance.layout().get_current_page()->cells[3].id, p->index);

    instance.settle();
    instance.sim->clear_received();
    ASSERT_GT(page.controls.size(), 3u);
    auto* slider = qvr_gui::get_labelled_slider(page.controls[3]->as_component());
    ASSERT_NE(slider, nullptr);
    const int v = p->get_current_value() == 64 ? 65 : 64;
    slider->setValue(v, juce::sendNotificationSync);
    instance.settle();
    juce::StringArray heard;
    for (const auto& m : instance.sim->received_midi())
        if (m.isController())
            heard.add(juce::String(m.getControllerNumber()) + "=" + juce::String(m.getControllerValue()));
    EXPECT_EQ(heard, juce::StringArray{juce::String(p->cc) + "=" + juce::String(v)});
}
