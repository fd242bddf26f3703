#pragma once

#include "midi/MonitorEntry.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace qvr_midi
{

/** The MIDI monitor's queue of entries. Every thread that sends or receives MIDI appends; the
    monitor page copies or takes the entries. The queue holds at most `capacity` entries: when
    full, the oldest entry makes room, so entries queued while nobody reads (forced ones
    included) never grow without limit. The lock is held only to append, copy or take. */
class MonitorQueue
{
public:
    static constexpr size_t default_capacity = 4096;

    explicit MonitorQueue(size_t capacity = default_capacity);

    MonitorQueue(const MonitorQueue&) = delete;
    MonitorQueue& operator=(const MonitorQueue&) = delete;

    /** Appends a copy; dropped while paused unless forced. */
    void push(const MonitorEntry& entry, bool force);

    /** A copy of the entries in order. */
    std::vector<MonitorEntry> copy() const;

    /** Takes the entries out, leaving the queue empty. */
    std::vector<MonitorEntry> take();

    /** Empties the queue and raises the generation (the monitor page starts again at row 0). */
    void clear();

    /** Raised by every clear. */
    int get_generation() const noexcept { return generation.load(); }

    /** What a reader sees under the lock: the entries in order and the sequence number of the
        first one (every entry ever pushed has the next number; dropped ones keep theirs). */
    using Reader = std::function<void(const std::deque<MonitorEntry>& entries, std::uint64_t first_sequence)>;

    /** Runs `reader` under the lock; it must not push, clear or block. */
    void read(const Reader& reader) const;

    /** Entries queued since the last call. */
    int take_pending_count() noexcept { return pending.exchange(0); }

    /** Entries dropped to keep the bound. */
    size_t get_dropped() const noexcept { return dropped.load(); }

    void set_paused(bool on) noexcept { paused = on; }
    bool is_paused() const noexcept { return paused; }

    /** Bytes per exported SysEx line (40, or 20 in the phone and tablet layouts). */
    void set_bytes_per_line(int bytes) noexcept { bytes_per_line = bytes > 0 ? bytes : 40; }
    int get_bytes_per_line() const noexcept { return bytes_per_line; }

    size_t get_capacity() const noexcept { return capacity; }

private:
    const size_t capacity;
    mutable std::mutex mutex;
    std::deque<MonitorEntry> entries;
    std::atomic<bool> paused{false};
    std::atomic<int> pending{0};
    std::atomic<int> generation{0};
    std::uint64_t pushed_total = 0; // under the lock
    std::atomic<size_t> dropped{0};
    std::atomic<int> bytes_per_line{40};
};

/** The text of the monitor export: one block of lines per entry, numbered from 1, SysEx entries
    cut into lines of `bytes_per_line` bytes with an ASCII column. */
juce::String format_monitor_export(const std::vector<MonitorEntry>& entries, int bytes_per_line);

} // namespace qvr_midi
