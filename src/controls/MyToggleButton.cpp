// The toggle button with mapping clicks, and the image button with a long press.
#include "controls/MyToggleButton.h"

#include "params/Parameter.h"

namespace qvr_gui
{

MyToggleButton::MyToggleButton(const juce::String& name) : juce::ToggleButton(name)
{
    source_kind = 3;
    slots[5] = this;
}

// With a mapping target set, a left press is handed to that target instead of clicking. In select
// mode it only reports the control, with -1 in place of a mode; in the other modes a listable
// parameter has its map_state flipped and sent as 1 or 0. The base class never sees such a press,
// so the tick stays as it was.
void MyToggleButton::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() && mapping_target != nullptr)
    {
        if (mapping_mode == MappingMode::select)
            mapping_target->control_selected(this, -1, 0, 0);
        else if (parameter != nullptr && parameter->listable)
        {
            map_state = !map_state;
            mapping_target->control_selected(this, mapping_mode, map_state ? 1 : 0, 0);
            repaint();
        }
        swallow_mouse_up = true;
        return;
    }
    // Clears a flag left by an earlier press, so the release of this ordinary press reaches the
    // base class and completes the click.
    swallow_mouse_up = false;
    juce::ToggleButton::mouseDown(e);
}

void MyToggleButton::mouseUp(const juce::MouseEvent& e)
{
    if (swallow_mouse_up)
    {
        swallow_mouse_up = false;
        return;
    }
    juce::ToggleButton::mouseUp(e);
}

void MyToggleButton::paint(juce::Graphics& g)
{
    juce::ToggleButton::paint(g);
    if (mapping_target == nullptr || mapping_mode == MappingMode::single)
        return;
    // Only macro and modulation modes show map_state, grey while it is off; the remaining modes
    // that get here tint the button blue regardless.
    const bool dim =
        (mapping_mode == MappingMode::macro || mapping_mode == MappingMode::modulation) && !map_state;
    g.setColour(dim ? juce::Colour(0xb0404040u) : juce::Colour(0xa08080ffu));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 5.0f);
}

//==================================================================================================

MyImageButton::MyImageButton(const juce::String& name, Touch_Base::Listener* l)
    : juce::ImageButton(name), Touch_Base(l)
{
}

void MyImageButton::mouseDown(const juce::MouseEvent& e)
{
    long_press_down();
    juce::ImageButton::mouseDown(e);
}

void MyImageButton::mouseUp(const juce::MouseEvent& e)
{
    if (is_armed())
    {
        // Stopped before long_press_fired is read, so a short press cannot turn into a long one
        // after its release.
        stopTimer(long_press_timer);
        if (long_press_fired)
        {
            long_press_fired = false;
            if (listener != nullptr)
                listener->long_press_released(this);
            // The press ends without a click.
            setState(juce::Button::buttonNormal);
            return;
        }
    }
    juce::ImageButton::mouseUp(e);
}

} // namespace qvr_gui
