#pragma once

#include "platform/Border.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** The arrow keys of the main window: Up and Down (without Shift, Ctrl or Alt) step the combo
    box under the mouse by one entry (its `nudge`, which stops at the ends and skips disabled
    entries). The window attaches it to its top-level component. Message thread only. */
class HoverArrowKeys : public juce::KeyListener
{
public:
    HoverArrowKeys() = default;
    /** Detaches from the component it watches. */
    ~HoverArrowKeys() override { detach(); }

    HoverArrowKeys(const HoverArrowKeys&) = delete;
    HoverArrowKeys& operator=(const HoverArrowKeys&) = delete;

    /** Watches `component` (detaching from the one watched before); nothing when it watches it
        already. */
    void attach(juce::Component& component);
    /** Stops watching: removes the listener from its component and drops the reference. */
    void detach();
    /** The component watched, or null. */
    juce::Component* get_attached() const { return attached.get(); }

    /** Steps the combo under the main mouse pointer; true when the key was used. */
    bool keyPressed(const juce::KeyPress& key, juce::Component* originating) override;
    /** The step for `key` with `under` as the component under the mouse: the combo of `under`
        (itself or its nearest enclosing combo), when enabled, moves by -1 (Up) or +1 (Down);
        true when a combo took the key. */
    static bool step_combo(const juce::KeyPress& key, juce::Component* under);

private:
    juce::WeakReference<juce::Component> attached;
};

/** The busy indicator: the look-and-feel's spinning wait animation in `colour`, advanced by its
    timer (1000 / frame_rate ms). Message thread only. */
class Spinner : public juce::Component, private juce::Timer
{
public:
    Spinner() { setInterceptsMouseClicks(false, false); }
    ~Spinner() override { stopTimer(); }

    /** Starts the animation at `frame_rate` frames a second. */
    void start();
    /** Stops the animation. */
    void stop() { stopTimer(); }
    /** The timer period in milliseconds while running, else 0. */
    int get_period() const { return isTimerRunning() ? getTimerInterval() : 0; }

    void paint(juce::Graphics& g) override;

    juce::Colour colour{0xffffffffu}; ///< colour of the animation
    int frame_rate = 50;              ///< frames a second

private:
    void timerCallback() override
    {
        qvr_platform::at_border("repaint timer", [this] { repaint(); });
    }
};

/** An image effect that draws a component faded (opacity 0.2) while `enabled`, and nothing while
    it is off. */
class AlphaEffect : public juce::ImageEffectFilter
{
public:
    void applyEffect(juce::Image& image, juce::Graphics& g, float scale, float alpha) override;

    bool enabled = true; ///< draw the faded image
};

} // namespace qvr_gui
