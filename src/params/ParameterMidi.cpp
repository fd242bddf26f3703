// Conversion between values and the numbers that travel in CC, NRPN and SysEx.
#include "params/Parameter.h"

#include "params/Parameters.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace qvr_midi
{

namespace
{
bool is_twos_complement_type(int t)
{
    return t == 15 || t == 20 || t == 21 || t == 22;
}

int clamp_to_int(juce::int64 n)
{
    return (int)juce::jlimit<juce::int64>(INT_MIN, INT_MAX, n);
}

/** A received number n of a two's-complement form reads either as n or as n - modulus. The reading
    that lies in [lo, hi] wins; when both or neither do, numbers from `split` up are negative. */
int read_signed(int n, int modulus, int split, int lo, int hi)
{
    const int positive = n;
    const int negative = n - modulus;
    const bool positive_fits = positive >= lo && positive <= hi;
    const bool negative_fits = negative >= lo && negative <= hi;
    if (positive_fits != negative_fits)
        return positive_fits ? positive : negative;
    return n >= split ? negative : positive;
}

/** The transmitted range of a parameter with a MIDI range: its SysEx range where it has one and
    the number travels in SysEx, else its MIDI range. */
std::pair<int, int> transmitted_range(const Parameter& p, bool sysex_form)
{
    int lo = p.midi_min, hi = p.midi_max;
    if (sysex_form)
    {
        if (p.sysex_min != -1)
            lo = p.sysex_min;
        if (p.sysex_max != -1)
            hi = p.sysex_max;
    }
    return {lo, hi};
}
} // namespace

int Parameter::get_type_midi_max(int type_code, bool eight_bit_form, bool fourteen_bit)
{
    if (fourteen_bit)
        return 16383;
    if (type_code == 15)
        return 127;
    // The types without a range of their own (127) take 8 bits in the 8-bit form.
    const int largest = get_type_default_max(type_code);
    return largest == 127 && eight_bit_form ? 255 : largest;
}

int Parameter::get_midi_max() const
{
    const bool pair_mode =
        owner != nullptr && owner->get_engine() != nullptr && owner->get_engine()->is_nrpn_pair_mode();
    const bool e = eight_bit || (cc_pair && (!has_nrpn() || pair_mode));
    return get_type_midi_max(type, e, nrpn_14bit);
}

int Parameter::get_default_midi_val() const
{
    const bool list_with_entries = value_list_flag && (!midi_table.empty() || extras().value_list.size() > 0);
    if (has_nrpn() && nrpn_14bit && nrpn_scaled && !list_with_entries && control_kind != 4)
        return default_value << 7;
    return default_value;
}

int Parameter::get_midi_val(int v, bool use_sysex_table, bool sysex_form) const
{
    if (v == unset_value)
        v = value.load();
    if (v == unset_value)
        return 0;

    juce::int64 n = 0;
    if (type == 15 || type == 20)
        n = v < 0 ? (juce::int64)v + 256 : v;
    else if (type == 21 || type == 22)
        n = v < 0 ? (juce::int64)v + (sysex_form ? 65536 : 8192) : v;
    else if (type == 24 && !sysex_form)
        n = v < 0 ? (juce::int64)v + 4096 : v;
    else if (!has_midi_range() || !use_midi_mapping)
    {
        if (use_value_offset)
            n = (juce::int64)v + value_offset;
        else if (bipolar)
            n = (transmit_offset == 0 || transmit_offset == -1) ? (juce::int64)v - min
                                                                : (juce::int64)v + transmit_offset;
        else
            n = transmit_offset == -1 ? (juce::int64)v : (juce::int64)v + transmit_offset;
    }
    else
    {
        const auto [lo, hi] = transmitted_range(*this, sysex_form);
        if (v < min || v > max)
            n = 0;
        else if (max == min)
            n = lo; // a zero-width range has one position
        else
            n = (juce::int64)round_half_even((double)lo + (double)((juce::int64)v - min) /
                                                              (double)((juce::int64)max - min) *
                                                              (double)(hi - lo));
    }

    if (use_sysex_table)
    {
        if (!sysex_table.empty())
            n = (n >= 0 && n < (juce::int64)sysex_table.size()) ? sysex_table[(size_t)n] : 0;
    }
    else if (!midi_table.empty() && use_midi_mapping)
        n = (n >= 0 && n < (juce::int64)midi_table.size()) ? midi_table[(size_t)n] : 0;

    const int largest = get_midi_max();
    if (is_twos_complement_type(type) || (sysex_form && extras().sysex_encoder) || (n >= 0 && n <= largest))
        return clamp_to_int(n);
    return n > largest ? largest : 0;
}

int Parameter::midi_to_val(int n, bool sysex_form) const
{
    juce::int64 v = 0;
    if (type == 15 || type == 20)
    {
        // Negative values go out as v + 256; a 7-bit controller keeps only the low seven bits
        // (v + 128). Numbers from 128 up are 8-bit negatives. From 64 to 127 a number is a
        // positive value when the range holds it (it came at 8-bit width), else a 7-bit negative.
        if (n >= 128)
            v = read_signed(n, 256, 128, min, max);
        else if (n >= 64)
            v = read_signed(n, 128, 128, min, max);
        else
            v = n;
    }
    else if (type == 21 || type == 22)
    {
        if (sysex_form)
            v = read_signed(n, 65536, 32768, min, max);
        else
            v = read_signed(n, 8192, 4096, min, max);
    }
    else if (type == 24 && !sysex_form)
        v = n < 2048 ? n : (juce::int64)n - 4096;
    else if (!has_midi_range())
    {
        if (use_value_offset)
            v = (juce::int64)n - value_offset;
        else if (bipolar)
            v = (transmit_offset != 0 && transmit_offset != -1) ? (juce::int64)n - transmit_offset
                                                                : (juce::int64)n + min;
        else
            v = (juce::int64)n - (transmit_offset == -1 ? 0 : transmit_offset);
    }
    else
    {
        const auto [lo, hi] = transmitted_range(*this, sysex_form);
        if (n < lo || n > hi)
            v = 0;
        else if (hi == lo)
            v = min; // a zero-width transmitted range has one position
        else
            v = (juce::int64)round_half_even((double)min + (double)((juce::int64)n - lo) /
                                                               (double)((juce::int64)hi - lo) *
                                                               (double)((juce::int64)max - min));
    }

    if (!midi_table.empty())
    {
        const auto count = (juce::int64)midi_table.size();
        juce::int64 position = -1;
        for (juce::int64 i = 0; i < count && position < 0; ++i)
            if (midi_table[(size_t)i] == v)
                position = i;
        if (position < 0)
        {
            if (v >= midi_table.back())
                position = count - 1;
            else
                for (juce::int64 i = 0; i + 1 < count && position < 0; ++i)
                    if (midi_table[(size_t)i] <= v && v < midi_table[(size_t)(i + 1)])
                        position = i;
        }
        if (position >= 0)
            v = position;
    }

    if (v >= min && v <= max)
        return (int)v;

    if (sysex_form && owner != nullptr)
        if (auto* engine = owner->get_engine())
        {
            const int mapped = engine->map_received_sysex_value(const_cast<Parameter&>(*this), n);
            if (mapped >= min && mapped <= max)
                return mapped;
        }

    return clamp_to_max ? max : min;
}

bool Parameter::set_from_midi(int n, bool update_owner, bool sysex_form)
{
    int v = midi_to_val(n, sysex_form);
    if (v == value.load())
        return false;

    // The received number without its transmit offset.
    juce::int64 c;
    if (has_midi_range() || use_value_offset)
        c = v;
    else if (bipolar)
        c = (juce::int64)n - (transmit_offset == 0 ? -min : transmit_offset);
    else
        c = (juce::int64)n - (transmit_offset == -1 ? 0 : transmit_offset);

    juce::int64 lo = min, hi = max;
    if (!midi_table.empty())
    {
        // The numbers of a table need not ascend (a destination list's numbers do not): every
        // number of the table is accepted.
        const auto [smallest, largest] = std::minmax_element(midi_table.begin(), midi_table.end());
        lo = *smallest;
        hi = *largest;
    }
    // A number outside the accepted range reads as 0, unless 0 is itself no value of the range;
    // then the value stays as midi_to_val bounded it.
    if ((c < lo || c > hi) && min <= 0 && max >= 0)
        v = 0;
    if (v == value.load())
        return false;

    store_val(v);
    if (update_owner && owner != nullptr)
    {
        auto* engine = owner->get_engine();
        const bool skip = engine != nullptr && !engine->midi_sets_dirty() && from_midi.load();
        if (!skip)
            owner->update_dirty_state(true, this);
    }
    return true;
}

} // namespace qvr_midi
