/*
 * Marks the shared application base as external and numbers it once the base is built.
 */
#include "shell/ExternalApp.h"

#include "core/DefaultLookAndFeel.h"
#include "midi/MIDIProcessor.h"

namespace qvr_audio_app
{

ExternalApp::ExternalApp(AudioProcessor_Base* p, juce::String v, qvr_midi::Presets* store, qvr_app::AppState* state,
                         int number)
    : AudioApp_Base(p, std::move(v), store, state)
{
    external = true;
    external_number = number;
}

// Runs before the base destructor, so the MIDI processor is fetched while the base still exists.
ExternalApp::~ExternalApp()
{
    qvr_app::reset_default_look_and_feel();
    if (auto* midi = get_midi_processor())
        midi->all_notes_off();
}

} // namespace qvr_audio_app
