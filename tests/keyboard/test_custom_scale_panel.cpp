// The custom-scale panel's widgets: what shows in and out of edit mode, choices made in its
// grids and buttons reaching the store and the listener, the grids opening over the main window,
// and the panel's place on the keyboard page.
#include "KeyboardTestSupport.h"

#include "TestSupport.h"
#include "perform/CustomScale.h"
#include "perform/Keyboard.h"
#include "tuning/CustomScales.h"

#include <gtest/gtest.h>

using qvr_audio_app::CustomScales;
using qvr_gui::CustomScale;
using V = std::vector<int>;

namespace
{
struct ScaleHeard : CustomScale::Listener
{
    juce::StringArray calls;
    void scale_selected(int i) override { calls.add("selected " + juce::String(i)); }
    void edit_mode_changed(bool on) override { calls.add("edit " + juce::String((int)on)); }
    void scale_edited(int i, const V& v) override { calls.add("edited " + juce::String(i) + " " + tq_keys::Recorder::list(v)); }
    void scales_changed(int i) override { calls.add("changed " + juce::String(i)); }
};

struct Panel_Fixture : ::testing::Test
{
    Panel_Fixture()
    {
        CustomScales::delete_instance();
        store = CustomScales::get_instance(&state);
        window.setName("Main_GUI");
        window.setBounds(0, 0, 1000, 700);
        window.setVisible(true);
        window.addAndMakeVisible(holder);
        holder.setBounds(100, 100, 400, 300);
    }
    ~Panel_Fixture() override { CustomScales::delete_instance(); }

    /** A panel inside the window's page, listened to by `heard`. */
    std::unique_ptr<CustomScale> make_panel()
    {
        auto panel = std::make_unique<CustomScale>(*store);
        holder.addAndMakeVisible(*panel);
        panel->setBounds(0, 0, 200, 120);
        panel->add_listener(&heard);
        return panel;
    }
    /** Opens a list's grid with a click and clicks the cell of item `index`, as the user picks. */
    static void pick(qvr_gui::MultiCombo& list, int index)
    {
        click_at_centre(list);
        ASSERT_TRUE(tq_test::pump_messages_until([&] { return list.popup.isVisible(); }, 1000));
        auto* cell = list.popup.get_cell(index);
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->getText(), list.getItemText(index));
        click_at_centre(*cell);
        EXPECT_FALSE(list.popup.isVisible());
    }
    static void click_at_centre(juce::Component& c)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const auto at = c.getLocalBounds().getCentre().toFloat();
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::leftButtonModifier;
        c.mouseDown(juce::MouseEvent(source, at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                     &c, &c, now, at, now, 1, false));
        juce::ModifierKeys::currentModifiers = {};
        c.mouseUp(juce::MouseEvent(source, at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, 1, false));
    }
    /** A click of a panel button, delivered as the button delivers it. */
    static void click(juce::Button& b)
    {
        b.triggerClick();
        ASSERT_TRUE(tq_test::drain_messages());
    }

    tq_keys::Memory_State state;
    CustomScales* store = nullptr;
    juce::Component window, holder;
    ScaleHeard heard;
};

juce::StringArray visible_children(juce::Component& c)
{
    juce::StringArray names;
    for (auto* child : c.getChildren())
        if (child->isVisible())
            names.add(child->getName());
    return names;
}
} // namespace

