#pragma once

#include "shell/update/UpdateChecker.h"

namespace qvr_audio_app
{
class AudioApp_Base;
}

namespace qvr_app
{

/** What the check sends and compares, from the application and its state: the installed version
    number and the product identifier the edition set, the build's pre-release number, the
    application and platform names. */
UpdateContext make_update_context(qvr_audio_app::AudioApp_Base& app);

/** An update checker wired to the application: its settings (read and written through its
    application state), its log, its name and platform. */
std::unique_ptr<UpdateChecker> create_update_checker(qvr_audio_app::AudioApp_Base& app);

} // namespace qvr_app
