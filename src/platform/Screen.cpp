#include "platform/Screen.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace qvr_platform
{
namespace
{
std::atomic<Screen*> installed_screen{nullptr};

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

Screen& screen()
{
    static JuceScreen main_screen;
    auto* s = installed_screen.load();
    return s != nullptr ? *s : main_screen;
}

Screen* set_screen(Screen* replacement) noexcept
{
    return installed_screen.exchange(replacement);
}

juce::Rectangle<int> JuceScreen::main_user_area() const
{
    if (const auto* display = primary_display())
        return display->userArea;
    return {};
}

std::optional<Screen::Metrics> JuceScreen::main_display() const
{
    if (const auto* display = primary_display())
        return Metrics{display->totalArea, display->userArea, display->dpi, display->scale};
    return std::nullopt;
}

} // namespace qvr_platform
