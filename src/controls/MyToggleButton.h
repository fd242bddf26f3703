#pragma once

#include "controls/Touch_Base.h"
#include "controls/UIControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** A tick box with a text that can stand for a parameter in mapping modes (the keyboard page's
    toggles). No long press and no parameter-driven side of its own. Message thread only. */
class MyToggleButton : public juce::ToggleButton, public UIControl, public XYSource_Interface
{
public:
    /** A toggle button whose component name and text are `name`. */
    explicit MyToggleButton(const juce::String& name);

    // UIControl
    int get_min() override { return 0; }
    int get_max() override { return 1; }

    // juce::Component
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

    bool swallow_mouse_up = false; ///< the next mouse-up does nothing
};

/** An image button with the long press of the touch layouts (the main window's logo). */
class MyImageButton : public juce::ImageButton, public Touch_Base
{
public:
    /** An image button named `name`; `listener` receives its long presses (300 ms). */
    MyImageButton(const juce::String& name, Touch_Base::Listener* listener);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
};

} // namespace qvr_gui
