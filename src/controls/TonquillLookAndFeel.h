#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** The plug-in's look-and-feel. The framework's look-and-feel creation installs it and sets its
    colours; the skins draw through it once they exist. */
class TonquillLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TonquillLookAndFeel() = default;
    TonquillLookAndFeel(const TonquillLookAndFeel&) = delete;
    TonquillLookAndFeel& operator=(const TonquillLookAndFeel&) = delete;
};

} // namespace qvr_gui
