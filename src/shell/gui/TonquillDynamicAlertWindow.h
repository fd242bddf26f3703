#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_app
{

/** An alert window with styled text fields and buttons that places itself on the main display
    and orders its keyboard focus. Fill it, call show_centred(), then show it modally. */
class TonquillDynamicAlertWindow : public juce::AlertWindow
{
public:
    /** Text fields: black background, white text, highlight, caret and outline, black
        highlighted text. */
    static constexpr juce::uint32 field_background = 0xFF000000;
    static constexpr juce::uint32 field_foreground = 0xFFFFFFFF;
    static constexpr juce::uint32 field_highlighted_text = 0xFF000000;
    /** Buttons added through add_button(). */
    static constexpr juce::uint32 button_colour = 0xFF505050;

    TonquillDynamicAlertWindow(const juce::String& title, const juce::String& message,
                               juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon,
                               juce::Component* associated_component = nullptr);
    ~TonquillDynamicAlertWindow() override;

    /** Adds a text field `name` holding `initial_text` with the caret after its last character.
        `max_length` -1 leaves the length free; `font_height` -1 keeps the default font, any other
        value sets that height and a matching top indent (top_indent_for); `take_focus` makes it
        the field that gets the keyboard focus first. */
    void add_text_field(const juce::String& name, const juce::String& initial_text, int max_length = -1,
                        float font_height = -1.0f, bool take_focus = false);

    /** Adds a button as JUCE does, then gives every child named `name` the button colour. */
    void add_button(const juce::String& name, int result, const juce::KeyPress& shortcut_key_1 = {},
                    const juce::KeyPress& shortcut_key_2 = {});

    /** Places the window on the main display's user area (centred, then raised; at top 50 in
        the tablet layout) and numbers the keyboard focus order: the focus field first, then
        every other enabled child that wants the focus, in child order. */
    void show_centred();

    /** Whether show_centred() has run. */
    bool is_placed() const noexcept { return placed; }

    /** The field that takes the focus first, or null. */
    juce::TextEditor* get_focus_field() const noexcept { return focus_field; }

    /** The top indent for a font of `font_height`: (20 - height) / 2 toward zero, at least 0. */
    static int top_indent_for(float font_height) noexcept;

    /** Where a window of `width` x `height` goes on `area`: centred horizontally; vertically
        centred, then raised by 60 pixels when that leaves it more than 30 pixels from the
        centred top, else by 30; at top 50 when `tablet`. */
    static juce::Point<int> placement(juce::Rectangle<int> area, int width, int height, bool tablet) noexcept;

private:
    bool placed = false;
    juce::TextEditor* focus_field = nullptr;
};

} // namespace qvr_app
