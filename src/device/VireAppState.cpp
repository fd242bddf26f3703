#include "device/VireAppState.h"

namespace qvr_tq::Vire
{

AppState::AppState(qvr_audio_app::AudioProcessor_Base* processor)
    : qvr_audio_app::AppState(processor, "Tonquill-Vire", "Vire", "Vire", {"track_pc_refresh"})
{
}

AppState::~AppState() = default;

} // namespace qvr_tq::Vire
