#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cmath>
#include <memory>

namespace qvr_midi
{

/** The integer that marks an unset value wherever a value is optional. */
constexpr int unset_value = -2147483647;

/** Whether a control kind is a dial (kinds 1, 2, 4, 6 and 8), the controls that morphing and
    randomising may be limited to. */
constexpr bool is_dial(int control_kind) noexcept
{
    return control_kind == 1 || control_kind == 2 || control_kind == 4 || control_kind == 6 ||
           control_kind == 8;
}

/** Rounds to the nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4). */
inline double round_half_even(double x) noexcept
{
    const double r = std::round(x);
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return 2.0 * std::round(x / 2.0);
    return r;
}

/** A field that one thread writes while another reads it (the MIDI input thread and the message
    thread). Each load and store is atomic; copying a record copies the current value. There is
    no ordering between two different fields. */
template <typename T> class CopyableAtomic
{
public:
    CopyableAtomic(T initial = T{}) noexcept : v(initial) {}
    CopyableAtomic(const CopyableAtomic& other) noexcept : v(other.load()) {}
    CopyableAtomic& operator=(const CopyableAtomic& other) noexcept
    {
        store(other.load());
        return *this;
    }
    CopyableAtomic& operator=(T value) noexcept
    {
        store(value);
        return *this;
    }

    /** The current value. */
    operator T() const noexcept { return load(); }
    /** The current value. */
    T load() const noexcept { return v.load(std::memory_order_acquire); }
    /** Replaces the value. */
    void store(T value) noexcept { v.store(value, std::memory_order_release); }
    /** Replaces the value and answers the previous one. */
    T exchange(T value) noexcept { return v.exchange(value, std::memory_order_acq_rel); }
    /** Adds to an integral value and answers the new one. */
    T increment() noexcept { return v.fetch_add(1, std::memory_order_acq_rel) + 1; }

private:
    std::atomic<T> v;
};

/** A text that one thread writes while another reads it. Reads return a copy. */
class LockedString
{
public:
    LockedString() = default;
    LockedString(const LockedString& other) : text(other.get()) {}
    LockedString& operator=(const LockedString& other)
    {
        if (this != &other)
            set(other.get());
        return *this;
    }
    LockedString& operator=(const juce::String& value)
    {
        set(value);
        return *this;
    }

    /** A copy of the text. */
    juce::String get() const
    {
        const juce::SpinLock::ScopedLockType lock(mutex);
        return text;
    }
    /** Replaces the text. */
    void set(const juce::String& value)
    {
        juce::String old;
        {
            const juce::SpinLock::ScopedLockType lock(mutex);
            old = std::move(text);
            text = value;
        }
    }
    /** The text (a copy). */
    operator juce::String() const { return get(); }
    /** Whether the text is empty. */
    bool isEmpty() const { return get().isEmpty(); }

private:
    mutable juce::SpinLock mutex;
    juce::String text;
};

/** The shared token of an object that callbacks posted to another thread hold weakly: once the
    object is gone the token has expired and the callback does nothing. Each object makes its own
    token; copying an object never shares it. */
class AliveToken
{
public:
    AliveToken() : token(std::make_shared<int>(0)) {}
    AliveToken(const AliveToken&) : token(std::make_shared<int>(0)) {}
    AliveToken& operator=(const AliveToken&) noexcept { return *this; }

    /** A weak reference for a posted callback. */
    std::weak_ptr<int> weak() const noexcept { return token; }

private:
    std::shared_ptr<int> token;
};

} // namespace qvr_midi
