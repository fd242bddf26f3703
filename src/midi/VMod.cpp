// V-Mods: software modulation of one target parameter by an LFO.
#include "midi/VMod.h"

#include "midi/MIDIProcessor.h"
#include "midi/ModulationSources.h"
#include "params/Parameter.h"

namespace qvr_midi
{

VMod::VMod(MIDIProcessor* processor, ModulationSources* modulation_sources, int vmod_index)
    : index(vmod_index), owner(processor), sources(modulation_sources)
{
}

VMod::~VMod()
{
    detach();
}

void VMod::detach()
{
    if (sources == nullptr)
        return;
    for (int i = 0; i < ModulationSources::num_lfos; ++i)
        if (auto* lfo = sources->get_lfo(i))
            lfo->listeners.remove(this);
    for (int i = 0; i < ModulationSources::num_envs; ++i)
        if (auto* env = sources->get_env(i))
            env->listeners.remove(this);
}

void VMod::set_source(int kind, int sub_index)
{
    if (sources != nullptr)
    {
        // The LFO clock walks the listener lists under this lock.
        const juce::ScopedLock lock(sources->get_lock());
        detach();
        if (kind >= 1 && kind <= ModulationSources::num_lfos)
            if (auto* lfo = sources->get_lfo(kind - 1))
                lfo->listeners.add(this);
    }
    source_kind = kind;
    source_sub = sub_index;
}

void VMod::lfo_changed(int value)
{
    if (paused)
        return;
    last_lfo_value = value;
    if (target.load() != nullptr)
        send_mod(value);
}

void VMod::env_changed(int value)
{
    if (!paused)
        last_env_value = value;
}

int VMod::modulated_number(const Parameter& t, int route_depth, int value)
{
    // The source value scaled by the depth: depth 127 adds the value itself, depth 0 nothing.
    // Values outside a signed byte add nothing.
    double offset = 0.0;
    if (value >= -128 && value <= 127)
        offset = (double)route_depth / 127.0 * (double)value;
    const int raw = t.get_current_value() + (int)offset;
    // Past the range the value stays at its end (a transmitted range would turn it into 0).
    return t.get_midi_val(juce::jlimit(t.min, juce::jmax(t.min, t.max), raw));
}

bool VMod::send_mod(int value)
{
    auto* t = target.load();
    if (t == nullptr || owner == nullptr)
        return false;
    const int number = modulated_number(*t, depth.load(), value);
    // The channel of the target's part on port 0; without a part (or a channel for it) the
    // port's own channel.
    int channel = -1;
    if (t->part >= 0)
        if (auto* port = owner->get_port(0))
            channel = port->get_part_channel(t->part);
    return owner->set_param_and_send(0, channel, t->index, number, false, false, nullptr, true, false);
}

} // namespace qvr_midi
