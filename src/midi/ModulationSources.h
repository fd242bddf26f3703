#pragma once

#include "midi/VMacro.h"
#include "midi/VMod.h"
#include "midi/lfo/Env.h"
#include "midi/lfo/LFO.h"
#include "midi/lfo/LFOClock.h"

#include <array>
#include <memory>

namespace qvr_midi
{
class MIDIProcessor;

/** The MIDI processor's own modulation: eight D-Ozaras, eight V-Mods, four software LFOs with
    their clock and four envelope sources. Created with the processor; the clock stops before
    anything else goes. */
class ModulationSources
{
public:
    static constexpr int num_vmacros = 8, num_vmods = 8, num_lfos = 4, num_envs = 4;
    /** The clock's period while a route uses it: 100 ticks per second. */
    static constexpr int clock_interval_ms = 10;

    explicit ModulationSources(MIDIProcessor* processor);
    ~ModulationSources();

    ModulationSources(const ModulationSources&) = delete;
    ModulationSources& operator=(const ModulationSources&) = delete;

    /** D-Ozara n (0 to 7), or null. */
    VMacro_Data* get_vmacro(int n) const noexcept;
    /** V-Mod n (0 to 7), or null. */
    VMod* get_vmod(int n) const noexcept;
    /** LFO n (0 to 3), or null. */
    LFO* get_lfo(int n) const noexcept;
    /** Envelope source n (0 to 3), or null. */
    Env* get_env(int n) const noexcept;
    /** The clock of the LFOs (nothing starts it on its own). */
    LFOClock& get_clock() noexcept { return *clock; }
    /** Serialises clock ticks with changes of the sources. */
    juce::CriticalSection& get_lock() noexcept { return lock; }

    /** Sets an LFO's shape (the V-Mods page's "/type") between clock ticks. */
    void set_lfo_shape(int n, int shape);
    /** Sets an LFO's offset (the V-Mods page's "/offset") between clock ticks. */
    void set_lfo_offset(int n, int offset);

    /** Sets an LFO's rate in cycles per second (not finite or below 0: 0) between clock ticks. */
    void set_lfo_rate(int n, float rate);

    /** Whether `route` uses the clock: attached to an LFO, with a target and not paused. */
    static bool uses_clock(const VMod& route);
    /** Starts the LFO clock when a V-Mod route uses it and stops it when none does; the owner of
        the routes calls it after every change of a route's source, target or pause. Message
        thread. Answers whether the clock runs. */
    bool update_clock();

    /** Clears every D-Ozara slot and V-Mod target (before the parameter table's records go). */
    void clear_parameter_references();

private:
    juce::CriticalSection lock;
    std::array<std::unique_ptr<LFO>, num_lfos> lfos;
    std::array<std::unique_ptr<Env>, num_envs> envs;
    std::array<std::unique_ptr<VMod>, num_vmods> vmods;
    std::array<std::unique_ptr<VMacro_Data>, num_vmacros> vmacros;
    std::unique_ptr<LFOClock> clock;
};

} // namespace qvr_midi
