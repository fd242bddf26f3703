// Morph and randomise over a table of the device's size: one morph slider step (the list is
// reused between steps) and one "Abs" randomise of every patch parameter.
#include "params/Parameters.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{
using qvr_midi::Parameter;
using qvr_midi::Parameters;

/** An engine that sends nothing; its presence files the parameters in the SysEx key map. */
class QuietEngine : public qvr_midi::ParameterEngine
{
public:
    int get_current_device() const override { return 1; }
    int get_current_part() const override { return 0; }
};

class MapPreset : public qvr_midi::PresetValues
{
public:
    int get_value(const juce::String& path, int, const juce::String&) const override
    {
        const auto it = values.find(path);
        return it != values.end() ? it->second : qvr_midi::unset_value;
    }
    int get_device() const override { return 1; }
    std::map<juce::String, int> values;
};

struct MorphTable
{
    explicit MorphTable(int count)
    {
        table.set_engine(&engine);
        table.get_defaults().set_device(1, 0);
        for (int i = 0; i < count; ++i)
        {
            table.get_defaults().set_section(i / 16);
            Parameter("/sec" + juce::String(i / 16) + "/member_" + juce::String(i % 16))
                .set_cc(i % 120)
                .set_sysex_offset(i)
                .add_to(table);
            const auto& path = table.get_parameter(i)->get_name();
            from.values[path] = i % 128;
            to.values[path] = 127 - i % 128;
        }
    }
    ~MorphTable() { table.set_engine(nullptr); }

    QuietEngine engine;
    Parameters table{"Bench"};
    MapPreset from, to;
};

void BM_MorphSliderStep(benchmark::State& state)
{
    MorphTable m((int)state.range(0));
    float position = 0.0f;
    for (auto _ : state)
    {
        position = position >= 127.0f ? 0.0f : position + 1.0f;
        m.table.morph(&m.from, &m.to, position, 0, 0, false);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MorphSliderStep)->Arg(1200)->Unit(benchmark::kMicrosecond);

void BM_RandomiseAbs(benchmark::State& state)
{
    MorphTable m((int)state.range(0));
    for (auto _ : state)
        m.table.randomise(0, 50, 0, 1, 0, false, -1, {}, false, true, false);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RandomiseAbs)->Arg(1200)->Unit(benchmark::kMicrosecond);

} // namespace
