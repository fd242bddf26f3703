/*
 * Builds an alert window in three stages: fields and buttons are added and coloured, then
 * show_centred() positions the finished window and numbers its focus order. Add all content before
 * that last call, since both the position and the numbering reflect the window as it is at that
 * moment.
 */
#include "shell/gui/TonquillDynamicAlertWindow.h"

#include "platform/Screen.h"
#include "core/Layout.h"

namespace qvr_app
{

TonquillDynamicAlertWindow::TonquillDynamicAlertWindow(const juce::String& title, const juce::String& message,
                                                       juce::MessageBoxIconType icon,
                                                       juce::Component* associated_component)
    : juce::AlertWindow(title, message, icon, associated_component)
{
}

TonquillDynamicAlertWindow::~TonquillDynamicAlertWindow() = default;

int TonquillDynamicAlertWindow::top_indent_for(float font_height) noexcept
{
    // A height of 14 gives 3; 24 gives -2, which becomes 0.
    return juce::jmax(0, static_cast<int>((20.0f - font_height) / 2.0f));
}

juce::Point<int> TonquillDynamicAlertWindow::placement(juce::Rectangle<int> area, int width, int height,
                                                       bool tablet) noexcept
{
    const int x = area.getX() + area.getWidth() / 2 - width / 2;
    if (tablet)
        return {x, 50};
    const int y = area.getY() + area.getHeight() / 2 - height / 2;
    // In an area 1000 high starting at 0, a window 300 high has y 350 and goes to 290. One 920
    // high has y 40; 40 - 30 is not above 30, so it rises only to 10.
    return {x, y - 30 > 30 ? y - 60 : y - 30};
}

void TonquillDynamicAlertWindow::add_text_field(const juce::String& name, const juce::String& initial_text,
                                                int max_length, float font_height, bool take_focus)
{
    addTextEditor(name, initial_text);
    auto* field = getTextEditor(name);
    if (field == nullptr)
        return;

    // Exactly -1 means no font was asked for.
    if (font_height != -1.0f)
    {
        const juce::Font font(font_height);
        field->setFont(font);
        // setFont() affects only text added later, so the initial text needs this call as well.
        field->applyFontToAllText(font);
        field->setIndents(field->getLeftIndent(), top_indent_for(font_height));
    }

    const juce::Colour background(field_background), foreground(field_foreground);
    field->setColour(juce::TextEditor::backgroundColourId, background);
    field->setColour(juce::TextEditor::textColourId, foreground);
    field->setColour(juce::TextEditor::highlightColourId, foreground);
    field->setColour(juce::CaretComponent::caretColourId, foreground);
    field->setColour(juce::TextEditor::outlineColourId, foreground);
    field->setColour(juce::TextEditor::highlightedTextColourId, juce::Colour(field_highlighted_text));
    // Recolours the initial text, which was inserted before the text colour was set.
    field->applyColourToAllText(foreground);

    if (max_length != -1)
        field->setInputRestrictions(max_length);

    field->setCaretPosition(initial_text.length());

    // If several fields ask for the focus, the last one added gets it.
    if (take_focus)
        focus_field = field;
}

void TonquillDynamicAlertWindow::add_button(const juce::String& name, int result,
                                            const juce::KeyPress& shortcut_key_1,
                                            const juce::KeyPress& shortcut_key_2)
{
    addButton(name, result, shortcut_key_1, shortcut_key_2);
    // The new button is looked up by name among the children, so an earlier child with the same
    // name is recoloured too.
    for (auto* child : getChildren())
        if (child->getName() == name)
            child->setColour(juce::TextButton::buttonColourId, juce::Colour(button_colour));
}

void TonquillDynamicAlertWindow::show_centred()
{
    // Uses the current width and height, which grow as content is added.
    const auto top_left = placement(qvr_platform::screen().main_user_area(), getWidth(), getHeight(),
                                    qvr_audio_app::Layout::tablet.load());
    setTopLeftPosition(top_left);
    placed = true;

    // Numbering starts at 1 because JUCE reads 0 as no explicit order. With a focus field the
    // other children count from 2, otherwise from 1.
    int order = 1;
    if (focus_field != nullptr)
        focus_field->setExplicitFocusOrder(order++);
    for (auto* child : getChildren())
        if (child != focus_field && child->getWantsKeyboardFocus() && child->isEnabled())
            child->setExplicitFocusOrder(order++);
}

} // namespace qvr_app
