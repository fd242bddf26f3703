// The radio row: value buttons bound to one parameter through a hidden slider, with mapping,
// caption and a flex-box layout of weighted rows.
#include "pages/Radio.h"

#include "pages/CaptionFit.h"

#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "core/AppState.h"
#include "core/Helpers.h"
#include "core/Interfaces.h"
#include "core/Layout.h"

#include <cmath>

namespace qvr_gui
{

Radio::Radio(const juce::String& name) : UIComponent_Base(name)
{
    source_kind = 5;
    slots[7] = this;
    hidden_slider.setVisible(true);
    addAndMakeVisible(hidden_slider);
    // A provisional range; each added button replaces it with one that fits the button count.
    hidden_slider.setRange(0.0, 127.0, 0.0);
    hidden_slider.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    hidden_slider.setBounds(0, 0, 80, 20);
    // The slider is never shown by this class: it holds the selected index and connects the row to
    // the parameter.
    hidden_slider.setVisible(false);
    // Listening to the Value object as well lets a change of the slider's value light the matching
    // button through valueChanged().
    hidden_slider.getValueObject().addListener(this);
    radio_toggle = std::make_unique<MyTextButton>("RadioToggle");
    addAndMakeVisible(*radio_toggle);
    addAndMakeVisible(label);
}

Radio::~Radio()
{
    // The listener goes first, so that no value change can call back into a half-destroyed row.
    hidden_slider.getValueObject().removeListener(this);
    hidden_slider.removeListener(this);
    removeChildComponent(&hidden_slider);
    rows.clear();
    row_weights.clear();
    removeChildComponent(&label);
    radio_toggle.reset();
    while (!buttons.empty())
        buttons.pop_back();
}

//==================================================================================================
// Building

void Radio::set_values(int new_direction, std::vector<std::vector<float>> new_rows,
                       std::vector<float> weights)
{
    // Only stores the plan; it takes effect at the next resized(). Each inner vector is one row
    // and holds one grow factor per button, and the weights share the space between the rows.
    direction = new_direction;
    rows = std::move(new_rows);
    row_weights = std::move(weights);
}

void Radio::add_button(MyTextButton* raw)
{
    // The row takes ownership of the raw pointer at once, so the caller must not delete the
    // button.
    std::unique_ptr<MyTextButton> button(raw);
    addAndMakeVisible(*button);
    button->setClickingTogglesState(true);
    button->setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff808080u));
    button->addListener(this);
    // This covers buttons added after the mode is known; bind_index() sets the group again for
    // those already present.
    if (exclusive)
        button->setRadioGroupId(1);
    // The first button starts lit, so a new row has index 0 selected.
    if (buttons.empty())
        button->setToggleState(true, juce::dontSendNotification);
    buttons.push_back(std::move(button));
    // The upper end is the button count, not the last index: four buttons give 0..4 in whole
    // steps. Even a single button therefore yields a range that is not empty.
    hidden_slider.setRange(0.0, (double)buttons.size(), 1.0);
    if (auto_size)
    {
        // All texts are measured with the first button's font size. The sign is dropped because a
        // negative size only means that the button has no fixed height in the layout.
        const juce::Font font((float)std::abs(buttons.front()->font_size));
        int widest = 0;
        for (const auto& b : buttons)
            widest = juce::jmax(widest, (int)std::ceil(font.getStringWidthFloat(b->getButtonText())) + 15);
        // The widest text plus 15 limits every button's width. Texts 31.2 and 40 wide give 32 + 15
        // = 47 and 40 + 15 = 55, so 55 is kept.
        max_text_width = widest;
    }
}

void Radio::set_button_colour(juce::Colour colour)
{
    for (auto& b : buttons)
    {
        b->set_colour(colour);
        // Keeps the text of a lit button readable on the new colour.
        b->setColour(juce::TextButton::textColourOnId, qvr_app::contrasting_text_colour(colour));
    }
}

void Radio::set_label(int font_height)
{
    show_label = true;
    if (font_height != -1)
        label.setFont(juce::Font((float)font_height));
    // A value of -1 is stored too: it keeps the label's present font and tells resized() that the
    // caption has no height of its own, which leaves the strip at caption_size.
    caption_font_height = font_height;
    caption_size = 14;
    label.setJustificationType(juce::Justification::centred);
    label.setText(getName(), juce::dontSendNotification);
}

