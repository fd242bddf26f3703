// The parameter slider: value texts, caption label, value combo, mapping overlays and mouse
// handling with menus and the long press.
#include "controls/MySlider.h"

#include "controls/ComponentColours.h"
#include "controls/SkinCalls.h"
#include "params/Parameters.h"

#include <cmath>

namespace qvr_gui
{

// Shared by all sliders: the one that last reported itself in single mode. mouseDown compares
// against it so that repeated presses on the same slider are reported once.
MySlider* MySlider::last_selected = nullptr;

MySlider::MySlider(const juce::String& name, bool is_bipolar) : juce::Slider(name), bipolar(is_bipolar)
{
    source_kind = 1;
    slots[0] = this;
    // juce::Slider built the value box from the look-and-feel's colours.
    value_box_inputs = current_value_box_inputs();
}

MySlider::MySlider(Slider_Owner_Interface* o, const juce::String& name, bool is_bipolar,
                   qvr_midi::Parameter* p)
    : juce::Slider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox), UIControl(p), bipolar(is_bipolar),
      owner(o)
{
    // The owner gives the slider its value box when the parameter shows one (most show none), so
    // no box is built here only to be taken down again.
    setName(name);
    source_kind = 1;
    slots[0] = this;
    value_box_inputs = current_value_box_inputs();
}

MySlider::~MySlider()
{
    // A pointer left behind could match a later slider created at the same address, whose first
    // press would then go unreported.
    if (last_selected == this)
        last_selected = nullptr;
    // The listener is removed while the combo still exists; the combo and the label are then
    // destroyed before the juce::Slider base they are children of.
    if (value_combo != nullptr)
        value_combo->removeListener(this);
    combo_items.clear();
    value_combo.reset();
    label.reset();
}

//==================================================================================================
// Label and value combo

void MySlider::attach_label(bool show, int height, const juce::String& short_label_text)
{
    // Both settings go back to their defaults on every call, so a label width or a label colour
    // index has to be set after attaching, not before.
    label_width = -1;
    label_colour_index = -1;
    show_label = show;
    if (!show)
    {
        label.reset();
        resized();
        return;
    }
    // A height of -1 keeps the current text height and label size.
    if (height != -1)
    {
        text_height = height;
        label_size = height;
    }
    // Replaces an earlier label, which is destroyed by the assignment and thereby leaves the
    // slider's children.
    label = std::make_unique<MyLabel>("Label", "Label", false, nullptr);
    label->setVisible(true);
    addChildComponent(label.get());
    label->setJustificationType(juce::Justification::centredTop);
    label->setColour(juce::Label::textColourId, juce::Colours::white);
    label->setText(getName(), juce::dontSendNotification);
    label->setFont(juce::Font((float)text_height));
    // The style is read only here, so it must be set before the label is attached; a later change
    // of style does not turn the text.
    if (getSliderStyle() == juce::Slider::LinearBarVertical)
        label->vertical_text = true;
    // The label lies over the slider, so it lets presses through to the slider below.
    label->mouse_transparent = true;
    label->setInterceptsMouseClicks(false, false);
    if (short_label_text.isNotEmpty())
        label->short_text = short_label_text;
    resized();
}

void MySlider::set_label_text(const juce::String& text)
{
    if (label != nullptr)
        label->setText(text, juce::dontSendNotification);
    if (owner != nullptr)
        owner->set_caption_text(text);
}

void MySlider::set_text_height(int height)
{
    // A whole number in label_size means pixels, so this also replaces a label size that was given
    // as a fraction of the text height.
    text_height = height;
    label_size = height;
    if (label != nullptr)
        label->setFont(juce::Font((float)height));
    resized();
    repaint();
}

