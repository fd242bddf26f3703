// The editor's label: modifier texts, clicks for listeners and mapping targets, hover, drag
// start, keyboard lift and the slider text box's mouse hand-over.
#include "controls/MyLabel.h"

#include "core/Helpers.h"

#include <cmath>

namespace qvr_gui
{

MyLabel::MyLabel(const juce::String& component_name) : juce::Label(component_name, {})
{
    setWantsKeyboardFocus(true);
}

// The base constructor stores the text without reaching this class's textWasChanged, so plain_text
// and hover_highlight are set here by the same rule.
MyLabel::MyLabel(const juce::String& component_name, const juce::String& text, bool is_clickable, Listener* l)
    : juce::Label(component_name, text), listener(l), plain_text(text), clickable(is_clickable),
      hover_highlight(is_clickable && text.isNotEmpty())
{
    setWantsKeyboardFocus(true);
}

bool MyLabel::has_modifier_texts() const
{
    return shift_text.isNotEmpty() || ctrl_text.isNotEmpty() || shift_ctrl_text.isNotEmpty() ||
           alt_text.isNotEmpty() || ctrl_alt_text.isNotEmpty();
}

// A disabled label gives back its plain text at once and keeps the colours it has, even with apply
// set.
juce::String MyLabel::text_for_modifiers(juce::ModifierKeys m, bool apply)
{
    juce::String text = plain_text;
    juce::Colour colour = normal_colour();
    if (disabled())
        return text;
    const bool shift = m.isShiftDown(), ctrl = m.isCtrlDown(), alt = m.isAltDown();
    struct Choice
    {
        bool held;
        const juce::String& text;
        int colour;
    };
    // The first held row with a text wins, so combinations stand before their parts. With Shift
    // and Ctrl held and only ctrl_text set, the second and third rows are passed over as empty and
    // the Ctrl row supplies its text and colour 1. The last column is an index into
    // modifier_colours and does not follow the row order.
    const Choice choices[] = {
        {shift && ctrl && alt, shift_ctrl_alt_text, 5},
        {shift && ctrl, shift_ctrl_text, 2},
        {shift, shift_text, 0},
        {ctrl && alt, ctrl_alt_text, 4},
        {ctrl, ctrl_text, 1},
        {alt, alt_text, 3},
    };
    for (const auto& c : choices)
        if (c.held && c.text.isNotEmpty())
        {
            text = c.text;
            colour = modifier_colours[(size_t)c.colour];
            break;
        }
    // When no row matched, the colour is still the normal one, so applying it also takes a
    // modifier colour away.
    if (apply)
        set_label_colours(this, colour);
    return text;
}

// This only stores the colours; the new background shows at the next call that applies them, such
// as apply_colours. With fire_always set, mouseDown reports plain clicks to the target too, not
// just those that pick a modifier text.
void MyLabel::set_operation(qvr_app::Mapping_Interface* target, int op, int value, int, int,
                            const juce::Colour& base)
{
    mapping_target = target;
    operation = op;
    operation_value = value;
    use_alt_colour = false;
    fire_always = true;
    base_colour = base;
    alt_colour = juce::Colours::transparentBlack;
    if (op == MappingMode::randomise)
    {
        shift_text = "Rand Dials";
        ctrl_text = "Rand All";
        for (int i = 0; i < 3; ++i)
            modifier_colours[(size_t)i] = juce::Colour(0xa08080ffu);
    }
}

void MyLabel::apply_colours()
{
    set_label_colours(this, normal_colour());
}

void MyLabel::set_alt_colour(juce::Colour colour, bool use)
{
    alt_colour = colour;
    use_alt_colour = use;
    apply_colours();
}

void MyLabel::set_base_colour(juce::Colour colour, bool also_hover)
{
    base_colour = colour;
    // On a highlighting label mouseExit puts hover_colour back. Without also_hover, a change made
    // under the mouse is undone on exit, until the next mouseEnter copies the base colour again.
    if (also_hover)
        hover_colour = colour;
    apply_colours();
}

void MyLabel::show_text(const juce::String& text)
{
    // setText calls textWasChanged, which would take the shown text for the label's own. The flag
    // keeps plain_text intact while a modifier text such as "Rand Dials" is up.
    setting_text = true;
    setText(text, juce::dontSendNotification);
    setting_text = false;
}

//==================================================================================================
// Mouse and keys

void MyLabel::mouseEnter(const juce::MouseEvent&)
{
    hover_colour = base_colour;
    const auto m = juce::ModifierKeys::currentModifiers;
    // A key that was already down when the mouse came in causes no modifierKeysChanged, so its
    // text has to be put up here.
    if (!m.isAnyModifierKeyDown() && !m.isAnyMouseButtonDown() && hover_highlight)
        set_label_colours(this, base_colour.brighter(0.3f));
    else if (has_modifier_texts())
        show_text(text_for_modifiers(m, true));
}

void MyLabel::mouseExit(const juce::MouseEvent&)
{
    if (has_modifier_texts())
    {
        show_text(plain_text);
        set_label_colours(this, normal_colour());
    }
    if (hover_highlight)
        set_label_colours(this, hover_colour);
}

void MyLabel::mouseDown(const juce::MouseEvent& e)
{
    if (disabled())
        return;
    if (owner_slider != nullptr)
    {
        // The slider works in its own coordinates, so the event is converted. Drag and release are
        // passed on the same way, which gives the slider the whole gesture.
        owner_slider->mouseDown(e.getEventRelativeTo(owner_slider));
        return;
    }
    if (mouse_down_hook && mouse_down_hook(e.position))
    {
        // Makes mouseUp swallow the release that belongs to this press, so neither the listener
        // nor juce::Label hears of it.
        hook_consumed = true;
        return;
    }
    hook_consumed = false;
    drag_started = false;
    mouse_down_position = e.position;
    // The press position is stored by now, so a label with neither target nor listener can still
    // start a drag.
    if (mapping_target == nullptr && listener == nullptr)
        return;
    long_press_down();

    const auto m = juce::ModifierKeys::currentModifiers;
    if (!(m.isLeftButtonDown() || (right_click && m.isRightButtonDown())))
        return;
    const auto text = text_for_modifiers(m, false);
    if (listener != nullptr)
        listener->label_clicked(this, text, m, false);
    // Without fire_always a click counts for the target only if the modifiers picked a text other
    // than the plain one. A true answer from the target stops the long press timer.
    if (mapping_target != nullptr && (text != plain_text || fire_always))
        if (mapping_target->control_selected(this, operation, operation_value, m.getRawFlags()))
            stopTimer(long_press_timer);
    if (hover_highlight)
        hover_colour = hover_colour.brighter(0.3f);
}

void MyLabel::mouseUp(const juce::MouseEvent& e)
{
    if (owner_slider != nullptr)
    {
        owner_slider->mouseUp(e.getEventRelativeTo(owner_slider));
        return;
    }
    if (hook_consumed)
    {
        hook_consumed = false;
        return;
    }
    if (listener != nullptr)
        listener->label_released(this, plain_text, long_press_fired);
    if (is_armed())
    {
        if (!long_press_fired)
            stopTimer(long_press_timer);
        else
        {
            // Qualified because MyLabel has its own member named listener, which hides the one of
            // Touch_Base. The return below skips juce::Label::mouseUp, which could otherwise open
            // a single-click editor after a long press.
            if (Touch_Base::listener != nullptr)
                Touch_Base::listener->long_press_released(this);
            return;
        }
    }
    juce::Label::mouseUp(e);
}

void MyLabel::mouseDoubleClick(const juce::MouseEvent&)
{
    if (owner_slider != nullptr)
    {
        // Single clicks on a value box go to the slider and never reach juce::Label, so a
        // double-click opens the editor for either edit setting.
        if (isEditableOnSingleClick() || isEditableOnDoubleClick())
            showEditor();
        return;
    }
    if (report_double_click && listener != nullptr)
    {
        const auto m = juce::ModifierKeys::currentModifiers;
        listener->label_clicked(this, text_for_modifiers(m, false), m, true);
    }
}

void MyLabel::mouseDrag(const juce::MouseEvent& e)
{
    if (owner_slider != nullptr)
    {
        owner_slider->mouseDrag(e.getEventRelativeTo(owner_slider));
        return;
    }
    if (drag_description.isEmpty())
        return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    // One drag a press. The image of the last drop may still be fading out: that drag is over,
    // and a new press starts its own.
    if (container == nullptr || drag_started)
        return;
    // The distances are cut to whole pixels, so 10.9 counts as 10 and a drag starts from 11 pixels
    // on one axis; 8 across and 8 down start none.
    const int dx = (int)std::abs(e.position.x - mouse_down_position.x);
    const int dy = (int)std::abs(e.position.y - mouse_down_position.y);
    if (dx > 10 || dy > 10)
    {
        drag_started = true;
        container->startDragging(drag_description, this, juce::ScaledImage(), false);
    }
}

void MyLabel::modifierKeysChanged(const juce::ModifierKeys& m)
{
    if (!has_modifier_texts())
        return;
    const bool any = m.isAnyModifierKeyDown();
    // Once the last key is released the text is the plain one, and apply is off because the hover
    // colour is set right after.
    show_text(text_for_modifiers(m, any));
    if (!any)
        set_label_colours(this, hover_highlight ? hover_colour.brighter(0.3f) : hover_colour);
}

bool MyLabel::hitTest(int x, int y)
{
    return !mouse_transparent && juce::Label::hitTest(x, y);
}

void MyLabel::textWasChanged()
{
    if (setting_text)
        return;
    // A text set by any route but show_text becomes the label's own. Emptying a clickable label
    // also ends its brightening.
    plain_text = getText();
    hover_highlight = clickable && plain_text.isNotEmpty();
}

void MyLabel::editorShown(juce::TextEditor* editor)
{
    if (keyboard_target != nullptr)
    {
        int bottom = getY() + getHeight();
        if (keyboard_reference != nullptr && keyboard_reference != keyboard_target)
            bottom += keyboard_reference->getY();
        if (bottom > 275)
        {
            // The edge is brought up to 200: a bottom of 300 lifts the target by 100, while 275 or
            // less leaves it in place. The amount is kept so that closing the editor can undo
            // exactly this move.
            keyboard_lift = bottom - 200;
            keyboard_target->setTopLeftPosition(keyboard_target->getX(),
                                                keyboard_target->getY() - keyboard_lift);
            toFront(true);
        }
    }
    juce::Label::editorShown(editor);
}

void MyLabel::editorAboutToBeHidden(juce::TextEditor* editor)
{
    if (keyboard_target != nullptr && keyboard_lift != 0)
    {
        keyboard_target->setTopLeftPosition(keyboard_target->getX(), keyboard_target->getY() + keyboard_lift);
        // Cleared so that a further hide does not push the target down a second time.
        keyboard_lift = 0;
    }
    juce::Label::editorAboutToBeHidden(editor);
}

//==================================================================================================

void set_label_colours(juce::Component* component, juce::Colour c)
{
    if (component == nullptr)
        return;
    component->setColour(juce::Label::backgroundColourId, c);
    component->setColour(juce::Label::textColourId, qvr_app::contrasting_text_colour(c));
}

} // namespace qvr_gui
