// The custom layout page offscreen: construction, the edit face (size pickers, halves, column
// numbers, the stored page text), Clear, Copy and Paste with their alerts, the cell editors and
// pickers, names and snapshot prompts, and the selector bar.
#include "LayoutRig.h"

#include "core/AppState.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using qvr_gui::CustomLayout;
using tq_layout::Instance;

namespace
{
juce::String combo_items(const juce::ComboBox& combo)
{
    juce::StringArray items;
    for (int i = 0; i < combo.getNumItems(); ++i)
        items.add(combo.getItemText(i));
    return items.joinIntoString(",");
}

void choose(qvr_gui::MultiCombo& combo, int index)
{
    combo.selection_clicked(&combo.popup, index, combo.getItemText(index), 0);
}
} // namespace

TEST(CustomLayoutPage, ConstructionOnTheDesktopAndThePhone)
{
    tq_test::TempDataRoot root;
    {
        Instance instance;
        auto& page = instance.page();
        EXPECT_EQ(page.getName(), "Custom");
        EXPECT_EQ(page.group_index, 1023);
        EXPECT_EQ(instance.state().get_int_setting("select_control_all"), 0);
        EXPECT_EQ(combo_items(page.num_cols_combo), "2,3,4,5,6,7,8,9,10,11,12");
        EXPECT_EQ(combo_items(page.num_rows_combo), "2,3,4,5,6,7,8");
        EXPECT_EQ(page.page_selector.get_cell_count(), 6);
        EXPECT_EQ(page.snapshot_selector.selected, -1);
        EXPECT_EQ(page.param_combos.size(), 96u);
        EXPECT_EQ(page.param_combos[95]->getName(), "Param 95");
        EXPECT_EQ(combo_items(*page.display_combos[0]), "Rotary,Vertical,Horizontal");
        EXPECT_EQ(page.param_combos[0]->getItemText(0), "None");
        EXPECT_EQ(page.param_combos[0]->popup.get_cell_count(), 80); // 8 x 10
        EXPECT_FALSE(page.paste_button.isEnabled());
        EXPECT_FALSE(page.half_button.isEnabled());
        EXPECT_EQ(page.half_button.getButtonText(), "Page 2");
    }
    {
        tq_window::Layout_Scope phone(false, true);
        Instance instance;
        auto& page = instance.page();
        EXPECT_EQ(combo_items(page.num_cols_combo), "2,3,4");
        EXPECT_EQ(combo_items(page.num_rows_combo), "2,3");
        EXPECT_EQ(page.param_combos.size(), 12u);
        EXPECT_EQ(page.param_combos[0]->popup.get_cell_count(), 40); // 4 x 10
        EXPECT_EQ(page.cols * page.rows, 12);
    }
}

TEST(CustomLayoutPage, LeavingEditModeStoresThePageAndWideGridsShowInHalves)
{
    tq_test::TempDataRoot root;
    Instance instance;
    auto& page = instance.page();
    auto* p = tq_layout::first_offered(page, [](const qvr_midi::Parameter& q) { return q.control_kind == 1; });
    ASSERT_NE(p, nullptr);

    page.toggle_edit();
    EXPECT_TRUE(page.clear_button.isVisible());
    tq_layout::pick(page, 0, p);
    page.toggle_edit();
    auto stored = juce::StringArray::fromTokens(instance.state().get_property("layout_0").toString(), ",", "");
    ASSERT_EQ(stored.size(), 32);
    EXPECT_EQ(stored[0], "6");
    EXPECT_EQ(stored[1], "5");
    EXPECT_EQ(stored[2], juce::String(p->index) + ":0:" + juce::String(p->min) + ":" + juce::String(p->max));
    EXPECT_EQ(stored[3], "-1");

    // Nine columns: six at a time with their numbers; the half button switches to 7 to 9.
    page.toggle_edit();
    choose(page.num_cols_combo, 7);
    EXPECT_EQ(page.cols, 9);
    EXPECT_TRUE(page.half_button.isEnabled());
    ASSERT_EQ(page.column_labels.size(), 9u);
    EXPECT_TRUE(page.column_labels[0]->isVisible());
    EXPECT_TRUE(page.param_combos[5]->isVisible());
    EXPECT_FALSE(page.param_combos[6]->isVisible());
    tq_window::click(page.half_button);
    EXPECT_EQ(page.second_half, 1);
    EXPECT_EQ(page.half_button.getButtonText(), "Page 1");
    EXPECT_FALSE(page.param_combos[0]->isVisible());
    EXPECT_TRUE(page.param_combos[6]->isVisible());
    EXPECT_TRUE(page.param_combos[8]->isVisible());
    EXPECT_FALSE(page.param_combos[9]->isVisible()); // row 2 starts at 9
    EXPECT_TRUE(page.param_combos[9 + 6]->isVisible());
    choose(page.num_cols_combo, 4); // six columns: no halves
    EXPECT_FALSE(page.half_button.isEnabled());
    EXPECT_TRUE(page.column_labels.empty());
    page.toggle_edit();
    // Re-flowed cells keep their contents: cell 0 is still the parameter.
    EXPECT_TRUE(instance.state().get_property("layout_0").toString().startsWith("6,5," + juce::String(p->index) + ":"));
}

