#pragma once

#include "params/Parameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qvr_gui::modulation
{

/** Adds a value listener to `parameter` (nothing when null) that calls `on_value` while
    `owner` exists and does nothing once it is gone: the parameter outlives the panels of a
    replaced page, and its listeners stay. With `call_now` it runs at once with the current
    value. */
inline void listen(qvr_midi::Parameter* parameter, juce::Component* owner, std::function<void(int)> on_value,
                   bool call_now)
{
    if (parameter == nullptr)
        return;
    juce::Component::SafePointer<juce::Component> alive(owner);
    parameter->add_value_listener(
        [alive, on_value = std::move(on_value)](int value)
        {
            if (alive != nullptr)
                on_value(value);
            return true;
        },
        call_now);
}

/** Runs `apply(value)` at once on the message thread, else posts `value` as a command message
    to `target` (dropped when the target is gone by then). */
inline void on_message_thread(juce::Component& target, int value, const std::function<void(int)>& apply)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        apply(value);
    else
        target.postCommandMessage(value);
}

/** A parameter's long display name with its line breaks removed (`replacement` between). */
inline juce::String display_name(const qvr_midi::Parameter& p, const juce::String& replacement)
{
    const auto& name = p.long_display_name.isNotEmpty() ? p.long_display_name : p.long_name;
    return name.replace("\r\n", replacement).replace("\n", replacement);
}

} // namespace qvr_gui::modulation
