#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** The place of a page or panel of the main window whose own class comes with a later stage
    (tuning, motion and sequencer pages, MIDI monitor, favourites, browser, XY pads, keyboard,
    sub panel, spinner, audition, selectors): a named component that holds the window's bounds
    and visibility for it and lets the mouse through. */
class Panel_Slot : public juce::Component
{
public:
    explicit Panel_Slot(const juce::String& name) : juce::Component(name)
    {
        setInterceptsMouseClicks(false, false);
    }

    Panel_Slot(const Panel_Slot&) = delete;
    Panel_Slot& operator=(const Panel_Slot&) = delete;
};

} // namespace qvr_gui
