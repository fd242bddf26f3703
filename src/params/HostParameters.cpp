// The host-automatable parameters the plug-in hands to the host: integer, choice and on/off, each
// bound to one synthesizer parameter and reporting every value the host sets to the table.
#include "params/HostParameters.h"
#include "platform/Border.h"

#include "params/ParamSupport.h"
#include "params/Parameters.h"

#include <cmath>
#include <memory>

namespace qvr_midi
{

//==================================================================================================
// Binding

namespace
{
// One flag per thread, so holding reports on one thread leaves host changes arriving on another
// reported as usual.
thread_local bool reports_held = false;
} // namespace

HostBinding::UnreportedScope::UnreportedScope() noexcept : previous(reports_held)
{
    reports_held = true;
}

HostBinding::UnreportedScope::~UnreportedScope()
{
    // Restores the former state instead of false, so the end of an inner scope does not lift an
    // outer one.
    reports_held = previous;
}

HostBinding::~HostBinding()
{
    // The host parameter classes name HostBinding after their JUCE base, so this destructor runs
    // while the JUCE parameter is still alive and its listener can be removed.
    if (watched != nullptr)
        watched->removeListener(&step_watch);
}

void HostBinding::watch_steps(juce::AudioProcessorParameter& self)
{
    watched = &self;
    self.addListener(&step_watch);
}

void HostBinding::StepWatch::parameterValueChanged(int index, float value)
{
    qvr_platform::at_border("host parameter listener", [&]
    {
        // The value the parameter took is the nearest step; any other value given lay between steps.
        auto* owner = binding.table.load(std::memory_order_acquire);
        auto* self = binding.watched;
        // JUCE sets the parameter before it calls listeners, so getValue is already the step
        // taken. Over 0..4, a given 0.3 becomes step 1, which is 0.25, and the difference of 0.05
        // is passed on; the tolerance absorbs float rounding.
        if (owner == nullptr || self == nullptr || std::abs(value - self->getValue()) <= 1.0e-6f)
            return;
        owner->host_value_between_steps(index);
    });
}

void HostBinding::bind(Parameter* parameter)
{
    if (parameter != nullptr)
    {
        // Unbinding skips these copies, so the last range and name remain readable after
        // bind(nullptr).
        min.store(parameter->min, std::memory_order_relaxed);
        max.store(parameter->max, std::memory_order_relaxed);
        host_lo.store(parameter->host_min, std::memory_order_relaxed);
        host_hi.store(parameter->host_max, std::memory_order_relaxed);
        const juce::SpinLock::ScopedLockType lock(name_lock);
        name = parameter->long_display_name;
    }
    // Stored with release order after the range, so a report on another thread that sees this
    // table also sees the range copied above.
    table.store(parameter != nullptr ? parameter->owner : nullptr, std::memory_order_release);
    bound.store(parameter, std::memory_order_release);
}

juce::String HostBinding::get_bound_name(int maximum_length) const
{
    juce::String copy;
    {
        // The lock covers just the copy of the string, as bind may replace the name on the message
        // thread while another thread asks for it.
        const juce::SpinLock::ScopedLockType lock(name_lock);
        copy = name;
    }
    // A name of no more bytes than the limit has no more characters either: it needs no cut.
    if (maximum_length < 0 || copy.getNumBytesAsUTF8() <= (size_t)maximum_length)
        return copy;
    // Cuts by characters, not bytes: a five-letter name of seven bytes comes through whole at a
    // limit of 6.
    return copy.substring(0, maximum_length);
}

double HostBinding::normalise(int v, int lo, int hi) noexcept
{
    // Also keeps a single-value range from dividing by zero.
    if (hi == lo || v == lo)
        return 0.0;
    const double r = ((double)v - (double)lo) / ((double)hi - (double)lo);
    // A value outside the range gives 0 and is not clamped to the nearer end: over 0..127, 130
    // gives 0, not 1.
    return (r < 0.0 || r > 1.0) ? 0.0 : r;
}

void HostBinding::report(const juce::AudioProcessorParameter& self, int v) const
{
    auto* owner = table.load(std::memory_order_acquire);
    // Silent while this thread holds an UnreportedScope, and while no parameter or table is bound.
    if (reports_held || owner == nullptr || bound.load(std::memory_order_acquire) == nullptr)
        return;
    // Normalised over the bound parameter's range, not the host parameter's own, as the two can
    // differ: 12 over 0..50 is sent as 0.24.
    const double n = normalise(v, bound_min(), bound_max());
    owner->audioProcessorParameterChanged(nullptr, self.getParameterIndex(), (float)n);
}

juce::NormalisableRange<float> make_host_range(float start, float end)
{
    auto from_0_to_1 = [](float s, float e, float x)
    { return juce::jlimit(s, juce::jmax(s, e), s + (e - s) * x); };
    auto to_0_to_1 = [](float s, float e, float v)
    { return e == s ? 0.0f : juce::jlimit(0.0f, 1.0f, (v - s) / (e - s)); };
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    auto snap = [](float s, float e, float v)
    { return (float)round_half_even((double)juce::jlimit(s, juce::jmax(s, e), v)); };
    juce::NormalisableRange<float> range(start, juce::jmax(start, end), from_0_to_1, to_0_to_1, snap);
    // The constructor taking conversion functions has no interval argument, so the step is set
    // here; the rounding itself is done by snap.
    range.interval = 1.0f;
    return range;
}

//==================================================================================================
// Integer

TonquillHostInt::TonquillHostInt(Parameter* parameter, const juce::String& id, const juce::String& name,
                                 int lo, int hi, int default_value, const juce::String& label)
    : juce::AudioParameterInt(juce::ParameterID(id, 1), name, lo, juce::jmax(lo + 1, hi),
                              juce::jlimit(lo, juce::jmax(lo + 1, hi), default_value),
                              juce::AudioParameterIntAttributes().withLabel(label))
{
    // Widened to at least two values, as in the base class: 5..5 becomes 5..6. The range and the
    // binding are in place before the watch starts, since its callback uses both.
    set_range(lo, juce::jmax(lo + 1, hi));
    bind(parameter);
    watch_steps(*this);
}

TonquillHostInt::~TonquillHostInt() = default;

TonquillHostPlaceholder::TonquillHostPlaceholder(Parameter* placeholder, const juce::String& id,
                                                 const juce::String& name)
    : TonquillHostInt(placeholder, id, name, 0, 1, 0, {})
{
}

TonquillHostPlaceholder::~TonquillHostPlaceholder() = default;

void TonquillHostInt::set_range(int lo, int hi)
{
    own_range = make_host_range((float)lo, (float)hi);
}

void TonquillHostInt::valueChanged(int v)
{
    qvr_platform::at_border("host parameter change", [&]
    {
        const int lo = host_low(), hi = host_high();
        // A low end of -1 means that there is no host value range, and v is reported as it is.
        // Otherwise v is scaled and its fraction cut off: with host range 0..100 and parameter
        // range 0..50, 25 gives 12.5 and so 12.
        if (lo != -1)
        {
            // A host value range is mapped onto the parameter's range.
            if (v < lo || v > hi)
                v = 0;
            else
                v = hi == lo ? bound_min()
                             : (int)((double)(v - lo) / (double)(hi - lo) * (double)(bound_max() - bound_min()) +
                                     (double)bound_min());
            // A v outside the host range was turned into 0 above. For a parameter range without 0,
            // such as 1..16, nothing is reported then.
            if (v < bound_min() || v > bound_max())
                return;
        }
        report(*this, v);
    });
}

//==================================================================================================
// Choice

namespace
{
juce::AudioParameterChoiceAttributes choice_attributes(const juce::StringArray& names,
                                                       const juce::String& label)
{
    // One copy of the names for both functions: the attributes are copied several times on their
    // way into the parameter, and each copy of a function would copy the names it holds.
    auto shared = std::make_shared<const juce::StringArray>(names);
    // An index beyond the names gives an empty text, and a text that is not among them gives -1.
    return juce::AudioParameterChoiceAttributes()
        .withLabel(label)
        .withStringFromValueFunction([shared](int index, int) { return (*shared)[index]; })
        .withValueFromStringFunction([shared](const juce::String& text) { return shared->indexOf(text); });
}
} // namespace

TonquillHostChoice::TonquillHostChoice(Parameter* parameter, const juce::String& id, const juce::String& name,
                                       const juce::StringArray& choices, int default_index,
                                       const juce::String& label)
    : juce::AudioParameterChoice(juce::ParameterID(id, 1), name, choices,
                                 juce::jlimit(0, juce::jmax(0, choices.size() - 1), default_index),
                                 choice_attributes(choices, label))
{
    // The range uses the base class's copy of the choices, which is complete by now.
    set_range();
    bind(parameter);
    watch_steps(*this);
}

TonquillHostChoice::~TonquillHostChoice() = default;

void TonquillHostChoice::set_range()
{
    // Five choices give 0..4, so neighbouring items lie 0.25 apart; an empty list gives 0..0.
    own_range = make_host_range(0.0f, (float)juce::jmax(0, choices.size() - 1));
}

void TonquillHostChoice::valueChanged(int new_index)
{
    qvr_platform::at_border("host parameter change", [&]
    {
        // The index is used as the parameter value with no offset, so items and values agree only
        // when the bound range starts at 0.
        report(*this, new_index);
    });
}

//==================================================================================================
// On/off

TonquillHostBool::TonquillHostBool(Parameter* parameter, const juce::String& id, const juce::String& name,
                                   bool default_on, const juce::String& label)
    : juce::AudioParameterBool(juce::ParameterID(id, 1), name, default_on,
                               juce::AudioParameterBoolAttributes().withLabel(label))
{
    // No own range is installed here: the JUCE base class already runs from 0 to 1.
    bind(parameter);
    watch_steps(*this);
}

TonquillHostBool::~TonquillHostBool() = default;

void TonquillHostBool::valueChanged(bool new_value)
{
    qvr_platform::at_border("host parameter change", [&]
    {
        // Over a bound range of 0..1 these reach the table as 0.0 and 1.0.
        report(*this, new_value ? 1 : 0);
    });
}

} // namespace qvr_midi
