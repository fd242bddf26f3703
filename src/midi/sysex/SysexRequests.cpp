// Requests that wait for a reply: tracking, time-outs and resends, and the reply event.
#include "midi/sysex/Sysex_Processor.h"

#include "platform/Clock.h"

namespace qvr_midi
{

// Queues the request before sending it, so that a reply arriving during the send already finds its
// entry. A failed send takes the entry back, tells the callback send_failed and returns false; the
// event is then not signalled.
bool Sysex_Processor::send_request(int kind, int index, int block, std::vector<juce::uint8> message,
                                   const juce::String& label, Event_Ptr done, Request_Callback callback)
{
    // Reset before the entry becomes visible: a reset after the send could wipe out the signal of
    // a fast reply.
    if (done != nullptr)
        done->reset();

    Pending_Request request;
    request.kind = kind;
    request.index = index;
    request.block = block;
    request.label = label;
    request.done = done;
    request.callback = std::move(callback);
    request.message = message;
    {
        std::lock_guard<std::mutex> lock(request_mutex);
        // The request keeps its own copy of the options, so a later set_request_options leaves
        // waiting requests alone.
        request.options = request_options;
        request.sent_at = qvr_platform::millis();
        requests.push_back(std::move(request));
        // pending_requests counts kinds 1 and 2 alone; whichever path removes such an entry must
        // lower it too.
        if (kind == 1 || kind == 2)
            ++pending_requests;
    }

    if (!send_labelled(message, label))
    {
        // Take back exactly the request added above (the newest of its key).
        Request_Callback failed;
        {
            std::lock_guard<std::mutex> lock(request_mutex);
            for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            {
                if (it->kind == kind && it->index == index && it->block == block)
                {
                    failed = std::move(it->callback);
                    requests.erase(std::next(it).base());
                    if (kind == 1 || kind == 2)
                        --pending_requests;
                    break;
                }
            }
        }
        log_text(label + ": not sent (no MIDI output)");
        tell(failed, Request_Outcome::send_failed);
        return false;
    }
    start_timeout_timer();
    return true;
}

// Takes the oldest request with this key out of the list under the lock and hands its event and
// callback to the caller. With the entry gone, a second reply or a time-out cannot finish it
// again. Without a match the untouched claim is returned, so callers must check `valid`.
Sysex_Processor::Claimed_Request Sysex_Processor::claim_request(int kind, int index, int block)
{
    Claimed_Request claim;
    std::lock_guard<std::mutex> lock(request_mutex);
    auto it = std::find_if(requests.begin(), requests.end(),
                           [&](const Pending_Request& r)
                           { return r.kind == kind && r.index == index && r.block == block; });
    if (it == requests.end())
        return claim;
    claim.valid = true;
    claim.done = std::move(it->done);
    claim.callback = std::move(it->callback);
    requests.erase(it);
    if (kind == 1 || kind == 2)
        pending_requests = std::max(0, pending_requests.load() - 1);
    return claim;
}

// Cancels a waiting request: the callback hears cancelled, while the event stays unsignalled.
// False means that nothing with this key was waiting.
bool Sysex_Processor::withdraw_request(int kind, int index, int block)
{
    auto claim = claim_request(kind, index, block);
    if (!claim.valid)
        return false;
    tell(claim.callback, Request_Outcome::cancelled);
    return true;
}

// Ends a claimed request. The event is signalled for a stored reply alone, the callback is told in
// both cases, and clearing the claim makes a second call do nothing.
void Sysex_Processor::finish_request(Claimed_Request& claim, bool stored)
{
    if (!claim.valid)
        return;
    if (stored && claim.done != nullptr)
        claim.done->signal();
    tell(claim.callback, stored ? Request_Outcome::replied : Request_Outcome::not_stored);
    claim = {};
}

bool Sysex_Processor::complete_request(int kind, int index, int block)
{
    auto claim = claim_request(kind, index, block);
    if (!claim.valid)
        return false;
    finish_request(claim, true);
    return true;
}

// A refused reply is not matched to a request, so the reason goes to every waiting one. They stay
// queued and may still be resent or answered; check_timeouts reports the reason if they expire.
void Sysex_Processor::refuse_reply(Scan_Result& result, const juce::String& reason)
{
    result.log = true;
    result.complete = true;
    result.processed = false;
    result.refused = true;
    result.text = "Refused: " + reason;
    std::lock_guard<std::mutex> lock(request_mutex);
    for (auto& r : requests)
        r.refusal = reason;
}

// Under the lock, overdue requests are marked for resending or removed; messages and callbacks
// follow after its release. A callback run under request_mutex would deadlock if it called
// send_request, which locks the same non-recursive mutex.
void Sysex_Processor::check_timeouts()
{
    const auto now = qvr_platform::millis();
    std::vector<std::pair<std::vector<juce::uint8>, juce::String>> resend;
    std::vector<Pending_Request> expired;
    {
        std::lock_guard<std::mutex> lock(request_mutex);
        for (auto it = requests.begin(); it != requests.end();)
        {
            const auto waited = qvr_platform::elapsed_ms(now, it->sent_at);
            // A time-out of zero or below counts as 1 ms; cast unclamped, a negative one would
            // become a huge unsigned wait.
            if (waited < static_cast<juce::uint32>(std::max(1, it->options.timeout_ms)))
            {
                ++it;
                continue;
            }
            // With retries 2, a request at attempts 1 is resent as attempts 2 and 3, then expires
            // at the next time-out.
            if (it->attempts <= it->options.retries)
            {
                ++it->attempts;
                it->sent_at = now;
                resend.emplace_back(it->message, it->label + " (attempt " + juce::String(it->attempts) + ")");
                ++it;
                continue;
            }
            if (it->kind == 1 || it->kind == 2)
                pending_requests = std::max(0, pending_requests.load() - 1);
            expired.push_back(std::move(*it));
            it = requests.erase(it);
        }
    }
    for (const auto& [message, label] : resend)
        send_labelled(message, label);
    for (auto& r : expired)
    {
        const auto attempts = juce::String(r.attempts) + (r.attempts == 1 ? " attempt" : " attempts");
        if (r.refusal.isNotEmpty())
            log_text(r.label + ": the synthesizer's reply was refused after " + attempts + " (" + r.refusal + ")",
                     true);
        else
            log_text(r.label + ": no reply from the synthesizer after " + attempts, true);
        tell(r.callback, Request_Outcome::timed_out);
    }
}

int Sysex_Processor::outstanding_requests(int kind) const
{
    std::lock_guard<std::mutex> lock(request_mutex);
    // Kind 0 asks for the total over all kinds.
    if (kind == 0)
        return static_cast<int>(requests.size());
    return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                          [kind](const Pending_Request& r) { return r.kind == kind; }));
}

