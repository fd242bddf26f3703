#pragma once

#include <juce_core/juce_core.h>

namespace qvr_audio_app
{

/** The one rule for the ".startup" key "startup": empty or "vire" in any letter case selects
    the Vire operation mode; anything else the Zurezu mode. Every test of the start-up mode goes
    through this predicate. */
bool is_vire_mode(const juce::String& startup_mode);

/** The application name of a start-up mode: "Tonquill-Vire" or "Tonquill-Zurezu". */
juce::String app_name_for_mode(const juce::String& startup_mode);

} // namespace qvr_audio_app
