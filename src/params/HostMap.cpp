// The host automation state of a parameter table and the hand-over of host changes from other
// threads.
#include "params/HostMap.h"

#include "params/Parameter.h"
#include "params/Parameters.h"
#include "params/HostParameters.h"

namespace qvr_midi
{

HostMap::HostMap(Parameters& owner) : table(owner), slots(new Slot[(size_t)max_slots]) {}

HostMap::~HostMap()
{
    stopTimer();
    for (auto* binding : bindings)
        if (binding != nullptr)
            binding->bind(nullptr);
}

void HostMap::forget_records()
{
    for (auto* binding : bindings)
        if (binding != nullptr)
            binding->bind(nullptr);
    for (auto* record : list)
        if (record != nullptr)
            record->host_parameter = nullptr;
    list.clear();
    placeholder.clear();
    placeholders.clear();
    built = false;
}

void HostMap::queue_change(int index, float normalised, uint32_t time) noexcept
{
    if (index < 0 || index >= max_slots)
        return;
    auto& slot = slots[(size_t)index];
    slot.value.store(normalised, std::memory_order_relaxed);
    slot.time.store(time, std::memory_order_relaxed);
    slot.queued.fetch_add(1, std::memory_order_release);
    any_pending.store(true, std::memory_order_release);
}

bool HostMap::begin_change(int index, float& normalised, uint32_t& time, uint32_t& mark) noexcept
{
    if (index < 0 || index >= max_slots)
        return false;
    auto& slot = slots[(size_t)index];
    mark = slot.queued.load(std::memory_order_acquire);
    if (mark == slot.applied.load(std::memory_order_relaxed))
        return false;
    normalised = slot.value.load(std::memory_order_relaxed);
    time = slot.time.load(std::memory_order_relaxed);
    return true;
}

void HostMap::finish_change(int index, uint32_t mark) noexcept
{
    if (index >= 0 && index < max_slots)
        slots[(size_t)index].applied.store(mark, std::memory_order_release);
}

bool HostMap::peek_change(int index, float& normalised) const noexcept
{
    if (index < 0 || index >= max_slots)
        return false;
    const auto& slot = slots[(size_t)index];
    if (slot.queued.load(std::memory_order_acquire) == slot.applied.load(std::memory_order_acquire))
        return false;
    normalised = slot.value.load(std::memory_order_relaxed);
    return true;
}

bool HostMap::supersede_change(int index, float normalised, uint32_t time) noexcept
{
    if (index < 0 || index >= max_slots)
        return false;
    auto& slot = slots[(size_t)index];
    if (slot.queued.load(std::memory_order_acquire) == slot.applied.load(std::memory_order_acquire))
        return false;
    slot.value.store(normalised, std::memory_order_relaxed);
    slot.time.store(time, std::memory_order_relaxed);
    return true;
}

void HostMap::mark_between_steps(int index) noexcept
{
    if (index < 0 || index >= max_slots)
        return;
    slots[(size_t)index].between_steps.store(true, std::memory_order_release);
    any_between_steps.store(true, std::memory_order_release);
}

bool HostMap::take_between_steps(int index) noexcept
{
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
    table.apply_queued_host_changes();
    table.tell_host_taken_steps();
}

} // namespace qvr_midi