void Sysex_Processor::set_request_options(Request_Options options)
{
    std::lock_guard<std::mutex> lock(request_mutex);
    request_options = options;
}

Sysex_Processor::Request_Options Sysex_Processor::get_request_options() const
{
    std::lock_guard<std::mutex> lock(request_mutex);
    return request_options;
}

void Sysex_Processor::set_reply_event(Event_Ptr event)
{
    std::lock_guard<std::mutex> lock(reply_mutex);
    // A waiter that lets go of its event no longer awaits a reply.
    if (event == nullptr)
        awaiting_reply = false;
    reply_event = std::move(event);
}

bool Sysex_Processor::signal_reply_event()
{
    Event_Ptr event;
    {
        std::lock_guard<std::mutex> lock(reply_mutex);
        event = reply_event; // our own reference keeps it alive while we signal
    }
    if (event == nullptr)
        return false;
    event->signal();
    return true;
}

// Asks for tuning `index`, 0 to 126. The message carries index + 1, so 126 goes out as 127, the
// largest 7-bit value; scan_tuning_dump subtracts the 1 again to find this request. With a null
// event awaiting_reply is false, and the scan reports the dump to the listeners instead.
bool Sysex_Processor::request_tuning_dump(int index, Event_Ptr event, Request_Callback callback)
{
    if (index < 0 || index > 126)
        return false;
    awaiting_reply = event != nullptr;
    set_reply_event(event); // installed before sending: a fast reply must find it
    auto message = mts_dump_request.copy();
    message[5] = static_cast<juce::uint8>(index + 1);
    return send_request(3, index, -1, std::move(message), "Request tuning " + juce::String(index + 1),
                        std::move(event), std::move(callback));
}

} // namespace qvr_midi
