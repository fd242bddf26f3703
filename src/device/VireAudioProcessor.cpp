/*
 * Installs the process-wide state before building the application object, and empties it first
 * because the new AppState is constructed before its replace call runs.
 */
#include "device/VireAudioProcessor.h"

#include "device/VireApp.h"
#include "device/VireAppState.h"
#include "core/ProcessWide.h"

namespace qvr_tq::Vire
{

AudioProcessor::AudioProcessor(EditorFactory factory) : qvr_audio_app::AudioProcessor_Base(factory)
{
    qvr_audio_app::ProcessWide::replace_app_state(nullptr);
    qvr_audio_app::ProcessWide::replace_app_state(new AppState(this));
    set_app(std::make_unique<App>(this, "2.1.0"));
}

} // namespace qvr_tq::Vire
