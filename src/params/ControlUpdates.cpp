// Carrying values and decorations to the controls bound to parameters (message thread only).
#include "params/Parameters.h"

namespace qvr_midi
{

namespace
{
juce::NotificationType notification(bool notify)
{
    return notify ? juce::sendNotificationSync : juce::dontSendNotification;
}

bool is_toggle(const juce::Button& button)
{
    return dynamic_cast<const juce::ToggleButton*>(&button) != nullptr || button.getClickingTogglesState();
}

juce::Slider* slider_of(Parameter& p)
{
    auto* control = p.get_control();
    if (auto* slider = dynamic_cast<juce::Slider*>(control))
        return slider;
    if (auto* ci = dynamic_cast<Parameter::Control_Interface*>(control))
        return dynamic_cast<juce::Slider*>(ci->get_component());
    return nullptr;
}
} // namespace

int Parameters::read_control_value(Parameter& p, juce::Component* component, int value)
{
    if (auto* slider = dynamic_cast<juce::Slider*>(component))
    {
        const int shown = (int)slider->getValue();
        if (shown != value)
            p.expected_echo = value;
        return shown;
    }
    if (auto* combo = dynamic_cast<juce::ComboBox*>(component))
    {
        const int shown = combo->getSelectedItemIndex();
        if (shown != value)
            p.expected_echo = value;
        return shown;
    }
    if (auto* button = dynamic_cast<juce::Button*>(component))
    {
        const bool state = button->getToggleState();
        if (state == (value != 0))
            return state ? 1 : 0;
        p.expected_echo = value != 0 ? p.max : p.min;
        return p.expected_echo;
    }
    return 0;
}

bool Parameters::update_ui(Parameter* p, int value)
{
    if (p == nullptr)
        return false;
    auto* control = p->get_control();

    if (auto* slider = dynamic_cast<juce::Slider*>(control))
    {
        const bool notify = update_ui_hook(p, value) || p->notify_once.load();
        if (trace_name.isNotEmpty() && p->get_name() == trace_name && engine != nullptr)
            engine->log_text("update_ui: i: " + juce::String(p->index) + ", name: " + p->get_name() +
                             ", val: " + juce::String(value) + ", notify: " + juce::String(notify ? 1 : 0));
        if (!notify)
            read_control_value(*p, slider, value);
        // The editor's own sliders show the value themselves (a value combo follows them).
        if (auto* ci = dynamic_cast<Parameter::Control_Interface*>(control))
            ci->set_value(value, notify);
        else
            slider->setValue(value, notification(notify));
        if (p->control_kind == 4 || p->control_kind == 6)
            slider->valueChanged();
        if (p->refresh_control)
            if (auto* ci = dynamic_cast<Parameter::Control_Interface*>(control))
                ci->refresh();
    }
    else if (auto* combo = dynamic_cast<juce::ComboBox*>(control))
    {
        const bool notify = p->notify_once.load();
        const int item = (value >= 0 && value < combo->getNumItems()) ? value : -1;
        if (!notify)
            read_control_value(*p, combo, value);
        combo->setSelectedId(item >= 0 ? combo->getItemId(item) : 0, notification(notify));
        update_ui_hook(p, item);
    }
    else if (auto* button = dynamic_cast<juce::Button*>(control); button != nullptr && is_toggle(*button))
    {
        const bool notify = update_ui_hook(p, value) || p->notify_once.load();
        if (!notify)
            read_control_value(*p, button, value);
        button->setToggleState(value != 0, notification(notify));
        const auto& texts = p->button_layout.texts;
        if (value == 0 && texts.size() > 0)
            button->setButtonText(texts[0]);
        else if (value != 0 && texts.size() > 1)
            button->setButtonText(texts[1]);
    }
    else if (dynamic_cast<juce::TextEditor*>(control) != nullptr)
    {
    }
    else if (auto* label = dynamic_cast<juce::Label*>(control))
        label->setText(p->get_text(), notification(p->notify_once.load()));
    else if (auto* ci = dynamic_cast<Parameter::Control_Interface*>(control))
    {
        read_control_value(*p, ci->get_component(), value);
        ci->set_value(value, false);
        p->notify_once = false;
        return false;
    }

    p->notify_once = false;
    return true;
}

bool Parameters::move_control(Parameter& p, double value)
{
    auto* control = p.get_control();
    if (auto* slider = dynamic_cast<juce::Slider*>(control))
        slider->setValue(value, juce::sendNotificationSync);
    else if (auto* combo = dynamic_cast<juce::ComboBox*>(control))
        combo->setSelectedItemIndex((int)value, juce::sendNotificationSync);
    else
        return false;
    return true;
}

bool Parameters::show_button_text(Parameter& p, int value)
{
    auto* button = dynamic_cast<juce::TextButton*>(p.get_control());
    const auto& texts = p.button_layout.texts;
    if (button == nullptr || texts.size() == 0)
        return false;
    button->setButtonText(value != 0 && texts.size() > 1 ? texts[1] : texts[0]);
    return true;
}

void Parameters::refresh_controls(bool updated_only)
{
    for (auto* p : parameter_view)
    {
        if (p->index == -1)
            continue;
        // The mark is taken before the value is read: a value set meanwhile on another thread
        // marks the parameter again and is shown by the next refresh, never lost.
        const bool marked = p->sent.exchange(false);
        if (auto* control = p->get_control())
        {
            if (!updated_only || marked)
            {
                const int current = p->get_current_value();
                if (update_ui(p, current))
                    if (auto* ci = p->get_control_interface())
                        ci->xy_update(ci, current);
            }
            if (p->repaint.load())
            {
                control->repaint();
                p->repaint = false;
            }
        }
    }
}

void Parameters::show_dirty()
{
    const bool show = get_bool_setting("param_show_dirty");
    for (auto* p : parameter_view)
    {
        auto* ci = p->get_control_interface();
        if (ci == nullptr)
            continue;
        bool differs;
        const auto t = p->get_text();
        const auto st = p->get_stored_text();
        if (t.isNotEmpty() || st.isNotEmpty())
            differs = t != st;
        else
            differs = p->value.load() != p->stored_value.load();
        ci->show_dirty(show && !p->no_dirty && differs);
    }
}

void Parameters::show_reference_values()
{
    const int mode = engine != nullptr ? engine->get_display_mode() : 0;
    for (auto* p : parameter_view)
    {
        if (p->part_ten)
            continue;
        auto* ci = p->get_control_interface();
        if (ci == nullptr)
            continue;
        switch (mode)
        {
        case 1:
            ci->set_double_click_value(true, (double)p->get_bipolar_centre());
            break;
        case 2:
            ci->set_double_click_value(true, (double)p->get_default_midi_val());
            break;
        case 3:
            ci->set_double_click_value(true, (double)p->get_current_value());
            break;
        default:
            ci->set_double_click_value(false, -1.0);
            break;
        }
    }
}

void Parameters::set_display_options(bool show_values, bool show_value_popup, bool show_values_above)
{
    show_vals = show_values;
    show_val = show_value_popup;
    show_vals_above = show_values_above;
    for (auto* p : parameter_view)
        if (p->get_control() != nullptr && !p->part_ten && p->control_kind != 4 && p->control_kind != 6)
            update_value_box(p);
}

bool Parameters::update_value_box(Parameter* p)
{
    if (p == nullptr)
        return false;
    auto* slider = slider_of(*p);
    if (slider == nullptr || slider->getName() == "MorphBar")
        return false;

    if (show_vals || p->value_box)
    {
        const auto position =
            p->box_left ? juce::Slider::TextBoxLeft
                        : (show_vals_above ? juce::Slider::TextBoxAbove : juce::Slider::TextBoxBelow);
        const int width = p->box_width == -1 ? 32 : p->box_width;
        const int height = 12;
        if (slider->getTextBoxPosition() != position || slider->getTextBoxWidth() != width ||
            slider->getTextBoxHeight() != height || !slider->isTextBoxEditable())
        {
            slider->setTextBoxStyle(position, false, width, height);
            slider->repaint();
        }
    }
    else if (slider->getTextBoxPosition() != juce::Slider::NoTextBox)
        slider->setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);

    const bool popup = show_val && !show_vals && !p->value_box;
    slider->setPopupDisplayEnabled(popup, popup, nullptr, 2000);
    return true;
}

} // namespace qvr_midi