//==================================================================================================
// Binding and selection

bool Radio::bind_parameter(const juce::String& path, bool is_exclusive, int part_number)
{
    auto* engine = get_midi_processor();
    auto* table = engine != nullptr ? engine->get_parameters() : nullptr;
    auto* p = table != nullptr ? table->find(path) : nullptr;
    if (p == nullptr)
        return false;
    bind_index(p->index, is_exclusive, part_number);
    return true;
}

bool Radio::bind_index(int index, bool is_exclusive, int part_number)
{
    set_current_part(part_number);
    exclusive = is_exclusive;
    param_index = index;
    if (!add_control(this, index))
        return false;
    // Group 0 means no group in JUCE, so several buttons can then be lit at once; group 1 makes
    // lighting one turn off the others.
    for (auto& b : buttons)
        b->setRadioGroupId(exclusive ? 1 : 0);
    return true;
}

void Radio::bind_parameter(qvr_midi::Parameter* p)
{
    set_parameter(p);
    // The hidden slider is bound as well, since it holds the value. A null parameter unbinds both
    // but leaves param_index as it was.
    hidden_slider.set_parameter(p);
    if (p != nullptr)
        param_index = p->index;
}

void Radio::light(int index)
{
    // An index outside the buttons is ignored. Nothing is notified, so lighting a button from a
    // parameter change does not run buttonClicked() and send the value back.
    if (index >= 0 && index < (int)buttons.size())
        buttons[(size_t)index]->setToggleState(true, juce::dontSendNotification);
}

void Radio::set_selected(int index, int unused, bool notify)
{
    // A set callback takes over the whole selection: no button is lit here, and its result is
    // ignored.
    if (select_callback)
    {
        select_callback(this, index, unused, notify);
        return;
    }
    // With notify the button reports a click, so buttonClicked() stores and sends the value as for
    // a user's click. A button that is already lit does not change and reports nothing.
    if (index >= 0 && index < (int)buttons.size())
        buttons[(size_t)index]->setToggleState(true, notify ? juce::sendNotificationSync
                                                            : juce::dontSendNotification);
}

int Radio::get_selected() const
{
    // When several buttons are lit, the lowest index wins; -1 means none is lit.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->getToggleState())
            return (int)i;
    return -1;
}

void Radio::set_value(int index, bool)
{
    // Shows a value that comes from the parameter, so nothing is reported back. As in
    // set_selected(), a callback replaces the lighting.
    if (select_callback)
    {
        select_callback(this, index, 0, false);
        return;
    }
    if (index < 0 || index >= (int)buttons.size())
        return;
    light(index);
    // The hidden slider keeps holding the shown index (without telling anyone).
    hidden_slider.setValue(index, juce::dontSendNotification);
}

void Radio::xy_update(Control_Interface* source, int value)
{
    hidden_slider.xy_update(source, value);
}

void Radio::set_mapping(juce::int64 target, int mode, bool state)
{
    // The number only says whether to map; the target itself is the parameter's owner, and without
    // a parameter the mapping ends.
    set_mapping(target != 0 && parameter != nullptr
                    ? static_cast<qvr_app::Mapping_Interface*>(parameter->owner)
                    : nullptr,
                mode, state);
}

void Radio::set_mapping(qvr_app::Mapping_Interface* target, int mode, bool state)
{
    UIControl::set_mapping(target, mode, state);
    radio_toggle->UIControl::set_mapping(target, mode, state);
    // The extra toggle is visible only while a mapping target is set.
    radio_toggle->setVisible(target != nullptr);
    for (auto& b : buttons)
    {
        // During mapping the buttons are disabled, so a click cannot change the value. They are
        // passed false as their state because the mapped state belongs to the row and its toggle.
        b->setEnabled(target == nullptr);
        b->UIControl::set_mapping(target, mode, false);
        b->repaint();
    }
    repaint();
}

//==================================================================================================
// Listeners

