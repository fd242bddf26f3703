#pragma once

#include <atomic>

namespace qvr_gui
{

/** Process-wide display values the main window reads from the settings at construction and the
    pages consult: the dimming factor of inactive controls ("ui_dim", 1.0 by default) and
    whether LFO displays animate ("animate_lfo"). Written on the message thread only. */
struct Page_Globals
{
    static inline std::atomic<float> ui_dim{1.0f};
    static inline std::atomic<bool> animate_lfo{false};
};

} // namespace qvr_gui
