/*
 * Keeps a parameter's latest host writes in a fixed array and sorts a value coming back into
 * newest, older or unknown. The public methods here hold the spin lock for their whole run, while
 * make_room relies on its caller holding it. Old entries go in two ways: match prunes by age, and
 * make_room drops the first when the array is full.
 */
#include "params/HostEchoList.h"

#include <algorithm>
#include <thread>

namespace qvr_midi
{

HostEchoList::Lock::Lock(const HostEchoList& l) : list(l)
{
    for (int attempt = 0;; ++attempt)
    {
        // A failed exchange overwrites this with the word it found, so each attempt needs a fresh
        // 0.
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

void HostEchoList::make_room()
{
    if (count == capacity)
    {
        std::move(entries.begin() + 1, entries.end(), entries.begin());
        --count;
    }
}

void HostEchoList::add(int value, int time)
{
    const Lock lock(*this);
    make_room();
    entries[(size_t)count++] = {value, time};
}

void HostEchoList::insert(int value, int time)
{
    const Lock lock(*this);
    make_room();
    if (count == 0)
    {
        entries[(size_t)count++] = {value, time};
        return;
    }
    // The newest entry keeps its place at the end: inserting C into A, B gives A, C, B.
    entries[(size_t)count] = entries[(size_t)count - 1];
    entries[(size_t)count - 1] = {value, time};
    ++count;
}

std::vector<std::pair<int, int>> HostEchoList::snapshot() const
{
    const Lock lock(*this);
    return {entries.begin(), entries.begin() + count};
}

HostEchoList::Match HostEchoList::match(int value, int now, int window_ms)
{
    const Lock lock(*this);
    // Unsigned subtraction survives the clock's wrap: written at 4294967290 and read at 4, an
    // entry is 10 ms old. One exactly window_ms old stays.
    const auto is_old = [now, window_ms](const std::pair<int, int>& entry)
    { return (unsigned)now - (unsigned)entry.second > (unsigned)window_ms; };
    count = (int)(std::remove_if(entries.begin(), entries.begin() + count, is_old) - entries.begin());
    if (count == 0)
        return Match::none;
    // Tested before the older entries, so a value written twice counts as the latest.
    if (entries[(size_t)count - 1].first == value)
        return Match::latest;
    for (int i = 0; i < count; ++i)
        if (entries[(size_t)i].first == value)
            return Match::stale;
    return Match::none;
}

void HostEchoList::clear()
{
    const Lock lock(*this);
    count = 0;
}

void HostEchoList::remove_last_if(int value)
{
    const Lock lock(*this);
    if (count > 0 && entries[(size_t)count - 1].first == value)
        --count;
}

} // namespace qvr_midi
