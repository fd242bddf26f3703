/*
 * Holds a fixed table that ties each MIDI controller or NRPN of the synthesizer to the byte of the
 * patch image it sets. build() fills it section by section, using arrays where the numbers are
 * irregular and loops where controller and offset rise together. The three lookups scan that one
 * table and return a pointer to a row, or null when nothing matches. Rows are never changed after
 * the first use, so these pointers stay valid until the program ends.
 */
#include "SimControllerMap.h"

namespace tq_sim
{
namespace
{
// Joins the two 7-bit halves into one number, the form find_nrpn expects: 25:6 is 25 * 128 + 6 =
// 3206.
constexpr int nrpn(int msb, int lsb)
{
    return msb * 128 + lsb;
}

// The -1 marks the number a row does not have; nr() does the same the other way round. With `pair`
// set, the row also answers to controller number + 32 through find_pair_lsb.
Sim_Controller cc(int number, int offset, bool pair = false)
{
    return {number, -1, offset, pair};
}

Sim_Controller nr(int msb, int lsb, int offset)
{
    return {-1, nrpn(msb, lsb), offset, false};
}

std::vector<Sim_Controller> build()
{
    std::vector<Sim_Controller> t;

    // Oscillators 1 to 3 (image blocks at 46, 67 and 88).
    const int osc_base[3] = {46, 67, 88};
    const int range_cc[3] = {3, 37, 65}, coarse_cc[3] = {14, 17, 20}, fine_cc[3] = {15, 18, 21};
    const int mod2_cc[3] = {9, 38, 43}, lfo2_cc[3] = {16, 19, 22}, shape_cc[3] = {12, 39, 71};
    const int mod1_cc[3] = {119, 40, 72}, lfo1_cc[3] = {33, 41, 73}, vsync_cc[3] = {34, 42, 44};
    for (int o = 0; o < 3; ++o)
    {
        // The controllers follow no pattern between oscillators, hence the arrays above, but the
        // NRPNs step by 9 and the offsets by 21. Rows marked as pairs cover two bytes, so the
        // offset after b + 1 is b + 3.
        const int b = osc_base[o], n = 14 + 9 * o; // wave NRPN 0:14, 0:23, 0:32
        t.push_back(cc(range_cc[o], b + 0));
        t.push_back(cc(coarse_cc[o], b + 1, true));
        t.push_back(cc(fine_cc[o], b + 3, true));
        t.push_back(cc(mod2_cc[o], b + 5));
        t.push_back(cc(lfo2_cc[o], b + 6, true));
        t.push_back(nr(0, n, b + 8));     // wave
        t.push_back(nr(0, n + 1, b + 9)); // wavemore
        t.push_back(cc(shape_cc[o], b + 11));
        t.push_back(cc(mod1_cc[o], b + 12));
        t.push_back(cc(lfo1_cc[o], b + 13));
        t.push_back(cc(vsync_cc[o], b + 14));
        // For oscillator 2 this gives NRPN 0:26 to 0:29 for bytes 82 to 85.
        for (int i = 0; i < 4; ++i) // saw density, saw detune, fixed note, bend range
            t.push_back(nr(0, n + 3 + i, b + 15 + i));
    }

    // Common oscillator settings and noise.
    for (int i = 0; i < 5; ++i)
        t.push_back(nr(0, 9 + i, 41 + i));
    t.push_back(nr(25, 6, 352));

    // Mixer.
    for (int i = 0; i < 5; ++i)
        t.push_back(cc(23 + i, 109 + 2 * i, true));
    for (int i = 0; i < 4; ++i)
        t.push_back(nr(0, 41 + i, 119 + i));

    // FM (Zurezu).
    for (int f = 0; f < 3; ++f)
        for (int i = 0; i < 3; ++i)
            t.push_back(nr(25, 13 + 4 * f + i, 359 + 4 * f + i));

    // Envelopes 1 to 3.
    const int env_base[3] = {144, 153, 161};
    // The velocity NRPNs start at 55, 60 and 64, an uneven step, so they are listed and not
    // computed.
    const int attack[3] = {86, 90, 94}, decay[3] = {87, 91, 95}, sustain[3] = {88, 92, 117},
              release[3] = {89, 93, 103}, velocity[3] = {55, 60, 64};
    for (int e = 0; e < 3; ++e)
    {
        const int b = env_base[e];
        t.push_back(cc(attack[e], b + 0));
        t.push_back(cc(decay[e], b + 1));
        t.push_back(cc(sustain[e], b + 2));
        t.push_back(cc(release[e], b + 3));
        for (int i = 0; i < 4; ++i) // velocity, trigger, hold, repeats
            t.push_back(nr(0, velocity[e] + i, b + 4 + i));
        // Delay and loop lie outside the envelope's own block, one byte per envelope, so they are
        // counted from e and not from b.
        t.push_back(nr(25, 30 + e, 376 + e)); // delay
        t.push_back(nr(25, 27 + e, 373 + e)); // loop
    }

    // Filter.
    t.push_back(cc(80, 123));
    t.push_back(cc(36, 124));
    t.push_back(nr(0, 45, 125));
    t.push_back(nr(0, 46, 126));
    t.push_back(cc(75, 127));
    t.push_back(cc(79, 128));
    t.push_back(cc(29, 129, true));
    t.push_back(cc(28, 131, true));
    t.push_back(cc(76, 133));
    t.push_back(cc(77, 135));
    t.push_back(cc(78, 136));
    t.push_back(nr(0, 48, 137));
    t.push_back(nr(25, 9, 355));
    t.push_back(nr(25, 10, 356));

    // Voice.
    for (int i = 0; i < 5; ++i) // mode, unison, detune, spread, octave
        t.push_back(nr(0, 2 + i, 32 + i));
    t.push_back(cc(5, 37));
    t.push_back(nr(0, 7, 38));
    t.push_back(cc(35, 39));
    t.push_back(nr(0, 51, 140));
    t.push_back(nr(0, 52, 141));
    t.push_back(nr(25, 11, 357));

    // LFO 1 and 2.
    const int lfo_base[2] = {169, 183}, lfo_rate[2] = {30, 31}, lfo_sync[2] = {81, 84},
              lfo_fade[2] = {82, 85};
    for (int l = 0; l < 2; ++l)
    {
        const int b = lfo_base[l], n = 69 + 9 * l;
        // The range is the one setting the two LFOs reach differently: an NRPN for the first,
        // controller 83 for the second.
        t.push_back(l == 0 ? nr(0, 68, b) : cc(83, b));
        t.push_back(cc(lfo_rate[l], b + 1, true));
        t.push_back(cc(lfo_sync[l], b + 3));
        for (int i = 0; i < 3; ++i) // wave, phase, slew
            t.push_back(nr(0, n + i, b + 4 + i));
        t.push_back(cc(lfo_fade[l], b + 7));
        for (int i = 0; i < 5; ++i) // fade type, fade, trigger, repeats, common
            t.push_back(nr(0, n + 3 + i, b + 8 + i));
    }

    // LFO 3 and 4.
    for (int l = 0; l < 2; ++l)
    {
        // LFO 4's wave, for example, is NRPN 25:3 at byte 349.
        for (int i = 0; i < 3; ++i) // wave, rate, sync rate
            t.push_back(nr(25, 3 * l + i, 346 + 3 * l + i));
        t.push_back(nr(25, 25 + l, 371 + l));
        for (int i = 0; i < 3; ++i) // phase, slew, fade time
            t.push_back(nr(25, 38 + 3 * l + i, 384 + 3 * l + i));
    }

    // Arpeggiator and animate.
    for (int i = 0; i < 4; ++i) // sync rate, type, rhythm, octave
        t.push_back(nr(0, 116 + i, 237 + i));
    // Byte 241 breaks the run of NRPNs: those before it cover 237 to 240, those after it 242 to
    // 246.
    t.push_back(cc(116, 241));
    for (int i = 0; i < 5; ++i) // swing, on, key latch, key sync, velocity
        t.push_back(nr(0, 120 + i, 242 + i));
    t.push_back(nr(25, 33, 379));
    for (int i = 0; i < 4; ++i)
        t.push_back(nr(25, 34 + i, 380 + i));

    // Patch.
    t.push_back(nr(0, 0, 16));
    t.push_back(nr(0, 1, 17));

    // Modulation slots 1 to 16 and effects modulation slots 1 to 4.
    for (int j = 1; j <= 16; ++j)
        for (int i = 0; i < 4; ++i)
            t.push_back(nr(j, i, 250 + 4 * (j - 1) + i));
    // Effects slots continue where the 16 modulation slots end, both in NRPN (MSB 17 to 20) and in
    // the image (from 314, right after 313). Slot 2's second byte is NRPN 18:1 at 314 + 4 + 1 =
    // 319.
    for (int k = 1; k <= 4; ++k)
        for (int i = 0; i < 4; ++i)
            t.push_back(nr(16 + k, i, 314 + 4 * (k - 1) + i));

    // Effects.
    t.push_back(nr(0, 88, 199));
    t.push_back(nr(0, 89, 200));
    t.push_back(cc(104, 197));
    t.push_back(cc(105, 227));
    t.push_back(nr(0, 111, 228));
    t.push_back(cc(118, 229));
    t.push_back(nr(0, 112, 230));
    t.push_back(cc(107, 231));
    for (int i = 0; i < 3; ++i) // chorus lp, hp, mode
        t.push_back(nr(0, 113 + i, 232 + i));
    t.push_back(cc(108, 202));
    t.push_back(cc(109, 203));
    for (int i = 0; i < 4; ++i) // delay ratio, width, sync, sync time
        t.push_back(nr(0, 91 + i, 204 + i));
    t.push_back(cc(110, 208));
    for (int i = 0; i < 4; ++i) // delay lo pass, hi pass, slew, time mode
        t.push_back(nr(0, 95 + i, 209 + i));
    t.push_back(nr(25, 44, 390));
    t.push_back(nr(25, 45, 391));
    t.push_back(cc(112, 215));
    t.push_back(nr(0, 101, 216));
    t.push_back(cc(113, 217));
    // NRPN 0:102 to 0:109 for bytes 218 to 225.
    for (int i = 0; i < 8; ++i) // reverb damp lf, damp hf, size, mod, mod rate, lo pass, hi pass, pre delay
        t.push_back(nr(0, 102 + i, 218 + i));
    return t;
}
} // namespace

const std::vector<Sim_Controller>& sim_controllers()
{
    static const std::vector<Sim_Controller> table = build();
    return table;
}

// Pass a real controller number: -1 would match the first NRPN row, whose controller field holds
// that mark.
const Sim_Controller* find_cc(int number)
{
    for (const auto& c : sim_controllers())
        if (c.cc == number)
            return &c;
    return nullptr;
}

// Takes the joined number, MSB * 128 + LSB, and not the two halves.
const Sim_Controller* find_nrpn(int number)
{
    for (const auto& c : sim_controllers())
        if (c.nrpn == number)
            return &c;
    return nullptr;
}

// MIDI sends the fine part of controllers 0 to 31 on the number 32 higher, so 46 finds the row of
// controller 14. The offset in that row is still the pair's first byte.
const Sim_Controller* find_pair_lsb(int number)
{
    for (const auto& c : sim_controllers())
        if (c.pair && c.cc + 32 == number)
            return &c;
    return nullptr;
}

} // namespace tq_sim