void MySlider::create_value_combo(juce::Component* parent, const juce::StringArray& items,
                                  const SelectionComponent::Options& options, int width, int height, int size)
{
    label_width = width;
    // Must be set before the resized call at the end, which places the combo only in combo mode.
    combo_mode = true;
    combo_items = items;
    // A height without a size serves for both: height 14 and size -1 give text height 14 and label
    // size 14. With both at -1 the current values stay.
    if (height != -1)
    {
        text_height = height;
        if (size == -1)
            size = height;
    }
    if (size != -1)
        label_size = size;
    if (value_combo != nullptr)
        value_combo->removeListener(this);
    value_combo = std::make_unique<MultiCombo>(getName());
    value_combo->setVisible(true);
    addAndMakeVisible(value_combo.get());
    value_combo->setJustificationType(juce::Justification::centredTop);
    value_combo->setColour(juce::ComboBox::textColourId, juce::Colours::white);
    value_combo->setColour(juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    value_combo->setColour(juce::ComboBox::buttonColourId, juce::Colours::transparentBlack);
    // Item ids start at 1 because juce::ComboBox keeps id 0 for "nothing selected", which
    // valueChanged uses to clear the combo.
    value_combo->addItemList(items, 1);
    value_combo->setSelectedItemIndex(0, juce::dontSendNotification);
    value_combo->show_arrow = false;
    value_combo->set_popup(parent, options.cols, options.rows, items, options);
    value_combo->addListener(this);
    resized();
}

void MySlider::comboBoxChanged(juce::ComboBox* combo)
{
    if (combo == value_combo.get())
        setValue(combo->getSelectedItemIndex(), juce::sendNotificationAsync);
}

void MySlider::valueChanged()
{
    if (!combo_mode || value_combo == nullptr)
        return;
    // One item per value from the range's minimum on: item i stands for minimum + i, as the
    // value texts and the combo's own choices count. (Scaling the range onto the item list
    // would show a neighbouring name whenever the list is shorter than the range, as the wave
    // list without wavetables is.)
    const int items = value_combo->getNumItems();
    const int item = (int)(getValue() - getMinimum());
    // A value without an item clears the combo: with 5 items, item 4 is the last and item 5
    // selects nothing. Both calls are silent, so comboBoxChanged does not run and write a value
    // back into the slider.
    if (item >= 0 && item < items)
        value_combo->setSelectedItemIndex(item, juce::dontSendNotification);
    else
        value_combo->setSelectedId(0, juce::dontSendNotification);
}

//==================================================================================================
// UIControl and Control_Interface

void MySlider::set_mapping(qvr_app::Mapping_Interface* target, int mode, bool state)
{
    UIControl::set_mapping(target, mode, state);
    if (value_combo != nullptr)
        value_combo->setEnabled(target == nullptr);
    repaint();
}

void MySlider::set_map_state(bool state)
{
    UIControl::set_map_state(state);
    repaint();
}

void MySlider::set_parameter(qvr_midi::Parameter* p)
{
    UIControl::set_parameter(p);
    apply_parameter_colours();
}

void MySlider::apply_parameter_colours()
{
    if (parameter == nullptr)
        return;
    auto* table = parameter->owner;
    // An index of -1 or a parameter without an owner gives white.
    const int index = parameter->colour_index;
    const juce::Colour colour =
        index == -1 || table == nullptr ? juce::Colours::white : juce::Colour(table->get_colour(index));
    component_colours::set(*this, juce::Slider::thumbColourId, colour);
    component_colours::set(*this, juce::Slider::rotarySliderFillColourId, colour);
    // The label takes a colour from the table only if it has an index of its own; with -1 its text
    // colour is left to paint.
    if (label != nullptr && label_colour_index != -1 && table != nullptr)
        component_colours::set(*label, juce::Label::textColourId, juce::Colour(table->get_colour(label_colour_index)));
}

void MySlider::set_value(int value, bool notify)
{
    // In combo mode the change is announced even with notify false, because valueChanged, which
    // moves the combo, runs only with a notification. The slider's listeners therefore hear of it
    // as well.
    setValue(value, notify || combo_mode ? juce::sendNotificationSync : juce::dontSendNotification);
}

void MySlider::xy_update(Control_Interface*, int value)
{
    follow_xy(*this, value);
}

// The number serves only as a flag: the target actually used is the parameter's owner. Zero, or a
// slider without a parameter, clears the target.
void MySlider::set_mapping(juce::int64 target, int mode, bool state)
{
    set_mapping(target != 0 && parameter != nullptr
                    ? static_cast<qvr_app::Mapping_Interface*>(parameter->owner)
                    : nullptr,
                mode, state);
}

void MySlider::set_double_click_value(bool enabled, double value)
{
    // The modifier is for single clicks: when enabled, Alt with a click returns to the value just
    // as a double-click does.
    setDoubleClickReturnValue(enabled, value, juce::ModifierKeys::altModifier);
}

// A snapshot of what the value box is built from. colourChanged compares it with the stored one to
// decide whether the box must be rebuilt, so a further colour used by the box belongs in here too.
MySlider::ValueBoxInputs MySlider::current_value_box_inputs()
{
    namespace colours = component_colours;
    return {&getLookAndFeel(), colours::find(*this, juce::Slider::textBoxTextColourId),
            colours::find(*this, juce::Slider::textBoxBackgroundColourId),
            colours::find(*this, juce::Slider::textBoxOutlineColourId),
            colours::find(*this, juce::Slider::textBoxHighlightColourId)};
}

void MySlider::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();
    // Taken after the base has rebuilt the box and before the parameter colours are applied. A
    // colourChanged caused by those colours then finds equal inputs and keeps the box.
    value_box_inputs = current_value_box_inputs();
    apply_parameter_colours();
    repaint();
}

