#include "params/HostEchoList.h"

#include <algorithm>
#include <thread>

namespace qvr_midi
{

HostEchoList::Lock::Lock(const HostEchoList& l) : list(l)
{
    for (int attempt = 0;; ++attempt)
    {
        int expected = 0;
        if (list.lock_word.compare_exchange_weak(expected, 1, std::memory_order_acquire))
            return;
        if (attempt >= 21)
            std::this_thread::yield();
    }
}

HostEchoList::Lock::~Lock()
{
    list.lock_word.exchange(0, std::memory_order_release);
}

void HostEchoList::drop_oldest_beyond_capacity()
{
    while ((int)entries.size() > capacity)
        entries.erase(entries.begin());
}

void HostEchoList::add(int value, int time)
{
    const Lock lock(*this);
    entries.emplace_back(value, time);
    drop_oldest_beyond_capacity();
}

void HostEchoList::insert(int value, int time)
{
    const Lock lock(*this);
    if (entries.empty())
        entries.emplace_back(value, time);
    else
        entries.insert(entries.end() - 1, {value, time});
    drop_oldest_beyond_capacity();
}

std::vector<std::pair<int, int>> HostEchoList::snapshot() const
{
    const Lock lock(*this);
    return entries;
}

HostEchoList::Match HostEchoList::match(int value, int now, int window_ms)
{
    const Lock lock(*this);
    const auto is_old = [now, window_ms](const std::pair<int, int>& entry)
    { return (unsigned)now - (unsigned)entry.second > (unsigned)window_ms; };
    entries.erase(std::remove_if(entries.begin(), entries.end(), is_old), entries.end());
    if (entries.empty())
        return Match::none;
    if (entries.back().first == value)
        return Match::latest;
    for (const auto& entry : entries)
        if (entry.first == value)
            return Match::stale;
    return Match::none;
}

void HostEchoList::clear()
{
    const Lock lock(*this);
    entries.clear();
}

void HostEchoList::remove_last_if(int value)
{
    const Lock lock(*this);
    if (!entries.empty() && entries.back().first == value)
        entries.pop_back();
}

} // namespace qvr_midi
