#pragma once

#include "controls/Touch_Base.h"
#include "controls/UIControl.h"
#include "params/Parameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace qvr_app
{
class AppState;
}

namespace qvr_gui
{

/** The text button of every page. Beyond a juce::TextButton it can toggle with a text per state
    or step through option texts on each click, hold an integer setting at 1 while pressed,
    show the texts of its long-press operations while Ctrl or Shift are held (desktop), pulse
    its face colour in step with every other flashing button, report presses and releases,
    start a drag-and-drop carrying a description, and stand for a parameter in mapping modes.
    Message thread only. */
class MyTextButton : public juce::TextButton,
                     public UIControl,
                     public Touch_Base,
                     public qvr_midi::Parameter::Control_Interface,
                     public XYSource_Interface
{
public:
    /** The flashing timer's id (timer 0 is the long press). */
    static constexpr int flash_timer = 1;

    /** A button whose component name and text are `name`. */
    explicit MyTextButton(const juce::String& name);
    /** The same, with the short text drawn when the text does not fit. */
    MyTextButton(const juce::String& name, const juce::String& short_text);
    /** Leaves the flashing list (handing the shared timer on when this button drove it). */
    ~MyTextButton() override;

    /** Stores the button's own text and shows it. */
    void set_text(const juce::String& new_text);
    /** Shows the toggle or option text for `state` (-1: the toggle text of the toggle state). */
    void update_text_for_state(int state);
    /** Toggle mode on or off; with texts the text follows the state (entry 0 off, 1 on). */
    void set_toggle(bool on, const juce::StringArray& texts = {});
    /** Option mode: each click steps through `texts` unless `allow` (given the toggle state)
        refuses; `on_option` gets the new index. The same texts again change nothing but the
        colour. */
    void set_options(const juce::StringArray& texts, std::function<void(int)> on_option = {},
                     bool use_own_colour = false, std::function<bool(bool)> allow = {});
    /** The button's own colour as its on colour (and, with darken, its off colour darkened by
        1 / (amount + 1)), with contrasting texts. */
    void set_colour(juce::Colour colour, bool darken = false, float amount = 1.0f);
    /** Creates (or resets to 0) the integer setting `key` of the application, which then reads 1
        while the button is held down. Nothing without an application. */
    void set_setting(qvr_app::AudioApp_Interface* application, const juce::String& key);
    /** The texts of the long-press operations (shown on the desktop while Ctrl, Shift, or both
        are held); on the desktop they also give the button the face 0xff404050. */
    void set_lpo_text(const juce::String& t);
    void set_lpo_text2(const juce::String& t);
    void set_lpo_text3(const juce::String& t);
    /** Installs the pressed callback (true on press, false on release of a non-toggling button;
        the new state on the press of a toggling one). */
    void set_on_press(std::function<void(bool)> callback) { on_press = std::move(callback); }

    /** Makes this button drive the shared flash level (every 100 ms). */
    void start_flashing();
    /** Joins (on) or leaves the flashing buttons. Leaving sets the face to `colour`, or to the
        own colour darkened by 1.4 when `colour` is transparent black. */
    void set_flashing(bool on, juce::Colour colour, float scale = 1.0f, float alpha = 0.8f);

    /** Whether a drag from `down` to `now` has gone more than 10 whole pixels in x or y (a
        drag-and-drop starts then). */
    static bool beyond_drag_threshold(juce::Point<float> down, juce::Point<float> now);

    /** The shared flash level (0 to 1). */
    static float flash_level();
    /** The flashing buttons, in the order they started. */
    static const std::vector<MyTextButton*>& flashing_buttons();

    // UIControl
    void set_map_state(bool state) override;

    // Parameter::Control_Interface
    void set_int(int) override {}
    void set_value(int value, bool notify) override;
    void xy_update(Control_Interface* source, int value) override;
    bool is_mappable() override { return mappable; }
    void refresh() override { repaint(); }
    /** A non-zero target starts the table's mapping display on this button; zero ends it. */
    void set_mapping(juce::int64 target, int mode, bool state) override;
    using UIControl::set_mapping;
    juce::Component* get_component() override { return nullptr; }

    // juce::Component / juce::Button / Touch_Base
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void modifierKeysChanged(const juce::ModifierKeys& modifiers) override;
    void handleCommandMessage(int id) override;
    void buttonStateChanged() override {}
    void timerCallback(int id) override;

    juce::String text;                      ///< the button's own text
    juce::String lpo_text2;                 ///< shown while Shift is held
    juce::String lpo_text;                  ///< shown while Ctrl is held
    juce::String lpo_text3;                 ///< shown while Shift and Ctrl are held
    juce::String drag_description;          ///< dragging starts a drag-and-drop with it
    int style = 0;                          ///< 0 normal, 1 plain (keyboard pads); skin image entry
    bool show_selected_frame = false;       ///< framed while on in a radio group
    int font_size = -1;                     ///< text height; -1: 20
    int x_indent = -1;                      ///< horizontal text indent; -1: computed
    int y_indent = -1;                      ///< vertical text indent; -1: computed
    juce::String setting_key;               ///< integer setting held at 1 while pressed
    bool swallow_mouse_up = false;          ///< the next mouse-up does nothing
    bool is_toggle = false;                 ///< toggle mode
    bool in_selector_group = true;          ///< a selector puts it into its radio group
    juce::Colour flash_colour{0xffffffffu}; ///< face colour while flashing
    float flash_scale = 1.0f;               ///< range check of the flash level
    float flash_alpha = 0.8f;               ///< face alpha at the top of a flash
    bool flashing = false;                  ///< in the list of flashing buttons
    juce::StringArray toggle_texts;         ///< texts while off (0) and on (1)
    juce::StringArray option_texts;         ///< texts stepped through in option mode
    int option_index = 0;                   ///< the current option
    std::function<void(int)> on_option;     ///< told the new option index
    std::function<void(bool)> on_press;     ///< the pressed callback
    juce::Colour own_colour{0x00000000u};   ///< the button's own colour
    bool drives_flash_timer = false;        ///< this button's timer drives the level
    juce::Point<float> mouse_down_position; ///< where the last press happened

private:
    void init();
    void pass_to_parent(const juce::MouseEvent& e);
    void show_modifier_text(const juce::ModifierKeys& modifiers, bool restore_plain);
    /** Whether a long-press text is set: only then do modifier keys, presses and the mouse
        leaving put the button's own text back (option and toggle texts stay). */
    bool has_modifier_texts() const;
    void option_step(const std::function<bool(bool)>& allow);
    qvr_app::AppState* app_state();
};

/** A text button that hands every mouse drag to a callback together with its value (the preset
    panel's preset buttons); it is also a drag-and-drop container. */
class DraggableButton : public MyTextButton, public juce::DragAndDropContainer
{
public:
    /** A MyTextButton named `name` with the value and callback of its drags. */
    DraggableButton(const juce::String& name, int value, std::function<void(int)> on_drag);

    /** Calls on_drag with drag_value (nothing else happens on a drag). */
    void mouseDrag(const juce::MouseEvent& e) override;

    int drag_value = 0;               ///< handed to on_drag
    std::function<void(int)> on_drag; ///< called on every drag
};

} // namespace qvr_gui
