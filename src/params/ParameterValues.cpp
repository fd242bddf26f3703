// Setting values, dirty tracking, the awaiting mark and listener notification of a parameter.
#include "params/Parameter.h"

#include "params/Parameters.h"
#include "platform/Clock.h"
#include "core/MessageThread.h"

namespace qvr_midi
{

// Refuses a value outside min to max instead of clamping it, and answers true only when the value
// changed.
bool Parameter::set_val(int v, bool update_owner, bool notify, bool)
{
    if (v < min || v > max)
        return false;
    if (v == value.load())
        return false;
    store_val(v);
    if (update_owner && owner != nullptr)
        owner->update_dirty_state(true, this);
    if (notify)
    {
        // From another thread the call is queued with v as it is now, even if the value changes
        // before it runs.
        if (qvr_app::on_message_thread())
            call_listeners_now(v, true);
        else
            post_listener_call(v, true);
    }
    return true;
}

// Takes x as a position from 0 to 1 in the range: with min 0 and max 127, 0.5 gives 63.5, which
// rounds to the even 64.
bool Parameter::set_val(double x, bool update_owner, bool notify)
{
    // NaN would pass both range comparisons below, and converting it to int is undefined.
    if (!std::isfinite(x))
        return false;
    const double v = (double)min + round_half_even((double)(max - min) * x);
    if (v < (double)min || v > (double)max)
        return false;
    return set_val((int)v, update_owner, notify);
}

bool Parameter::set_val(const juce::String& t, bool update_owner, bool mark_awaiting)
{
    const bool changed = t != text.get();
    text.set(t);
    if (changed && owner != nullptr)
        owner->note_value_change();
    if (changed)
    {
        if (update_owner && owner != nullptr)
            owner->update_dirty_state(true, this);
        dirty = t != stored_text.get();
        // Listeners get -1 in place of a number when a text changes, and the table's
        // call_value_changed is not told.
        if (qvr_app::on_message_thread())
            call_listeners_now(-1, false);
        else
            post_listener_call(-1, false);
    }
    if (mark_awaiting)
        set_awaiting_update(true, false);
    return changed;
}

// Does no range check, so callers must bound v first. The dirty flag follows the stored value:
// with 64 stored, setting 70 raises it and setting 64 again clears it.
void Parameter::store_val(int v)
{
    const bool new_dirty = v != stored_value.load();
    // Written only when it changes: a decoded dump stores hundreds of values in a row.
    const bool old_dirty = dirty.load();
    if (new_dirty != old_dirty)
        dirty = new_dirty;
    static const juce::String show_dirty_key("param_show_dirty"); // made once, not per value
    if (new_dirty != old_dirty && owner != nullptr && qvr_app::on_message_thread() &&
        owner->get_bool_setting(show_dirty_key))
    {
        if (auto* ci = get_control_interface())
            ci->show_dirty(new_dirty);
    }
    previous_value = value.load();
    value = v;
    if (owner != nullptr)
        owner->note_value_change();
}

// Compares afresh instead of reading the dirty flag. Once either text is non-empty the texts alone
// decide, and the numbers count only when both are empty.
bool Parameter::is_dirty() const
{
    if (no_dirty)
        return false;
    const auto t = text.get();
    const auto st = stored_text.get();
    if (t.isNotEmpty() || st.isNotEmpty())
        return t != st;
    return stored_value.load() != value.load();
}

void Parameter::notify_value_listeners(int v)
{
    notify_value_listeners(v, qvr_app::on_message_thread());
}

void Parameter::notify_value_listeners(int v, bool caller_on_message_thread)
{
    if (caller_on_message_thread)
        call_listeners_now(v, false);
    else
        post_listener_call(v, false);
}

void Parameter::call_listeners_now(int v, bool tell_table)
{
    // Each listener is called through its own copy: a listener may add listeners.
    for (size_t i = 0; i < value_listeners.size(); ++i)
    {
        auto listener = value_listeners[i];
        listener(v);
    }
    if (tell_table && owner != nullptr)
        owner->call_value_changed(this, v);
}

void Parameter::post_listener_call(int v, bool tell_table)
{
    juce::MessageManager::callAsync(
        [this, token = alive.weak(), v, tell_table]
        {
            // The parameter may be destroyed before the message runs; the weak token has then
            // expired, and the members are not touched.
            if (token.expired())
                return;
            call_listeners_now(v, tell_table);
        });
}

void Parameter::set_awaiting_update(bool poke_processor, bool is_awaiting)
{
    sent = true;
    awaiting = is_awaiting;
    if (is_awaiting)
    {
        const int timeout = owner != nullptr ? owner->get_awaiting_timeout() : 100;
        // Each new mark gets its own generation number, so a time-out started for an earlier mark
        // finds a different number and leaves the flag alone.
        const int mark = generation.increment();
        // Taken before the hop to the message thread, so time spent in the queue counts towards
        // the time-out.
        const auto marked_at = qvr_platform::millis();
        if (qvr_app::on_message_thread())
            start_awaiting_timeout(timeout, mark, marked_at);
        else
            juce::MessageManager::callAsync(
                [this, token = alive.weak(), timeout, mark, marked_at]
                {
                    if (!token.expired())
                        start_awaiting_timeout(timeout, mark, marked_at);
                });
    }
    if (notify_on_update)
        notify_once = true;
    if (poke_processor && owner != nullptr)
        if (auto* engine = owner->get_engine())
            engine->set_controller_applied(true);
}

void Parameter::start_awaiting_timeout(int timeout_ms, int mark, juce::uint32 marked_at)
{
    if (generation.load() != mark)
        return; // a newer mark has started its own time-out
    const auto elapsed = qvr_platform::elapsed_ms(qvr_platform::millis(), marked_at);
    // With a time-out of 100 ms and 30 ms gone, 70 ms remain. Capping elapsed first keeps the
    // result from going below 0.
    const int remaining = timeout_ms - (int)juce::jmin<juce::uint32>(elapsed, (juce::uint32)timeout_ms);
    auto* timer = MyLambdaInvoker::create(timeout_timer.invoker);
    timer->stopTimer();
    timer->set_callback(
        [this, timeout_ms, mark, marked_at]
        {
            // A newer mark owns the flag. The message loop's timers may fire early: the full
            // time-out is counted from the mark.
            if (generation.load() != mark)
                return;
            if (qvr_platform::elapsed_ms(qvr_platform::millis(), marked_at) < (juce::uint32)timeout_ms)
                start_awaiting_timeout(timeout_ms, mark, marked_at);
            else
                awaiting = false;
        });
    timer->startTimer(juce::jmax(1, remaining));
}

double Parameter::get_normalised(int v, int low_percent, int high_percent) const
{
    if (v == unset_value)
        v = value.load();
    if (v == unset_value)
        return 0.0;
    // With min 0 and max 127, 25 and 75 percent give 31 and 95 after truncation, so a value of 63
    // answers 32 / 64 = 0.5.
    const int lo = low_percent == unset_value
                       ? min
                       : (int)((double)min + (double)low_percent / 100.0 * (double)(max - min));
    const int hi = high_percent == unset_value
                       ? max
                       : (int)((double)min + (double)high_percent / 100.0 * (double)(max - min));
    if (v == lo || hi == lo)
        return 0.0; // a zero-width range is a single position
    const double r = (double)(v - lo) / (double)(hi - lo);
    if (r >= 0.0 && r <= 1.0)
        return r;
    // Above a percent window the answer is 1.0, below it 0.0. Without a window, a value outside
    // min to max answers 0.0 on either side.
    if ((low_percent == unset_value && high_percent == unset_value) || r < 0.0)
        return 0.0;
    return 1.0;
}

// Both the writing thread and the value must match, so the same number set from another thread is
// not taken for the host's write.
bool Parameter::is_host_callback(int v) const
{
    return host_write_thread.load() == juce::Thread::getCurrentThreadId() && host_write_value.load() == v;
}

} // namespace qvr_midi
