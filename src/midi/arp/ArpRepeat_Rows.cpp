// The arpeggiator rows: held notes, octaves, modes and the order they play in.
#include "midi/arp/ArpRepeat.h"

#include <algorithm>
#include <cstdlib>

namespace qvr_midi
{

// Reads the order as it stands, so code that changes the mode rebuilds the order first and calls
// this afterwards. An empty order gives position 0.
void ArpRepeat::reset_order_locked(Row& r)
{
    r.order_index = 0;
    r.current_position = r.order.empty() ? 0 : r.order.front();
}

void ArpRepeat::release_row_locked(Row& r)
{
    // A timer of -1 means the note is not sounding, so notes already ended get no second note-off.
    for (int n = 0; n < 128; ++n)
        if (r.note_timers[(size_t)n] != -1)
        {
            // The status stored at note-on wins over the row's present channel. If the part has
            // moved to another channel since, the note-off still reaches the channel where the
            // note is sounding.
            const int status = r.note_statuses[(size_t)n];
            send_note(status != -1 ? status : row_status(r.index), n, 0);
            r.note_timers[(size_t)n] = -1;
            r.note_statuses[(size_t)n] = -1;
        }
}

//==================================================================================================
// Notes

void ArpRepeat::set_notes(int row, const std::vector<int>& notes, const std::vector<int>& velocities,
                          bool apply, int start_delay)
{
    if (!valid(row))
        return;
    Scope scope(*this);
    set_notes_locked(rows[(size_t)row], notes, velocities, apply, start_delay);
}

// Runs under the caller's Scope. It stores the keyboard's notes if apply is set, derives the play
// sequence from them, starts or stops the row, then rebuilds the order. The notes come by value
// because a velocity-only call replaces them with the held ones.
void ArpRepeat::set_notes_locked(Row& r, std::vector<int> notes, const std::vector<int>& velocities,
                                 bool apply, int start_delay)
{
    // Velocities without notes mean a change of velocity only: the held notes are kept and the row
    // is neither started nor stopped. With both lists empty, the call is a release of all keys.
    const bool velocity_only = notes.empty() && !velocities.empty();
    if (velocity_only)
        notes = r.held_notes;

    if (apply)
    {
        // The first keys after a full release start the pattern from its beginning; keys added to
        // a held chord leave the place in the order alone.
        if (r.held_notes.empty())
        {
            reset_order_locked(r);
            r.swing_phase = true;
        }
        if (!velocity_only)
            r.held_notes = notes;
        r.held_velocities = velocities;
    }

    // With octaves set, the sequence has to come from the extended notes. set_octaves_locked
    // builds them from the held notes just stored and calls back here with apply false, which is
    // what ends the recursion.
    if (r.octaves > 0 && apply)
    {
        set_octaves_locked(r, r.octaves, true, start_delay);
        build_sequence_locked(r);
        return;
    }

    // Mode 15 plays the notes in the order they were given, duplicates included. The other modes
    // work on an ascending list without duplicates, so position 0 is the lowest note.
    if (r.mode == 15)
    {
        if (!velocity_only)
            r.sequence_notes = notes;
        r.sequence_velocities = velocities;
    }
    else
    {
        auto sorted = notes;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        r.sequence_notes = sorted;
        r.sequence_velocities.clear();
        if (!velocities.empty())
            for (int note : sorted)
            {
                // Sorting breaks the pairing by index, so each velocity is looked up through the
                // note's first place in the input. Notes 67, 60, 64 with velocities 90, 80, 70
                // become 60, 64, 67 with 80, 70, 90. A note beyond the end of the velocities takes
                // the row's own.
                const auto at = (size_t)(std::find(notes.begin(), notes.end(), note) - notes.begin());
                r.sequence_velocities.push_back(at < velocities.size() ? velocities[at] : r.velocity);
            }
    }

    if (!velocity_only)
    {
        if (notes.empty())
        {
            // All keys released: the row stops and its notes end now. A row without notes is
            // never active, running or not (it would play note 0).
            r.active = false;
            r.start_countdown = 0;
            release_row_locked(r);
            if (running)
                stop_if_idle_locked();
        }
        else
        {
            // Only a row at rest takes the start delay; new notes for a playing row leave its
            // countdowns alone, so its rhythm goes on. With a delay other than 0 the row is not
            // yet marked active here.
            if (!r.active)
            {
                r.step_countdown = 0;
                r.start_countdown = start_delay;
                if (start_delay == 0)
                    r.active = true;
            }
            if (running)
            {
                if (r.current_position >= (int)r.sequence_notes.size())
                {
                    reset_order_locked(r);
                    r.swing_phase = true;
                }
            }
            else
                set_running_locked(true);
        }
    }
    // The order holds positions in the sequence, so it is rebuilt after the sequence has its new
    // length. An empty sequence gives an empty order.
    build_sequence_locked(r);
}

void ArpRepeat::set_octaves(int row, int octaves, bool force, int start_delay)
{
    if (!valid(row))
        return;
    Scope scope(*this);
    set_octaves_locked(rows[(size_t)row], octaves, force, start_delay);
}

// Works from held_notes, never from the extended sequence, so changing from 2 octaves to 1 drops
// the upper copies instead of stacking new ones.
void ArpRepeat::set_octaves_locked(Row& r, int octaves, bool force, int start_delay)
{
    r.octaves = juce::jlimit(0, max_octaves, octaves);
    std::vector<int> notes, velocities;
    for (int k = 0; k <= r.octaves; ++k)
        for (size_t i = 0; i < r.held_notes.size(); ++i)
        {
            int n = r.held_notes[i] + 12 * k;
            // A note above 127 repeats the one added before it. Held 60 and 64 give 120 and 124 at
            // k = 5, and at k = 6 both 132 and 136 become 124. Modes other than 15 then drop these
            // duplicates.
            if (n >= 128)
                n = notes.empty() ? 0 : notes.back();
            notes.push_back(n);
            // The velocities grow in step with the notes, so both lists keep the same index; each
            // octave copy has the velocity of its held note.
            if (!r.held_velocities.empty())
                velocities.push_back(i < r.held_velocities.size() ? r.held_velocities[i] : r.velocity);
        }

    if (notes.empty())
    {
        // Two empty lists take the release path of set_notes_locked, which stops the row and ends
        // its notes.
        set_notes_locked(r, {}, {}, false, 0);
        return;
    }
    if (!running || force)
        set_notes_locked(r, notes, velocities, false, start_delay);
    else
    {
        r.pending_notes = notes;
        r.pending_velocities = velocities;
        r.apply_pending = false;
    }
}

//==================================================================================================
// Modes and orders

void ArpRepeat::set_mode(int row, int mode, bool force)
{
    if (!valid(row))
        return;
    Scope scope(*this);
    set_mode_locked(rows[(size_t)row], mode, force);
}

void ArpRepeat::set_mode_locked(Row& r, int mode, bool force)
{
    // A playing row keeps its present mode and order for now; the request only waits in
    // pending_mode, and a later one replaces it.
    if (r.active && !force)
    {
        r.pending_mode = mode;
        return;
    }
    r.mode = mode;
    // The sequence is derived again from the held notes because modes other than 15 have lost the
    // order of playing and any duplicates. The delay of 0 means that an inactive row with held
    // notes starts at once.
    set_notes_locked(r, r.held_notes, r.held_velocities, true, 0);
    build_sequence_locked(r);
    r.swing_phase = true;
    // Must follow the rebuild, since it takes the first entry of the new order.
    reset_order_locked(r);
}

void ArpRepeat::build_sequence(int row)
{
    if (!valid(row))
        return;
    Scope scope(*this);
    build_sequence_locked(rows[(size_t)row]);
}

// Fills the order with positions in sequence_notes, not with note numbers. order_index stays as it
// is, so a caller that wants a restart also calls reset_order_locked.
void ArpRepeat::build_sequence_locked(Row& r)
{
    auto& o = r.order;
    o.clear();
    const int n = (int)r.sequence_notes.size();
    const bool e = r.repeat_ends;
    const int half = n / 2;
    auto up = [&o](int from, int to)
    {
        for (int i = from; i <= to; ++i)
            o.push_back(i);
    };
    auto down = [&o](int from, int to)
    {
        for (int i = from; i >= to; --i)
            o.push_back(i);
    };
    auto pair = [&o](int a, int b)
    {
        o.push_back(a);
        o.push_back(b);
    };

    switch (r.mode)
    {
    case 0:
    case 15:
        up(0, n - 1);
        break;
    case 1:
        down(n - 1, 0);
        break;
    case 2:
        up(0, n - 1);
        // Without repeated ends the way back leaves out both extremes, so neither sounds twice at
        // the turn or at the wrap: four notes give 0 1 2 3 2 1, and with repeated ends 0 1 2 3 3 2
        // 1 0.
        e ? down(n - 1, 0) : down(n - 2, 1);
        break;
    case 3:
        down(n - 1, 0);
        e ? up(0, n - 1) : up(1, n - 2);
        break;
    case 4:
        // Pairs from the outside in, with the middle note of an odd count last: five notes give 0
        // 4 1 3 2.
        for (int i = 0; i < half; ++i)
            pair(i, n - 1 - i);
        if (n % 2 == 1)
            o.push_back(half);
        break;
    case 5:
        // From the middle outwards: five notes give 2 1 3 0 4, four give 1 2 0 3.
        if (n % 2 == 1)
            o.push_back(half);
        for (int k = half - 1; k >= 0; --k)
            pair(k, n - half + (half - 1 - k));
        break;
    case 6:
        for (int i = 0; i < half; ++i)
            pair(i, n - 1 - i);
        if (e)
        {
            if (n % 2 == 1)
                pair(half, half);
            for (int k = half - 1; k >= 0; --k)
                pair(k, n - half + (half - 1 - k));
        }
        else
        {
            // The way back starts one pair outside the innermost and stops before the outermost,
            // so neither repeats: six notes give 0 5 1 4 2 3 1 4. With an odd count the middle
            // note is the turning point, so the last pair may return: five give 0 4 1 3 2 1 3.
            int i = half - 2, b = n - half + 1;
            if (n % 2 == 1)
            {
                o.push_back(half);
                i = half - 1;
                b = n - half;
            }
            for (; i > 0; --i, ++b)
                pair(i, b);
        }
        break;
    case 7:
        for (int i = 0; i <= n - 2; ++i)
            pair(i, n - 1);
        break;
    case 8:
        for (int k = n - 2; k >= 0; --k)
            pair(k, n - 1);
        break;
    case 9:
        for (int i = 0; i <= n - 2; ++i)
            pair(i, n - 1);
        // Four notes give 0 3 1 3 2 3 going up, then 1 3 coming back; with repeated ends the way
        // back is 2 3 1 3 0 3.
        for (int k = e ? n - 2 : n - 3; k >= (e ? 0 : 1); --k)
            pair(k, n - 1);
        break;
    case 10:
        for (int i = 1; i <= n - 1; ++i)
            pair(0, i);
        break;
    case 11:
        for (int k = n - 1; k >= 1; --k)
            pair(0, k);
        break;
    case 12:
        for (int i = 1; i <= n - 1; ++i)
            pair(0, i);
        // Mirrors mode 9 around the lowest note: four notes give 0 1 0 2 0 3, then 0 2, or 0 3 0 2
        // 0 1 with repeated ends.
        for (int k = e ? n - 1 : n - 2; k >= (e ? 1 : 2); --k)
            pair(0, k);
        break;
    case 13:
        // Each draw is independent, so a position may come up several times or not at all.
        for (int i = 0; i < n; ++i)
            o.push_back(random.nextInt(n));
        break;
    case 14:
    {
        // The sequence already holds the octave copies, so its length is the number of
        // positions to draw from.
        const int c = n;
        std::vector<int> candidates;
        for (int i = 0; i < c; ++i)
            candidates.push_back(i);
        for (int i = 0; i < c; ++i)
        {
            // The draw covers all c positions while the candidates shrink, and a draw past those
            // left adds position 0, so the order always has c entries. For three notes, draws of
            // 1, 2, 0 give 1 0 0.
            const int pick = random.nextInt(c);
            if (pick < (int)candidates.size())
            {
                o.push_back(candidates[(size_t)pick]);
                candidates.erase(candidates.begin() + pick);
            }
            else
                o.push_back(0);
        }
        break;
    }
    default:
        break; // modes above 15 play nothing
    }
}

void ArpRepeat::shuffle_notes(int row)
{
    if (!valid(row))
        return;
    Scope scope(*this);
    auto& r = rows[(size_t)row];
    // Drawing without putting back keeps each note exactly once. The length does not change, so
    // the order's positions stay valid without a rebuild; the next set_notes_locked replaces the
    // shuffled sequence.
    auto left = r.sequence_notes;
    std::vector<int> shuffled;
    while (!left.empty())
    {
        const int pick = random.nextInt((int)left.size());
        shuffled.push_back(left[(size_t)pick]);
        left.erase(left.begin() + pick);
    }
    r.sequence_notes = shuffled;
}

std::vector<int> ArpRepeat::transpose_row(int row, int root, int steps, const std::vector<int>& scale)
{
    if (!valid(row))
        return {};
    Scope scope(*this);
    auto& r = rows[(size_t)row];
    // Starts from the last result if there is one, so repeated calls add up.
    const auto source = r.transposed_notes.empty() ? r.sequence_notes : r.transposed_notes;
    // The last scale entry is the octave and no degree of its own. Fewer than one degree would
    // make the remainder below divide by zero; octave moves do not use the scale.
    const int degrees = (int)scale.size() - 1;
    if (std::abs(steps) != 12 && degrees < 1)
        return source;

    std::vector<int> result;
    for (int g : source)
    {
        if (std::abs(steps) == 12)
            g += steps > 0 ? 12 : -12;
        else
        {
            int h = -1;
            // Compares pitch classes. Adding 12 before the second remainder is needed because C++
            // gives a negative remainder for a negative value.
            for (int i = 0; i < (int)scale.size() && h < 0; ++i)
                if (((root + scale[(size_t)i]) % 12 + 12) % 12 == (g % 12 + 12) % 12)
                    h = i;
            if (h < 0)
                return source; // a note outside the scale: nothing moves
            int t = (steps + h) % degrees;
            if (t < 0)
                t += degrees;
            const int from = scale[(size_t)h], to = scale[(size_t)t];
            // The difference within one octave is corrected when the degree wraps. In the scale 0
            // 2 4 5 7 9 11 12 on root 0, note 71 moved up 2 goes from 11 to 2, giving 62, and plus
            // 12 is 74. Note 60 moved down 1 goes from 0 to 11, giving 71, and minus 12 is 59.
            g += to - from;
            if (steps > 0 && to < from)
                g += 12;
            else if (steps <= 0 && to > from)
                g -= 12;
        }
        // One note out of range cancels the whole move, and nothing has been stored yet, so the
        // chord keeps its shape.
        if (g < 0 || g > 127)
            return source;
        result.push_back(g);
    }
    // The result is kept beside the sequence; sequence_notes itself is not changed here.
    r.transposed_notes = result;
    r.transposed_velocities = r.sequence_velocities;
    r.apply_pending = true;
    return result;
}

//==================================================================================================
// Step pattern

int ArpRepeat::set_step_flags(int row, const std::vector<bool>& flags)
{
    if (!valid(row))
        return 0;
    Scope scope(*this);
    auto& r = rows[(size_t)row];
    // A shorter list leaves the remaining flags as they were. The answer is the number given, not
    // the number copied: 20 flags answer 20 although 16 are taken.
    for (size_t i = 0; i < flags.size() && i < (size_t)num_steps; ++i)
        r.step_flags[i] = flags[i];
    return (int)flags.size();
}

void ArpRepeat::set_repeat_ends(int row, bool on)
{
    if (!valid(row))
        return;
    Scope scope(*this);
    rows[(size_t)row].repeat_ends = on;
    // The flag shapes the order in modes 2, 3, 6, 9 and 12, so it takes effect only through a
    // rebuild.
    build_sequence_locked(rows[(size_t)row]);
}

void ArpRepeat::set_hold_on_rests(int row, bool on)
{
    if (!valid(row))
        return;
    Scope scope(*this);
    rows[(size_t)row].hold_on_rests = on;
}

void ArpRepeat::set_cycle_length(int row, int steps)
{
    if (!valid(row))
        return;
    Scope scope(*this);
    rows[(size_t)row].cycle_length = steps;
}

void ArpRepeat::reset_order(int row)
{
    if (!valid(row))
        return;
    Scope scope(*this);
    reset_order_locked(rows[(size_t)row]);
}

void ArpRepeat::release_row_notes(int row)
{
    Scope scope(*this);
    // Unlike the setters, this clamps the row instead of refusing it: -1 releases row 0, and 20
    // releases row 15.
    release_row_locked(rows[(size_t)juce::jlimit(0, num_rows - 1, row)]);
}

} // namespace qvr_midi
