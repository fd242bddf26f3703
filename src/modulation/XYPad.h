#pragma once
// The square touch surface of one XY pad unit: its dot stands for the values of the two
// parameters assigned to its axes, dragging it drives them through their own controls, and their
// changes from anywhere else move it.

#include "controls/MySlider.h"
#include "pages/UIComponent_Base.h"

#include <array>
#include <memory>
#include <vector>

namespace qvr_midi
{
class MIDIProcessor;
class Parameter;
class Parameters;
} // namespace qvr_midi

namespace qvr_gui
{
class XYPanel;
class XYUI;
struct XYSource_Interface;

/** One XY pad. The horizontal position of its dot stands for the parameter assigned to the X
    axis, the vertical one for the Y axis (upwards is more). Dragging sets both through the
    controls bound to them (their usual path stores, sends and marks the patch dirty); the pad
    follows those controls, tells the host about its moves through the host-side XY parameters
    "perf/xy<n>/x|y" (two hidden sliders, AutoX and AutoY, are bound to them; the host or the
    remote application drives the pad's parameters through the parameter model), and mirrors
    assignments and moves over the OSC link. Message thread only. */
class XYPad : public UIComponent_Base, public juce::ComboBox::Listener, public juce::Button::Listener
{
public:
    /** The axes. */
    enum Axis { x_axis = 0, y_axis = 1 };

    /** A pad drawing `x_label` and `y_label`, 160 × 170, no axis bound. */
    XYPad(const juce::String& x_label, const juce::String& y_label);
    ~XYPad() override;

    using UIComponent_Base::set_processor;
    /** Stores the unit and the engine and binds AutoX and AutoY to the pad's host-side XY
        parameters (the unit's pad index picks them). */
    void set_processor(XYUI* unit, qvr_midi::MIDIProcessor* processor);

    /** Binds an axis to a control's XY source and its parameter (null: unbinds it); the colour
        comes from the parameter's section. */
    void bind_axis(int axis, XYSource_Interface* source, qvr_midi::Parameter* parameter, bool from_load);
    /** Binds an axis: stops following the previous control, stores source, label and colour,
        tells the remote application, copies the parameter's range to the host-side XY parameter,
        and places the dot for `value` (-1: leaves it). */
    void set_axis(int axis, XYSource_Interface* source, const juce::String& name, int min, int max, int value,
                  juce::Colour colour, bool from_load);

    /** A bound control's parameter was refreshed (from the synthesizer or the host) to `value`:
        the dot follows when `source` is one of the axes' controls. */
    void control_value_changed(juce::Component* source, int value);
    /** The dot follows a value of an axis' parameter shown on screen (in a plug-in the host's
        echo of the pad's own move, the same value once, is skipped). */
    void follow_value(qvr_midi::Parameter* parameter, int value, int axis);
    /** Moves the dot to (x, y) (clamped to 0..E) and drives the parameters of the axes that may
        move with the modifiers held (Shift alone: X only; Ctrl alone: Y only). */
    void move_to(int x, int y);
    /** Places the dot from the bound parameters' current values. */
    void update_positions();
    /** The side of the square: scales the dot, sets the extent E = side - 7 and re-places it. */
    void set_size(int new_side);
    /** The host or the remote application moved a host-side XY parameter: the axis' parameter
        takes the value through the parameter model (a list only a value naming an entry, a
        switch on above zero), its control and the dot draw the parameter's value, and nothing
        is told back to the host. */
    void set_control_from_auto(qvr_midi::Parameter* parameter, int value, int axis);
    /** Mirrors the dot on the axis when the flag changes (the values stay). */
    void set_invert_x(bool invert);
    void set_invert_y(bool invert);
    /** The axis ranges in percent of the parameter's range. */
    void set_range_x(int min, int max);
    void set_range_y(int min, int max);
    /** The right-hand menu: clear, assign, random assignments, invert. */
    void show_rhm();
    /** Acts on a menu result (see show_rhm). */
    void menu_chosen(int result, const juce::StringArray& groups);

    /** The dot's top-left corner, 0..E on both axes. */
    juce::Point<int> get_position() const noexcept { return {axes[0].pos, axes[1].pos}; }
    /** E, the extent of the dot's corner (0 until the size is set). */
    int get_extent() const noexcept { return extent; }
    /** The side of the drawn square. */
    int get_side() const noexcept { return side; }
    /** The bound parameter of an axis, or null. */
    qvr_midi::Parameter* get_parameter(int axis) const noexcept { return axes[(size_t)axis].parameter; }
    /** The XY source of an axis, or null. */
    XYSource_Interface* get_source(int axis) const noexcept { return axes[(size_t)axis].source; }
    /** The label of an axis. */
    const juce::String& get_label(int axis) const noexcept { return axes[(size_t)axis].label; }
    /** Whether an axis runs backwards. */
    bool is_inverted(int axis) const noexcept { return axes[(size_t)axis].inverted; }
    /** The host-side XY parameter of an axis, or null. */
    qvr_midi::Parameter* get_auto_parameter(int axis) const;
    /** The hidden slider of an axis' host-side parameter (AutoX, AutoY). */
    MySlider& get_auto_slider(int axis) noexcept { return axes[(size_t)axis].auto_slider; }

    bool auto_return = false;        ///< on mouse-up the dot returns home
    int home_x = -1, home_y = -1;    ///< home position (-1: none)
    juce::Colour dot_colour{0xffffffff};

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent&) override {}
    void mouseDoubleClick(const juce::MouseEvent&) override {}
    void lookAndFeelChanged() override;
    void sliderValueChanged(juce::Slider* slider) override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void buttonClicked(juce::Button* button) override;
    bool long_press_clicked(juce::Component* component) override;

private:
    struct Axis_State
    {
        XYSource_Interface* source = nullptr;
        juce::Component::SafePointer<juce::Component> control; ///< the control bound to the parameter
        qvr_midi::Parameter* parameter = nullptr;
        juce::String label;
        juce::Colour colour{0xffffffff};
        bool echo = false;
        int echo_value = 0;
        int pos = 0, scale = 127, min = 0, max = 100;
        bool inverted = false;
        MySlider auto_slider{"Auto", false};
    };

    qvr_midi::Parameters* table() const;
    qvr_midi::Parameter* control_parameter(int axis) const;
    /** Whether screen coordinates run against the values on the axis (Y unless inverted). */
    bool mirrored(int axis) const noexcept { return axis == x_axis ? axes[0].inverted : !axes[1].inverted; }
    int coordinate_of(double fraction, int axis, int extent_used) const;
    double fraction_of(const qvr_midi::Parameter& p, int value, int axis) const;
    void listen_to(juce::Component* control, bool on);
    void follow_parameter(qvr_midi::Parameter* parameter);
    juce::Component* value_control(juce::Component* control) const;
    void set_xy_target(juce::Component* control, juce::Component* target);
    int axis_of_control(juce::Component* component) const;
    void drive(int axis, int coordinate);
    void set_invert(int axis, bool invert);
    void send_osc_value(int axis, float fraction);
    void send_osc_name(int axis);
    bool remote_mode_is(int mode) const;
    int pad_index() const;
    XYPanel* panel() const;

    XYUI* unit = nullptr;
    qvr_midi::MIDIProcessor* processor = nullptr;
    std::array<Axis_State, 2> axes;
    int side = 148, extent = 0;
    bool writing_auto = false; ///< the pad itself is writing a host-side XY parameter
    std::vector<qvr_midi::Parameter*> followed; ///< parameters this pad listens to
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    JUCE_DECLARE_NON_COPYABLE(XYPad)
};

} // namespace qvr_gui
