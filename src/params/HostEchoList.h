#pragma once

#include <array>
#include <atomic>
#include <utility>
#include <vector>

namespace qvr_midi
{

/** The values a parameter recently wrote to the host, with their times, so that the host's echo
    can be recognised. At most 16 entries; guarded by a spin lock that yields to the operating
    system only after 21 failed attempts. The entries live in the list itself, so that writing
    never allocates. Each record keeps its own list: copying a record does not copy it. */
class HostEchoList
{
public:
    /** Most entries kept. */
    static constexpr int capacity = 16;

    HostEchoList() = default;
    HostEchoList(const HostEchoList&) : HostEchoList() {}
    HostEchoList& operator=(const HostEchoList&) noexcept { return *this; }

    /** Appends {value, time}; drops the oldest entry beyond 16. */
    void add(int value, int time);

    /** Inserts {value, time} before the last entry (appends to an empty list); drops the oldest
        entry beyond 16. */
    void insert(int value, int time);

    /** A copy of the entries, oldest first. */
    std::vector<std::pair<int, int>> snapshot() const;

    /** How a value the host reports relates to the recent writes. */
    enum class Match
    {
        none,   ///< not a value written within the window
        latest, ///< the value of the newest entry: the echo of the latest write
        stale   ///< the value of an older entry: an echo that was overtaken
    };

    /** Drops the entries older than `window_ms` at `now` (both as unsigned 32-bit milliseconds),
        then tells whether `value` is the newest entry, an older one, or none. */
    Match match(int value, int now, int window_ms);

    /** Empties the list. */
    void clear();

    /** Removes the newest entry when it holds `value`. */
    void remove_last_if(int value);

private:
    class Lock
    {
    public:
        explicit Lock(const HostEchoList& l);
        ~Lock();

    private:
        const HostEchoList& list;
    };

    /** Drops the oldest entry when the list is full. */
    void make_room();

    mutable std::atomic<int> lock_word{0};
    int count = 0; ///< entries in use, the oldest first
    std::array<std::pair<int, int>, capacity> entries;
};

} // namespace qvr_midi