TEST(CustomLayoutPage, ClearCopyAndPasteAskFirstAndLeaveSnapshotsWhereTheyAre)
{
    tq_test::TempDataRoot root;
    tq_layout::Scripted_Prompts prompts;
    juce::StringPairArray settings;
    settings.set("layout_0", "3,2,-1,-1,-1,-1,-1,-1");
    settings.set("layout_snapshot_1_0", ":5:1");
    Instance instance(settings);
    auto& page = instance.page();
    auto* p = tq_layout::first_offered(page, [](const qvr_midi::Parameter& q) { return q.control_kind == 1; });
    page.toggle_edit();
    tq_layout::pick(page, 2, p);
    page.toggle_edit();
    auto& layout = instance.layout();
    ASSERT_EQ(layout.pages[0]->cells[2].id, p->index);

    // Paste cannot come before Copy.
    EXPECT_FALSE(page.paste_button.isEnabled());
    page.toggle_edit();
    tq_window::click(page.copy_button);
    EXPECT_TRUE(page.paste_button.isEnabled());

    // Clear: Cancel changes nothing, Ok empties the cells and keeps the size.
    prompts.dialogs.queue_answer(false);
    tq_window::click(page.clear_button);
    ASSERT_TRUE(tq_test::drain_messages());
    EXPECT_EQ(layout.pages[0]->cells[2].id, p->index);
    prompts.dialogs.queue_answer(true);
    tq_window::click(page.clear_button);
    ASSERT_TRUE(tq_test::drain_messages());
    EXPECT_EQ(layout.pages[0]->cells[2].id, -1);
    EXPECT_EQ(layout.pages[0]->cols, 3);
    auto records = prompts.dialogs.get_records();
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0].title, "Clear User Layout");
    EXPECT_EQ(records[0].message, "This will clear this layout - this operation cannot be undone");
    page.toggle_edit();
    EXPECT_EQ(instance.state().get_property("layout_0").toString(), "3,2,-1,-1,-1,-1,-1,-1");

    // Paste on page 2: its name, size and cells become page 1's copy; its snapshots stay.
    page.show_page(1);
    page.toggle_edit();
    prompts.dialogs.queue_answer(true);
    tq_window::click(page.paste_button);
    ASSERT_TRUE(tq_test::drain_messages());
    EXPECT_EQ(prompts.dialogs.get_records().back().title, "Paste User Layout");
    EXPECT_EQ(layout.pages[1]->name, "Page 1");
    EXPECT_EQ(layout.pages[1]->cols, 3);
    EXPECT_EQ(layout.pages[1]->rows, 2);
    EXPECT_EQ(layout.pages[1]->cells[2].id, p->index);
    EXPECT_EQ(layout.pages[1]->snapshots[0]->values.size(), 1u);
    EXPECT_EQ(layout.pages[0]->snapshots[0]->values.size(), 0u);
    EXPECT_NE(layout.pages[1]->snapshots[0].get(), layout.pages[0]->snapshots[0].get());
    page.toggle_edit();
    EXPECT_EQ(instance.state().get_property("layout_names").toString(), ""); // Paste renames nothing stored
}

