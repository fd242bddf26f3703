#include "shell/ExternalApp.h"

#include "midi/MIDIProcessor.h"
#include "core/ProcessWide.h"

namespace qvr_audio_app
{

ExternalApp::ExternalApp(AudioProcessor_Base* p, juce::String v, qvr_midi::Presets* store, qvr_app::AppState* state,
                         int number)
    : AudioApp_Base(p, std::move(v), store, state)
{
    external = true;
    external_number = number;
}

ExternalApp::~ExternalApp()
{
    if (ProcessWide::default_look_and_feel_installed)
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    if (auto* midi = get_midi_processor())
        midi->all_notes_off();
}

} // namespace qvr_audio_app
