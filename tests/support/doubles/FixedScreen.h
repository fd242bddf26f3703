#pragma once

#include "platform/Screen.h"

namespace qvr_platform
{

/** A screen for tests: a main display with the given metrics, whatever display the tests run
    on. It is installed for the lifetime of this object (the screen installed before comes back
    when it goes). */
class FixedScreen : public Screen
{
public:
    /** A display with these metrics. */
    explicit FixedScreen(const Metrics& metrics) noexcept : metrics(metrics), scope(*this) {}

    /** A 96 dpi display at scale 1 whose whole area is `user_area` (no task bars). */
    explicit FixedScreen(juce::Rectangle<int> user_area) noexcept
        : FixedScreen(Metrics{user_area, user_area, 96.0, 1.0})
    {
    }

    FixedScreen(const FixedScreen&) = delete;
    FixedScreen& operator=(const FixedScreen&) = delete;

    juce::Rectangle<int> main_user_area() const override { return metrics.user_area; }
    std::optional<Metrics> main_display() const override { return metrics; }

private:
    Metrics metrics;
    ScopedScreen scope;
};

} // namespace qvr_platform
