#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace qvr_midi
{
class MIDIProcessor;

/** The note generator behind the on-screen keyboard's arpeggiator and the drum pads' note
    repeat: sixteen arpeggiator rows, one per keyboard channel (row = channel - 1), and sixteen
    pad repeaters on MIDI channel 10. A row steps through the held notes in the order of its
    mode, over a number of octaves, at a rate tied to the tempo, with gate length, swing and
    per-step on/off flags. Notes go out through the MIDI processor on port 0.

    The clock ticks every millisecond while a row or pad plays. By default it is the object's
    own high-resolution timer, whose callbacks run as many milliseconds as have passed since the
    clock started (the timer's own period stretches under load, and the tempo must not); tests
    install a Clock of their own and call hiResTimerCallback themselves, one call per
    millisecond.

    Threads: every operation may run on the message thread while the clock ticks on its own
    thread; each operation and each tick holds the object's lock for its whole length. The
    clock is started and stopped only outside that lock (a tick that finds nothing to play asks
    the message thread to stop it). Every note-off goes to the channel of its note-on. */
class ArpRepeat : public juce::HighResolutionTimer
{
public:
    static constexpr int num_rows = 16;
    static constexpr int num_pads = 16;
    static constexpr int num_steps = 16;
    /** Rate indices 0 to 12. */
    static constexpr int num_rates = 13;
    /** Tempos outside this range are refused. */
    static constexpr int min_tempo = 1;
    static constexpr int max_tempo = 999;
    /** Octave extensions beyond this add nothing but repeated top notes. */
    static constexpr int max_octaves = 10;
    /** The note-on status of the pads (channel 10). */
    static constexpr int pad_status = 0x99;

    /** Starts and stops the millisecond clock. */
    class Clock
    {
    public:
        virtual ~Clock() = default;
        virtual void start_clock(int period_ms) = 0;
        virtual void stop_clock() = 0;
    };

    /** One arpeggiator row. */
    struct Row
    {
        int index = 0;                   ///< row number 0 to 15
        bool active = false;             ///< the row is playing
        std::vector<int> sequence_notes; ///< notes in play order after sorting and octaves
        std::vector<int> sequence_velocities;
        std::vector<int> held_notes; ///< the notes as last given by the keyboard
        std::vector<int> held_velocities;
        std::vector<int> pending_notes; ///< taken over at the next wrap of the order
        std::vector<int> pending_velocities;
        std::vector<int> transposed_notes; ///< the last result of transpose_row
        std::vector<int> transposed_velocities;
        int mode = 0;
        int pending_mode = -1; ///< -1: none
        std::array<bool, num_steps> step_flags{};
        bool repeat_ends = false;   ///< up-and-down modes play the top and bottom notes twice
        bool hold_on_rests = false; ///< the order waits at a rest
        std::vector<int> order;     ///< positions of the sequence in play order
        int gate_percent = 50;
        int gate_length = 100; ///< ms
        int velocity = 100;    ///< used when the sequence has no velocities
        int rate_index = 3;
        int swing = 50; ///< percent; 50 = none
        int octaves = 0;
        std::array<int, 128> note_timers{};   ///< ms until the note-off; -1 not sounding
        std::array<int, 128> note_statuses{}; ///< the note-on status each sounding note went out with
        int step_position = 0;                ///< 0 to 15
        int cycle_length = 0;                 ///< 0: none
        int pending_rate = -1;
        bool swing_phase = false; ///< the next step is the lengthened one
        bool apply_pending = true;
        int step_length = 0; ///< ms
        int current_note = 0;
        int current_position = 0;
        int order_index = 0;
        int cycle_counter = 0;
        int start_countdown = 0;      ///< ms
        int step_countdown = 0;       ///< ms
        int fraction = 0;             ///< µs per step beyond step_length
        int accumulated_fraction = 0; ///< µs
    };

    /** One pad repeater. */
    struct Pad
    {
        bool active = false;
        int note = -1;
        int gate_percent = 50;
        int gate_length = 100; ///< ms
        int velocity = 100;
        int rate_index = 3;
        int swing = 50; ///< stored, not used by the clock
        int pending_rate = -1;
        int step_length = 0; ///< ms
        int start_countdown = 0;
        int step_countdown = 0;
        int gate_countdown = 0;
        int fraction = 0;
        int accumulated_fraction = 0;
        bool sounding = false;
        int sounding_note = -1; ///< the note whose note-off is due
    };

    /** Built stopped, owned by `owner` (may be null in tests that override the two sends). */
    explicit ArpRepeat(MIDIProcessor* owner);
    ~ArpRepeat() override;

    ArpRepeat(const ArpRepeat&) = delete;
    ArpRepeat& operator=(const ArpRepeat&) = delete;

    /** Steps per beat of a rate index; 0 outside 0 to 12. */
    static double steps_per_beat(int rate_index) noexcept;

    //==============================================================================================
    // Rows

    /** The keyboard's notes for a row (empty: all keys released). With `apply` they become the
        held notes. Starts the clock when notes arrive and nothing runs. */
    void set_notes(int row, const std::vector<int>& notes, const std::vector<int>& velocities, bool apply,
                   int start_delay);
    /** Extends the held notes over `octaves` further octaves; while running and not forced,
        they are taken over at the next wrap of the order. */
    void set_octaves(int row, int octaves, bool force, int start_delay);
    /** Changes the order mode now (inactive row or `force`) or at the next wrap. */
    void set_mode(int row, int mode, bool force);
    /** Moves the row's notes `steps` degrees in `scale` (intervals, the last one the octave);
        |steps| 12 moves an octave. Answers the new notes, or the old ones unchanged when a note
        is not in the scale or would leave 0..127. */
    std::vector<int> transpose_row(int row, int root, int steps, const std::vector<int>& scale);
    /** Rebuilds the row's order from its sequence and mode. */
    void build_sequence(int row);
    /** Puts the row's sequence notes in a random order. */
    void shuffle_notes(int row);
    /** Copies the first min(16, count) flags; answers the count. */
    int set_step_flags(int row, const std::vector<bool>& flags);
    void set_repeat_ends(int row, bool on);
    void set_hold_on_rests(int row, bool on);
    void set_cycle_length(int row, int steps);
    /** Order index 0, current position the first order entry. */
    void reset_order(int row);
    /** Note-off for every sounding note of the row. */
    void release_row_notes(int row);

    //==============================================================================================
    // Pads

    /** Sets a pad's note (-1 stops it and releases its sounding note); velocity -1 keeps it. */
    void set_pad(int index, int note, int velocity, int start_delay);

    //==============================================================================================
    // Rows and pads (`row` true: a row, false: a pad)

    /** Refuses tempos outside min_tempo to max_tempo; recomputes every step length. */
    bool set_tempo(int bpm);
    /** Recomputes one step length, gate length and fraction from tempo and rate. */
    void update_step_length(bool row, int index);
    /** Refuses rates outside 0 to 12. With `deferred` an active row or pad takes the rate when
        its start countdown ends. */
    bool set_rate(bool row, int index, int rate, bool deferred);
    void set_gate(bool row, int index, int percent);
    void set_swing(bool row, int index, int percent);
    void set_velocity(bool row, int index, int value);
    /** Sets the start countdown of an active row or pad. */
    void set_start_delay(bool row, int index, int ms);

    //==============================================================================================
    // Running

    /** Starts (1 ms clock) or stops; stopping releases every sounding note. */
    void set_running(bool on);
    /** Stops when no row and no pad is active. */
    void stop_if_idle();
    bool is_running() const noexcept { return running.load(); }
    /** Whether the clock has been started and not stopped since. */
    bool is_clock_running() const noexcept { return clock_on.load(); }
    int get_tempo() const;

    /** Port 0's channel (1 to 16, -1 none) of part `index`. */
    virtual int get_part_channel(int index);
    /** Sends a note message on port 0. */
    virtual bool send_note_message(const juce::MidiMessage& message);

    /** The clock's callback: one millisecond with an installed clock; with the own timer, every
        millisecond due since the clock started. */
    void hiResTimerCallback() override;
    /** One millisecond of the clock. */
    void tick();

    //==============================================================================================
    // Inspection and tests

    /** A copy of a row (index clamped to 0 to 15). */
    Row get_row(int index) const;
    /** A copy of a pad (index clamped to 0 to 15). */
    Pad get_pad(int index) const;
    /** Replaces the clock (null: the object's own high-resolution timer). Call while stopped. */
    void set_clock(Clock* replacement);
    /** Makes the random orders repeatable. */
    void set_random_seed(juce::int64 seed);

private:
    /** Holds the lock for one operation or tick; the outermost one starts or stops the clock
        after letting the lock go. */
    class Scope
    {
    public:
        explicit Scope(ArpRepeat& a) : arp(a)
        {
            arp.mutex.lock();
            ++arp.scope_depth;
        }
        ~Scope()
        {
            const bool outermost = --arp.scope_depth == 0;
            arp.mutex.unlock();
            if (outermost)
                arp.sync_clock();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ArpRepeat& arp;
    };
    class TimerClock;

    void set_notes_locked(Row& r, std::vector<int> notes, const std::vector<int>& velocities, bool apply,
                          int start_delay);
    void set_octaves_locked(Row& r, int octaves, bool force, int start_delay);
    void set_mode_locked(Row& r, int mode, bool force);
    void build_sequence_locked(Row& r);
    void reset_order_locked(Row& r);
    void release_row_locked(Row& r);
    void release_pad_locked(Pad& p);
    void release_all_locked();
    void update_row_length(Row& r);
    void update_pad_length(Pad& p);
    void set_running_locked(bool on);
    void stop_if_idle_locked();
    void tick_row(Row& r);
    void play_row_step(Row& r);
    void advance(Row& r);
    void tick_pad(Pad& p);
    int row_status(int index);
    void send_note(int status, int note, int velocity);
    void sync_clock();
    /** Set while the calling thread runs a tick. */
    static bool& tick_flag() noexcept;

    static bool valid(int index) noexcept { return index >= 0 && index < num_rows; }

    MIDIProcessor* owner;
    std::array<Row, num_rows> rows;
    std::array<Pad, num_pads> pads;
    int tempo = 120;
    std::atomic<bool> running{false};

    mutable std::recursive_mutex mutex;
    int scope_depth = 0; // under mutex
    juce::Random random;

    std::mutex clock_mutex;
    std::unique_ptr<Clock> own_clock;
    Clock* clock = nullptr;
    std::atomic<bool> clock_on{false};
    std::atomic<bool> sync_posted{false};
    double clock_origin_ms = 0.0;  // the own timer's start, written before the timer starts
    juce::int64 ticks_done = 0;    // milliseconds run by the own timer since then
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

} // namespace qvr_midi
