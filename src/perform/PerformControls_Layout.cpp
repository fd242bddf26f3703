// How the custom controls show themselves: presentation modes, selection, range and exclude
// modes, captions, colours, the flex-box layout and the outline.
#include "perform/PerformControls.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"

namespace qvr_gui
{

// Outside the Perform panel's plain layout, a selection narrows what is shown. With controls 2 and
// 5 selected, control 3 is hidden; with nothing selected, all are shown, so clearing the selection
// never empties the panel. Select mode overrides this, because unselected controls must be visible
// to be chosen.
bool PerformControls::is_shown(int i) const
{
    if (is_perform() && !perf_style)
        return true;
    bool any = false;
    for (int k = 0; k < count; ++k)
        any = any || selected[(size_t)k];
    return select_mode || !any || selected[(size_t)i];
}

// Switches between upright sliders with a separate label (compact) and bars that carry their own
// caption. Both flags are stored before the final resized(), which picks its layout from them.
void PerformControls::set_slider_style(bool is_compact, bool is_perf_style)
{
    compact = is_compact;
    perf_style = is_perf_style;
    for (auto* c : controls)
        if (auto* labelled = dynamic_cast<LabelSlider*>(c))
        {
            labelled->slider.setSliderStyle(compact ? juce::Slider::LinearVertical : juce::Slider::LinearBarVertical);
            // The bar carries the caption (the control's own label is hidden there): a control tied
            // to a parameter shows that parameter's name on its bar, as the D-Ozara sliders do.
            if (!compact && labelled->slider.label == nullptr)
            {
                // The caption is created once, on the first change to bar style, and afterwards
                // only shown or hidden. Its text is copied at that moment, so later renames must
                // reach both labels, as set_names does.
                labelled->slider.attach_label(true, qvr_audio_app::Layout::phone.load() ? 14 : 20);
                labelled->slider.label->setText(labelled->label.getText(), juce::dontSendNotification);
            }
            if (labelled->slider.label != nullptr)
                labelled->slider.label->setVisible(!compact);
            labelled->set_label_visible(compact);
            labelled->resized();
            labelled->repaint();
        }
    // The flag is cleared as well as the sliders hidden, because resized() works out their
    // visibility again from range_view and could bring them back.
    if (compact)
    {
        range_view = false;
        for (auto* r : range_sliders)
            r->setVisible(false);
    }
    resized();
    repaint();
}

// Turns the selection overlay on or off. Each control is given its current selected state, and the
// closing resized() applies is_shown again: everything appears on entry, and only the selection,
// if there is one, remains on exit.
void PerformControls::set_edit_overlay(bool on)
{
    select_mode = on;
    for (int i = 0; i < controls.size(); ++i)
        if (auto* ui = dynamic_cast<UIControl*>(controls[i]))
        {
            ui->set_mapping(on ? (qvr_app::Mapping_Interface*)this : nullptr, 3, selected[(size_t)i]);
            controls[i]->repaint();
        }
    resized();
}

void PerformControls::set_range_view(bool on)
{
    range_view = on;
    for (int i = 0; i < range_sliders.size(); ++i)
    {
        auto* r = range_sliders[i];
        // A range slider needs a tied target. The targets are safe pointers, so one whose
        // component has been deleted reads as null and its range slider stays hidden.
        r->setVisible(on && is_shown(i) && targets[(size_t)i] != nullptr);
        // The two-value style has to be set before the values, since setMinAndMaxValues works only
        // on sliders with two or three thumbs.
        r->setSliderStyle(juce::Slider::TwoValueVertical);
        r->setMinAndMaxValues(range_min[(size_t)i], range_max[(size_t)i], juce::sendNotificationAsync);
    }
}

// While the mode is on, edits live only in the buttons' toggle states. Entering loads them from
// excluded, and leaving copies them back, so a change has no effect on excluded until the mode is
// switched off.
void PerformControls::set_exclude_mode(bool on)
{
    exclude_mode = on;
    for (int i = 0; i < exclude_buttons.size(); ++i)
    {
        if (on)
            exclude_buttons[i]->setToggleState(excluded[(size_t)i], juce::dontSendNotification);
        else
            excluded[(size_t)i] = exclude_buttons[i]->getToggleState();
        exclude_buttons[i]->setVisible(on);
    }
    resized();
}

void PerformControls::set_names(const juce::StringArray& list)
{
    names = list;
    for (int i = 0; i < controls.size(); ++i)
    {
        // A list shorter than the panel blanks the remaining captions: two names for eight
        // controls leave controls 2 to 7 empty.
        const auto text = i < list.size() ? list[i] : juce::String();
        if (auto* labelled = dynamic_cast<LabelSlider*>(controls[i]))
        {
            labelled->set_label_text(text);
            labelled->slider.set_label_text(text);
        }
        else if (auto* plain = dynamic_cast<MySlider*>(controls[i]))
            plain->set_label_text(text);
    }
}

void PerformControls::set_colours(const juce::Array<int>& list)
{
    for (int i = 0; i < controls.size(); ++i)
    {
        // The signed entries are reinterpreted as ARGB, so -1 becomes 0xffffffff, opaque white,
        // the same colour used for controls beyond the end of the list.
        const juce::Colour c(i < list.size() ? (juce::uint32)list[i] : 0xffffffffu);
        slider_of(i)->setColour(juce::Slider::thumbColourId, c);
        if (auto* labelled = dynamic_cast<LabelSlider*>(controls[i]))
            labelled->label.setColour(juce::Label::textColourId, c);
    }
}

// Recolours only controls tied to a parameter; the others keep their colour. White is used when
// the parameter has no colour index (-1) or there is no parameter table to look it up in.
void PerformControls::lookAndFeelChanged()
{
    auto* engine = get_midi_processor();
    auto* t = engine != nullptr ? engine->get_parameters() : nullptr;
    for (int i = 0; i < controls.size(); ++i)
        if (auto* p = target_parameter(i))
            slider_of(i)->setColour(juce::Slider::thumbColourId,
                                    juce::Colour(p->colour_index == -1 || t == nullptr ? 0xffffffffu
                                                                                       : t->get_colour(p->colour_index)));
}

juce::Array<int> PerformControls::set_view_mode(int)
{
    resized();
    return {1, 1};
}

void PerformControls::resized()
{
    const bool touch = qvr_audio_app::is_mobile_layout();
    // Visibility is settled first because the row built below takes in only visible controls,
    // letting those that remain share the full width.
    for (int i = 0; i < controls.size(); ++i)
        controls[i]->setVisible(is_shown(i));
    for (auto* list : {&map_buttons, &learn_buttons})
        for (auto* b : *list)
        {
            b->setVisible(false);
            b->setEnabled(true);
        }
    for (auto* l : name_labels)
        l->setVisible(false);

    juce::FlexBox controls_row;
    for (int i = 0; i < controls.size(); ++i)
        if (controls[i]->isVisible())
            controls_row.items.add(juce::FlexItem(*controls[i]).withFlex(1.0f));
    const auto button_row = [](juce::OwnedArray<MyTextButton>& buttons)
    {
        juce::FlexBox row;
        for (int i = 0; i < buttons.size(); ++i)
            row.items.add(juce::FlexItem(*buttons[i]).withFlex(1.0f).withMargin(
                {0, i + 1 < buttons.size() ? 1.0f : 0.0f, 0, 0}));
        return row;
    };

    // A FlexItem refers to its nested box without copying it, so every box must outlive
    // performLayout. That is why they are declared here and not inside the branches, and why each
    // cell is held by a unique_ptr: growth of the vector then leaves its address unchanged.
    juce::FlexBox outer;
    outer.flexDirection = juce::FlexBox::Direction::column;
    juce::FlexBox banks_column, main_row, map_row, exclude_row, bank_rows[2];
    std::vector<std::unique_ptr<juce::FlexBox>> cells;
    bool map_view = false;
    if (perf_style)
    {
        banks_column.flexDirection = juce::FlexBox::Direction::column;
        banks_column.items.add(juce::FlexItem(slot_selector).withFlex(1.0f).withMaxHeight(24).withMargin({0, 0, 5, 0}));
        banks_column.items.add(juce::FlexItem(init_button).withFlex(1.0f).withMargin({0, 0, 5, 0}));
        banks_column.items.add(juce::FlexItem(store_button).withFlex(1.0f).withMargin({0, 0, 5, 0}));
        banks_column.items.add(juce::FlexItem(store_to_button).withFlex(1.0f));
        if (show_banks)
            main_row.items.add(juce::FlexItem(banks_column).withFlex(1.0f).withMaxWidth(70).withMargin({0, 5, 0, 0}));
        main_row.items.add(juce::FlexItem(controls_row).withFlex(1.0f));
        outer.items.add(juce::FlexItem(main_row).withFlex(1.0f));
        if (exclude_mode)
        {
            exclude_row = button_row(exclude_buttons);
            // Weights are relative: against the main row's 1.0, a panel 220 high gives 200 to the
            // controls and 20 to this row.
            outer.items.add(juce::FlexItem(exclude_row).withFlex(0.1f));
        }
    }
    else if (compact && touch)
    {
        map_view = true;
        for (auto* c : controls)
            c->setVisible(false);
        const int bank = bank_button != nullptr && bank_button->getToggleState() ? 1 : 0;
        // Shows one bank of eight in two rows of four. With count 12 and the second bank, k runs
        // from 8 to 11 and p from 0 to 3, so only the first row is filled.
        for (int k = bank * 8; k < juce::jmin(count, bank * 8 + 8); ++k)
        {
            const int p = k - bank * 8;
            auto cell = std::make_unique<juce::FlexBox>();
            cell->items.add(juce::FlexItem(*map_buttons[k]).withFlex(0.2f));
            map_buttons[k]->setVisible(true);
            if (k < learn_buttons.size())
            {
                cell->items.add(juce::FlexItem(*learn_buttons[k]).withFlex(0.1f));
                learn_buttons[k]->setVisible(true);
            }
            if (k < name_labels.size())
            {
                cell->items.add(juce::FlexItem(*name_labels[k]).withFlex(0.7f));
                name_labels[k]->setVisible(true);
            }
            bank_rows[p < 4 ? 0 : 1].items.add(juce::FlexItem(*cell).withFlex(1.0f));
            cells.push_back(std::move(cell));
        }
        for (auto& row : bank_rows)
            outer.items.add(juce::FlexItem(row).withFlex(1.0f).withMargin({0, 0, 0, 80}));
    }
    else if (compact)
    {
        for (auto* b : map_buttons)
            b->setVisible(true);
        auto* state = get_app() != nullptr ? get_app()->get_app_state() : nullptr;
        const bool learn_setting = state != nullptr && state->get_flag("has_midi_learn");
        const bool rhm = state != nullptr && state->get_flag("has_control_rhm");
        outer.items.add(juce::FlexItem(controls_row).withFlex(learn_setting ? 0.8f : 0.9f));
        if (!rhm)
        {
            map_row = button_row(map_buttons);
            outer.items.add(juce::FlexItem(map_row).withFlex(0.1f));
        }
    }
    else
        outer.items.add(juce::FlexItem(controls_row).withFlex(1.0f));
    outer.performLayout(getLocalBounds());

    // Must follow performLayout, as each range slider is placed from its control's new bounds: a
    // strip 20 wide, 25 in from the left edge. The touch map view is skipped because its controls
    // are hidden and not laid out.
    if (is_perform() && !map_view)
        for (int i = 0; i < range_sliders.size(); ++i)
        {
            const auto b = controls[i]->getBounds();
            range_sliders[i]->setBounds(b.getX() + 25, b.getY(), 20, b.getHeight());
            range_sliders[i]->setVisible(range_view && is_shown(i) && targets[(size_t)i] != nullptr);
        }
    for (juce::Component* c : std::initializer_list<juce::Component*>{&slot_selector, &init_button, &store_button,
                                                                      &store_to_button})
        c->setVisible(show_banks);
    if (bank_button != nullptr)
        bank_button->setVisible(compact && touch);
}

void PerformControls::paint(juce::Graphics& g)
{
    if (compact)
        return;
    g.setColour(juce::Colour(0xff808080u));
    g.drawRect(getLocalBounds(), 1);
}

} // namespace qvr_gui