TEST(CustomLayoutPage, PickersSetTheCellEditorsByControlKind)
{
    tq_test::TempDataRoot root;
    Instance instance;
    auto& page = instance.page();
    struct Case
    {
        int kind;
        int display; // -1: unchanged
    };
    const Case cases[] = {{1, 0}, {4, 0}, {2, 1}, {6, 2}, {8, 2}, {3, -1}, {5, -1}};
    int cell = 0;
    for (const auto& c : cases)
    {
        auto* p = tq_layout::first_offered(page, [&](const qvr_midi::Parameter& q) { return q.control_kind == c.kind; });
        if (p == nullptr)
            continue; // this synthesizer has no parameter of that kind
        SCOPED_TRACE(c.kind);
        page.display_combos[(size_t)cell]->setSelectedItemIndex(1, juce::dontSendNotification);
        tq_layout::pick(page, cell, p);
        tq_test::settle();
        EXPECT_EQ(page.display_combos[(size_t)cell]->getSelectedItemIndex(), c.display == -1 ? 1 : c.display);
        const bool adjustable = c.display != -1;
        EXPECT_EQ(page.display_combos[(size_t)cell]->isEnabled(), adjustable);
        EXPECT_EQ(page.min_sliders[(size_t)cell]->isEnabled(), adjustable);
        EXPECT_EQ(page.max_sliders[(size_t)cell]->getValue(), p->max);
        // "None" disables the three editors again.
        tq_layout::pick(page, cell, nullptr);
        EXPECT_FALSE(page.max_sliders[(size_t)cell]->isEnabled());
        ++cell;
    }
    EXPECT_GE(cell, 4);

    // The minimum drags the maximum along, and the reverse.
    auto* p = tq_layout::first_offered(page, [](const qvr_midi::Parameter& q) { return q.control_kind == 1 && q.max >= 100; });
    tq_layout::pick(page, 20, p);
    page.max_sliders[20]->setValue(50, juce::sendNotificationSync);
    page.min_sliders[20]->setValue(60, juce::sendNotificationSync);
    EXPECT_EQ(page.max_sliders[20]->getValue(), 60);
    page.max_sliders[20]->setValue(40, juce::sendNotificationSync);
    EXPECT_EQ(page.min_sliders[20]->getValue(), 40);

    // The menu: "None" is id 1, a parameter its running index + 1000, anything else no item.
    EXPECT_EQ(page.menu_result_to_index(1), 0);
    const auto& list = page.param_lists[CustomLayout::source];
    EXPECT_EQ(page.menu_result_to_index(list[3]->index + 1000), 3);
    EXPECT_EQ(page.menu_result_to_index(999999), -1);
    juce::PopupMenu menu;
    page.build_picker_menu(menu);
    juce::PopupMenu::MenuItemIterator it(menu);
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.getItem().itemID, 1);
    EXPECT_EQ(it.getItem().text, "None");
}

TEST(CustomLayoutPage, NamesAndSnapshotPrompts)
{
    tq_test::TempDataRoot root;
    tq_layout::Scripted_Prompts prompts;
    juce::StringPairArray settings;
    settings.set("layout_snapshot_0_1", ":5:3");
    Instance instance(settings);
    auto& page = instance.page();
    auto& layout = instance.layout();

    // Page rename: Cancel keeps the name; Ok takes it without commas; an empty name is refused.
    prompts.answer(0, "Nope");
    page.rename(false);
    tq_test::settle(); // the prompt answers
    EXPECT_EQ(layout.pages[0]->name, "Page 1");
    prompts.answer(1, "Bass, Sub");
    page.rename(false);
    tq_test::settle(); // the prompt answers
    EXPECT_EQ(layout.pages[0]->name, "Bass Sub");
    EXPECT_EQ(instance.state().get_property("layout_names").toString(), "Bass Sub,Page 2,Page 3,Page 4,Page 5,Page 6");
    prompts.answer(1, " , ");
    page.rename(false);
    tq_test::settle(); // the prompt answers
    EXPECT_EQ(layout.pages[0]->name, "Bass Sub");
    ASSERT_EQ(prompts.shown().size(), 3u);
    EXPECT_EQ(prompts.shown()[0].title, "User Layout");
    EXPECT_EQ(prompts.shown()[0].message, "Please enter page name");
    EXPECT_EQ(prompts.shown()[0].buttons, juce::StringArray({"Ok", "Cancel"}));

    // The store prompt needs a snapshot: none is selected at first, so nothing opens.
    page.rename(true);
    tq_test::settle(); // the prompt answers
    EXPECT_EQ(prompts.shown().size(), 3u);
    // "Store" replaces every kept value by the page's current ones, also values of parameters the
    // page does not show.
    auto* p = tq_layout::first_offered(page, [](const qvr_midi::Parameter& q) { return q.control_kind == 1; });
    page.toggle_edit();
    tq_layout::pick(page, 0, p);
    page.toggle_edit();
    p->set_val(p->min + 1, false, false);
    prompts.answer(1, "Kept");
    page.rename(true, 1);
    tq_test::settle(); // the prompt answers
    EXPECT_EQ(layout.pages[0]->snapshots[1]->values,
              (std::map<juce::String, int>{{":" + juce::String(p->index), p->min + 1}}));
    EXPECT_EQ(layout.pages[0]->snapshots[1]->name, "Kept");
    EXPECT_EQ(instance.state().get_property("layout_snapshot_0_1").toString(),
              ":" + juce::String(p->index) + ":" + juce::String(p->min + 1));
    // A long press on a snapshot cell opens it for that cell; "Clear" empties it and restores the name.
    page.snapshot_selector.setBounds(0, 0, 600, 30);
    auto* cell = page.snapshot_selector.get_cell(1);
    ASSERT_NE(cell, nullptr);
    prompts.answer(2, "ignored");
    EXPECT_TRUE(page.long_press_clicked(cell));
    tq_test::settle(); // the prompt answers
    ASSERT_EQ(prompts.shown().size(), 5u);
    EXPECT_EQ(prompts.shown()[4].title, "Snapshot");
    EXPECT_EQ(prompts.shown()[4].message, "Please enter snapshot name");
    EXPECT_EQ(prompts.shown()[4].buttons, juce::StringArray({"Store", "Cancel", "Clear"}));
    EXPECT_TRUE(layout.pages[0]->snapshots[1]->values.empty());
    EXPECT_EQ(layout.pages[0]->snapshots[1]->name, "Snapshot 2");
    EXPECT_FALSE(instance.state().has_property("layout_snapshot_0_1"));
    EXPECT_EQ(page.snapshot_selector.items[1], "[Snapshot 2]");
}

