#include "platform/Modifiers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

namespace qvr_platform
{
namespace
{
std::mutex modifiers_override_mutex;
std::function<bool()> shift_override;
std::function<bool()> ctrl_override;
} // namespace

bool Modifiers::shift_down()
{
    {
        std::lock_guard<std::mutex> lock(modifiers_override_mutex);
        if (shift_override)
            return shift_override();
    }
#if JUCE_LINUX
    // Without an X display there is no keyboard to ask (and asking would crash).
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        return false;
#endif
    return juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown();
}

void Modifiers::set_shift_override(std::function<bool()> source)
{
    std::lock_guard<std::mutex> lock(modifiers_override_mutex);
    shift_override = std::move(source);
}

bool Modifiers::ctrl_down()
{
    {
        std::lock_guard<std::mutex> lock(modifiers_override_mutex);
        if (ctrl_override)
            return ctrl_override();
    }
    return juce::ModifierKeys::getCurrentModifiersRealtime().isCtrlDown();
}

void Modifiers::set_ctrl_override(std::function<bool()> source)
{
    std::lock_guard<std::mutex> lock(modifiers_override_mutex);
    ctrl_override = std::move(source);
}

} // namespace qvr_platform
