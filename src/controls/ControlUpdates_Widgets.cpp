// The parameter model's control updates over JUCE's widgets: which widget a bound control is
// decides how a value is shown and read back (message thread only).
#include "controls/ControlUpdates_Widgets.h"

#include "params/Parameters.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{
using qvr_midi::Parameter;
using qvr_midi::Parameters;

namespace
{
// Shows parameter values on JUCE widgets and moves those widgets on the model's behalf. One
// stateless Widget_Updates object is handed to the parameter model by register_control_updates,
// and the model calls it with a parameter whose bound control is examined by dynamic_cast.
// update_ui either notifies the widget's listeners or stays silent, and in the silent case it
// first records the expected echo in the parameter. The parameter's notify_once flag requests a
// notification for one update and is cleared at the end of it.
juce::NotificationType notification(bool notify)
{
    return notify ? juce::sendNotificationSync : juce::dontSendNotification;
}

// Buttons that keep no state fail this test and fall through to the later branches of update_ui.
bool is_toggle(const juce::Button& button)
{
    return dynamic_cast<const juce::ToggleButton*>(&button) != nullptr || button.getClickingTogglesState();
}

// Finds the slider whether it is the bound control itself or the component inside a
// Control_Interface.
juce::Slider* slider_of(Parameter& p)
{
    auto* control = p.get_control();
    if (auto* slider = dynamic_cast<juce::Slider*>(control))
        return slider;
    if (auto* ci = dynamic_cast<Parameter::Control_Interface*>(control))
        return dynamic_cast<juce::Slider*>(ci->get_component());
    return nullptr;
}

/** Reads the value a control shows. When it differs from `value`, the control's own echo of the
    coming update is recorded as expected (a button records the end of the range it moves to). */
int read_control_value(Parameter& p, juce::Component* component, int value)
{
    if (auto* slider = dynamic_cast<juce::Slider*>(component))
    {
        // The cast drops the fraction, so a slider at 63.9 compares as 63.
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
        // A button has only two states, so any non-zero value is expected back as the maximum:
        // with a range of 0 to 127, value 64 on a button that is off records 127.
        p.expected_echo = value != 0 ? p.max : p.min;
        return p.expected_echo;
    }
    return 0;
}

class Widget_Updates final : public qvr_midi::Control_Updates
{
public:
    // The weak reference becomes null when the component is deleted, so the model does not keep a
    // control alive.
    juce::WeakReference<juce::Component> bind(juce::Component& control) const override { return &control; }

    // The order of the tests matters: a slider may also be a Control_Interface and has to be
    // caught as a slider first. A null control matches no branch, so the flag is cleared and the
    // answer is true. Only the final Control_Interface branch answers false.
    bool update_ui(Parameters& table, Parameter& parameter, int value) const override
    {
        auto* p = &parameter;
        auto* control = p->get_control();

        if (auto* slider = dynamic_cast<juce::Slider*>(control))
        {
            // The hook stands first so that it runs even when notify_once is set; the other order
            // would skip it.
            const bool notify = table.update_ui_hook(p, value) || p->notify_once.load();
            auto* engine = table.get_engine();
            if (Parameters::trace_name.isNotEmpty() && p->get_name() == Parameters::trace_name &&
                engine != nullptr)
                engine->log_text("update_ui: i: " + juce::String(p->index) + ", name: " + p->get_name() +
                                 ", val: " + juce::String(value) +
                                 ", notify: " + juce::String(notify ? 1 : 0));
            if (!notify)
                read_control_value(*p, slider, value);
            // The editor's own sliders show the value themselves (a value combo follows them).
            if (auto* ci = dynamic_cast<Parameter::Control_Interface*>(control))
                ci->set_value(value, notify);
            else
                slider->setValue(value, notification(notify));
            // Called directly, valueChanged runs for these two kinds even when the update was
            // silent or left the value unchanged.
            if (p->control_kind == 4 || p->control_kind == 6)
                slider->valueChanged();
            if (p->refresh_control)
                if (auto* ci = dynamic_cast<Parameter::Control_Interface*>(control))
                    ci->refresh();
        }
        else if (auto* combo = dynamic_cast<juce::ComboBox*>(control))
        {
            const bool notify = p->notify_once.load();
            // The value is an item index, not an item id. One outside the list, such as 5 with
            // four items, becomes -1; id 0 then clears the selection and the hook receives -1.
            const int item = (value >= 0 && value < combo->getNumItems()) ? value : -1;
            if (!notify)
                read_control_value(*p, combo, value);
            combo->setSelectedId(item >= 0 ? combo->getItemId(item) : 0, notification(notify));
            table.update_ui_hook(p, item);
        }
        else if (auto* button = dynamic_cast<juce::Button*>(control); button != nullptr && is_toggle(*button))
        {
            const bool notify = table.update_ui_hook(p, value) || p->notify_once.load();
            if (!notify)
                read_control_value(*p, button, value);
            button->setToggleState(value != 0, notification(notify));
            const auto& texts = p->extras().button_layout.texts;
            // With a single text only the off state sets it; switching on leaves the button's text
            // alone. show_button_text differs and uses a single text for both states.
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
            // Controls of this kind are updated silently, even when notify_once was set.
            ci->set_value(value, false);
            p->notify_once = false;
            return false;
        }

        p->notify_once = false;
        return true;
    }