void MySlider::colourChanged()
{
    // juce::Slider rebuilds its value box on every colour change; the box takes only the
    // look-and-feel and the text box colours, so other changes (the thumb and fill colours of the
    // parameter) keep it and lay it out.
    if (current_value_box_inputs() == value_box_inputs)
    {
        resized();
        apply_parameter_colours();
        repaint();
        return;
    }
    lookAndFeelChanged();
}

//==================================================================================================
// Texts

juce::String MySlider::coarse_fine_text(int v)
{
    // The remainder of 128 becomes hundredths, cut off rather than rounded: 200 is 1 and 72/128,
    // shown as "1.56", and 133 is shown as "1.03", where the extra zero keeps 3 from reading as
    // 30. The absolute value keeps a second minus sign out of the fraction, so -200 gives "-1.56".
    const int fine = (int)std::abs((float)(v % 128) / 128.0f * 100.0f);
    return juce::String(v / 128) + (fine < 10 ? ".0" : ".") + juce::String(fine);
}

// Used both for writing and for reading a value, so that a text in coarse and fine form is scaled
// back by the same rule.
bool MySlider::shows_fine() const
{
    return parameter != nullptr && parameter->has_nrpn() && parameter->nrpn_14bit &&
           parameter->control_kind != 4 && parameter->nrpn_scaled;
}

// Scales linearly from the parameter's range, or the slider's own without a parameter, to the
// display range. With a range of 0 to 200 shown as -100 to 100, 50 becomes -50. A display_max of
// -1 turns the scaling off.
double MySlider::map_to_display(double x) const
{
    if (display_max == -1)
        return x;
    const double lo = parameter != nullptr ? parameter->min : getMinimum();
    const double hi = parameter != nullptr ? parameter->max : getMaximum();
    // Values outside the range give 0, and the last test keeps an empty range from dividing by
    // zero.
    if (x < lo || x > hi || hi <= lo)
        return 0.0;
    return (x - lo) / (hi - lo) * (display_max - display_min) + display_min;
}

// The inverse of map_to_display for a slider with a parameter: -50 on a display of -100 to 100
// goes back to 50 in a range of 0 to 200. Without a parameter the number is returned unscaled.
double MySlider::unmap_from_display(double r) const
{
    if (parameter == nullptr || display_max == -1)
        return r;
    // A number outside the display range is not clamped to the nearer end but becomes 0.
    if (r < display_min || r > display_max || display_max == display_min)
        return 0.0;
    return (r - display_min) / (display_max - display_min) * (parameter->max - parameter->min) +
           parameter->min;
}

