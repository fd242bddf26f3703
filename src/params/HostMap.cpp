// The host automation state of a parameter table and the hand-over of host changes from other
// threads.
#include "params/HostMap.h"
#include "platform/Border.h"

#include "params/Parameter.h"
#include "params/Parameters.h"
#include "params/HostParameters.h"

#include <cstring>

namespace qvr_midi
{
namespace
{
/** A value and its time as one word. */
uint64_t pack(float normalised, uint32_t time) noexcept
{
    // The float's bits are copied, not converted, so value_of returns exactly the same number. For
    // 1.0 at time 5 the word is 0x3f80000000000005.
    uint32_t bits = 0;
    std::memcpy(&bits, &normalised, sizeof(bits));
    return ((uint64_t)bits << 32) | time;
}

float value_of(uint64_t change) noexcept
{
    const auto bits = (uint32_t)(change >> 32);
    float normalised = 0.0f;
    std::memcpy(&normalised, &bits, sizeof(normalised));
    return normalised;
}

uint32_t time_of(uint64_t change) noexcept
{
    return (uint32_t)(change & 0xffffffffu);
}
} // namespace

HostMap::HostMap(Parameters& owner) : table(owner), slots(new Slot[(size_t)max_slots]) {}

HostMap::~HostMap()
{
    // The timer stops before the bindings come off, so no further apply is started by it. The
    // pointers in bindings are used below, so each must be null or still point to a living host
    // parameter.
    stopTimer();
    for (auto* binding : bindings)
        if (binding != nullptr)
            binding->bind(nullptr);
}

void HostMap::forget_records()
{
    // Unbinding comes first: from then on a host change finds no table to report to, while the
    // records are still there.
    for (auto* binding : bindings)
        if (binding != nullptr)
            binding->bind(nullptr);
    for (auto* record : list)
        if (record != nullptr)
            record->host_parameter = nullptr;
    // The list also points to placeholder records, so it is emptied before the records themselves
    // are deleted. The bindings stay, as a later rebind needs them.
    list.clear();
    placeholder.clear();
    placeholders.clear();
    built = false;
    table.note_value_change();
}

void HostMap::queue_change(int index, float normalised, uint32_t time) noexcept
{
    if (index < 0 || index >= max_slots)
        return;
    auto& slot = slots[(size_t)index];
    // The value is stored before the count is raised with release order, so a reader that sees the
    // new count also sees this value or a later one. any_pending follows last, so whoever takes it
    // finds the slot already pending.
    slot.change.store(pack(normalised, time), std::memory_order_relaxed);
    slot.queued.fetch_add(1, std::memory_order_release);
    any_pending.store(true, std::memory_order_release);
    table.note_value_change();
}

bool HostMap::begin_change(int index, float& normalised, uint32_t& time, uint32_t& mark) noexcept
{
    if (index < 0 || index >= max_slots)
        return false;
    auto& slot = slots[(size_t)index];
    // The count is read before the value. If a change arrives in between, the newer value is
    // returned with the older mark, and the slot stays pending and is simply applied again.
    mark = slot.queued.load(std::memory_order_acquire);
    // Only inequality matters, so the count may wrap past its 32 bits.
    if (mark == slot.applied.load(std::memory_order_relaxed))
        return false;
    const auto change = slot.change.load(std::memory_order_relaxed);
    normalised = value_of(change);
    time = time_of(change);
    return true;
}

void HostMap::finish_change(int index, uint32_t mark) noexcept
{
    // Stores the count that was read, not the present one. With mark 5 and a sixth change queued
    // meanwhile, applied becomes 5, queued is 6 and the slot stays pending.
    if (index >= 0 && index < max_slots)
        slots[(size_t)index].applied.store(mark, std::memory_order_release);
    // A change that was not applied no longer counts as the slot's value.
    table.note_value_change();
}

bool HostMap::peek_change(int index, float& normalised) const noexcept
{
    if (index < 0 || index >= max_slots)
        return false;
    const auto& slot = slots[(size_t)index];
    // The acquire on applied pairs with the release in finish_change, so a caller told that
    // nothing is pending then sees the parameter value written by that apply.
    if (slot.queued.load(std::memory_order_acquire) == slot.applied.load(std::memory_order_acquire))
        return false;
    normalised = value_of(slot.change.load(std::memory_order_relaxed));
    return true;
}

bool HostMap::supersede_change(int index, float normalised, uint32_t time) noexcept
{
    if (index < 0 || index >= max_slots)
        return false;
    auto& slot = slots[(size_t)index];
    if (slot.queued.load(std::memory_order_acquire) == slot.applied.load(std::memory_order_acquire))
        return false;
    // Queued as a newer change: an apply of the older value under way now does not end the
    // slot's pending state, so the new value is applied after it and stays.
    slot.change.store(pack(normalised, time), std::memory_order_relaxed);
    slot.queued.fetch_add(1, std::memory_order_release);
    any_pending.store(true, std::memory_order_release);
    table.note_value_change();
    return true;
}

void HostMap::mark_between_steps(int index) noexcept
{
    if (index < 0 || index >= max_slots)
        return;
    // The slot is marked before the common flag, so a reader that takes the flag finds the mark.
    slots[(size_t)index].between_steps.store(true, std::memory_order_release);
    any_between_steps.store(true, std::memory_order_release);
}

bool HostMap::take_between_steps(int index) noexcept
{
    // Reads and clears in one step, so a mark set just afterwards is kept for the next call.
    return index >= 0 && index < max_slots &&
           slots[(size_t)index].between_steps.exchange(false, std::memory_order_acq_rel);
}

void HostMap::set_writer(int index, juce::Thread::ThreadID thread) noexcept
{
    if (index >= 0 && index < max_slots)
        slots[(size_t)index].writer.store(thread, std::memory_order_release);
}

juce::Thread::ThreadID HostMap::get_writer(int index) const noexcept
{
    if (index < 0 || index >= max_slots)
        return nullptr;
    return slots[(size_t)index].writer.load(std::memory_order_acquire);
}

void HostMap::timerCallback()
{
    qvr_platform::at_border("host change timer", [&]
    {
        // Values are applied first, so the steps told to the host next are those of the
        // parameters' new values.
        table.apply_queued_host_changes();
        table.tell_host_taken_steps();
    });
}

} // namespace qvr_midi
