#pragma once

#include "controls/PaintCache.h"
#include "controls/Touch_Base.h"
#include "controls/Window_Interface.h"
#include "params/Parameters_Interface.h"
#include "params/UIListener.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qvr_app
{
class AudioApp_Interface;
class MainGUI_Interface;
} // namespace qvr_app

namespace qvr_midi
{
class MIDIProcessor;
class Parameter;
} // namespace qvr_midi

namespace qvr_gui
{
class MyLabel;
class UIControl;

/** Labelled controls (a caption around one inner control) offer their inner control here, so
    that pages bind the control that carries the value. */
class Labelled_Control_Interface
{
public:
    virtual ~Labelled_Control_Interface() = default;
    /** The inner control that carries the value. */
    virtual juce::Component* get_value_control() = 0;
};

/** A radio row: a hidden slider carries its value (the radio rows implement it). */
class Radio_Interface
{
public:
    virtual ~Radio_Interface() = default;
    /** Binds the parameter to the row. */
    virtual void bind_parameter(qvr_midi::Parameter* parameter) = 0;
    /** The hidden slider that carries the row's value. */
    virtual juce::Slider* get_hidden_slider() = 0;
};

/** The base of every page, panel and section: cached links to the application, the main window
    and the MIDI engine; the control map with the binding operation and the common control path
    through which every edit of a bound control reaches the parameter model and the synthesizer;
    a flex-box layout with margins; a background painted through the current skin; a colour
    pop-up for the application's colour table.

    Message thread only, except the parameter's synth-changed flag, which is atomic. */
class UIComponent_Base : public juce::Component,
                         public juce::Slider::Listener,
                         public qvr_app::Mapping_Interface,
                         public Touch_Base::Listener,
                         public juce::ChangeListener,
                         public juce::ComponentListener,
                         public qvr_midi::UIListener,
                         public virtual AppLink_Interface
{
public:
    /** A page with that name; links found later, not registered with the main window. */
    explicit UIComponent_Base(const juce::String& name);
    /** A page of `app`: links taken from it, and registered with the main window when there is
        one. */
    UIComponent_Base(qvr_app::AudioApp_Interface* app, const juce::String& name);
    /** Unbinds the page's controls from their parameters and controller keys, and leaves the
        main window's registry. */
    ~UIComponent_Base() override;

    UIComponent_Base(const UIComponent_Base&) = delete;
    UIComponent_Base& operator=(const UIComponent_Base&) = delete;

    // Links ------------------------------------------------------------------------------------
    /** The application (cached; else through the parent: main window or page). */
    qvr_app::AudioApp_Interface* get_app();
    /** Same as get_app(). */
    qvr_app::AudioApp_Interface* find_app() override { return get_app(); }
    /** The main window (cached; else the application's). */
    qvr_app::MainGUI_Interface* get_main_gui();
    /** The MIDI engine (cached; else the application's). */
    qvr_midi::MIDIProcessor* get_midi_processor();

    // Overridable operations --------------------------------------------------------------------
    /** Stores both links; without an application link takes the engine's. */
    virtual void set_processor(qvr_app::MainGUI_Interface* gui, qvr_midi::MIDIProcessor* processor);
    /** Stores the page's part. */
    virtual void set_part(int new_part, bool propagate);
    /** Called once the whole window is built. */
    virtual void ui_post_create() {}
    /** The part used for parameters of the current part (-2). */
    virtual void set_current_part(int new_part) { current_part = new_part; }
    /** Binds `control` to the parameter at `index` on `port` (`spare` is ignored). */
    virtual bool add_control(juce::Component* control, int index, int spare = -1, int port = 0);
    /** Binds by parameter path; port -1 means port 0. */
    virtual bool add_control_by_path(juce::Component* control, const juce::String& path, int port = 0,
                                     int spare = -1);
    /** Shows and hides children for the view mode; nothing in the base. */
    virtual void update_visibility() {}
    /** Switches the view mode; answers four integers that no caller reads. */
    virtual juce::Array<int> set_view_mode(int mode);
    /** Lays out `layout` inside the margins (taken twice on each side). */
    virtual void perform_layout();
    /** Rebuilds the layout; the base calls resized(). */
    virtual void update_layout() { resized(); }
    /** Told after a control changed a parameter; answers whether the page's state changed. */
    virtual bool value_changed(int index, int value);
    /** Whether the page holds unsaved edits. */
    virtual bool any_dirty(bool) { return false; }
    /** Empties `layout` (nested boxes included) and deletes the row boxes. */
    virtual void clear_layout();
    /** Hook after a control moved a parameter while "select_control_all" is 1. */
    virtual void param_updated(qvr_midi::Parameter* parameter, int value);

    // Control map ------------------------------------------------------------------------------
    /** The parameter index bound to `control`, or -1. */
    int index_of_control(juce::Component* control) const;
    /** Unbinds a control: the map entry, the parameter's bound control and its controller keys
        and learned targets. Pages call it before they delete a bound control. */
    void remove_control(juce::Component* control);

    // Control path ------------------------------------------------------------------------------
    /** A user edit of the parameter at `index`: sets and sends it; answers whether it went out. */
    bool control_moved(int index, int value, bool force);
    /** What the page does after a user's move of a parameter it shows took effect: its own
        state follows (value_changed, except for a performance move) and, while
        "select_control_all" is 1, param_updated (linked parts). */
    void follow_move(qvr_midi::Parameter& parameter, int value);
    /** The control listeners (the section base calls them from its own listeners). */
    void slider_moved(juce::Slider* slider);
    void combo_changed(juce::ComboBox* combo);
    void button_moved(juce::Button* button);
    void radio_moved(Radio_Interface* radio);
    void label_text_changed(juce::Label* label);
    /** The 1-based MIDI channel of a parameter on its port; a parameter of the current part
        (-2) uses the page's current part, 0 when unset; -1 when the port has none. */
    int get_channel(const qvr_midi::Parameter& parameter) const;

    // Layout ------------------------------------------------------------------------------------
    /** Row n (created with the rows before it); -1 appends a new row; null for other negatives. */
    juce::FlexBox* add_row(int n);

    // Colour pop-up ------------------------------------------------------------------------------
    /** Opens the colour pop-up for colour-table entry `index`; a zero-width `bounds` becomes the
        layout's default and is written back. */
    void show_colour_selector(juce::Colour colour, int index, juce::Rectangle<int>& bounds,
                              std::function<void(int, juce::Colour)> on_change,
                              std::function<void(int, juce::Colour)> on_close);

    // Randomise labels ---------------------------------------------------------------------------
    /** Makes `label` a randomise target of this page (operation 5 with `value`) and registers it
        with the main window; false without a main window. */
    bool add_rand_label(MyLabel* label, int value, int font_height);

    // Component, listeners ----------------------------------------------------------------------
    void paint(juce::Graphics& g) override;
    void resized() override { perform_layout(); }
    void sliderValueChanged(juce::Slider* slider) override { slider_moved(slider); }
    bool set_mappable(juce::Component*, int, int) override { return false; }
    bool control_selected(juce::Component*, int, int, int) override { return false; }
    bool long_press_clicked(juce::Component*) override { return false; }
    void long_press_released(juce::Component*) override {}
    bool long_press_operation(juce::Component*, const juce::String&) override { return false; }
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void componentBeingDeleted(juce::Component& component) override;
    void value_updated(int, qvr_midi::Parameter*, int) override {}

    // Members ------------------------------------------------------------------------------------
    qvr_app::AudioApp_Interface* app = nullptr;              ///< cached application
    qvr_app::MainGUI_Interface* main_gui = nullptr;          ///< cached main window
    qvr_midi::MIDIProcessor* midi_processor = nullptr;       ///< cached MIDI engine
    juce::ColourSelector* colour_selector = nullptr;         ///< the open pop-up (the call-out box owns it)
    std::function<void(int, juce::Colour)> on_colour_change; ///< (index, colour) on every change
    std::function<void(int, juce::Colour)> on_colour_close;  ///< (index, colour) when it closes
    int selector_index = -1;                                 ///< colour-table index being edited
    juce::Colour selector_colour;                            ///< last colour taken from the pop-up
    std::map<juce::Component*, int> control_map;             ///< bound control to parameter index
    int part = -1;                                           ///< the page's part
    int current_part = -1;                                   ///< part used for parameters of part -2
    int margin_y = 2;                                        ///< vertical layout margin
    int margin_x = 0;                                        ///< horizontal layout margin
    int inset_y = 1;                                         ///< vertical background inset
    int inset_x = 1;                                         ///< horizontal background inset
    std::vector<std::unique_ptr<juce::FlexBox>> rows;        ///< row boxes handed out by add_row
    juce::FlexBox layout;                                    ///< the page's flex box
    Gradient_Fill_Cache background_cache;                    ///< the background gradient's pixels

private:
    qvr_midi::Parameter* parameter_at(int index);
    void register_with_window();
    void unbind(juce::Component* key, int index);
};

/** The MultiCombo inside a labelled combo, the component itself when it is a combo box, or null. */
juce::ComboBox* get_combo(juce::Component* component);
/** The slider inside a labelled slider, the component itself when it is a slider, or null. */
juce::Slider* get_slider(juce::Component* component);
/** get_slider of a control's component. */
juce::Slider* get_slider(UIControl* control);

} // namespace qvr_gui
