// The custom layout page's cell editors (parameter picker, display picker, minimum and maximum),
// its cell controls' moves, and the snapshot and naming flows with their prompt.
#include "pages/layouts/CustomLayout.h"

#include "controls/ParameterMenu.h"
#include "core/Layout.h"
#include "midi/MIDIProcessor.h"
#include "pages/LabeledControl.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "platform/Dialogs.h"

namespace qvr_gui
{

//==================================================================================================
// Cell editors

void CustomLayout::create_edit_cells()
{
    // Every editor is thrown away and rebuilt, so a call loses whatever the user had picked in
    // them. This page is taken off each slider as listener while the slider still exists; the
    // clears below destroy it.
    for (auto& slider : min_sliders)
        slider->removeListener(this);
    for (auto& slider : max_sliders)
        slider->removeListener(this);
    param_combos.clear();
    display_combos.clear();
    min_sliders.clear();
    max_sliders.clear();

    const bool touch = qvr_audio_app::Layout::phone.load() || qvr_audio_app::Layout::tablet.load();
    const int grid_cols = touch ? 4 : 8;
    const auto& names = param_name_lists[source];
    // Editors are made for the largest grid, not the one in use: 12 x 8 gives 96 sets with the
    // default limits. Each pass appends one entry to all four vectors, so index i means the same
    // cell in each, which picker_selected and sliderValueChanged rely on.
    const int count = max_cols * max_rows;
    for (int i = 0; i < count; ++i)
    {
        auto picker = std::make_unique<MultiCombo>("Param " + juce::String(i));
        SelectionComponent::Options o;
        const auto width = picker_cell_widths.find(source);
        // Measuring the cell width is done once per source: the first picker finds no entry,
        // measures itself and stores the result, and later pickers, also those of a later rebuild,
        // take the stored width with auto_width off.
        if (width != picker_cell_widths.end())
        {
            o.cell_width = width->second;
            o.auto_width = false;
        }
        // Every picker offers the whole table, and most are never opened: each fills its own
        // list when first asked.
        picker->set_fill_on_demand(true);
        picker->set_popup(this, grid_cols, 10, names, o);
        if (width == picker_cell_widths.end())
        {
            picker->popup.get_preferred_size(-1, -1);
            picker_cell_widths[source] = picker->popup.options.cell_width;
        }
        picker->set_on_select([this, i](int k, const juce::String&) { return picker_selected(i, k); });
        picker->set_menu_callbacks([this](juce::PopupMenu& menu) { build_picker_menu(menu); },
                                   [this](int id) { return menu_result_to_index(id); });
        addChildComponent(*picker);
        param_combos.push_back(std::move(picker));

        auto display = std::make_unique<MultiCombo>("Display " + juce::String(i));
        display->set_popup(this, 1, 3, {"Rotary", "Vertical", "Horizontal"}, SelectionComponent::Options());
        display->setEnabled(false);
        addChildComponent(*display);
        display_combos.push_back(std::move(display));

        for (auto* list : {&min_sliders, &max_sliders})
        {
            auto slider = std::make_unique<MySlider>((list == &min_sliders ? "Min " : "Max ") + juce::String(i), false);
            slider->setSliderStyle(juce::Slider::LinearHorizontal);
            slider->setTextBoxStyle(juce::Slider::TextBoxRight, true, 30, 20);
            slider->setEnabled(false);
            // A placeholder range; picker_selected sets the real one, and enables the slider, once
            // a parameter is chosen.
            slider->setRange(0.0, 1.0, 1.0);
            slider->addListener(this);
            addChildComponent(*slider);
            list->push_back(std::move(slider));
        }
    }
}

// Takes position k in the source's parameter list and prepares the cell's other three editors for
// it. A k outside the list or a null entry leaves their values alone and only disables them.
bool CustomLayout::picker_selected(int i, int k)
{
    if (i < 0 || i >= (int)param_combos.size())
        return false;
    const auto& list = param_lists[source];
    bool adjustable = false;
    if (k >= 0 && k < (int)list.size() && list[(size_t)k] != nullptr)
    {
        auto* p = list[(size_t)k];
        int item = -1;
        // The parameter's control kind preselects the matching entry of the display picker's list:
        // 0 Rotary, 1 Vertical, 2 Horizontal. With other kinds item stays -1, so the display
        // picker keeps its entry and the three editors end up disabled.
        switch (p->control_kind)
        {
            case 1:
            case 4: item = 0; break;
            case 2: item = 1; break;
            case 6:
            case 8: item = 2; break;
            default: break;
        }
        if (item != -1)
        {
            display_combos[(size_t)i]->setSelectedItemIndex(item, juce::sendNotificationAsync);
            adjustable = true;
        }
        // The range comes before the values, because a slider limits setValue to its current
        // range: with the initial 0 to 1 a maximum of 127 would be cut to 1. The upper end is at
        // least min + 1, so a parameter with min and max both 5 still gets the non-empty range 5
        // to 6.
        for (auto* slider : {min_sliders[(size_t)i].get(), max_sliders[(size_t)i].get()})
            slider->setRange(p->min, juce::jmax(p->min + 1, p->max), 1.0);
        min_sliders[(size_t)i]->setValue(p->min, juce::dontSendNotification);
        max_sliders[(size_t)i]->setValue(p->max, juce::dontSendNotification);
    }
    // Entry 0 stands for no parameter, so it keeps the editors disabled whatever its kind.
    const bool enable = k != 0 && adjustable;
    display_combos[(size_t)i]->setEnabled(enable);
    min_sliders[(size_t)i]->setEnabled(enable);
    max_sliders[(size_t)i]->setEnabled(enable);
    return false;
}

void CustomLayout::build_picker_menu(juce::PopupMenu& menu)
{
    auto* engine = get_midi_processor();
    auto* table = engine != nullptr ? engine->get_parameters() : nullptr;
    if (table == nullptr)
        return;
    juce::Array<qvr_midi::Parameter*> candidates;
    for (auto* p : param_lists[source])
        candidates.add(p);
    add_parameter_menu(menu, table->get_parameter_menu(candidates));
}

int CustomLayout::menu_result_to_index(int id) const
{
    // Id 1 is list entry 0; other entries are found by parameter index plus 1000. If the parameter
    // with index 42 sits at position 7, id 1042 returns 7. An id that matches nothing gives -1.
    if (id == 1)
        return 0;
    const auto found = param_lists.find(source);
    if (found == param_lists.end())
        return -1;
    const auto& list = found->second;
    for (size_t k = 1; k < list.size(); ++k)
        if (list[k] != nullptr && list[k]->index + 1000 == id)
            return (int)k;
    return -1;
}

juce::Slider* CustomLayout::cell_slider(UIControl& control)
{
    auto* component = control.as_component();
    auto* slider = get_labelled_slider(component);
    // A control that is neither a labelled slider nor a slider itself gives null, so callers must
    // check.
    return slider != nullptr ? slider : dynamic_cast<juce::Slider*>(component);
}

bool CustomLayout::shares_source_value(UIControl& control)
{
    auto* slider = cell_slider(control);
    auto* p = control.parameter;
    if (slider == nullptr || p == nullptr)
        return false;
    auto* source_component = p->get_control();
    auto* source = get_labelled_slider(source_component);
    if (source == nullptr)
        source = dynamic_cast<juce::Slider*>(source_component);
    // This compares the underlying value source, not the number shown. The parameter's own slider
    // is ruled out because it would trivially match itself.
    return source != nullptr && source != slider && source->getValueObject().refersToSameSourceAs(slider->getValueObject());
}

void CustomLayout::set_cell_range(UIControl& control, juce::Slider& slider, int min, int max)
{
    auto* p = control.parameter;
    // For a parameter of 0 to 127, a cell of 20 to 100 is narrower and one of 0 to 127 is not.
    // Without a parameter there is nothing to compare, and the range is simply set.
    const bool narrower = p != nullptr && (min > p->min || max < p->max);
    if (narrower && shares_source_value(control))
    {
        // JUCE keeps a slider's value inside its range by writing the limited value back to the
        // value it shows, which here is the synth page control's: the cell takes a value of its
        // own first and follows that control from now on, limited to its range.
        auto follower = std::make_unique<Follower>();
        // The order matters: the follower must take hold of the shared value before the slider is
        // given its own, or the link to the synth page is lost. Listening starts after referTo, so
        // linking causes no callback. The cell pointer does not own the slider, so a follower must
        // not outlive it.
        follower->source.referTo(slider.getValueObject());
        follower->cell = &slider;
        slider.getValueObject().referTo(juce::Value(slider.getValue()));
        follower->source.addListener(this);
        followers.push_back(std::move(follower));
    }
    // With the cell detached, a current value of 110 in a range of 20 to 100 is limited to 100
    // here only; the followed control stays at 110.
    slider.setRange(min, max, 1.0);
}

void CustomLayout::valueChanged(juce::Value& value)
{
    // Matched by value source, because JUCE hands listeners a copy of the Value, not the
    // follower's own object.
    for (auto& follower : followers)
        if (value.refersToSameSourceAs(follower->source))
        {
            // Silent on purpose: a notification would reach sliderValueChanged, which would write
            // the cell's limited value back to the followed control, turning its 110 into 100.
            follower->cell->setValue((double)follower->source.getValue(), juce::dontSendNotification);
            return;
        }
    UIComponent_Section::valueChanged(value);
}

void CustomLayout::sliderValueChanged(juce::Slider* slider)
{
    // The edit sliders push each other so that minimum never exceeds maximum: dragging the minimum
    // to 80 with the maximum at 60 lifts the maximum to 80. The partner is set silently, since
    // this page listens to it too.
    for (size_t i = 0; i < min_sliders.size(); ++i)
    {
        auto& low = *min_sliders[i];
        auto& high = *max_sliders[i];
        if (slider == &low)
        {
            if (high.getValue() < low.getValue())
                high.setValue(low.getValue(), juce::dontSendNotification);
            return;
        }
        if (slider == &high)
        {
            if (low.getValue() > high.getValue())
                low.setValue(high.getValue(), juce::dontSendNotification);
            return;
        }
    }
    // A narrowed cell moves the control it follows, whose section sends the move.
    for (auto& follower : followers)
        if (follower->cell == slider)
        {
            follower->source = slider->getValue();
            return;
        }
    // A cell's slider that shares no value with a control on the synth pages sends its moves.
    for (auto& control : controls)
    {
        if (control == nullptr || cell_slider(*control) != slider)
            continue;
        auto* p = control->parameter;
        // A slider that shares its value has already moved the parameter's own control, so sending
        // here as well would repeat the move.
        if (p != nullptr && !shares_source_value(*control))
            control_moved(p->index, juce::roundToInt(slider->getValue()), false);
        return;
    }
    UIComponent_Section::sliderValueChanged(slider);
}

//==================================================================================================
// Snapshots and names

void CustomLayout::select_snapshot(int s)
{
    // recall_snapshot is given only the snapshot number, so the layout must first be told which
    // page is shown.
    user_layout.current_page = current_page;
    user_layout.recall_snapshot(s);
    current_snapshot = s;
}

void CustomLayout::clear_current_snapshot()
{
    user_layout.current_page = current_page;
    user_layout.clear_snapshot(current_snapshot);
    refresh_snapshot_names(true);
}

void CustomLayout::rename(bool snapshot, int index)
{
    auto* page = user_layout.get_current_page();
    if (page == nullptr)
        return;
    qvr_platform::Dialogs::Text_Prompt prompt;
    prompt.field = "name";
    prompt.white_on_black = true;
    prompt.near_top = qvr_audio_app::Layout::tablet.load();
    if (snapshot)
    {
        // The snapshot the user pointed at; with none selected there is nothing to store.
        if (index < 0)
            index = snapshot_selector.selected;
        if (index < 0 || index >= (int)page->snapshots.size())
            return;
        current_snapshot = index;
        prompt.initial = page->snapshots[(size_t)index]->name;
        prompt.title = "Snapshot";
        prompt.message = "Please enter snapshot name";
        prompt.buttons = {"Store", "Cancel", "Clear"};
        // Results pair with the buttons by position and are the codes apply_rename tests: Store 1,
        // Cancel 0, Clear 2.
        prompt.results = {1, 0, 2};
    }
    else
    {
        prompt.initial = page->name;
        prompt.title = "User Layout";
        prompt.message = "Please enter page name";
        prompt.buttons = {"Ok", "Cancel"};
        prompt.results = {1, 0};
    }
    // The answer may arrive after this page has been deleted, hence the safe pointer. The snapshot
    // index is captured now, so a later change of selection does not redirect the store.
    juce::Component::SafePointer<CustomLayout> safe(this);
    const int target = index;
    auto done = [safe, snapshot, target](int result, juce::String text)
    {
        if (safe != nullptr)
            safe->apply_rename(snapshot, target, result, text);
    };
    qvr_platform::dialogs().ask_prompt(prompt, std::move(done));
}

void CustomLayout::apply_rename(bool snapshot, int snapshot_index, int result, const juce::String& text)
{
    auto* page = user_layout.get_current_page();
    if (page == nullptr || result == 0)
        return;
    const auto name = qvr_midi::UserLayout::clean_name(text);
    if (snapshot)
    {
        // Checked again because the page is fetched afresh when the answer arrives, and may hold
        // other snapshots than when the prompt opened.
        if (snapshot_index < 0 || snapshot_index >= (int)page->snapshots.size())
            return;
        current_snapshot = snapshot_index;
        if (result == 2)
        {
            clear_current_snapshot();
            return;
        }
        if (result != 1)
            return;
        // An empty name keeps the old one, but the snapshot is still stored.
        if (name.isNotEmpty())
            page->snapshots[(size_t)snapshot_index]->name = name;
        user_layout.store_snapshot(snapshot_index);
        refresh_snapshot_names(true);
        return;
    }
    if (result != 1)
        return;
    if (name.isNotEmpty())
        page->name = name;
    refresh_page_names(true);
}

} // namespace qvr_gui
