#include "plugin/PageComposition.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in entry point: JUCE's format wrappers call this to create the processor. The
// start-up routine runs at once, before the wrapper sees the processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return qvr_gui::create_plugin_processor();
}
