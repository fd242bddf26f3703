/*
 * Lets the user choose one slot in a grid and edit its values and step switches in a single lane,
 * working on the copies held in slots. Selecting a slot sets current, gives the lane's panel the
 * range of the slot's parameter and loads the slot's values. Edits come back from the lane as
 * value_changed and step_switched, which write them into the current slot (or the page-wide
 * switches) before passing them on to the parent component. Choosing another parameter rescales
 * the slot's values and reselects the slot, so the lane follows. configure has to run before there
 * is anything to edit; with no slots, current_slot returns null and the slot edits do nothing.
 */
#include "sequencer/gui/MultiSliderBank.h"

#include "core/Layout.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"

namespace qvr_gui
{

// The chooser, the switch grid and the global button are added hidden, while the lane, the slot
// grid and the smooth button show at once. The page-wide switches are only referenced, so the list
// behind bits must outlive the bank and its lane.
MultiSliderBank::MultiSliderBank(std::vector<bool>* bits)
    : UIComponent_Base("MultiSliderBank"), lane(bits), page_bits(bits)
{
    addAndMakeVisible(lane);
    addAndMakeVisible(slot_grid);
    addChildComponent(chooser);
    addAndMakeVisible(smooth_button);
    addChildComponent(switch_grid);
    addChildComponent(global_button);
    lane.add_listener(this);
    slot_grid.listener = this;
    switch_grid.listener = this;
    chooser.listener = this;
    slot_grid.quiet = false;
    switch_grid.quiet = false;
    chooser.quiet = false;
    smooth_button.set_toggle(true);
    smooth_button.setTooltip("Toggle smoothed data view");
    global_button.set_toggle(true);
    global_button.setTooltip(
        "Switch between global motion step edit enable and slot motion step edit enable");
    if (!qvr_audio_app::is_mobile_layout())
        global_button.set_text("G");
    smooth_button.addListener(this);
    global_button.addListener(this);
    // The listener is already registered, so this synchronous notification runs buttonClicked and
    // puts the lane into page-wide mode together with the button. Without the notification the
    // button would show on while the lane still edited its own switches.
    if (page_bits != nullptr)
        global_button.setToggleState(true, juce::sendNotificationSync);
}

MultiSliderBank::~MultiSliderBank()
{
    lane.remove_listener(this);
    smooth_button.removeListener(this);
    global_button.removeListener(this);
}

// The three grids share these options, and callers adjust the copy they get. The const_cast is
// needed because this method is const while the long-press listener is a mutable pointer to the
// bank.
SelectionComponent::Options MultiSliderBank::grid_options(int cell_width) const
{
    SelectionComponent::Options o;
    o.cell_width = cell_width;
    o.cell_height = 25;
    o.col_gap = 5;
    o.row_gap = 5;
    o.auto_width = false;
    o.notify_on_build = false;
    o.long_press_listener = const_cast<MultiSliderBank*>(this);
    return o;
}

// Returns a pointer into slots, so it must not be kept across configure, which clears and refills
// that vector.
MultiSliderBank::Slot* MultiSliderBank::current_slot()
{
    return current >= 0 && current < (int)slots.size() ? &slots[(size_t)current] : nullptr;
}

MultiSliderBank::ParamRange MultiSliderBank::range_of(int index) const
{
    if (index >= 0 && index < (int)param_list.size())
        return param_list[(size_t)index];
    return {};
}

void MultiSliderBank::mark_edited()
{
    if (auto* processor = get_midi_processor())
        if (auto* table = processor->get_parameters())
            table->update_dirty_state(true, nullptr);
}

// The parent is looked up at each call instead of being stored, so moving the bank to another
// parent needs no rewiring. The result is null when there is no parent or the parent is not a lane
// listener.
MultiSlider::Listener* MultiSliderBank::parent_listener() const
{
    return dynamic_cast<MultiSlider::Listener*>(getParentComponent());
}

// show_slot_switches has to be set before this call, because it decides whether the switch grid
// gets cells and a mask at all. The slots start on parameter 0 with empty steps_on lists; current
// and the clipboard are left as they were.
void MultiSliderBank::configure(int slot_count, int steps, int values_per_step, int max_value)
{
    slots.clear();
    juce::StringArray bank_texts, on_texts;
    for (int i = 0; i < slot_count; ++i)
    {
        Slot slot;
        slot.index = i;
        slot.steps = steps;
        slot.values_per_step = values_per_step;
        // With 16 steps of 4 values this gives 64 zeros; a negative product gives an empty list.
        slot.values.assign((size_t)juce::jmax(0, steps * values_per_step), 0);
        slots.push_back(std::move(slot));
        bank_texts.add("Bank " + juce::String(i + 1));
        if (show_slot_switches)
            on_texts.add("On");
    }

    auto options = grid_options(150);
    options.font_height = qvr_audio_app::is_mobile_layout() ? 15 : 14;
    // Touch layouts put the slots in one row and the desktop in one column, so 4 slots make a 4 x
    // 1 or a 1 x 4 grid. The lower limit of 1 below keeps the grid dimensions valid with no slots.
    const int cols = qvr_audio_app::is_mobile_layout() ? slot_count : 1, rows = qvr_audio_app::is_mobile_layout() ? 1 : slot_count;
    slot_grid.set_options(juce::jmax(1, cols), juce::jmax(1, rows), bank_texts, options);
    // A slot cell's first long-press text names what a long press on it does.
    for (int i = 0; i < slot_grid.get_cell_count(); ++i)
    {
        auto* cell = slot_grid.get_cell(i);
        cell->ctrl_text = "Select";
        cell->modifier_colours[1] = cell->base_colour;
    }
    options.multi_select = true;
    // The options are reused for the switch grid, where a long press must not reach the bank:
    // long_press_clicked deals with slot grid cells only.
    options.long_press_listener = nullptr;
    const int on_count = on_texts.size();
    switch_grid.set_options(juce::jmax(1, qvr_audio_app::is_mobile_layout() ? on_count : 1), juce::jmax(1, qvr_audio_app::is_mobile_layout() ? 1 : on_count),
                            on_texts, options);
    // All off is only the starting state; the set_param_list call at the end copies each slot's on
    // flag into this mask through update_slot_labels.
    switch_grid.selection_mask.assign((size_t)on_count, false);

    lane.set_steps(steps);
    lane.panel.max = max_value;
    lane.panel.range = max_value - lane.panel.min;

    // Assigning the list to itself leaves it unchanged, so this call serves to rebuild the chooser
    // and the slot texts for the new slots.
    set_param_list(param_list);
}

// An empty list keeps the chooser's present cells, but the slot texts are still renewed and become
// empty because range_of finds no entry.
void MultiSliderBank::set_param_list(const std::vector<ParamRange>& list)
{
    param_list = list;
    if (!param_list.empty())
    {
        juce::StringArray names;
        for (const auto& entry : param_list)
            names.add(entry.name);
        auto options = grid_options(100);
        options.font_height = 15;
        const int cols = qvr_audio_app::is_mobile_layout() ? 3 : 4;
        const int rows = qvr_audio_app::is_mobile_layout() ? juce::jmax(1, names.size() / 3) : 6;
        chooser.set_options(cols, rows, names, options);
        resized();
    }
    update_slot_labels();
}

void MultiSliderBank::update_slot_labels()
{
    juce::StringArray texts;
    for (const auto& slot : slots)
        texts.add(range_of(slot.param).name);
    if (!slots.empty())
    {
        // The selection is read before set_items replaces the texts and is restored afterwards. If
        // it no longer names a slot, current is used instead. Reselecting also makes the lane take
        // the slot's range and values again.
        const int keep = slot_grid.selected;
        slot_grid.set_items(texts, false, false, {});
        slot_grid.set_selected(keep >= 0 && keep < (int)slots.size() ? keep : current, true);
    }
    if (show_slot_switches)
    {
        // The loop stops at the shorter list, since the mask keeps the size configure gave it and
        // is empty if the switches were not shown then.
        for (size_t i = 0; i < slots.size() && i < switch_grid.selection_mask.size(); ++i)
            switch_grid.selection_mask[i] = slots[i].on;
        switch_grid.update_cells(false, false);
    }
}

void MultiSliderBank::refresh()
{
    update_slot_labels();
    // Handing the lane its own flag keeps the mode and applies it again. In own-switch mode the
    // slot's list is then shown below.
    lane.set_global(lane.global);
    if (!lane.global)
        if (auto* slot = current_slot())
            lane.show_step_bits(slot->steps_on);
}

void MultiSliderBank::show_current_slot()
{
    auto* slot = current_slot();
    if (slot == nullptr)
        return;
    if (slot->smooth)
    {
        std::vector<int> lane0;
        const int per = juce::jmax(1, slot->values_per_step);
        // A smooth slot shows the first value of each step: with 4 values per step, indices 0, 4,
        // 8 and so on are taken, so 64 values become 16 bars. value_changed does the reverse
        // mapping.
        for (size_t k = 0; k < slot->values.size(); k += (size_t)per)
            lane0.push_back(slot->values[k]);
        lane.set_data(lane0, slot->steps_on);
    }
    else
        lane.set_data(slot->values, slot->steps_on);
}

void MultiSliderBank::set_slot_data(Slot& slot, const std::vector<int>& new_values,
                                    const std::vector<bool>& bits)
{
    slot.values = new_values;
    if (bits.empty())
        slot.steps_on.assign((size_t)juce::jmax(0, slot.steps), true);
    else
        slot.steps_on = bits;
}

void MultiSliderBank::set_smooth(bool on)
{
    auto* slot = current_slot();
    if (slot == nullptr)
        return;
    const int per = juce::jmax(1, slot->values_per_step);
    // Only a real change from smooth to unsmoothed spreads values, so repeating the present state
    // cannot overwrite detail. With 4 values per step, step 2 copies index 8 to 9, 10 and 11.
    // Turning smoothing on leaves the other values in the slot; they are replaced when it is
    // turned off again.
    if (on != slot->smooth && !on && slot->steps > 0)
    {
        // Unsmoothing spreads each step's single value over all of that step's lanes.
        for (size_t s = 0; s < (size_t)slot->steps; ++s)
            for (size_t l = 1; l < (size_t)per && s * (size_t)per + l < slot->values.size(); ++l)
                slot->values[s * (size_t)per + l] = slot->values[s * (size_t)per];
    }
    slot->smooth = on;
    // The bar count changes before the values are loaded, so that both agree: 16 steps of 4 values
    // need 16 bars when smooth and 64 otherwise.
    lane.set_steps(on ? slot->steps : slot->steps * per);
    show_current_slot();
}

void MultiSliderBank::open_chooser()
{
    auto area = getLocalBounds();
    if (qvr_audio_app::is_mobile_layout())
        area.setTop(slot_grid.getBottom() + 5);
    else
        area.setLeft(slot_grid.getRight() + 5);
    // The chooser's preferred size is worked out for the room beside or below the slot grid; a
    // popup size that is not positive falls back to that whole area.
    chooser.get_preferred_size(area.getWidth(), area.getHeight());
    const int w = chooser.popup_width > 0 ? chooser.popup_width : area.getWidth();
    const int h = chooser.popup_height > 0 ? chooser.popup_height : area.getHeight();
    int x = area.getX(), y = area.getY();
    // A chooser that would pass the edge is moved back by its own size, but not beyond 0. In a
    // bank 400 wide with the area starting at 105, a width of 500 gives x = 0, and the size is
    // then cut to the area's 295.
    if (x + w > getWidth())
        x = juce::jmax(0, x - w);
    if (y + h > getHeight())
        y = juce::jmax(0, y - h);
    chooser.setBounds(x, y, juce::jmin(w, area.getWidth()), juce::jmin(h, area.getHeight()));
    chooser.toFront(false);
    if (auto* slot = current_slot())
        chooser.set_selected(slot->param, false);
    chooser.setVisible(true);
}

void MultiSliderBank::close_chooser()
{
    chooser.setVisible(false);
}

// An index of -1 or the parameter already bound only closes the chooser, so neither marks an edit
// nor rescales anything.
void MultiSliderBank::choose_param(int index)
{
    close_chooser();
    auto* slot = current_slot();
    if (slot == nullptr || index == -1 || index == slot->param)
        return;
    mark_edited();
    const auto o = range_of(slot->param), n = range_of(index);
    std::vector<int> mapped;
    mapped.reserve(slot->values.size());
    for (const int v : slot->values)
    {
        const int d = v - o.midi_min;
        double t = 0.0;
        // A value outside the old range keeps t at 0, and an old range of a single value maps to
        // the new minimum, which avoids a division by zero. Going from 0..127 to 0..64 with a new
        // midi_min of 10, a stored 64 gives t = 32.25, which is cut to 32 and stored as 42.
        if (d >= o.min && d <= o.max)
            t = o.max != o.min
                    ? (double)(d - o.min) / (double)(o.max - o.min) * (double)(n.max - n.min) + n.min
                    : (double)n.min;
        mapped.push_back(n.midi_min + (int)t);
    }
    // The empty switch list turns every step of the slot back on, so a new parameter also discards
    // the slot's step pattern.
    set_slot_data(*slot, mapped, {});
    slot->param = index;
    // The lane takes the new parameter's range before the mapped values are shown.
    update_slot_labels();
    // The loop runs over a copy, so a listener can add or remove listeners during the call without
    // invalidating the iteration.
    for (auto* l : std::vector<Listener*>(bank_listeners))
        l->param_chosen(index);
}

// Serves all three grids and tells them apart by pointer. For the slot grid, an index that names
// no slot leaves the lane alone but still opens or closes the chooser.
void MultiSliderBank::selection_clicked(juce::Component* grid, int index, const juce::String&, int modifiers)
{
    if (grid == &chooser)
    {
        choose_param(index);
        return;
    }
    if (grid == &switch_grid)
    {
        if (index < 0 || index >= (int)slots.size() || (size_t)index >= switch_grid.selection_mask.size())
            return;
        // The mask is the source here, so it must hold the new state before this is called;
        // value_changed relies on that when it calls this method directly.
        slots[(size_t)index].on = switch_grid.selection_mask[(size_t)index];
        for (auto* l : std::vector<Listener*>(bank_listeners))
            l->slot_switched(index);
        mark_edited();
        return;
    }
    if (grid != &slot_grid)
        return;
    if (index != -1 && index < (int)slots.size())
    {
        current = index;
        const auto r = range_of(slots[(size_t)index].param);
        auto& p = lane.panel;
        p.offset = r.midi_min;
        p.min = r.min;
        p.max = r.max;
        p.range = r.max - r.min;
        // Bars grow from the middle only if zero lies strictly inside the range: -64..63 is
        // bipolar, 0..127 is not.
        p.centre = (r.min < 0 && 0 < r.max) ? 0 : -1;
        p.update_heights();
        show_current_slot();
        if (show_smooth)
        {
            // Passing the slot's own flag spreads no values; it only fits the bar count to this
            // slot. The button is then updated silently, as a notification would reach
            // buttonClicked and report a smooth change the user did not make.
            set_smooth(slots[(size_t)index].smooth);
            smooth_button.setToggleState(slots[(size_t)index].smooth, juce::dontSendNotification);
        }
    }
    if (juce::ModifierKeys(modifiers).isShiftDown())
        open_chooser();
    else
        close_chooser();
}

bool MultiSliderBank::long_press_clicked(juce::Component* component)
{
    for (int i = 0; i < slot_grid.get_cell_count(); ++i)
    {
        if (slot_grid.get_cell(i) != component)
            continue;
        // Cells are numbered from the first item shown: with first_item 4, cell 2 stands for slot
        // 6.
        const int item = slot_grid.first_item + i;
        if (item < (int)slots.size())
        {
            // Selecting comes first because selection_clicked closes the chooser when Shift is not
            // held; in the other order the chooser would vanish again.
            slot_grid.set_selected(item, true);
            open_chooser();
        }
        return true;
    }
    return false;
}

void MultiSliderBank::buttonClicked(juce::Button* button)
{
    if (button == &smooth_button)
    {
        const bool state = smooth_button.getToggleState();
        set_smooth(state);
        for (auto* l : std::vector<Listener*>(bank_listeners))
            l->smooth_changed(state);
    }
    else if (button == &global_button)
        lane.set_global(global_button.getToggleState());
}

void MultiSliderBank::value_changed(MultiSlider* source, int bar, int value)
{
    if (auto* slot = current_slot())
    {
        // In the smooth view a bar stands for a whole step, so bar 3 with 4 values per step writes
        // index 12; otherwise it writes index 3.
        const int stride = slot->smooth ? juce::jmax(1, slot->values_per_step) : 1;
        const auto at = (size_t)bar * (size_t)stride;
        if (bar >= 0 && at < slot->values.size())
            slot->values[at] = value;
        if (show_slot_switches && (size_t)current < switch_grid.selection_mask.size())
        {
            // Editing a value also switches its slot on. The direct call below copies the mask
            // into the slot, tells the listeners and marks the edit.
            switch_grid.selection_mask[(size_t)current] = true;
            switch_grid.update_cells(false, false);
            selection_clicked(&switch_grid, current, "On", 0);
        }
    }
    if (auto* parent = parent_listener())
        parent->value_changed(source, bar, value);
}

void MultiSliderBank::step_switched(MultiSlider* source, bool global, int step, bool state)
{
    if (step >= 0)
    {
        std::vector<bool>* bits = global ? page_bits : nullptr;
        if (!global)
            if (auto* slot = current_slot())
                bits = &slot->steps_on;
        if (bits != nullptr)
        {
            // The list grows on demand with the gap switched off: step 5 in a list of 4 resizes it
            // to 6 and leaves step 4 off.
            if ((size_t)step >= bits->size())
                bits->resize((size_t)step + 1, false);
            (*bits)[(size_t)step] = state;
        }
    }
    if (auto* parent = parent_listener())
        parent->step_switched(source, global, step, state);
}

void MultiSliderBank::resized()
{
    juce::FlexBox box;
    // The outer box keeps pointers to these two, so they must stay alive until performLayout has
    // run.
    juce::FlexBox first, second;
    if (!qvr_audio_app::is_mobile_layout())
    {
        box.flexDirection = juce::FlexBox::Direction::row;
        first.flexDirection = juce::FlexBox::Direction::column;
        if (show_smooth)
            first.items.add(
                juce::FlexItem(smooth_button).withFlex(1.0f).withMaxHeight(30.0f).withMargin({0, 5, 5, 0}));
        first.items.add(juce::FlexItem(slot_grid).withFlex(1.0f).withMargin({0, 5, 0, 0}));
        // Capped columns leave the remaining width to the lane, which has no maximum.
        box.items.add(juce::FlexItem(first).withFlex(1.0f).withMaxWidth(100.0f).withMargin({0, 5, 0, 0}));
        if (show_slot_switches)
        {
            second.flexDirection = juce::FlexBox::Direction::column;
            if (global_steps)
                second.items.add(juce::FlexItem(global_button)
                                     .withFlex(1.0f)
                                     .withMaxHeight(30.0f)
                                     .withMargin({0, 5, 5, 0}));
            second.items.add(juce::FlexItem(switch_grid).withFlex(1.0f));
            box.items.add(juce::FlexItem(second).withFlex(1.0f).withMaxWidth(40.0f).withMargin({0, 5, 0, 0}));
        }
        box.items.add(juce::FlexItem(lane).withFlex(1.0f));
    }
    else
    {
        box.flexDirection = juce::FlexBox::Direction::column;
        first.flexDirection = juce::FlexBox::Direction::row;
        if (show_smooth)
            first.items.add(
                juce::FlexItem(smooth_button).withFlex(1.0f).withMaxWidth(100.0f).withMargin({0, 5, 0, 0}));
        first.items.add(juce::FlexItem(slot_grid).withFlex(1.0f));
        box.items.add(juce::FlexItem(first).withFlex(0.0f).withHeight(30.0f).withMargin({0, 0, 5, 0}));
        second.flexDirection = juce::FlexBox::Direction::row;
        if (global_steps)
            second.items.add(
                juce::FlexItem(global_button).withFlex(1.0f).withMaxWidth(100.0f).withMargin({0, 5, 0, 0}));
        if (show_slot_switches)
            second.items.add(juce::FlexItem(switch_grid).withFlex(1.0f));
        // This row takes its 30 pixels even if neither the global button nor the switch grid is in
        // it.
        box.items.add(juce::FlexItem(second).withFlex(0.0f).withHeight(30.0f).withMargin({0, 0, 5, 0}));
        box.items.add(juce::FlexItem(lane).withFlex(1.0f));
    }
    box.performLayout(getLocalBounds());
}

} // namespace qvr_gui