namespace
{
/** Switches a feature flag of a running instance's state, as an edition's state does. */
struct Flag_Access : qvr_app::AppState
{
    static void set(qvr_app::AppState& state, const juce::String& name, bool on)
    {
        (state.*(&Flag_Access::set_flag))(name, on);
    }
};

juce::String bar_texts(qvr_gui::Selector_Base& selector)
{
    juce::StringArray texts;
    selector.for_each_component(
        [&texts](juce::Component* comp)
        {
            if (auto* b = dynamic_cast<juce::TextButton*>(comp))
                texts.add(b->getButtonText());
            return false;
        });
    return texts.joinIntoString(",");
}
} // namespace

TEST(CustomLayoutPage, SelectorBarOfTheWindowDrivesThePage)
{
    tq_test::TempDataRoot root;
    Instance instance;
    auto& window = instance.window();
    window.show_view(qvr_gui::View::user_layout);
    window.rebuild_selector();
    auto* selector = window.get_main_selector();
    ASSERT_NE(selector, nullptr);
    auto& page = instance.page();
    EXPECT_TRUE(bar_texts(*selector).endsWith("Edit,Pages,Snapshots")) << bar_texts(*selector);
    EXPECT_EQ(selector->default_listener, &page);
    // "Edit" through the bar enters edit mode and disables "Back"; again leaves it.
    tq_window::click(page.edit_button);
    EXPECT_TRUE(page.edit_mode);
    EXPECT_FALSE(window.command_button(qvr_gui::Bar_Command::back)->isEnabled());
    tq_window::click(page.edit_button);
    EXPECT_FALSE(page.edit_mode);
    EXPECT_TRUE(window.command_button(qvr_gui::Bar_Command::back)->isEnabled());
    // "Snapshots" shows the snapshot selector and stores the choice.
    tq_window::click(page.snapshots_button);
    EXPECT_TRUE(page.snapshot_selector.isVisible());
    EXPECT_TRUE(static_cast<bool>(juce::var(instance.state().get_property("layout_show_snapshots").toString())));
    // "Back" is the window's: it leaves the view.
    window.update_visibility();
    EXPECT_TRUE(page.getParentComponent()->isVisible());
    tq_window::click(*window.command_button(qvr_gui::Bar_Command::back));
    EXPECT_FALSE(page.getParentComponent()->isVisible());
}

TEST(CustomLayoutPage, AllIsOfferedOnlyWithTheFlagAndTheWindowsOption)
{
    struct Case
    {
        bool flag, option;
        const char* expected;
    };
    const Case cases[] = {{false, false, "Edit,Pages,Snapshots"},
                          {true, false, "Edit,Pages,Snapshots"},
                          {false, true, "Edit,Pages,Snapshots"},
                          {true, true, "Edit,All,Pages,Snapshots"}};
    tq_test::TempDataRoot root;
    Instance instance;
    for (const auto& c : cases)
    {
        Flag_Access::set(instance.state(), "has_control_all", c.flag);
        CustomLayout page(instance.app, instance.layout(), c.option);
        qvr_gui::Selector_Base bar(juce::Colours::black);
        juce::Array<juce::TextButton*> a, b, d;
        page.create_selector(&bar, a, b, d, true);
        EXPECT_EQ(bar_texts(bar), c.expected);
    }
}
