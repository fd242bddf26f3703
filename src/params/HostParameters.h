#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace qvr_midi
{
class Parameter;
class Parameters;

/** What the three host parameters share: the synthesizer parameter they stand for and the table
    they report the host's values to.

    The bound parameter's range, host value range and long display name are copied when the
    binding is made (message thread), so that the host may set a value and ask for the name from
    any thread (the audio thread included) without touching the parameter record.

    Every host parameter has steps (hosts show it as stepped, a two-valued one as a switch). A value
    the host sets between two steps is taken as the nearest step, and the table is asked to tell the
    host the step it took (Parameters::host_value_between_steps), so that the host holds the value
    the plug-in holds. */
class HostBinding
{
public:
    virtual ~HostBinding();

    /** Binds the host parameter to `parameter` and its owner table; null unbinds, so that host
        changes report nothing. Message thread. */
    void bind(Parameter* parameter);

    /** The bound parameter, or null. Message thread. */
    Parameter* get_bound() const noexcept { return bound.load(std::memory_order_acquire); }

    /** The bound parameter's long display name, at most `maximum_length` characters. */
    juce::String get_bound_name(int maximum_length) const;

    /** The normalised value of a parameter value v over the bound range: (v - min) / (max - min),
        and 0 when v equals min, the result lies outside 0..1 or the range is a single value. */
    static double normalise(int v, int min, int max) noexcept;

    /** While one exists on a thread, the values set on host parameters on that thread are not
        reported to the table: for a caller that gives the records their values itself. */
    class UnreportedScope
    {
    public:
        UnreportedScope() noexcept;
        ~UnreportedScope();
        UnreportedScope(const UnreportedScope&) = delete;
        UnreportedScope& operator=(const UnreportedScope&) = delete;

    private:
        bool previous;
    };

protected:
    /** Reports parameter value v of `self` to the owner table as a normalised value. */
    void report(const juce::AudioProcessorParameter& self, int v) const;

    /** Starts watching the values set on `self` (the host parameter this binding belongs to) for
        values between its steps. Called once by the constructors. */
    void watch_steps(juce::AudioProcessorParameter& self);

    /** The bound range and host value range as copied by bind. */
    int bound_min() const noexcept { return min.load(std::memory_order_relaxed); }
    int bound_max() const noexcept { return max.load(std::memory_order_relaxed); }
    int host_low() const noexcept { return host_lo.load(std::memory_order_relaxed); }
    int host_high() const noexcept { return host_hi.load(std::memory_order_relaxed); }

private:
    /** Sees every value set on the host parameter with notification (the host's sets, on the
        host's thread), as it was given, before it is taken to the nearest step. */
    class StepWatch : public juce::AudioProcessorParameter::Listener
    {
    public:
        explicit StepWatch(HostBinding& b) : binding(b) {}
        void parameterValueChanged(int index, float value) override;
        void parameterGestureChanged(int, bool) override {}

    private:
        HostBinding& binding;
    };

    StepWatch step_watch{*this};
    juce::AudioProcessorParameter* watched = nullptr;
    std::atomic<Parameter*> bound{nullptr};
    std::atomic<Parameters*> table{nullptr};
    std::atomic<int> min{0}, max{1}, host_lo{-1}, host_hi{-1};
    mutable juce::SpinLock name_lock;
    juce::String name;
};

/** The conversions of the host parameters' own ranges: from 0..1 start + (end - start) x,
    to 0..1 (v - start) / (end - start), both clamped; snapping clamps and rounds to the nearest
    integer, halves to even. A single-value range converts everything to its start and 0. */
juce::NormalisableRange<float> make_host_range(float start, float end);

/** An integer host parameter over the bound parameter's range. */
class TonquillHostInt : public juce::AudioParameterInt, public HostBinding
{
public:
    TonquillHostInt(Parameter* parameter, const juce::String& id, const juce::String& name, int min, int max,
                    int default_value, const juce::String& label);
    ~TonquillHostInt() override;

    /** Installs the own range min..max (the constructor calls it once). */
    void set_range(int min, int max);

    juce::String getName(int maximum_length) const override { return get_bound_name(maximum_length); }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return own_range; }

    /** True: the value moves in whole steps, one per integer of the range. */
    bool isDiscrete() const override { return true; }
    /** True for a range of two values: an off/on switch. */
    bool isBoolean() const override { return own_range.end - own_range.start == 1.0f; }

protected:
    /** Maps the value through the bound parameter's host value range and reports it. */
    void valueChanged(int new_value) override;

private:
    juce::NormalisableRange<float> own_range;
};

/** A host slot that holds nothing (a "Reserved" placeholder): an integer 0..1 that keeps later
    host indices in place. Hosts neither offer it for automation nor record it, and a value set
    on it reaches nothing. */
class TonquillHostPlaceholder : public TonquillHostInt
{
public:
    TonquillHostPlaceholder(Parameter* placeholder, const juce::String& id, const juce::String& name);
    ~TonquillHostPlaceholder() override;

    /** Always false. */
    bool isAutomatable() const override { return false; }

protected:
    /** Nothing: the slot stands for no parameter. */
    void valueChanged(int) override {}
};

/** A choice host parameter: one item per value name of the bound parameter. */
class TonquillHostChoice : public juce::AudioParameterChoice, public HostBinding
{
public:
    TonquillHostChoice(Parameter* parameter, const juce::String& id, const juce::String& name,
                       const juce::StringArray& choices, int default_index, const juce::String& label);
    ~TonquillHostChoice() override;

    /** Installs the own range 0..number of choices - 1 (the constructor calls it once). */
    void set_range();

    juce::String getName(int maximum_length) const override { return get_bound_name(maximum_length); }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return own_range; }

protected:
    /** Reports the item index as a value of the bound parameter. */
    void valueChanged(int new_index) override;

private:
    juce::NormalisableRange<float> own_range;
};

/** An on/off host parameter for a parameter whose value names are exactly "off", "on". */
class TonquillHostBool : public juce::AudioParameterBool, public HostBinding
{
public:
    TonquillHostBool(Parameter* parameter, const juce::String& id, const juce::String& name, bool default_on,
                     const juce::String& label);
    ~TonquillHostBool() override;

    juce::String getName(int maximum_length) const override { return get_bound_name(maximum_length); }

protected:
    /** Reports 0 or 1. */
    void valueChanged(bool new_value) override;
};

} // namespace qvr_midi
