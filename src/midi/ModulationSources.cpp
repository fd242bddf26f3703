// The MIDI processor's D-Ozaras, V-Mods, LFOs and envelope sources.
#include "midi/ModulationSources.h"

#include <cmath>

namespace qvr_midi
{

// The V-Mods receive `this` while the LFO slots are still null, so get_lfo answers null until the
// third loop has run.
ModulationSources::ModulationSources(MIDIProcessor* processor)
{
    for (int i = 0; i < num_vmacros; ++i)
        vmacros[(size_t)i] = std::make_unique<VMacro_Data>(i, processor);
    for (int i = 0; i < num_vmods; ++i)
        vmods[(size_t)i] = std::make_unique<VMod>(processor, this, i);
    // The clock gets plain pointers while `lfos` keeps ownership, so no LFO may be replaced or
    // freed while the clock exists.
    std::vector<LFO*> clocked;
    for (int i = 0; i < num_lfos; ++i)
    {
        lfos[(size_t)i] = std::make_unique<LFO>(i);
        clocked.push_back(lfos[(size_t)i].get());
    }
    for (int i = 0; i < num_envs; ++i)
        envs[(size_t)i] = std::make_unique<Env>(processor, i);
    clock = std::make_unique<LFOClock>(std::move(clocked), lock);
}

ModulationSources::~ModulationSources()
{
    // The clock goes first because it works with raw LFO pointers and this object's lock. The
    // V-Mods follow while the LFOs still exist.
    clock->stop();
    clock.reset();
    for (auto& vmod : vmods) // they leave the LFOs' listener lists
        vmod.reset();
}

VMacro_Data* ModulationSources::get_vmacro(int n) const noexcept
{
    // The range test comes before the cast: -1 as a size_t would be a huge index.
    return n >= 0 && n < num_vmacros ? vmacros[(size_t)n].get() : nullptr;
}

VMod* ModulationSources::get_vmod(int n) const noexcept
{
    return n >= 0 && n < num_vmods ? vmods[(size_t)n].get() : nullptr;
}

LFO* ModulationSources::get_lfo(int n) const noexcept
{
    return n >= 0 && n < num_lfos ? lfos[(size_t)n].get() : nullptr;
}

Env* ModulationSources::get_env(int n) const noexcept
{
    return n >= 0 && n < num_envs ? envs[(size_t)n].get() : nullptr;
}

void ModulationSources::set_lfo_shape(int n, int shape)
{
    const juce::ScopedLock guard(lock);
    if (auto* lfo = get_lfo(n))
        lfo->set_shape(shape);
}

void ModulationSources::set_lfo_offset(int n, int offset)
{
    const juce::ScopedLock guard(lock);
    if (auto* lfo = get_lfo(n))
        lfo->offset = offset;
}

void ModulationSources::set_lfo_rate(int n, float rate)
{
    const juce::ScopedLock guard(lock);
    if (auto* lfo = get_lfo(n))
        lfo->rate = std::isfinite(rate) && rate > 0.0f ? rate : 0.0f;
}

bool ModulationSources::uses_clock(const VMod& route)
{
    // Source kinds 1 to num_lfos stand for LFOs, so with four LFOs kinds 1 and 4 pass while 0 and
    // 5 need no clock.
    const int kind = route.get_source().first;
    return kind >= 1 && kind <= num_lfos && route.target.load() != nullptr && !route.paused.load();
}

// Compares what the routes need with the clock's state and calls start or stop only where the two
// differ, so repeated calls without a route change do nothing.
bool ModulationSources::update_clock()
{
    bool needed = false;
    for (auto& vmod : vmods)
        needed = needed || uses_clock(*vmod);
    // Not under the lock: stopping waits for a running tick, which takes the lock.
    if (needed && !clock->is_running())
        clock->start(clock_interval_ms);
    else if (!needed && clock->is_running())
        clock->stop();
    return clock->is_running();
}

void ModulationSources::clear_parameter_references()
{
    {
        // One lock covers both loops, so code holding the same lock never meets a half-cleared set
        // of references. The inner scope releases it before the stop below.
        const juce::ScopedLock guard(lock);
        for (auto& vmacro : vmacros)
            vmacro->clear_parameters();
        for (auto& vmod : vmods)
            vmod->target = nullptr;
    }
    clock->stop(); // no route has a target left (outside the lock: stopping waits for a tick)
}

} // namespace qvr_midi
