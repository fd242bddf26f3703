#pragma once
// The reply side of a bulk job: the event its requests signal, the outcome the request tracker
// reports, and the request still waiting for its answer.

#include "midi/sysex/Sysex_Processor.h"
#include "presets/BulkPresetJob.h"

namespace qvr_gui
{

struct BulkPresetJob::Reply : std::enable_shared_from_this<BulkPresetJob::Reply>
{
    using Outcome = qvr_midi::Sysex_Processor::Request_Outcome;
    static constexpr int no_outcome = -1;

    /** Signalled when the awaited reply has been stored, or when the tracker gave the request up. */
    std::shared_ptr<juce::WaitableEvent> event = std::make_shared<juce::WaitableEvent>();
    /** Counts the requests, so that a late report of an earlier one changes nothing. */
    std::atomic<int> generation{0};
    /** How the current request ended when the tracker says it failed; no_outcome otherwise. */
    std::atomic<int> outcome{no_outcome};
    /** The request still waiting (kind 0: none). */
    std::atomic<int> waiting_kind{0};
    std::atomic<int> waiting_index{-1};
    /** Whether the event was installed as the processor's reply event. */
    std::atomic<bool> installed{false};

    /** Prepares for the next request of (kind, index) and answers its tracker callback. */
    qvr_midi::Sysex_Processor::Request_Callback expect(int kind, int index)
    {
        const int gen = ++generation;
        outcome = no_outcome;
        event->reset();
        waiting_index = index;
        waiting_kind = kind;
        std::weak_ptr<Reply> weak = shared_from_this();
        return [weak, gen](Outcome result)
        {
            auto self = weak.lock();
            if (self == nullptr || self->generation.load() != gen || result == Outcome::replied)
                return;
            self->outcome = static_cast<int>(result);
            self->event->signal();
        };
    }

    /** The request was answered (or never went out): nothing waits any more. */
    void settled() { waiting_kind = 0; }

    /** Takes back a request still waiting. */
    void withdraw(qvr_midi::Sysex_Processor* sysex)
    {
        const int k = waiting_kind.exchange(0);
        if (k != 0 && sysex != nullptr)
            sysex->withdraw_request(k, waiting_index.load());
    }
};

} // namespace qvr_gui
