/*
 * Runs a call on JUCE's message thread: directly, without testing the token, or queued with a weak
 * token tested later.
 */
#include "core/MessageThread.h"

namespace qvr_app
{

void call_on_message_thread(std::weak_ptr<int> alive, std::function<void()> call)
{
    if (on_message_thread())
    {
        call();
        return;
    }
    juce::MessageManager::callAsync(
        [alive = std::move(alive), call = std::move(call)]
        {
            if (alive.lock() != nullptr)
                call();
        });
}

} // namespace qvr_app
