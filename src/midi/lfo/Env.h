#pragma once

#include <juce_core/juce_core.h>

namespace qvr_midi
{
class MIDIProcessor;

/** One software envelope source of the MIDI processor. Nothing drives it yet; V-Mod routes can
    listen to it like to an LFO. */
class Env
{
public:
    /** Told of every new envelope value. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The envelope produced `value`. */
        virtual void env_changed(int value) = 0;
    };

    /** An envelope source of `processor` (not owned) with number `env_index` (0 to 3). */
    Env(MIDIProcessor* processor, int env_index) : midi(processor), index(env_index) {}

    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;

    /** The owning MIDI processor. */
    MIDIProcessor* midi;
    /** The source's number, 0 to 3. */
    int index;
    /** The routes fed by this envelope. */
    juce::ListenerList<Listener> listeners;
};

} // namespace qvr_midi
