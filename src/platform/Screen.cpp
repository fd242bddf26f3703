#include "platform/Screen.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

namespace qvr_platform
{
namespace
{
std::mutex override_mutex;
std::optional<juce::Rectangle<int>> override_area;
} // namespace

juce::Rectangle<int> Screen::main_user_area()
{
    {
        std::lock_guard<std::mutex> lock(override_mutex);
        if (override_area.has_value())
            return *override_area;
    }
    // Without an X server JUCE cannot ask for displays; a layout then keeps an empty area.
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        return {};
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return {};
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;
    return {};
}

void Screen::set_user_area_override(std::optional<juce::Rectangle<int>> area)
{
    std::lock_guard<std::mutex> lock(override_mutex);
    override_area = area;
}

} // namespace qvr_platform
