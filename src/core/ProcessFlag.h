#pragma once

namespace qvr_audio_app
{

/** A build flag ("ipad_sim", "tqcontrol", ...) of the process-wide application state
    (ProcessWide::get_app_state); false without a state or the flag. */
bool process_flag(const char* key);

} // namespace qvr_audio_app
