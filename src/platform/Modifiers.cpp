#include "platform/Modifiers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace qvr_platform
{
namespace
{
std::atomic<Modifiers*> installed_modifiers{nullptr};
} // namespace

Modifiers& modifiers()
{
    static JuceModifiers keyboard;
    auto* m = installed_modifiers.load();
    return m != nullptr ? *m : keyboard;
}

Modifiers* set_modifiers(Modifiers* replacement) noexcept
{
    return installed_modifiers.exchange(replacement);
}

bool JuceModifiers::shift_down() const
{
#if JUCE_LINUX
    // Without an X display there is no keyboard to ask (and asking would crash).
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        return false;
#endif
    return juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown();
}

bool JuceModifiers::ctrl_down() const
{
    return juce::ModifierKeys::getCurrentModifiersRealtime().isCtrlDown();
}

} // namespace qvr_platform
