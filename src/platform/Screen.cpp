#include "platform/Screen.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

namespace qvr_platform
{
namespace
{
std::mutex screen_override_mutex;
std::optional<juce::Rectangle<int>> override_area;
std::optional<Screen::Metrics> override_metrics;

/** The real primary display, or null (no X server, no message manager, no display). */
const juce::Displays::Display* primary_display()
{
    // Without an X server JUCE cannot ask for displays; a layout then keeps an empty area.
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        return nullptr;
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return nullptr;
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
}
} // namespace

juce::Rectangle<int> Screen::main_user_area()
{
    {
        std::lock_guard<std::mutex> lock(screen_override_mutex);
        if (override_area.has_value())
            return *override_area;
        if (override_metrics.has_value())
            return override_metrics->user_area;
    }
    if (const auto* display = primary_display())
        return display->userArea;
    return {};
}

std::optional<Screen::Metrics> Screen::main_display()
{
    {
        std::lock_guard<std::mutex> lock(screen_override_mutex);
        if (override_metrics.has_value())
            return override_metrics;
    }
    if (const auto* display = primary_display())
        return Metrics{display->totalArea, display->userArea, display->dpi, display->scale};
    return std::nullopt;
}

void Screen::set_user_area_override(std::optional<juce::Rectangle<int>> area)
{
    std::lock_guard<std::mutex> lock(screen_override_mutex);
    override_area = area;
}

void Screen::set_metrics_override(std::optional<Metrics> metrics)
{
    std::lock_guard<std::mutex> lock(screen_override_mutex);
    override_metrics = metrics;
}

} // namespace qvr_platform
