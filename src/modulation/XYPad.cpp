/*
 * Ties two parameters to the position of a dot on a square pad, one per axis, and keeps control,
 * model, host, OSC link and dot in step. A mouse move goes through move_to() and drive() into the
 * model; changes made elsewhere come back through control_value_changed() and follow_value(), and
 * host moves through set_control_from_auto(). The axes record is the shared state: bound control,
 * parameter, range, inversion and dot position. The writing_auto flag and the echo fields stop the
 * pad's own writes from returning as new moves. set_processor() and set_size() have to run before
 * a drag can reach anything.
 */
#include "modulation/XYPad.h"

#include "controls/ParameterMenu.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/ProcessWide.h"
#include "midi/MIDIProcessor.h"
#include "midi/osc/OSCLink.h"
#include "modulation/XYPanel.h"
#include "pages/Section_Services.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

#include <algorithm>
#include <cmath>

namespace qvr_gui
{
namespace
{
/** Controls hand refreshed values to the pad that follows them. */
void install_follow_handler()
{
    // The static's initialiser runs once per process, so the handler is installed by the first pad
    // and shared by later ones. A component that is not an XYPad is ignored.
    static const bool installed = [] {
        set_xy_follow_handler([](juce::Component* pad, juce::Component* source, int value) {
            if (auto* xy = dynamic_cast<XYPad*>(pad))
                xy->control_value_changed(source, value);
        });
        return true;
    }();
    juce::ignoreUnused(installed);
}
} // namespace

XYPad::XYPad(const juce::String& x_label, const juce::String& y_label) : UIComponent_Base("XYPad")
{
    install_follow_handler();
    axes[0].label = x_label;
    axes[1].label = y_label;
    axes[0].auto_slider.setName("AutoX");
    axes[1].auto_slider.setName("AutoY");
    // The sliders are added as invisible children: they stand for the pad's host-side parameters
    // and are not meant to be dragged.
    for (auto& a : axes)
        addChildComponent(a.auto_slider);
    setSize(160, 170);
}

XYPad::~XYPad()
{
    // Detaches the pad from its controls, which may live longer than it does. The value listeners
    // on parameters are not removed; they hold a weak token from `alive` and do nothing once it
    // has expired.
    for (auto& a : axes)
    {
        listen_to(a.control.getComponent(), false);
        set_xy_target(a.control.getComponent(), nullptr);
    }
}

qvr_midi::Parameters* XYPad::table() const
{
    return processor != nullptr ? processor->get_parameters() : nullptr;
}

int XYPad::pad_index() const
{
    // -1 means that the pad belongs to no unit yet; get_auto_parameter() and menu_chosen() stop on
    // it.
    return unit != nullptr ? unit->get_pad_index() : -1;
}

XYPanel* XYPad::panel() const
{
    return unit != nullptr ? unit->get_owner() : nullptr;
}

qvr_midi::Parameter* XYPad::get_auto_parameter(int axis) const
{
    auto* t = table();
    const int pad = pad_index();
    if (t == nullptr || pad < 0)
        return nullptr;
    // Paths count pads from 1: pad 0 on the x axis is looked for as "perf/xy1/x" first and then as
    // "/xy1/x".
    const auto tail = "xy" + juce::String(pad + 1) + (axis == x_axis ? "/x" : "/y");
    if (auto* p = t->find("perf/" + tail))
        return p;
    return t->find("/" + tail);
}

void XYPad::set_processor(XYUI* new_unit, qvr_midi::MIDIProcessor* engine)
{
    unit = new_unit;
    processor = engine;
    midi_processor = engine;
    std::weak_ptr<int> token = alive;
    for (int axis = 0; axis < 2; ++axis)
    {
        auto* p = get_auto_parameter(axis);
        // A slider that is already registered is skipped, so calling this again adds neither a
        // second control entry nor a second listener.
        if (p == nullptr || index_of_control(&axes[(size_t)axis].auto_slider) != -1)
            continue;
        add_control(&axes[(size_t)axis].auto_slider, p->index);
        // The host or the remote application moved the pad's host-side parameter.
        p->add_value_listener([this, token, axis](int v) {
            // The token has to be tested first: after the pad is gone, reading writing_auto would
            // touch freed memory. That flag marks the pad's own writes to this parameter, which
            // must not come back as a move from the host.
            if (token.expired() || writing_auto || v == qvr_midi::unset_value)
                return true;
            if (auto* target = control_parameter(axis))
                set_control_from_auto(target, v, axis);
            return true;
        });
    }
}

//==================================================================================================
// Binding

juce::Component* XYPad::value_control(juce::Component* control) const
{
    // Finds the component that really carries the value: a radio group's hidden slider, the slider
    // or combo inside a labelled control, or else the control itself, as with a plain button.
    // Listening and matching both go through here, so they agree on the component.
    if (auto* radio = dynamic_cast<Radio_Interface*>(control))
        return radio->get_hidden_slider();
    if (auto* slider = get_slider(control))
        return slider;
    if (auto* combo = get_combo(control))
        return combo;
    return control;
}

void XYPad::listen_to(juce::Component* control, bool on)
{
    // The listener belongs on the inner value component, since that is what the callbacks pass
    // back to axis_of_control().
    auto* c = value_control(control);
    if (auto* slider = dynamic_cast<juce::Slider*>(c))
        on ? slider->addListener(this) : slider->removeListener(this);
    else if (auto* combo = dynamic_cast<juce::ComboBox*>(c))
        on ? combo->addListener(this) : combo->removeListener(this);
    else if (auto* button = dynamic_cast<juce::Button*>(c))
        on ? button->addListener(this) : button->removeListener(this);
}

void XYPad::set_xy_target(juce::Component* control, juce::Component* target)
{
    // Both the outer control and its value component may be sources, so both are marked. A null
    // target clears a mark only where it still points at this pad; a control that another pad has
    // taken over keeps that pad.
    for (auto* c : {control, value_control(control)})
        if (auto* source = dynamic_cast<XYSource_Interface*>(c))
            if (target != nullptr || source->xy_target == this)
                source->xy_target = target;
}

int XYPad::axis_of_control(juce::Component* component) const
{
    if (component == nullptr)
        return -1;
    for (int axis = 0; axis < 2; ++axis)
    {
        // The control is held by a pointer that turns null when the component is deleted, so it is
        // tested along with the source. Either the outer control or its inner value component
        // matches.
        auto* control = axes[(size_t)axis].control.getComponent();
        if (axes[(size_t)axis].source != nullptr && control != nullptr
            && (component == control || component == value_control(control)))
            return axis;
    }
    return -1;
}

qvr_midi::Parameter* XYPad::control_parameter(int axis) const
{
    const auto& a = axes[(size_t)axis];
    if (a.source == nullptr)
        return nullptr;
    // The table's present mapping of the control wins over the parameter stored at binding; the
    // stored one serves when there is no table or no match.
    if (auto* t = table())
        if (auto* p = t->find_parameter_for_control(a.control.getComponent()))
            return p;
    return a.parameter;
}

void XYPad::bind_axis(int axis, XYSource_Interface* source, qvr_midi::Parameter* parameter, bool from_load)
{
    // Stored before set_axis() runs, because that reads the bipolar flag and the current value
    // from it and subscribes to it. Null clears the axis.
    axes[(size_t)axis].parameter = parameter;
    if (parameter == nullptr)
    {
        set_axis(axis, nullptr, {}, 0, 0, 0, juce::Colour(0x00000000), false);
        return;
    }
    auto* t = table();
    const auto colour = t != nullptr && parameter->colour_index != -1 ? juce::Colour(t->get_colour(parameter->colour_index))
                                                                      : juce::Colour(0xffffffff);
    set_axis(axis, source, parameter->long_display_name, parameter->min, parameter->max,
             parameter->get_current_value(), colour, from_load);
}

// Rebinds one axis: lets go of the old control, stores the new one, then shapes the host-side
// parameter like the new target and places the dot. A null source stops after the release, with an
// empty label and no parameter.
void XYPad::set_axis(int axis, XYSource_Interface* source, const juce::String& name, int min, int max, int value,
                     juce::Colour colour, bool from_load)
{
    auto& a = axes[(size_t)axis];
    // The old control is released while a.control still points at it; once that is overwritten,
    // the listener and the mark could no longer be found.
    listen_to(a.control.getComponent(), false);
    set_xy_target(a.control.getComponent(), nullptr);
    a.colour = colour;
    a.source = source;
    a.control = source != nullptr ? source->get_source_component() : nullptr;
    a.label = source != nullptr && name != "[None]" ? name : juce::String();
    if (source == nullptr)
        a.parameter = nullptr;
    // Sent for a cleared axis too, so the remote side receives the empty name.
    send_osc_name(axis);

    if (source != nullptr)
    {
        follow_parameter(a.parameter);
        listen_to(a.control.getComponent(), true);
        set_xy_target(a.control.getComponent(), this);
        a.scale = extent;
        if (auto* host_side = get_auto_parameter(axis))
        {
            // The host-side parameter takes on the target's range, so a value from the host can be
            // handed to the target unchanged.
            host_side->min = min;
            host_side->max = max;
            host_side->bipolar = a.parameter != nullptr && a.parameter->bipolar;
            // Stays set to the end of this block. Without it, set_val could reach the listener
            // from set_processor() and be applied to the control as a host move.
            const juce::ScopedValueSetter<bool> writing(writing_auto, true);
            host_side->set_val(a.parameter != nullptr ? a.parameter->get_current_value() : 0, false, true);
            // A slider needs a range with some length; an empty one leaves the previous range in
            // place.
            if (max > min)
                a.auto_slider.setRange(min, max, 1.0);
            // A target labelled Cutoff appears in the host as "[Cutoff]"; without a label, the x
            // axis of pad 0 is called "Xy1 X".
            const auto title = a.label.isNotEmpty()
                                   ? "[" + a.label + "]"
                                   : "Xy" + juce::String(pad_index() + 1) + (axis == x_axis ? " X" : " Y");
            host_side->long_display_name = title;
            host_side->long_name = title;
            // Only a new assignment made outside the global view marks the unit as edited.
            // Loading, or working on the global set, does not.
            if (!from_load && unit != nullptr && panel() != nullptr && !panel()->is_global_shown())
            {
                unit->edited = true;
                if (auto* t = table())
                    t->update_dirty_state(true, nullptr);
            }
        }
        // -1 means that no starting value is given, and the dot stays where it is.
        if (value != -1)
            control_value_changed(a.control.getComponent(), value);
    }
    // The host-side names and ranges may have changed, so the host is told to read them again.
    if (auto* application = get_app())
        application->update_host_display();
    repaint();
}

void XYPad::follow_parameter(qvr_midi::Parameter* parameter)
{
    // Values the model takes from the synthesizer or the host reach a labelled control without
    // a notification: the pad hears them from the parameter. Listeners stay on the parameter,
    // so each parameter gets one per pad, and it acts only while an axis is bound to it.
    if (parameter == nullptr || std::find(followed.begin(), followed.end(), parameter) != followed.end())
        return;
    // The list only grows: a parameter stays in it after its axis is rebound. Binding it again
    // then finds it here and adds no second listener, which would handle each value twice.
    followed.push_back(parameter);
    std::weak_ptr<int> token = alive;
    parameter->add_value_listener([this, token, parameter](int v) {
        if (token.expired())
            return true;
        // The unset marker carries no number, so the value the parameter holds now is used in its
        // place.
        if (v == qvr_midi::unset_value)
            v = parameter->get_current_value();
        for (auto& a : axes)
            if (a.parameter == parameter && a.source != nullptr)
                control_value_changed(a.control.getComponent(), v);
        return true;
    });
}

//==================================================================================================
// Values and positions

double XYPad::fraction_of(const qvr_midi::Parameter& p, int value, int axis) const
{
    // A value outside the axis' own range is clamped, so the dot stops at the edge of the pad.
    const auto& a = axes[(size_t)axis];
    return juce::jlimit(0.0, 1.0, p.get_normalised(value, a.min, a.max));
}

int XYPad::coordinate_of(double fraction, int axis, int extent_used) const
{
    // With an extent of 153, a fraction of 0.25 truncates to pixel 38; on a mirrored axis it
    // becomes 153 - 38 = 115.
    const int c = (int)(extent_used * fraction);
    return mirrored(axis) ? extent_used - c : c;
}

// Shows a value that came from the model or from a refreshed control: it updates the host-side
// parameter, the dot and the OSC link, but does not write to the bound parameter. A component
// bound to neither axis is ignored.
void XYPad::control_value_changed(juce::Component* source, int value)
{
    const int axis = axis_of_control(source);
    auto* p = axis != -1 ? control_parameter(axis) : nullptr;
    if (p == nullptr)
        return;
    auto& a = axes[(size_t)axis];
    const double n = fraction_of(*p, value, axis);
    const int c = coordinate_of(n, axis, a.scale);

    // A value that lands on the pixel already shown ends here, with nothing written, painted or
    // sent.
    if (c == a.pos)
        return;
    if (auto* host_side = get_auto_parameter(axis))
    {
        // Guards the write below, which would otherwise return through the host-side listener and
        // be applied to the control.
        const juce::ScopedValueSetter<bool> writing(writing_auto, true);
        host_side->set_val(value, false, true);
    }
    a.pos = c;
    repaint();
    send_osc_value(axis, (float)n);
}

void XYPad::follow_value(qvr_midi::Parameter* parameter, int value, int axis)
{
    // control_parameter() may give null, and the axis is used as an array index, so both are
    // tested before use.
    if (parameter == nullptr || axis < 0 || axis > 1)
        return;
    auto& a = axes[(size_t)axis];
    const double n = fraction_of(*parameter, value, axis);
    // The host-side parameter carries the parameter's own range: it reports the value over that
    // range, so that the host's echo of it names the same value again.
    if (qvr_audio_app::ProcessWide::is_plugin() && remote_mode_is(1))
        if (auto* host_side = get_auto_parameter(axis); host_side != nullptr && host_side->host_parameter != nullptr)
        {
            // The host may answer this call straight away through the host-side parameter; the
            // flag keeps that answer from moving the control again.
            const juce::ScopedValueSetter<bool> writing(writing_auto, true);
            host_side->host_parameter->setValueNotifyingHost((float)host_side->get_normalised(value));
        }
    if (a.echo)
    {
        // The host's echo of the pad's own move brings the value back once: it is skipped. Any
        // other value is a change of its own and is shown.
        a.echo = false;
        if (value == a.echo_value)
            return;
    }
    const int c = (int)(extent * n);
    if (c >= 0)
        a.pos = mirrored(axis) ? extent - c : c;
    repaint();
}

void XYPad::update_positions()
{
    // Before the first set_size() there is no length to place a dot in.
    if (extent <= 0)
        return;
    for (int axis = 0; axis < 2; ++axis)
    {
        auto& a = axes[(size_t)axis];
        auto* p = control_parameter(axis);
        if (a.source == nullptr || p == nullptr)
            continue;
        // The position is worked out from the model's current value; nothing is written back or
        // sent.
        a.pos = coordinate_of(fraction_of(*p, p->get_current_value(), axis), axis, extent);
    }
    repaint();
}

void XYPad::set_size(int new_side)
{
    // A side of 0 means that the pad has not been sized yet, so there is no ratio to scale by.
    // Otherwise going from 160 to 320 moves a dot at 80 to 160. update_positions() then
    // recalculates the bound axes, and the scaled position remains for the unbound ones.
    if (side != 0)
        for (auto& a : axes)
        {
            const int scaled = (int)((double)a.pos * new_side / side);
            if (scaled >= 0)
                a.pos = scaled;
        }
    side = new_side;
    // The position is the top left corner of a dot 7 pixels wide, so it may run to side - 7: a
    // side of 160 gives an extent of 153.
    extent = juce::jmax(0, new_side - 7);
    for (auto& a : axes)
        a.scale = extent;
    update_positions();
}

void XYPad::move_to(int x, int y)
{
    // Before the first size there is no extent to place the dot in.
    if (extent <= 0)
        return;
    // Shift alone holds y still and Ctrl alone holds x still; with both or neither held, both axes
    // move.
    const auto mods = juce::ModifierKeys::currentModifiers;
    const bool shift = mods.isShiftDown(), ctrl = mods.isCtrlDown();
    const bool x_may = !(ctrl && !shift), y_may = !(shift && !ctrl);
    if (x_may)
        drive(x_axis, juce::jlimit(0, extent, x));
    if (y_may)
        drive(y_axis, juce::jlimit(0, extent, y));
    // With auto-return on, dragging with Shift and Ctrl together also records the point reached as
    // the place the dot returns to on release.
    if (auto_return && shift && ctrl)
    {
        home_x = axes[0].pos;
        home_y = axes[1].pos;
    }
    repaint();
}

// Turns pixel `c` into a parameter value and moves the model as if the user had moved the control,
// then informs the host, the OSC link and the dot. An unbound axis or an unchanged pixel does
// nothing.
void XYPad::drive(int axis, int c)
{
    auto& a = axes[(size_t)axis];
    if (a.source == nullptr || c == a.pos)
        return;
    const float f = (float)c / (float)extent;
    const float fraction = mirrored(axis) ? 1.0f - f : f;
    // The axis range is in percent of the parameter's range. With 20 to 60 and a fraction of 0.5,
    // g is 0.4 x 0.5 + 0.2 = 0.4, which on a parameter from 0 to 127 rounds 50.8 to 51.
    const float g = (float)(a.max - a.min) / 100.0f * fraction + (float)a.min / 100.0f;
    if (auto* p = control_parameter(axis))
    {
        const int v = p->min + (int)std::lrint((double)(p->max - p->min) * g);
        const int current = p->get_current_value();
        // The flag is up only around the model's move. It is dropped before the host is called, so
        // that whatever the host sets off does not run as a performance move; the second reset
        // covers an unchanged value.
        p->performance_move = true;
        if (v != current)
        {
            // The parameter moves as the user's move of its control would move it; the control
            // follows.
            if (p->owner != nullptr)
                p->owner->user_move(*p, v);
            p->performance_move = false;
            if (qvr_audio_app::ProcessWide::is_plugin())
            {
                // In remote mode 2 the pad's host-side parameter is sent; otherwise the bound
                // parameter reports to the host itself. The mode test is false without a
                // processor, so the pointer is valid here.
                if (remote_mode_is(2))
                {
                    if (auto* host_side = get_auto_parameter(axis))
                        processor->send_param(host_side, false, false, false);
                }
                else if (p->host_parameter != nullptr)
                {
                    // Clamped: a value outside the range reports its end, never a jump to 0.
                    const double range = p->max - p->min;
                    const double n = range > 0 ? juce::jlimit(0.0, 1.0, (v - p->min) / range) : 0.0;
                    p->host_parameter->setValueNotifyingHost((float)n);
                }
                // Tells follow_value() which value to expect back; it skips that one, so the
                // rounded value does not pull the dot away from the pointer.
                a.echo = true;
                a.echo_value = v;
            }
        }
        p->performance_move = false;
    }
    // The fraction is sent even when the pixel step was too small to change the parameter's
    // whole-number value.
    send_osc_value(axis, fraction);
    // Set last, because the model's move may already have placed the dot from the rounded value;
    // this puts it back under the pointer.
    a.pos = c;
}

void XYPad::set_control_from_auto(qvr_midi::Parameter* parameter, int value, int axis)
{
    auto& a = axes[(size_t)axis];
    if (parameter == nullptr || a.control.getComponent() == nullptr)
        return;
    // The axis' parameter takes the value as its control would take it from the user: a list
    // takes only a value that names an entry, a switch is on above zero.
    const auto& extras = parameter->extras();
    // The names give the number of entries where there are any, otherwise the value list does.
    // With 5 entries, values 0 to 4 pass and 5 is dropped.
    const int names = extras.value_names.isEmpty() ? extras.value_list.size() : extras.value_names.size();
    if (parameter->control_kind == 3 && (value < 0 || value >= names))
        return;
    // A switch takes one of its two ends: with a range of 0 to 127, a host value of 64 becomes 127
    // and 0 stays 0.
    if (parameter->control_kind == 5)
        value = value > 0 ? parameter->max : parameter->min;
    // The model stores, sends and marks the move; the control and the dot draw its value. The
    // host-side parameter already holds what the host or the remote application gave it: nothing
    // goes back to them.
    parameter->performance_move = true;
    if (parameter->owner != nullptr)
        parameter->owner->user_move(*parameter, value);
    parameter->performance_move = false;
    // The parameter has moved even if the pad has no size yet; update_positions() places the dot
    // once it has one.
    if (extent <= 0)
        return;
    // The value is read back from the parameter, so the dot shows what the model kept and not what
    // was asked for.
    a.pos = coordinate_of(fraction_of(*parameter, parameter->get_current_value(), axis), axis, a.scale);
    repaint();
}

void XYPad::set_invert(int axis, bool invert)
{
    auto& a = axes[(size_t)axis];
    if (a.inverted == invert)
        return;
    // The dot is reflected and the parameter is left alone: at an extent of 153, position 38
    // becomes 115, which stands for the same value on the inverted axis.
    a.pos = extent - a.pos;
    a.inverted = invert;
    repaint();
}

void XYPad::set_invert_x(bool invert)
{
    set_invert(x_axis, invert);
}

void XYPad::set_invert_y(bool invert)
{
    set_invert(y_axis, invert);
}

void XYPad::set_range_x(int min, int max)
{
    // The limits are percentages, as drive() uses them. The dot is not moved here; it follows at
    // the next value or at update_positions().
    axes[0].min = min;
    axes[0].max = max;
}

void XYPad::set_range_y(int min, int max)
{
    axes[1].min = min;
    axes[1].max = max;
}

//==================================================================================================
// OSC and settings

bool XYPad::remote_mode_is(int mode) const
{
    // Without a processor the answer is false for each mode, so callers that got true may use the
    // processor directly.
    return processor != nullptr && processor->get_remote_mode() == mode;
}

void XYPad::send_osc_value(int axis, float fraction)
{
    // The link is optional and can be switched off; in either case nothing is sent. The fraction
    // is that of the value and does not depend on whether the axis is mirrored.
    auto* link = processor != nullptr ? processor->get_osc_link() : nullptr;
    if (link != nullptr && link->is_enabled())
        link->send_xy_value(pad_index(), axis == y_axis, fraction);
}

void XYPad::send_osc_name(int axis)
{
    auto* link = processor != nullptr ? processor->get_osc_link() : nullptr;
    if (link != nullptr && link->is_enabled())
        link->send_xy_name(pad_index(), axis == y_axis, axes[(size_t)axis].label);
}

//==================================================================================================
// Mouse, listeners, painting

void XYPad::mouseDown(const juce::MouseEvent& e)
{
    auto* application = get_app();
    auto* state = application != nullptr ? application->get_app_state() : nullptr;
    // The right button opens the menu only when the application state has the flag; otherwise it
    // moves the dot like the left one.
    if (state != nullptr && state->get_flag("has_control_rhm") && e.mods.isRightButtonDown())
        show_rhm();
    else
        mouseDrag(e);
}

void XYPad::mouseDrag(const juce::MouseEvent& e)
{
    // The pad can be dragged only with both axes bound, and not while the unit shows its range
    // controls.
    if (axes[0].source == nullptr || axes[1].source == nullptr || (unit != nullptr && unit->show_ranges))
        return;
    move_to(e.x, e.y);
}

void XYPad::mouseUp(const juce::MouseEvent&)
{
    // A home of -1 means none was recorded. The dot then goes to x 0 and y `side`, which move_to()
    // limits to the extent, so it ends in the bottom left corner.
    if (auto_return)
        move_to(home_x == -1 ? 0 : home_x, home_y == -1 ? side : home_y);
}

void XYPad::lookAndFeelChanged()
{
    auto* t = table();
    // Colours are copied into the axes at binding, so they are fetched again here; white stands in
    // where the parameter has no colour entry.
    for (auto& a : axes)
        a.colour = t != nullptr && a.parameter != nullptr && a.parameter->colour_index != -1
                       ? juce::Colour(t->get_colour(a.parameter->colour_index))
                       : juce::Colour(0xffffffff);
    repaint();
}

void XYPad::sliderValueChanged(juce::Slider* slider)
{
    // The host-side sliders are followed through their parameters' value listeners.
    if (slider == &axes[0].auto_slider || slider == &axes[1].auto_slider)
        return;
    const int axis = axis_of_control(slider);
    if (axis == -1)
        return;
    const int value = (int)slider->getValue();
    // In remote mode 2 the move is passed on as a move of the host-side slider. Its value is set
    // silently and the base class handler is then called once by hand, so the change is not
    // handled twice.
    if (remote_mode_is(2))
    {
        auto& host_slider = axes[(size_t)axis].auto_slider;
        host_slider.setValue(value, juce::dontSendNotification);
        UIComponent_Base::sliderValueChanged(&host_slider);
    }
    else
        follow_value(control_parameter(axis), value, axis);
}

void XYPad::comboBoxChanged(juce::ComboBox* combo)
{
    const int axis = axis_of_control(combo);
    // A list's value is the position of the chosen entry, not its item id.
    if (axis != -1)
        follow_value(control_parameter(axis), combo->getSelectedItemIndex(), axis);
}

void XYPad::buttonClicked(juce::Button* button)
{
    const int axis = axis_of_control(button);
    if (axis != -1)
        follow_value(control_parameter(axis), button->getToggleState() ? 1 : 0, axis);
}

bool XYPad::long_press_clicked(juce::Component* component)
{
    return unit != nullptr && unit->long_press_clicked(component);
}

void XYPad::paint(juce::Graphics& g)
{
    // Until both axes are bound, the pad is drawn at half opacity with a darker frame and no dot,
    // matching mouseDrag(), which ignores it in that state.
    const bool both = axes[0].source != nullptr && axes[1].source != nullptr;
    const auto alpha = (juce::uint8)juce::roundToInt((both ? 1.0 : 0.5) * 255.0);
    const float s = (float)side;
    g.setGradientFill(juce::ColourGradient(juce::Colour((juce::uint8)0x14, (juce::uint8)0x14, (juce::uint8)0x14, alpha), s, s / 2.0f,
                                           juce::Colour((juce::uint8)0x10, (juce::uint8)0x10, (juce::uint8)0x10, alpha), 0.0f, s / 2.0f, false));
    g.fillRect(0, 0, side, side);
    g.setColour(juce::Colour(both ? 0xff808080 : 0xff555555));
    g.drawRect(0, 0, side, side, 1);
    if (both)
    {
        g.setColour(dot_colour);
        g.fillRect(axes[0].pos, axes[1].pos, 7, 7);
    }
    g.setFont(s / 10.0f);
    g.setColour(axes[0].colour);
    g.drawSingleLineText(axes[0].label, 4, side - 5);
    juce::Graphics::ScopedSaveState saved(g);
    // A quarter turn about the origin makes the y label read downwards: the text origin (4, -5)
    // lands 5 pixels from the left edge and 4 from the top. The saved state undoes the turn on
    // return.
    g.addTransform(juce::AffineTransform::rotation(juce::MathConstants<float>::halfPi));
    g.setColour(axes[1].colour);
    g.drawSingleLineText(axes[1].label, 4, -5);
}

//==================================================================================================
// Right-hand menu

void XYPad::show_rhm()
{
    // The item ids are a contract with menu_chosen(): 1 to 3 clear, 4 and 5 invert, 6 to 8 pick
    // from any group, and 20, 50 and 80 start the group lists for X, Y and both. The first two
    // lists have room for 30 groups before their ids run into the next.
    auto* t = table();
    juce::PopupMenu menu, assign_x, assign_y;
    menu.addItem(1, "Clear X");
    menu.addItem(2, "Clear Y");
    menu.addItem(3, "Clear X & Y");
    menu.addSeparator();
    if (t != nullptr)
    {
        add_picker_entries(assign_x, t->get_parameter_sections(t->picker_indices, false, {}));
        add_picker_entries(assign_y, t->get_parameter_sections(t->picker_indices, true, {}));
    }
    menu.addSubMenu("Assign X", assign_x);
    menu.addSubMenu("Assign Y", assign_y);
    auto* owner = panel();
    const auto groups = owner != nullptr && owner->listener != nullptr ? owner->listener->get_xy_groups()
                                                                       : juce::StringArray();
    if (!groups.isEmpty())
    {
        menu.addSeparator();
        juce::PopupMenu random, rx, ry, rxy;
        for (int k = 0; k < groups.size(); ++k)
        {
            rx.addItem(20 + k, groups[k]);
            ry.addItem(50 + k, groups[k]);
            rxy.addItem(80 + k, groups[k]);
        }
        rx.addItem(6, "Any");
        ry.addItem(7, "Any");
        rxy.addItem(8, "Any");
        random.addSubMenu("Assign X to random", rx);
        random.addSubMenu("Assign Y to random", ry);
        random.addSubMenu("Assign X & Y to random", rxy);
        menu.addSubMenu("Random", random);
    }
    menu.addSeparator();
    menu.addItem(4, "Invert X", true, axes[0].inverted);
    menu.addItem(5, "Invert Y", true, axes[1].inverted);
    // The choice may arrive after the pad has been deleted, so the callback holds a safe pointer.
    // It also holds its own copy of the groups, so an id still names the group that was on show.
    juce::Component::SafePointer<XYPad> self(this);
    present_menu(menu, [self, groups](int result) {
        if (auto* pad = self.getComponent())
            pad->menu_chosen(result, groups);
    });
}

// Decodes the ids given out by show_rhm(). The tests run from the highest start downwards, since
// each takes whatever lies above it: 10012 is parameter 12 for Y, 1012 the same for X, 83 is group
// 3 for both axes and 52 group 2 for Y.
void XYPad::menu_chosen(int r, const juce::StringArray& groups)
{
    auto* owner = panel();
    auto* t = table();
    const int pad = pad_index();
    // 0 is a menu closed without a choice.
    if (r == 0 || owner == nullptr || pad < 0)
        return;
    const bool global = owner->is_global_shown();
    auto assign_parameter = [&](int axis, qvr_midi::Parameter* p) {
        if (p != nullptr)
            owner->assign(global, pad, axis, p->long_display_name);
    };
    auto random = [&](const juce::String& group, bool reseed) {
        return owner->listener != nullptr ? owner->listener->get_xy_parameter(group, reseed) : nullptr;
    };
    if (r >= 10000)
        assign_parameter(y_axis, t != nullptr ? t->get_parameter(r - 10000) : nullptr);
    else if (r >= 1000)
        assign_parameter(x_axis, t != nullptr ? t->get_parameter(r - 1000) : nullptr);
    else if (r >= 80 || r == 8)
    {
        const auto group = r == 8 ? juce::String() : groups[r - 80];
        // The pair is drawn from one group, with reseed requested for the first draw only. If
        // either draw finds nothing, neither axis is changed.
        auto* x = random(group, true);
        auto* y = random(group, false);
        if (x != nullptr && y != nullptr)
        {
            assign_parameter(x_axis, x);
            assign_parameter(y_axis, y);
        }
    }
    else if (r >= 50 || r == 7)
        assign_parameter(y_axis, random(r == 7 ? juce::String() : groups[r - 50], true));
    else if (r >= 20 || r == 6)
        assign_parameter(x_axis, random(r == 6 ? juce::String() : groups[r - 20], true));
    else if (r >= 1 && r <= 3)
    {
        // 1 clears X, 2 clears Y, and 3 passes both tests and clears the two.
        if (r != 2)
            owner->clear_assignment(pad, x_axis);
        if (r != 1)
            owner->clear_assignment(pad, y_axis);
    }
    else if (r == 4 || r == 5)
    {
        const int axis = r == 4 ? x_axis : y_axis;
        // The pad turns its own axis first, so the line below hands the owner the new state and
        // not the old one.
        set_invert(axis, !axes[(size_t)axis].inverted);
        owner->set_invert(pad, axis, axes[(size_t)axis].inverted);
    }
    // Changes made in the global view are saved at once. The flag was read before the choice was
    // carried out, so it tells which view the choice was made in.
    if (global)
        if (auto* application = get_app())
            application->save_auto_save(true);
}

} // namespace qvr_gui
