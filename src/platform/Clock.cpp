/*
 * Reads the time through one atomic clock pointer, whose release store and acquire load let
 * readers see a fully built clock.
 */
#include "platform/Clock.h"

#include <juce_core/juce_core.h>

namespace qvr_platform
{
namespace
{
std::atomic<const Clock*> installed_clock{nullptr};
}

uint32_t millis() noexcept
{
    if (auto* clock = installed_clock.load(std::memory_order_acquire))
        return clock->now_ms();
    return juce::Time::getMillisecondCounter();
}

void set_clock(const Clock* clock) noexcept
{
    installed_clock.store(clock, std::memory_order_release);
}

} // namespace qvr_platform
