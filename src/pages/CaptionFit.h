#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** Sets a caption's font height to `wanted`, or lower when the text's lines at that height would
    not fit the caption's height: a caption in a short strip stays inside it, clear of what lies
    below. */
void fit_caption_height(juce::Label& caption, float wanted);

} // namespace qvr_gui