void Radio::buttonClicked(juce::Button* button)
{
    // In a group, the button that goes off can report a click too; dropping it leaves only the lit
    // button to set the value. With a callback both kinds pass, since the callback decides the
    // index.
    if (!button->getToggleState() && !click_callback)
        return;
    int index = -1;
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].get() == button)
            index = (int)i;
    if (index == -1)
        return;
    // The callback may answer with a different index, and that one is stored and sent.
    if (click_callback)
        index = click_callback(this, index);
    // The hidden slider is updated synchronously first, so it already holds the new index when the
    // edit is marked and the move is reported.
    hidden_slider.setValue(index, juce::sendNotificationSync);
    mark_user_edit();
    control_moved(param_index, index, true);
}

void Radio::sliderValueChanged(juce::Slider* slider)
{
    const int index = (int)slider->getValue();
    // Here, unlike in set_value(), the callback's answer counts: true means handled, and false
    // goes on to light the button.
    if (select_callback && select_callback(this, index, 0, false))
        return;
    light(index);
}

void Radio::valueChanged(juce::Value& value)
{
    // JUCE hands listeners a Value that may be a copy, so the test compares the underlying source
    // and not the object.
    if (value.refersToSameSourceAs(hidden_slider.getValueObject()))
        light((int)(double)value.getValue());
}

bool Radio::value_changed(int index, int value)
{
    // Passes the change on to the direct parent only; a parent of another type means nobody took
    // it, hence false.
    if (auto* page = dynamic_cast<UIComponent_Base*>(getParentComponent()))
        return page->value_changed(index, value);
    return false;
}

//==================================================================================================
// Mouse and painting

void Radio::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        mark_user_edit();
    auto* application = UIComponent_Base::get_app();
    // A menu press ends here whether or not the row can be mapped, so it never changes the mapping
    // state below.
    if (is_menu_press(application != nullptr ? application->get_app_state() : nullptr, e.mods))
    {
        if (is_mappable())
            show_map_rhm();
        return;
    }
    if (!e.mods.isLeftButtonDown() || mapping_target == nullptr)
        return;
    // Outside select mode each press flips the mapped state and reports the new one as 1 or 0. In
    // select mode the press only picks this control, reported with -1, and map_state stays.
    if (mapping_mode != MappingMode::select)
    {
        map_state = !map_state;
        mapping_target->control_selected(this, mapping_mode, map_state ? 1 : 0, 0);
        repaint();
    }
    else
        mapping_target->control_selected(this, -1, 0, 0);
}

void Radio::paint(juce::Graphics& g)
{
    if (mapping_target == nullptr || mapping_mode == MappingMode::single)
        return;
    // Grey marks a row that could be mapped in macro or modulation mode but is not; a mapped row,
    // or any other mode that reaches this point, gets the blue tint.
    const bool dim =
        (mapping_mode == MappingMode::macro || mapping_mode == MappingMode::modulation) && !map_state;
    g.setColour(dim ? juce::Colour(0xb0404040u) : juce::Colour(0xa08080ffu));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 5.0f);
}

