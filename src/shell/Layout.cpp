/*
 * Gives the shared layout flags their storage; all three start false, the desktop case.
 */
#include "shell/Layout.h"

namespace qvr_audio_app
{

std::atomic<bool> Layout::tablet{false};
std::atomic<bool> Layout::phone{false};
std::atomic<bool> Layout::phone_mode{false};

} // namespace qvr_audio_app
