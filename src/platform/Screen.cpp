#include "platform/Screen.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

namespace qvr_platform
{
namespace
{
std::mutex override_mutex;
std::optional<juce::Rectangle<int>> area_override;
} // namespace

juce::Rectangle<int> Screen::main_user_area()
{
    {
        std::lock_guard<std::mutex> lock(override_mutex);
        if (area_override)
            return *area_override;
    }
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.isMain)
            return display.userArea;
    return {};
}

void Screen::set_main_user_area_override(std::optional<juce::Rectangle<int>> area)
{
    std::lock_guard<std::mutex> lock(override_mutex);
    area_override = area;
}

} // namespace qvr_platform
