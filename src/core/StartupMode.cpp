/*
 * Maps the start-up text to an application name: "VIRE" or empty gives "Tonquill-Vire", " vire"
 * with a space "Tonquill-Zurezu".
 */
#include "core/StartupMode.h"

namespace qvr_audio_app
{

bool is_vire_mode(const juce::String& startup_mode)
{
    return startup_mode.isEmpty() || startup_mode.equalsIgnoreCase("vire");
}

juce::String app_name_for_mode(const juce::String& startup_mode)
{
    return is_vire_mode(startup_mode) ? "Tonquill-Vire" : "Tonquill-Zurezu";
}

} // namespace qvr_audio_app
