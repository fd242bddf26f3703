#pragma once
// A small patch of varied parameters for morph and randomise: plain, a 0..100 range, bipolar,
// a transmitted range, min = max, a one-item list, a value list whose numbers differ from its
// positions, and an NRPN parameter; each in the patch image at its own offset.

#include "ParamExtSupport.h"

namespace tq_test
{

/** A well-spread seed for test run n (small seeds make small first draws). */
inline juce::int64 seed_of(int n)
{
    return (juce::int64)(((juce::uint64)n * 0x9E3779B97F4A7C15ull) >> 16);
}

struct PatchSet
{
    explicit PatchSet(Bench& bench)
    {
        using qvr_midi::Parameter;
        auto& d = bench.table.get_defaults();
        d.set_section(1);
        drift = &bench.add(Parameter("/osc0/drift").set_cc(74).set_sysex_offset(0));
        level = &bench.add(Parameter("/osc1/level").set_cc(75).set_max(100).set_sysex_offset(1));
        d.set_section(2);
        env = &bench.add(Parameter("/filter/env").set_cc(76).set_range(-64, 63).set_sysex_offset(2));
        cutoff = &bench.add(
            Parameter("/filter/cutoff").set_cc(77).set_range_midi(0, 10, 0, 127).set_sysex_offset(3));
        d.set_section(3);
        fixed = &bench.add(Parameter("/voice/mode").set_cc(78).set_range(5, 5).set_sysex_offset(4));
        single =
            &bench.add(Parameter("/voice/list").set_cc(79).set_value_names({"Only"}).set_sysex_offset(5));
        qvr_midi::ValueList waves;
        waves.add("Saw", 10);
        waves.add("Square", 20);
        waves.add("Noise", 40);
        wave = &bench.add(Parameter("/osc2/wave").set_cc(80).set_value_items(waves).set_sysex_offset(6));
        wave->set_value_list(waves);
        d.set_section(4);
        rate = &bench.add(Parameter("/lfo1/rate").set_nrpn(1, 5).set_sysex_offset(7));
        fixed->set_val(5);
        all = {drift, level, env, cutoff, fixed, single, wave, rate};
    }

    /** Whether every parameter holds a value of its range. */
    ::testing::AssertionResult all_in_range() const
    {
        for (auto* p : all)
        {
            const int v = p->get_value();
            if (v < p->min || v > p->max)
                return ::testing::AssertionFailure() << p->get_name() << " = " << v;
        }
        return ::testing::AssertionSuccess();
    }

    qvr_midi::Parameter *drift, *level, *env, *cutoff, *fixed, *single, *wave, *rate;
    std::vector<qvr_midi::Parameter*> all;
};

} // namespace tq_test