juce::String MySlider::getTextFromValue(double x)
{
    const int v = (int)x;
    juce::String text = juce::Slider::getTextFromValue(x);
    // Asking for a text has a side effect in combo mode: the combo's selection follows the value.
    // It is silent, so it does not come back through comboBoxChanged.
    if (combo_mode && value_combo != nullptr)
    {
        if (v >= 0 && v < value_combo->getNumItems())
            value_combo->setSelectedItemIndex(v, juce::dontSendNotification);
        else
            value_combo->setSelectedId(0, juce::dontSendNotification);
    }

    const int max = (int)getMaximum();
    // Value names take precedence over the display mode. With three names, 0 to 2 give a name, 3
    // gives "N/A" and a negative value gives an empty text.
    if (!value_names.isEmpty())
        text = v < 0 ? juce::String() : (v < value_names.size() ? value_names[v] : juce::String("N/A"));
    else
        switch (display_mode)
        {
        case 0:
            if (parameter == nullptr)
                return text;
            if (parameter->has_nrpn() && parameter->nrpn_14bit && parameter->control_kind != 4)
                text = shows_fine() ? coarse_fine_text(v) : juce::String(v);
            break;
        case 1:
            text = coarse_fine_text(v);
            break;
        case 2:
        {
            const double d = map_to_display(x);
            const int digit = (int)std::abs(std::fmod(d, 10.0));
            // The value counts tenths: 123 gives "12.3". Between -10 and 0 the whole part is 0 and
            // carries no sign, so the minus is added by hand: -5 gives "-0.5", while -25 gets its
            // sign from the whole part.
            text =
                (d > -10.0 && d < 0.0 ? "-" : "") + juce::String((int)(d / 10.0)) + "." + juce::String(digit);
            break;
        }
        case 3:
            // Two shares that add up to the maximum: with 127, the value 27 reads "27 : 100". The
            // next mode shows them the other way round.
            text = juce::String(v) + " : " + juce::String(max - v);
            break;
        case 4:
            text = juce::String(max - v) + " : " + juce::String(v);
            break;
        case 5:
            text = juce::String(max - v);
            break;
        case 6:
        {
            const double d = parameter != nullptr ? map_to_display(x) : x;
            // The value counts hundredths: 150 gives "1.50".
            text = juce::String(d / 100.0, 2);
            break;
        }
        default:
            break;
        }

    // The suffixes are added to value names as well, and a parameter with both gets the percent
    // sign first.
    if (parameter != nullptr)
    {
        if (parameter->percent)
            text += "%";
        if (parameter->unit_text.isNotEmpty())
            text += parameter->unit_text;
    }
    return text;
}

double MySlider::getValueFromText(const juce::String& text)
{
    // juce::Slider reads the leading number and ignores what follows, so a percent sign or unit
    // added by getTextFromValue does no harm.
    const double r = juce::Slider::getValueFromText(text);
    switch (display_mode)
    {
    case 0:
        // Undoes coarse_fine_text up to the digits lost there: "1.56" gives 199.68 for a value
        // that was 200.
        return shows_fine() ? r * 128.0 : r;
    case 1:
        return r * 128.0;
    case 2:
        // Back to tenths first, then out of the display range: "12.3" becomes 123 before it is
        // unmapped.
        return unmap_from_display(r * 10.0);
    case 5:
        // Mirrors the text, which counts down from the maximum: with 127, "100" gives 27.
        return getMaximum() - r;
    case 6:
        return unmap_from_display(r * 100.0);
    default:
        return r;
    }
}

//==================================================================================================
// Mouse

void MySlider::mouseDown(const juce::MouseEvent& e)
{
    if (handle_menu_click(e.mods))
        return;
    if (e.mods.isLeftButtonDown())
    {
        if (parameter != nullptr)
        {
            mark_user_gesture(true, false);
            if (mapping_target != nullptr)
            {
                if (mapping_mode == MappingMode::select)
                    mapping_target->control_selected(this, -1, 0, 0);
                else if (parameter->listable || mapping_mode == MappingMode::listed)
                {
                    // Switched before the report, because the third argument tells the target the
                    // new state.
                    map_state = !map_state;
                    mapping_target->control_selected(this, mapping_mode, map_state ? 1 : 0, 0);
                    repaint();
                }
                // With a parameter and a target the press ends here in every mapping mode, so
                // juce::Slider does not get it.
                return;
            }
        }
        else if (mapping_target != nullptr)
        {
            if (mapping_mode == MappingMode::select)
            {
                mapping_target->control_selected(this, -1, 0, 0);
                return;
            }
            if (mapping_mode == MappingMode::single)
            {
                // Only a change of slider is reported: presses on A, A and B give two reports. The
                // press then goes on to juce::Slider, so in this mode a slider without a parameter
                // can still be moved.
                if (last_selected != this)
                {
                    last_selected = this;
                    mapping_target->control_selected(this, MappingMode::single, 0, 0);
                }
            }
            else
            {
                map_state = !map_state;
                mapping_target->control_selected(this, mapping_mode, map_state ? 1 : 0, 0);
                repaint();
                return;
            }
        }
    }
    long_press_down();
    juce::Slider::mouseDown(e);
}

