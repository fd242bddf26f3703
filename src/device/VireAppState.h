#pragma once

#include "shell/AppState.h"

namespace qvr_tq::Vire
{

/** The edition's application state: the flags, names and lists that make the framework the
    Vire and Zurezu editor. The processor makes one for the process and each application one
    of its own; both hold the same values. */
class AppState : public qvr_audio_app::AppState
{
public:
    /** Records `processor` as the owner of the process-wide state. */
    explicit AppState(qvr_audio_app::AudioProcessor_Base* processor);
    ~AppState() override;

    /** True while the application runs the Zurezu operation mode. */
    bool zurezu_mode = false;
    /** True while the main window edits a multi (also set during a multi auto-save). */
    bool multi_view = false;
};

} // namespace qvr_tq::Vire
