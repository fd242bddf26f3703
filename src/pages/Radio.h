#pragma once

#include "controls/MyLabel.h"
#include "controls/MySlider.h"
#include "controls/MyTextButton.h"
#include "controls/UIControl.h"
#include "pages/UIComponent_Base.h"

#include <functional>
#include <memory>
#include <vector>

namespace qvr_gui
{

/** One parameter with a few named values shown as a row (or rows) of toggle buttons, one per
    value, one of them lit. A hidden slider holds the selected index so that value sharing, XY
    pads and the morph display, which work on sliders, work for a radio too. A click reports the
    index through the radio's own control path; values from the model light the button. Message
    thread only. */
class Radio : public UIControl,
              public UIComponent_Base,
              public juce::Button::Listener,
              public qvr_midi::Parameter::Control_Interface,
              public XYSource_Interface,
              public juce::Value::Listener,
              public Radio_Interface
{
public:
    /** Replaces the default selection: (radio, index, unused, notify); from the hidden slider the
        answer true means handled. */
    using Select_Callback = std::function<bool(Radio*, int, int, bool)>;
    /** Maps a clicked button's index to the value reported. */
    using Click_Callback = std::function<int(Radio*, int)>;

    /** A radio named `name` with its hidden slider, caption and mapping toggle. */
    explicit Radio(const juce::String& name);
    /** Removes the buttons in reverse order, then the other children. */
    ~Radio() override;

    /** The flex direction of each row (0 row, 1 row reversed, 2 column, 3 column reversed), the
        buttons' flex-grow weights row by row, and the weights of the rows. */
    void set_values(int direction, std::vector<std::vector<float>> rows, std::vector<float> row_weights);
    /** Adds a value button (owned); the first is lit at once. */
    void add_button(MyTextButton* button);
    /** The on colour of every button, with contrasting on-text. */
    void set_button_colour(juce::Colour colour);
    /** Shows the caption (the radio's name) above the buttons; -1 keeps the caption's font. */
    void set_label(int font_height = -1);
    /** Binds the parameter at `path` of the MIDI engine's table; false when there is none. */
    bool bind_parameter(const juce::String& path, bool exclusive, int part);
    /** Binds the parameter at `index`; answers whether the binding succeeded. */
    bool bind_index(int index, bool exclusive, int part);
    /** Lights button `index` (or hands it to select_callback); with notify the click path runs. */
    void set_selected(int index, int unused, bool notify);
    /** The lit button's index, or -1. */
    int get_selected() const;

    // Radio_Interface
    void bind_parameter(qvr_midi::Parameter* parameter) override;
    juce::Slider* get_hidden_slider() override { return &hidden_slider; }

    // Parameter::Control_Interface
    void set_int(int) override {}
    void set_value(int index, bool notify) override;
    void xy_update(Control_Interface* source, int value) override;
    bool is_mappable() override { return hidden_slider.mappable; }
    void refresh() override { repaint(); }
    void set_mapping(juce::int64 target, int mode, bool state) override;
    juce::Component* get_component() override { return &hidden_slider; }

    // UIControl
    void set_mapping(qvr_app::Mapping_Interface* target, int mode, bool state) override;

    // Component, page and listeners
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent&) override {}
    void paint(juce::Graphics& g) override;
    void resized() override;
    bool value_changed(int index, int value) override;
    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void valueChanged(juce::Value& value) override;

    std::vector<std::unique_ptr<MyTextButton>> buttons; ///< the value buttons; index = value
    std::unique_ptr<MyTextButton> radio_toggle;         ///< follows the mapping target
    MyLabel label{"Label"};                             ///< caption
    MySlider hidden_slider{"Radio_Hidden", false};      ///< holds the selected index
    bool exclusive = true;                              ///< the buttons form radio group 1
    bool show_label = false;                            ///< the caption is laid out
    bool auto_size = false;                             ///< buttons no wider than the widest text
    int text_margin = 10;                               ///< added to the widest text
    int caption_size = -1;                              ///< least caption height
    int caption_font_height = -1;                       ///< caption font height asked for, or -1
    int param_index = -1;                               ///< the bound parameter's index
    int direction = 0;                                  ///< flex direction of each row
    std::vector<std::vector<float>> rows;               ///< button weights, row by row
    std::vector<float> row_weights;                     ///< row weights (missing: 1.0)
    Select_Callback select_callback;                    ///< replaces the default selection
    Click_Callback click_callback;                      ///< maps clicked indices
    int max_text_width = 0;                             ///< widest value text plus 15

private:
    /** The height the buttons need in the layout: their fixed heights as the rows stack them
        (buttons without a fixed height count nothing). */
    float buttons_height() const;
    void light(int index);
};

} // namespace qvr_gui
