// The long press of the touch layouts.
#include "controls/Touch_Base.h"
#include "platform/Border.h"

#include "core/Layout.h"

namespace qvr_gui
{

// An `ms` of -1 keeps the press time set earlier.
bool Touch_Base::enable_long_press(Listener* l, int ms)
{
    if (!qvr_audio_app::is_mobile_layout() || l == nullptr)
        return false;
    listener = l;
    long_press_enabled = true;
    if (ms != -1)
        long_press_ms = ms;
    return true;
}

void Touch_Base::set_keyboard_targets(juce::Component* reference, juce::Component* target)
{
    keyboard_reference = reference;
    keyboard_target = target != nullptr ? target : reference;
}

bool Touch_Base::is_armed() const
{
    return qvr_audio_app::is_mobile_layout() && long_press_enabled && listener != nullptr;
}

void Touch_Base::long_press_down()
{
    if (!is_armed())
        return;
    long_press_fired = false;
    startTimer(long_press_timer, long_press_ms);
}

// Any drag before the time is up cancels the press. Once fired, this answers true until the next
// armed long_press_down() clears the flag.
bool Touch_Base::long_press_check()
{
    if (!is_armed())
        return false;
    if (!long_press_fired)
        stopTimer(long_press_timer);
    return long_press_fired;
}

void Touch_Base::timerCallback(int id)
{
    qvr_platform::at_border("long press timer", [&]
    {
        if (id != long_press_timer)
            return;
        // JUCE timers repeat, so without this stop a held press would call the listener again
        // every `long_press_ms`.
        stopTimer(long_press_timer);
        if (listener == nullptr)
            return;
        // The listener's answer is ignored: the rest of the press is swallowed even when it did
        // not act.
        listener->long_press_clicked(dynamic_cast<juce::Component*>(this));
        long_press_fired = true;
    });
}

} // namespace qvr_gui
