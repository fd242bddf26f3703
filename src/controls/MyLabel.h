#pragma once

#include "controls/Touch_Base.h"
#include "controls/UIControl.h"

#include <array>
#include <functional>

namespace qvr_gui
{

/** The editor's label: captions, section titles, grid cells, status texts and slider text
    boxes. Beyond a juce::Label it reports clicks and releases to its listener, tells a mapping
    target about clicks with an operation code (a section title randomises its section), shows
    other texts and colours while Shift, Ctrl or Alt are held, brightens under the mouse, starts
    drag-and-drop with a description, lifts a component above the on-screen keyboard while its
    editor is open, passes the mouse on to the slider whose text box it is, and can be
    transparent to the mouse. Message thread only. */
class MyLabel : public juce::Label, public UIControl, public Touch_Base
{
public:
    /** Told about presses and releases. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A press (or, with report_double_click, a double-click); `text` is the text for the
            modifiers held. */
        virtual void label_clicked(MyLabel* label, const juce::String& text, juce::ModifierKeys modifiers,
                                   bool double_click) = 0;
        /** The press ended; `text` is the plain text; `long_pressed` whether it was delivered as
            a long press. */
        virtual void label_released(MyLabel* label, const juce::String& text, bool long_pressed) = 0;
    };

    /** An empty label with that component name. */
    explicit MyLabel(const juce::String& component_name);
    /** A label with a text; clickable labels brighten under the mouse. */
    MyLabel(const juce::String& component_name, const juce::String& text, bool clickable, Listener* listener);
    ~MyLabel() override = default;

    /** The text (and, with apply, the colours shown) for the modifiers held. */
    juce::String text_for_modifiers(juce::ModifierKeys modifiers, bool apply);
    /** Makes the label a click source for `target` with an operation (5: randomise, which also
        sets the texts "Rand Dials" and "Rand All"). The fourth and fifth arguments are unused. */
    void set_operation(qvr_app::Mapping_Interface* target, int operation, int value, int, int,
                       const juce::Colour& base);
    /** Shows the alternative or the base colour. */
    void apply_colours();
    /** Sets the alternative colour and whether it is used. */
    void set_alt_colour(juce::Colour colour, bool use);
    /** Sets the base colour (and the hover colour). */
    void set_base_colour(juce::Colour colour, bool also_hover);
    /** Whether any of the five modifier texts is set. */
    bool has_modifier_texts() const;

    // juce::Component / juce::Label
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void modifierKeysChanged(const juce::ModifierKeys& modifiers) override;
    bool hitTest(int x, int y) override;
    void textWasChanged() override;
    void editorShown(juce::TextEditor* editor) override;
    void editorAboutToBeHidden(juce::TextEditor* editor) override;

    Listener* listener = nullptr;                        ///< told about presses and releases
    int operation = 0;                                   ///< passed to the mapping target on a click
    std::array<juce::Colour, 6> modifier_colours{};      ///< backgrounds of the six modifier texts
    juce::String plain_text;                             ///< the label's own text
    juce::String shift_text, ctrl_text, shift_ctrl_text; ///< texts while those keys are held
    juce::String alt_text, ctrl_alt_text, shift_ctrl_alt_text;
    juce::String drag_description;                           ///< dragging carries it when not empty
    int operation_value = -1;                                ///< passed with the operation
    bool use_alt_colour = false;                             ///< background is alt_colour
    bool rounded_frame = false;                              ///< the look-and-feel frames the text
    bool right_click = false;                                ///< the right button clicks too
    bool fire_always = false;                                ///< every click reaches the mapping target
    bool report_double_click = false;                        ///< double-clicks reach the listener
    juce::Colour base_colour{0xff000000u};                   ///< normal background
    juce::Colour alt_colour{0xff000000u};                    ///< alternative background
    juce::Colour hover_colour{0x00000000u};                  ///< background restored on exit
    bool setting_text = false;                               ///< the label is putting a modifier text up
    bool mouse_transparent = false;                          ///< hit test fails
    bool clickable = false;                                  ///< brightens under the mouse with text
    bool hover_highlight = false;                            ///< brightens under the mouse now
    bool vertical_text = false;                              ///< drawn turned by a quarter turn
    /** A text that would get smaller inside the border takes the whole width first (a grid's
        cells, as wide as their widest text, have no room for the border). */
    bool whole_width_when_narrow = false;
    juce::Point<float> mouse_down_position;                  ///< position of the last press
    std::function<bool(juce::Point<float>)> mouse_down_hook; ///< asked first on every press
    bool hook_consumed = false;                              ///< the hook took the current press
    bool drag_started = false;                               ///< the current press started a drag
    juce::Slider* owner_slider = nullptr;                    ///< the slider whose text box this is

private:
    juce::Colour normal_colour() const { return use_alt_colour ? alt_colour : base_colour; }
    void show_text(const juce::String& text);
    bool disabled() const { return !isEnabled(); }
};

/** Sets a label-like component's background to `c` and its text to white on dark backgrounds
    (luminance 0.299 R + 0.587 G + 0.114 B at most 0.5) or black on light ones. */
void set_label_colours(juce::Component* component, juce::Colour c);

} // namespace qvr_gui
