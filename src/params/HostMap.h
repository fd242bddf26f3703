#pragma once

#include "params/Host_Gestures.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace qvr_midi
{
class HostBinding;
class Parameter;
class Parameters;

/** The host automation state of one parameter table: the host list (position = host parameter
    index), the placeholder records of reserved and unfilled slots, the host parameters bound to
    them, the change gestures, and the hand-over of host changes made on other threads.

    Hosts may set a parameter from the audio thread. Such a change touches only its slot here: the
    latest normalised value with its time (one atomic word, so that they are always read and
    written together), a count of changes queued and a mark for a value set between steps, all
    atomics in an array allocated once, so nothing is allocated, locked or sent on that thread. A
    timer on the message thread applies the pending slots every 20 ms
    (Parameters::apply_queued_host_changes) and then tells the host the steps its values between
    steps were taken to (Parameters::tell_host_taken_steps). Everything else is message-thread
    only. */
class HostMap : private juce::Timer
{
public:
    /** Host slots the map can hold. */
    static constexpr int max_slots = 2048;
    /** Period of the message-thread timer that applies queued host changes. */
    static constexpr int drain_period_ms = 20;

    explicit HostMap(Parameters& owner);
    /** Stops the timer and unbinds every host parameter, so that the host's later changes report
        nothing. */
    ~HostMap() override;

    HostMap(const HostMap&) = delete;
    HostMap& operator=(const HostMap&) = delete;

    /** Unbinds the host parameters from the records (before the records are deleted) and empties
        the host list and the placeholders. The host parameters stay known for a later rebind. */
    void forget_records();

    /** Queues a host change of slot `index` made on another thread (lock-free). */
    void queue_change(int index, float normalised, uint32_t time) noexcept;

    /** Reads the pending change of a slot, which stays pending until finish_change(`mark`):
        false when there is none. Message thread. */
    bool begin_change(int index, float& normalised, uint32_t& time, uint32_t& mark) noexcept;
    /** The change read by begin_change has been applied: the slot is no longer pending unless
        another change was queued since. Message thread. */
    void finish_change(int index, uint32_t mark) noexcept;

    /** The value of slot `index`'s pending change (pending until applied, not only until read):
        false when there is none. Any thread (lock-free); a caller that then reads the parameter's
        own value sees every change that is no longer pending. */
    bool peek_change(int index, float& normalised) const noexcept;

    /** Gives a pending change of slot `index` the value `normalised` and the time `time` (a value
        set since, which the change must not bring back when it is applied); answers whether the
        slot had one. A slot without a pending change stays so. The new value counts as a change
        queued after the one it replaces: when the message thread has read the older one and is
        applying it, the slot stays pending once that apply has finished, and the next apply
        gives the parameter the new value. Any thread (lock-free). */
    bool supersede_change(int index, float normalised, uint32_t time) noexcept;

    /** Marks slot `index`: the host set a value between its steps. Any thread (lock-free). */
    void mark_between_steps(int index) noexcept;
    /** Whether slot `index` was marked since the last call (clears the mark). */
    bool take_between_steps(int index) noexcept;
    /** Whether any slot may be marked (cleared by the call). */
    bool take_any_between_steps() noexcept
    {
        return any_between_steps.exchange(false, std::memory_order_acq_rel);
    }

    /** Whether any slot may hold a pending change (cleared by the call). */
    bool take_any_pending() noexcept { return any_pending.exchange(false, std::memory_order_acq_rel); }

    /** The thread that is writing slot `index` to the host right now (null: none). */
    void set_writer(int index, juce::Thread::ThreadID thread) noexcept;
    juce::Thread::ThreadID get_writer(int index) const noexcept;

    /** Starts applying queued changes on the message thread. */
    void start_applying() { startTimer(drain_period_ms); }

    /** The host list: the record of each host slot (placeholders included). */
    std::vector<Parameter*> list;
    /** Per slot: whether the record is a placeholder (its host changes are ignored). */
    std::vector<bool> placeholder;
    /** Per slot: the host parameter's binding (null when the slot has none). */
    std::vector<HostBinding*> bindings;
    /** The placeholder records, owned. */
    std::vector<std::unique_ptr<Parameter>> placeholders;
    /** The map has been built. */
    bool built = false;
    /** Change gestures of the editor's writes. */
    Host_Gestures gestures;

private:
    struct Slot
    {
        std::atomic<uint64_t> change{0};  // the latest value's bits (high word) and its time
        std::atomic<uint32_t> queued{0};  // changes queued so far
        std::atomic<uint32_t> applied{0}; // the count applied: pending while it differs
        std::atomic<juce::Thread::ThreadID> writer{nullptr};
        std::atomic<bool> between_steps{false};
    };

    void timerCallback() override;

    Parameters& table;
    std::unique_ptr<Slot[]> slots;
    std::atomic<bool> any_pending{false};
    std::atomic<bool> any_between_steps{false};
};

} // namespace qvr_midi
