#pragma once

#include <atomic>

namespace qvr_audio_app
{

/** The process-wide layout flags: desktop unless a phone or tablet layout is active (real or
    simulated). */
struct Layout
{
    static std::atomic<bool> tablet, phone, phone_mode;
};

/** True while the phone or the tablet layout is active. */
inline bool is_mobile_layout() noexcept
{
    return Layout::tablet.load() || Layout::phone.load();
}

} // namespace qvr_audio_app