    // The notification is synchronous, so listeners have run before this returns. No echo is
    // recorded and no hook is called, unlike in update_ui. A slider wrapped in a Control_Interface
    // is not moved and answers false.
    bool move_control(Parameter& p, double value) const override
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

    bool show_button_text(Parameter& p, int value) const override
    {
        auto* button = dynamic_cast<juce::TextButton*>(p.get_control());
        const auto& texts = p.extras().button_layout.texts;
        if (button == nullptr || texts.size() == 0)
            return false;
        button->setButtonText(value != 0 && texts.size() > 1 ? texts[1] : texts[0]);
        return true;
    }

    bool update_value_box(const Parameters& table, Parameter& p) const override
    {
        auto* slider = slider_of(p);
        if (slider == nullptr || slider->getName() == "MorphBar")
            return false;

        const bool show_vals = table.get_show_vals();
        if (show_vals || p.value_box)
        {
            // box_left wins over the table's setting for boxes above; a box_width of -1 selects 32
            // pixels.
            const auto position = p.box_left ? juce::Slider::TextBoxLeft
                                             : (table.get_show_vals_above() ? juce::Slider::TextBoxAbove
                                                                            : juce::Slider::TextBoxBelow);
            const int width = p.box_width == -1 ? 32 : p.box_width;
            const int height = 12;
            // Comparing first spares the slider a new style and a repaint when its box is already
            // right.
            if (slider->getTextBoxPosition() != position || slider->getTextBoxWidth() != width ||
                slider->getTextBoxHeight() != height || !slider->isTextBoxEditable())
            {
                slider->setTextBoxStyle(position, false, width, height);
                slider->repaint();
            }
        }
        else if (slider->getTextBoxPosition() != juce::Slider::NoTextBox)
            slider->setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);

        // The popup stands in for the box, so it is enabled only when neither the table nor the
        // parameter asks for one.
        const bool popup = table.get_show_val() && !show_vals && !p.value_box;
        slider->setPopupDisplayEnabled(popup, popup, nullptr, 2000);
        return true;
    }

    Parameter::Control_Interface* control_interface(juce::Component& control) const override
    {
        return dynamic_cast<Parameter::Control_Interface*>(&control);
    }

    bool is_slider(juce::Component& control) const override
    {
        return dynamic_cast<juce::Slider*>(&control) != nullptr;
    }

    void repaint(juce::Component& control) const override { control.repaint(); }
};
} // namespace

const qvr_midi::Control_Updates& widget_control_updates()
{
    // A function-local static, because the model is given its address and the object has to
    // outlive that use.
    static const Widget_Updates updates;
    return updates;
}

void register_control_updates()
{
    qvr_midi::install_control_updates(&widget_control_updates());
}

} // namespace qvr_gui