TEST_F(Panel_Fixture, OneLineOutsideEditModeFourInEditMode)
{
    auto panel = make_panel();
    EXPECT_EQ(visible_children(*panel), (juce::StringArray{"Custom Scale", "Edit"}));
    EXPECT_EQ(panel->get_scale_combo().getItemText(0), "Custom 1");
    EXPECT_EQ(panel->get_scale_combo().getSelectedItemIndex(), 0);
    for (int k = 0; k < 6; ++k)
    {
        auto& list = panel->get_interval_combo(k);
        EXPECT_EQ(list.getName(), "Interval " + juce::String(k));
        ASSERT_EQ(list.getNumItems(), 14);
        EXPECT_EQ(list.getItemText(0), "N/A");
        EXPECT_EQ(list.getItemText(13), "12");
    }
    // "Custom 1" is 0, 2, 4, 5, 7, 9, 11: the lists show 2 ... 11.
    EXPECT_EQ(panel->get_interval_combo(0).getText(), "2");
    EXPECT_EQ(panel->get_interval_combo(5).getText(), "11");
    // One line: the list takes two thirds of the width beside "Edit".
    const auto list_bounds = panel->get_scale_combo().getBounds();
    EXPECT_EQ(list_bounds.getHeight(), 115);
    EXPECT_NEAR(list_bounds.getWidth(), (200 - 5) * 2 / 3, 1);
    EXPECT_EQ(panel->get_button("Edit")->getRight(), 200);

    auto& edit = *panel->get_button("Edit");
    click(edit);
    EXPECT_TRUE(edit.getToggleState());
    EXPECT_EQ(heard.calls, juce::StringArray{"edit 1"});
    EXPECT_EQ(visible_children(*panel),
              (juce::StringArray{"Custom Scale", "Edit", "Rename", "+", "-", "Interval 0", "Interval 1", "Interval 2",
                                 "Interval 3", "Interval 4", "Interval 5"}));
    // Four equal lines: the lists of the intervals in two rows of three, then the buttons.
    const int line = panel->get_scale_combo().getHeight();
    EXPECT_LT(line, 40);
    EXPECT_EQ(panel->get_interval_combo(0).getY(), panel->get_interval_combo(2).getY());
    EXPECT_EQ(panel->get_interval_combo(3).getY(), panel->get_interval_combo(5).getY());
    EXPECT_GT(panel->get_interval_combo(3).getY(), panel->get_interval_combo(0).getBottom());
    EXPECT_GT(panel->get_button("+")->getY(), panel->get_interval_combo(3).getBottom());
    EXPECT_NEAR(panel->get_button("Rename")->getWidth(), 2 * panel->get_button("+")->getWidth(), 2);

    click(edit);
    EXPECT_FALSE(edit.getToggleState());
    EXPECT_EQ(heard.calls, (juce::StringArray{"edit 1", "edit 0"}));
    EXPECT_EQ(visible_children(*panel), (juce::StringArray{"Custom Scale", "Edit"}));
    EXPECT_EQ(panel->get_scale_combo().getHeight(), 115);
}

TEST_F(Panel_Fixture, GridChoicesEditTheShownScaleAndOpenOverTheMainWindow)
{
    auto panel = make_panel();
    click(*panel->get_button("Edit"));
    heard.calls.clear();
    // The grids live in the main window, whichever page holds the panel.
    EXPECT_EQ(panel->get_scale_combo().popup.getParentComponent(), &window);
    EXPECT_EQ(panel->get_interval_combo(4).popup.getParentComponent(), &window);

    // 2, N/A, 5, N/A, N/A, N/A: the scale becomes 0, 2, -1, 5 and is stored at once.
    const int items[] = {3, 0, 6, 0, 0, 0};
    for (int k = 0; k < 6; ++k)
        pick(panel->get_interval_combo(k), items[k]);
    EXPECT_EQ(store->get_entry(0).intervals, (juce::Array<int>{0, 2, -1, 5}));
    EXPECT_EQ(state.get_property("custom_scale_0").toString(), "Custom 1:0:2:-1:5:");
    EXPECT_EQ(heard.calls[heard.calls.size() - 1], "edited 0 [0,2,-1,5]");
    EXPECT_EQ(panel->get_interval_combo(1).getText(), "N/A");

    // "+" adds "Custom 2" with the shown intervals and shows it, telling nobody.
    heard.calls.clear();
    EXPECT_FALSE(panel->get_button("-")->isEnabled());
    click(*panel->get_button("+"));
    EXPECT_TRUE(heard.calls.isEmpty());
    EXPECT_EQ(panel->get_scale_combo().getNumItems(), 2);
    EXPECT_EQ(panel->get_scale_combo().getText(), "Custom 2");
    EXPECT_EQ(store->get_entry(1).intervals, (juce::Array<int>{0, 2, -1, 5}));
    EXPECT_TRUE(panel->get_button("-")->isEnabled());

    // Another scale chosen in the list's grid shows its intervals and is reported.
    store->get_scales().getReference(0).intervals = {0, 3, 7};
    pick(panel->get_scale_combo(), 0);
    EXPECT_EQ(heard.calls, juce::StringArray{"selected 0"});
    EXPECT_EQ(panel->get_interval_combo(0).getText(), "3");
    EXPECT_EQ(panel->get_interval_combo(2).getText(), "N/A");

    // "-" removes the shown scale; the one left cannot be removed.
    heard.calls.clear();
    click(*panel->get_button("-"));
    EXPECT_EQ(heard.calls, juce::StringArray{"changed 0"});
    EXPECT_EQ(panel->get_scale_combo().getNumItems(), 1);
    EXPECT_EQ(store->get_entry(0).name, "Custom 2");
    EXPECT_FALSE(panel->get_button("-")->isEnabled());
    // "Rename" changes nothing.
    click(*panel->get_button("Rename"));
    EXPECT_EQ(heard.calls, juce::StringArray{"changed 0"});
    EXPECT_EQ(store->get_entry(0).name, "Custom 2");
}

