#pragma once

#include "midi/lfo/Env.h"
#include "midi/lfo/LFO.h"

#include <atomic>
#include <utility>

namespace qvr_midi
{
class MIDIProcessor;
class ModulationSources;
class Parameter;

/** One V-Mod: a route from a software modulation source (one of the four LFOs, or an envelope
    source) to one target parameter. Each source value, scaled by the depth, is added to the
    target's current value and sent to the synthesizer; the target's stored value never changes.

    Threads: the source, target, depth and pause are set on the message thread; lfo_changed runs
    on the thread that advances the LFO. The fields both read are atomic. */
class VMod : public LFO::Listener, public Env::Listener
{
public:
    /** Route `vmod_index` (0 to 7) of `processor`; `sources` holds the LFOs and envelopes it can
        attach to. Either may be null (nothing is sent or attached). */
    VMod(MIDIProcessor* processor, ModulationSources* sources, int vmod_index);
    ~VMod() override;

    VMod(const VMod&) = delete;
    VMod& operator=(const VMod&) = delete;

    /** Detaches the route from every source, then attaches it to LFO kind - 1 for kind 1 to 4;
        other kinds attach it to nothing. Stores the pair. */
    void set_source(int kind, int sub_index);
    /** The source pair (kind, sub-index). */
    std::pair<int, int> get_source() const noexcept { return {source_kind.load(), source_sub.load()}; }

    /** An LFO value: ignored while paused; else stored and, with a target, sent modulated. */
    void lfo_changed(int value) override;
    /** An envelope value: stored unless paused; nothing is sent. */
    void env_changed(int value) override;
    /** Sends the target modulated by `value`; answers whether a message went out. */
    bool send_mod(int value);

    /** The transmitted number for a source value: the target's current value plus the scaled
        source value, kept inside the target's range. */
    static int modulated_number(const Parameter& target, int depth, int value);

    /** The route's number, 0 to 7. */
    const int index;
    /** The modulated parameter, or null. */
    std::atomic<Parameter*> target{nullptr};
    /** 0 to 127: the share of the source value added to the target. */
    std::atomic<int> depth{0};
    /** While set, source values are ignored. */
    std::atomic<bool> paused{false};
    /** The last values received. */
    std::atomic<int> last_lfo_value{0}, last_env_value{0};
    /** The target's range, copied by the V-Mod page when it sets the target. */
    std::atomic<int> target_min{0}, target_max{127};

private:
    void detach();

    MIDIProcessor* owner;
    ModulationSources* sources;
    std::atomic<int> source_kind{0}, source_sub{-1};
};

} // namespace qvr_midi
