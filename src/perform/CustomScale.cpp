// The custom-scale panel's widgets over its editor.
#include "perform/CustomScale.h"

#include "tuning/CustomScales.h"

namespace qvr_gui
{

namespace
{
// Options shared by the scale and interval grids. Building a grid does not notify, so filling a
// list does not count as a user's choice.
SelectionComponent::Options grid_options(int cell_width)
{
    SelectionComponent::Options o;
    o.cell_width = cell_width;
    o.auto_width = false;
    o.notify_on_build = false;
    return o;
}
} // namespace

// The editor already loaded scale 0 in its own constructor, before on_changed was set, so the
// widgets are filled by the explicit show_state() at the end. That call needs all six interval
// combos to exist, which is why they are created first.
CustomScale::CustomScale(qvr_audio_app::CustomScales& store) : editor(store)
{
    setName("CustomScalePanel");
    edit_button.setClickingTogglesState(true);
    addAndMakeVisible(scale_combo);
    addAndMakeVisible(edit_button);
    // These three start hidden because they belong to edit mode; show_state() switches their
    // visibility.
    for (auto* b : {&rename_button, &add_button, &remove_button})
        addChildComponent(*b);
    for (int k = 0; k < CustomScaleEditor::num_interval_lists; ++k)
    {
        auto combo = std::make_unique<MultiCombo>("Interval " + juce::String(k));
        combo->set_popup(this, 7, 2, CustomScaleEditor::interval_items(), grid_options(50));
        combo->addListener(this);
        addAndMakeVisible(*combo);
        interval_combos[(size_t)k] = std::move(combo);
    }
    scale_combo.addListener(this);
    // "Rename" has no action: a scale keeps the name it was given when it was added.
    for (auto* b : {&edit_button, &add_button, &remove_button})
        b->addListener(this);
    editor.on_changed = [this] { show_state(); };
    show_state();
}

CustomScale::~CustomScale()
{
    // The callback captures this panel. The editor is declared before the widgets and so is
    // destroyed after them; clearing the callback keeps it from reaching widgets that are gone.
    editor.on_changed = nullptr;
}

MyTextButton* CustomScale::get_button(const juce::String& name)
{
    for (auto* b : {&edit_button, &rename_button, &add_button, &remove_button})
        if (b->getName() == name)
            return b;
    return nullptr;
}

void CustomScale::set_two_rows(bool on)
{
    two_rows = on;
    resized();
}

// Copies the editor's state into the widgets, never the other way round. It runs after each editor
// change through on_changed, so every setter here suppresses notifications; otherwise
// comboBoxChanged() would call the editor again and start another round.
void CustomScale::show_state()
{
    const auto& names = editor.get_scale_names();
    juce::StringArray shown;
    for (int i = 0; i < scale_combo.getNumItems(); ++i)
        shown.add(scale_combo.getItemText(i));
    // The grid is rebuilt only when the names differ, since this function also runs for mere
    // interval or mode changes.
    if (shown != names)
    {
        scale_combo.clear(juce::dontSendNotification);
        // Four columns of four rows, with more rows when the store holds more than 16 scales,
        // so that every scale has a cell to be chosen from.
        const int rows = juce::jmax(4, (names.size() + 3) / 4);
        // With 17 names the row count is (17 + 3) / 4 = 5, giving 20 cells; with 5 names it stays
        // at the minimum of 4.
        scale_combo.set_popup(popup_host(), 4, rows, names, grid_options(100));
    }
    scale_combo.setSelectedItemIndex(editor.get_current_scale(), juce::dontSendNotification);
    for (int k = 0; k < CustomScaleEditor::num_interval_lists; ++k)
        interval_combos[(size_t)k]->setSelectedItemIndex(editor.get_interval_item(k), juce::dontSendNotification);
    remove_button.setEnabled(editor.can_remove());
    add_button.setEnabled(editor.can_add());
    const bool edit = editor.is_edit_mode();
    edit_button.setToggleState(edit, juce::dontSendNotification);
    for (auto* b : {&rename_button, &add_button, &remove_button})
        b->setVisible(edit);
    for (auto& combo : interval_combos)
        combo->setVisible(edit);
}

// Looks the host up afresh on each call because the panel may be moved to another parent. Before
// it has a parent, the top-level component is the panel itself.
juce::Component* CustomScale::popup_host()
{
    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (c->getName() == "Main_GUI")
            return c;
    auto* top = getTopLevelComponent();
    return top != nullptr ? top : this;
}

void CustomScale::comboBoxChanged(juce::ComboBox* box)
{
    if (box == &scale_combo)
    {
        editor.scale_chosen(scale_combo.getSelectedItemIndex());
        return;
    }
    // Combos are matched by address, and the position in the array is the interval list number
    // that the editor expects.
    for (int k = 0; k < CustomScaleEditor::num_interval_lists; ++k)
        if (box == interval_combos[(size_t)k].get())
            editor.interval_chosen(k, box->getSelectedItemIndex());
}

void CustomScale::buttonClicked(juce::Button* button)
{
    if (button == &edit_button)
    {
        // The mode is set before resized(), which asks the editor for it to decide which rows
        // exist. show_state() only changes visibility and gives the newly shown widgets no bounds.
        editor.set_edit_mode(edit_button.getToggleState());
        resized();
    }
    else if (button == &add_button)
        editor.add_scale();
    else if (button == &remove_button)
        editor.remove_scale();
}

void CustomScale::resized()
{
    // The grids open over the main window wherever the panel is placed.
    auto* host = popup_host();
    scale_combo.move_popup(host, host);
    for (auto& combo : interval_combos)
        combo->move_popup(host, host);

    using Item = juce::FlexItem;
    auto row = [](juce::FlexBox::Direction d = juce::FlexBox::Direction::row)
    {
        juce::FlexBox box;
        box.flexDirection = d;
        return box;
    };
    auto column = row(juce::FlexBox::Direction::column);
    auto top = row();
    top.items.add(Item(scale_combo).withFlex(2).withMargin({0, 5, 0, 0}));
    top.items.add(Item(edit_button).withFlex(1));
    column.items.add(Item(top).withFlex(1).withMargin({0, 0, 5, 0}));

    // The column refers to these boxes by pointer, so they are declared outside the edit branch
    // and must live until performLayout() at the end.
    auto first = row(), second = row(), buttons = row();
    if (editor.is_edit_mode())
    {
        const int n = CustomScaleEditor::num_interval_lists;
        // With two rows, lists 0 to 2 go into the first and 3 to 5 into the second; with one row
        // all six go into the first and the second box is left out of the column.
        const int in_first = two_rows ? n / 2 : n;
        for (int k = 0; k < n; ++k)
        {
            if (k < in_first)
                first.items.add(Item(*interval_combos[(size_t)k]).withFlex(1).withMargin({0, 2, 0, 0}));
            else
                second.items.add(Item(*interval_combos[(size_t)k]).withFlex(1).withMargin({0, 5, 0, 0}));
        }
        column.items.add(Item(first).withFlex(1));
        if (two_rows)
            column.items.add(Item(second).withFlex(1).withMargin({2, 0, 0, 0}));
        buttons.items.add(Item(add_button).withFlex(1).withMargin({0, 5, 0, 0}));
        buttons.items.add(Item(remove_button).withFlex(1).withMargin({0, 5, 0, 0}));
        buttons.items.add(Item(rename_button).withFlex(2));
        column.items.add(Item(buttons).withFlex(1).withMargin({5, 0, 2, 0}));
    }
    // Rows share the height by their flex of 1: outside edit mode the top row takes it all, in
    // edit mode there are four rows, or three when the intervals lie in one row.
    column.performLayout(getLocalBounds().toFloat());
}

} // namespace qvr_gui