void Radio::resized()
{
    hidden_slider.setBounds(8, 0, 48, 65);
    if (getWidth() == 0 || getHeight() == 0)
        return;

    // The value -1 means no limit, which applies as long as no button text has been measured.
    const float width_limit = max_text_width == 0 ? -1.0f : (float)(text_margin + max_text_width);
    const auto item_for = [width_limit](MyTextButton& b, float grow)
    {
        juce::FlexItem item(b);
        item.flexGrow = grow;
        if (width_limit > 0.0f)
            item.maxWidth = width_limit;
        // A font size of 12 fixes the button at 14 high; a negative size lets the row stretch it.
        // buttons_height() uses the same formula, so both must change together.
        if (b.font_size >= 0)
            item.minHeight = item.maxHeight = (float)(b.font_size + 2);
        item.margin = juce::FlexItem::Margin(0.0f, 1.0f, 0.0f, 0.0f);
        return item;
    };

    // The row boxes live as long as this layout pass; any number of rows is laid out.
    std::vector<juce::FlexBox> boxes;
    juce::FlexBox outer;
    outer.justifyContent = juce::FlexBox::JustifyContent::center;
    size_t next = 0;
    // One row in column direction is laid out as one line per button, each centred in its own box.
    // The grow factors of the row are not used in this case.
    if (direction == 2 && rows.size() == 1)
    {
        boxes.resize(buttons.size());
        outer.flexDirection = juce::FlexBox::Direction::column;
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            auto& box = boxes[i];
            box.flexDirection = juce::FlexBox::Direction::row;
            box.justifyContent = juce::FlexBox::JustifyContent::center;
            box.items.add(item_for(*buttons[i], 1.0f));
            outer.items.add(
                juce::FlexItem(box).withFlex(1.0f).withMargin(juce::FlexItem::Margin(0, 0, 1, 0)));
        }
    }
    else
    {
        static const juce::FlexBox::Direction directions[] = {
            juce::FlexBox::Direction::row, juce::FlexBox::Direction::rowReverse,
            juce::FlexBox::Direction::column, juce::FlexBox::Direction::columnReverse};
        const auto row_direction = directions[juce::jlimit(0, 3, direction)];
        // Sized before the loop because the outer items refer to these boxes by address; letting
        // the vector grow inside the loop would move them.
        boxes.resize(rows.size());
        outer.flexDirection =
            direction == 0 ? juce::FlexBox::Direction::column : juce::FlexBox::Direction::row;
        // The index next runs on across the rows: rows of two and two with three buttons take two
        // and one. A button is placed only if the rows hold a grow factor for it.
        for (size_t r = 0; r < rows.size() && next < buttons.size(); ++r)
        {
            auto& box = boxes[r];
            box.flexDirection = row_direction;
            box.justifyContent = juce::FlexBox::JustifyContent::center;
            for (float grow : rows[r])
            {
                if (next >= buttons.size())
                    break;
                box.items.add(item_for(*buttons[next++], grow));
            }
            const float weight = r < row_weights.size() ? row_weights[r] : 1.0f;
            outer.items.add(juce::FlexItem(box).withFlex(weight));
        }
    }

    const juce::Rectangle<float> area(0.0f, 0.0f, (float)getWidth(), (float)getHeight());
    if (show_label)
    {
        // A caption with a font height of its own gets a strip as tall as that where the buttons
        // leave the room; the font is as small as the strip where they do not (and without a
        // height of its own the strip keeps its least height): the text never runs into the
        // buttons.
        const bool own_height = caption_font_height > 0;
        const float wanted = own_height ? (float)caption_font_height : label.getFont().getHeight();
        // With height 60, a caption font of 20 and buttons needing 44, 16 is left and the strip
        // becomes 16. If the buttons need 50, only 10 is left and the strip stays at its minimum
        // of 14.
        const float grown = own_height ? juce::jmin(wanted, (float)getHeight() - buttons_height()) : 0.0f;
        const float strip = juce::jmax((float)caption_size, grown);
        juce::FlexBox column;
        column.flexDirection = juce::FlexBox::Direction::column;
        // Equal minimum and maximum pin the strip, so the buttons get all the remaining height.
        column.items.add(juce::FlexItem(label).withFlex(1.0f).withMinHeight(strip).withMaxHeight(strip));
        column.items.add(juce::FlexItem(outer).withFlex(1.0f));
        column.performLayout(area);
        fit_caption_height(label, wanted);
    }
    else
        outer.performLayout(area);
}

float Radio::buttons_height() const
{
    // Buttons without a fixed height count as 0, as they can shrink to whatever is left.
    const auto fixed = [](const MyTextButton& b) { return b.font_size >= 0 ? (float)(b.font_size + 2) : 0.0f; };
    float total = 0.0f;
    if (direction == 2 && rows.size() == 1)
    {
        // One button per line, each with a margin of 1 below.
        for (const auto& b : buttons)
            total += fixed(*b) + 1.0f;
        return total;
    }
    // Rows stack in a column for direction 0 and stand side by side otherwise; a row's buttons
    // stand side by side for directions 0 and 1 and stack otherwise.
    size_t next = 0;
    // Walks rows and buttons in the same order as resized(), so that each height is counted in the
    // row where the button is placed.
    for (size_t r = 0; r < rows.size() && next < buttons.size(); ++r)
    {
        float row = 0.0f;
        for (size_t k = 0; k < rows[r].size() && next < buttons.size(); ++k)
        {
            const float h = fixed(*buttons[next++]);
            row = direction <= 1 ? juce::jmax(row, h) : row + h;
        }
        // For buttons 14 high, direction 0 with two rows adds up to 28. Direction 2 with two
        // columns of three gives 42 for each column, and the larger one counts, so the result is
        // 42.
        total = direction == 0 ? total + row : juce::jmax(total, row);
    }
    return total;
}

} // namespace qvr_gui
