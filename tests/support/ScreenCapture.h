#pragma once
// What the display shows of a component, read back from the X server: for the tests that check
// the drawn pixels a user sees rather than what a component would paint. No Xlib type appears
// here (its macros clash with JUCE's names in the batched compiles); only ScreenCapture.cpp
// includes Xlib, and it comes last among its program's sources.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tq_test
{

/** What the display shows where `c` is: the pixels of its on-screen area (at the display's scale)
    read back from the X server, whatever the component would paint; an invalid image when it is
    not on screen. */
juce::Image screen_pixels(juce::Component& c);

} // namespace tq_test
