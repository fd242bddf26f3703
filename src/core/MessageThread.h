#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace qvr_app
{

/** Whether the caller runs on the message thread (false while there is no message manager). */
inline bool on_message_thread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

/** Runs `call` at once when the caller is on the message thread; otherwise posts it there, where
    it runs only if the receiver's `alive` token still exists by then. */
void call_on_message_thread(std::weak_ptr<int> alive, std::function<void()> call);

} // namespace qvr_app
