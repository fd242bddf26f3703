// Listeners of the table and the queue that carries control updates to the message thread.
#include "params/Parameters.h"

namespace qvr_midi
{

void Parameters::add_listener(Listener* listener)
{
    if (listener != nullptr)
        listeners.add(listener); // a ListenerList holds each listener once
}

void Parameters::remove_listener(Listener* listener)
{
    listeners.remove(listener);
}

// GCC mistakes the iterator that juce::ListenerList keeps during a call for a dangling pointer.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
void Parameters::call_listeners(const std::function<void(Listener&)>& fn)
{
    listeners.call([&fn](Listener& l) { fn(l); });
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void Parameters::call_value_changed(Parameter* parameter, int value)
{
    call_listeners([parameter, value](Listener& l) { l.value_changed(parameter, value); });
}

void Parameters::deliver_control_update(UIListener* listener, const std::weak_ptr<int>& token,
                                        Parameter* parameter, int value, int id)
{
    if (listener == nullptr)
        return;
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (!token.expired())
            listener->value_updated(id, parameter, value);
        return;
    }
    {
        const juce::ScopedLock lock(pending_lock);
        pending_updates.push_back({listener, token, parameter, value, id});
    }
    triggerAsyncUpdate();
}

void Parameters::queue_control_update(UIListener* listener, Parameter* parameter, int value, int id)
{
    if (listener == nullptr)
        return;
    {
        const juce::ScopedLock lock(pending_lock);
        pending_updates.push_back({listener, listener->get_listener_token(), parameter, value, id});
    }
    triggerAsyncUpdate();
}

int Parameters::get_num_pending_updates() const
{
    const juce::ScopedLock lock(pending_lock);
    return (int)pending_updates.size();
}

void Parameters::handleAsyncUpdate()
{
    std::vector<PendingUpdate> updates;
    {
        const juce::ScopedLock lock(pending_lock);
        updates.swap(pending_updates);
    }
    for (const auto& u : updates)
        if (!u.token.expired()) // the page may have gone since the change was queued
            u.listener->value_updated(u.id, u.parameter, u.value);

    if (dirty_recompute_pending.exchange(false))
    {
        const bool notify = dirty_notify_pending.exchange(false);
        update_dirty_state(notify, dirty_notify_changed.exchange(nullptr));
    }
}

} // namespace qvr_midi
