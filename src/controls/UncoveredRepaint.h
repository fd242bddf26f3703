#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** Repaints what a closing pop-up window (a menu, an alert) uncovers in the program's other
    windows. The display server tells the window below to draw the uncovered area again, but that
    note can wait unread in the display connection until the next input arrives, so the pop-up's
    picture would stay on the window until the pointer moves. Message thread only. */
class Uncovered_Repaint : private juce::ComponentListener
{
public:
    /** Watches `window` until it is deleted: when it hides or goes, the windows under it draw
        that area again. */
    static void watch(juce::Component& window);

private:
    explicit Uncovered_Repaint(juce::Component& window);
    ~Uncovered_Repaint() override;

    void componentMovedOrResized(juce::Component& c, bool moved, bool resized) override;
    void componentVisibilityChanged(juce::Component& c) override;
    void componentBeingDeleted(juce::Component& c) override;

    /** Asks every other showing window of the program to draw `area` (screen) again, once the
        closing window has left the screen. */
    static void repaint_below(juce::Rectangle<int> area, juce::Component* closing);

    juce::Component& window;
    juce::Rectangle<int> last_area; // on the screen
};

} // namespace qvr_gui
