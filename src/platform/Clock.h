#pragma once

#include <atomic>
#include <cstdint>

namespace qvr_platform
{

/** A millisecond counter as the host platform's multimedia clock gives it: it starts at an
    arbitrary value and wraps around after 2^32 ms. Compare two readings only through
    elapsed_ms(), which subtracts them as unsigned 32-bit numbers so that wrap-around works. */
class Clock
{
public:
    virtual ~Clock() = default;

    /** The current reading in milliseconds. Must be safe to call from any thread. */
    virtual uint32_t now_ms() const = 0;
};

/** The process-wide millisecond counter: the installed clock, or the system one. */
uint32_t millis() noexcept;

/** Installs a clock for the whole process (tests); nullptr restores the system clock.
    The clock must outlive every reader. */
void set_clock(const Clock* clock) noexcept;

/** Milliseconds from `then` to `now`, correct across one wrap-around of the counter. */
constexpr uint32_t elapsed_ms(uint32_t now, uint32_t then) noexcept
{
    return static_cast<uint32_t>(now - then);
}

/** True when `then` lies less than `window` ms before `now`. */
constexpr bool within_ms(uint32_t now, uint32_t then, uint32_t window) noexcept
{
    return elapsed_ms(now, then) < window;
}

/** A clock that only moves when told to: for tests that need exact time boundaries. */
class ManualClock : public Clock
{
public:
    explicit ManualClock(uint32_t start = 0) noexcept : time(start) {}

    uint32_t now_ms() const override { return time.load(std::memory_order_acquire); }

    /** Sets the reading. */
    void set(uint32_t ms) noexcept { time.store(ms, std::memory_order_release); }

    /** Moves the reading forward (wrapping like the real counter). */
    void advance(uint32_t ms) noexcept { time.fetch_add(ms, std::memory_order_acq_rel); }

private:
    std::atomic<uint32_t> time;
};

/** Installs a clock for the lifetime of this object, restoring the system clock after. */
class ScopedClock
{
public:
    explicit ScopedClock(const Clock& clock) noexcept { set_clock(&clock); }
    ~ScopedClock() { set_clock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

} // namespace qvr_platform
