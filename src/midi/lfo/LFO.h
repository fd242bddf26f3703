#pragma once

#include <juce_core/juce_core.h>

namespace qvr_midi
{

/** One software LFO of the MIDI processor: a source that V-Mod routes attach to.

    The LFO holds a waveform shape (an index into five process-wide tables of 1024 points with
    values 0 to 127), a rate, an offset and its listeners. Nothing in the engine advances it yet;
    the fields a stepping clock would use are kept, zeroed, for that clock. */
class LFO
{
public:
    /** Told of every new LFO value. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The LFO produced `value` (0 to 127 plus the LFO's offset). */
        virtual void lfo_changed(int value) = 0;
    };

    /** Points per waveform table. */
    static constexpr int table_size = 1024;
    /** Shapes 0 (flat), 1 (ramp up), 2 (ramp down), 3 (triangle), 4 (square). */
    static constexpr int num_shapes = 5;

    /** Builds the waveform tables on first use; `lfo_index` is 0 to 3. */
    explicit LFO(int lfo_index);

    LFO(const LFO&) = delete;
    LFO& operator=(const LFO&) = delete;

    /** Stores the shape and points the LFO at its table (none for numbers outside 0 to 4). */
    void set_shape(int new_shape);

    /** The table of the current shape, or null. */
    const int* get_table() const noexcept { return table; }

    /** The process-wide table of `shape_number`, or null outside 0 to 4. */
    static const int* get_waveform_table(int shape_number) noexcept;

    /** The LFO's number, 0 to 3. */
    int index;
    /** The waveform shape (1, ramp up, after construction). */
    int shape = 1;
    /** Position within the table for a stepping clock. */
    juce::int64 phase = 0;
    /** The last value handed to the listeners; -1 before the first. */
    int last_value = -1;
    /** Added to every table value; written by the V-Mods page's "/offset" control. */
    int offset = 0;
    /** Steps taken since the clock started. */
    int step = 0;
    /** Cycles per second: 1.0 for LFO 0, 3.0 for the others. */
    float rate;
    /** Time stamp of the last step, in milliseconds. */
    juce::uint32 last_step_ms = 0;
    /** The V-Mod routes fed by this LFO. */
    juce::ListenerList<Listener> listeners;

private:
    const int* table = nullptr;
};

} // namespace qvr_midi
