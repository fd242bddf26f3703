#pragma once

#include "shell/AppState.h"

namespace qvr_tq::Vire
{

/** The edition's application state: its flags, names and lists. */
class AppState : public qvr_audio_app::AppState
{
public:
    explicit AppState(qvr_audio_app::AudioProcessor_Base* processor);
    ~AppState() override;
};

} // namespace qvr_tq::Vire
