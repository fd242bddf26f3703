#pragma once

#include "shell/AudioApp_Base.h"

namespace qvr_audio_app
{

/** The application object of an external application (a program that drives the framework
    without the edition's windows): no look-and-feel of its own, its ".properties" store named
    "Tonquill-ext-" followed by its number. This edition never creates one. */
class ExternalApp : public AudioApp_Base
{
public:
    /** `number` names the application's property store. */
    ExternalApp(AudioProcessor_Base* processor, juce::String version, qvr_midi::Presets* patch_store,
                qvr_app::AppState* state, int number);
    ~ExternalApp() override;

    /** An external application brings no look-and-feel. */
    juce::LookAndFeel* new_look_and_feel() override { return nullptr; }
};

} // namespace qvr_audio_app