TEST_F(Panel_Fixture, TheKeyboardShowsThePanelForCustomScalesAndGivesItRoomToEdit)
{
    store->get_scales().set(0, {"A", {0, 2, 4}});
    store->get_scales().add({"B", {0, 3}});
    tq_keys::Recorder out;
    qvr_gui::Keyboard page(qvr_gui::KeyboardModel::note_pads, &out, &state);
    holder.addAndMakeVisible(page);
    page.setBounds(0, 0, 900, 500);
    page.restore_keyboard_state(tq_keys::one_channel());
    page.get_list("ViewMode").setSelectedItemIndex(1, juce::sendNotificationSync);
    auto& panel = page.get_scale_panel();
    EXPECT_FALSE(panel.isVisible());
    page.get_list("Scale").setSelectedItemIndex(19, juce::sendNotificationSync); // "Custom"
    ASSERT_TRUE(panel.isVisible());
    EXPECT_GT(panel.getY(), page.get_list("Scale").getBottom());
    const int closed = panel.getHeight();

    // Choosing "B" in the panel plays the pads in B and is kept for the channel.
    pick(panel.get_scale_combo(), 1);
    EXPECT_EQ((int)state.get_property("keyboard_custom_scale_0"), 1);
    EXPECT_EQ(page.model().get_custom_scale_row(), 1);

    click(*panel.get_button("Edit"));
    EXPECT_GT(panel.getHeight(), 2 * closed);
    EXPECT_TRUE(panel.get_interval_combo(5).isVisible());

    // Any other scale hides it; the piano keys never show it.
    page.get_list("Scale").setSelectedItemIndex(1, juce::sendNotificationSync);
    EXPECT_FALSE(panel.isVisible());
    page.get_list("Scale").setSelectedItemIndex(19, juce::sendNotificationSync);
    page.get_list("ViewMode").setSelectedItemIndex(0, juce::sendNotificationSync);
    EXPECT_FALSE(panel.isVisible());
    holder.removeChildComponent(&page);
}

TEST_F(Panel_Fixture, EveryScaleOfAFullStoreCanBeChosen)
{
    // The list's grid has four columns of four rows; a store of more than 16 scales (it holds
    // up to 64) gets the rows it needs.
    auto panel = make_panel();
    EXPECT_EQ(panel->get_scale_combo().popup.get_cell_count(), 16);
    for (int i = 1; i < 20; ++i)
        store->add({"S" + juce::String(i + 1), {0, i % 12}});
    panel->show_scale(0, true);
    auto& list = panel->get_scale_combo();
    ASSERT_EQ(list.getNumItems(), 20);
    EXPECT_GE(list.popup.get_cell_count(), 20);
    heard.calls.clear();
    pick(list, 19);
    EXPECT_EQ(heard.calls, juce::StringArray{"selected 19"});
    EXPECT_EQ(list.getText(), "S20");
    EXPECT_EQ(panel->get_editor().get_current_scale(), 19);
}
