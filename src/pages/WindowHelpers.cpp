// The small helpers of the main window: hover arrow keys, busy spinner and fade effect.
#include "pages/WindowHelpers.h"

#include "controls/MyCombo.h"
#include "pages/Section_Widgets.h"

namespace qvr_gui
{

void HoverArrowKeys::attach(juce::Component& component)
{
    if (attached.get() == &component)
        return;
    detach();
    attached = &component;
    component.addKeyListener(this);
}

void HoverArrowKeys::detach()
{
    // The weak reference turns null when the watched component is deleted, so a component that has
    // gone away is simply forgotten.
    if (auto* c = attached.get())
        c->removeKeyListener(this);
    attached = nullptr;
}

bool HoverArrowKeys::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    // The target is the component under the mouse, not the one that received the key. A false
    // result lets the key travel on to other handlers.
    return step_combo(key, juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse());
}

bool HoverArrowKeys::step_combo(const juce::KeyPress& key, juce::Component* under)
{
    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;
    int step = 0;
    if (key.getKeyCode() == juce::KeyPress::upKey)
        step = -1;
    else if (key.getKeyCode() == juce::KeyPress::downKey)
        step = 1;
    else
        return false;
    auto* combo = section_widgets::find_parent_combo(under);
    // isEnabled also answers false when any parent is disabled.
    if (combo == nullptr || !combo->isEnabled())
        return false;
    // The key counts as used even when the combo is already at its end and cannot move.
    section_widgets::nudge(*combo, step);
    return true;
}

void Spinner::start()
{
    // The lower limit of 1 prevents a division by zero; 50 frames give 20 ms. A changed frame_rate
    // takes effect at the next start().
    startTimer(1000 / juce::jmax(1, frame_rate));
}

void Spinner::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0x00000000u));
    getLookAndFeel().drawSpinningWaitAnimation(g, colour, 0, 0, getWidth(), getHeight());
}

void AlphaEffect::applyEffect(juce::Image& image, juce::Graphics& g, float, float)
{
    // The effect is responsible for drawing the component, so returning here leaves it invisible.
    if (!enabled || image.isNull() || g.isClipEmpty())
        return;
    g.setOpacity(0.2f);
    g.drawImageAt(image, 0, 0);
}

} // namespace qvr_gui