void MySlider::mouseDrag(const juce::MouseEvent& e)
{
    // Without a mapping target, a long press that has fired holds the value still for the rest of
    // the drag.
    if (mapping_target == nullptr && long_press_check())
        return;
    if (isEnabled())
        juce::Slider::mouseDrag(e);
}

void MySlider::mouseUp(const juce::MouseEvent& e)
{
    // The result is kept so that the user gesture begun in mouseDown is ended even when a long
    // press fired; only the juce::Slider part is skipped then.
    const bool fired = long_press_check();
    if (parameter != nullptr)
        mark_user_gesture(false, true);
    if (fired)
        return;
    juce::Slider::mouseUp(e);
}

void MySlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (parameter != nullptr)
        mark_user_gesture(true, true);
    if (mapping_target != nullptr)
        return;
    if (isEnabled())
        juce::Slider::mouseDoubleClick(e);
}

//==================================================================================================
// Layout and painting

void MySlider::resized()
{
    juce::Slider::resized();
    // A fractional label size is a factor of the text height: 1.5 with a text height of 14 gives
    // 21 pixels. A whole number is the height itself.
    const int lh = label_size.isDouble() ? (int)(text_height * (double)label_size) : (int)label_size;
    const int w = label_width == -1 ? getWidth() : label_width;
    const bool vertical_bar = getSliderStyle() == juce::Slider::LinearBarVertical;
    const int h = (vertical_bar ? getHeight() : lh) + 2;
    if (show_label && label != nullptr)
    {
        if (label->vertical_text)
            label->setBounds(0, 0, juce::jmin(h, getWidth()), getHeight()); // its column, within the slider
        else
            label->setBounds((int)(0.03 * w), 0, (int)(0.94 * w), h);
    }
    // The combo starts below the label if one is shown: with a label height of 15 on a slider that
    // is no vertical bar, its top is at 17 and its height is 20. The margins are 3 percent of the
    // width on each side.
    if (combo_mode && value_combo != nullptr)
        value_combo->setBounds((int)(0.03 * w), show_label ? lh + 2 : 0, (int)(0.94 * w), h + 3);
}

void MySlider::paint(juce::Graphics& g)
{
    juce::Colour overlay = map_on_colour;
    juce::Colour text = juce::Colours::white;
    const int mode = mapping_mode;
    // In these modes a control is either mapped or not, so map_state picks the colour; the other
    // modes keep the "on" colour.
    if ((mode == 1 || mode == 2 || mode == 3 || mode == 9) && !map_state)
    {
        overlay = map_off_colour;
        text = juce::Colour(0xff808080u);
    }
    const bool mapping = mapping_target != nullptr && mode != MappingMode::single;
    const bool outline = skin_calls::outline_mapped_controls();
    // This fill has to come before juce::Slider::paint so that the slider is drawn on top of it;
    // the rounded one further down is laid over the finished slider.
    if (mapping && !outline)
    {
        g.setColour(overlay);
        g.fillAll();
    }

    juce::Slider::paint(g);

    const auto style = getSliderStyle();
    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        g.setColour(findColour(juce::Slider::textBoxOutlineColourId));
        g.drawRect(getLocalBounds(), 1);
    }

    if (mapping && outline)
    {
        g.setColour(overlay);
        g.fillRoundedRectangle(1.0f, 1.0f, (float)getWidth() - 2.0f, (float)getHeight() - 2.0f, 5.0f);
        // The label follows the mapping state here and turns white again once the target is gone,
        // unless it has a colour index of its own. Setting a colour while painting starts no
        // endless repainting, because juce::Component::setColour reacts only to a changed colour.
        if (label != nullptr)
            label->setColour(juce::Label::textColourId, text);
    }
    else if (mapping_target == nullptr && label != nullptr && label_colour_index == -1)
        label->setColour(juce::Label::textColourId, juce::Colours::white);
}

} // namespace qvr_gui
