// Reading a store of 512 presets from their cache files, against reading the same files and
// parsing their XML with nothing of ours on top. Both run in every iteration on the same files.
//
//   ./build/bench/tq_bench --benchmark_filter=Presets
//
// "plain_ms" is the plain read-and-parse time of the 512 files, "ours_ms" (and the reported
// time) loading the store, "ratio" ours / plain.
#include "device/VireMIDIProcessor.h"
#include "device/VireSysexProcessor.h"
#include "params/Parameters.h"
#include "presets/FileIO.h"
#include "presets/Presets.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int store_size = 512;

/** A patch table of the device's size: 19 sections of 16 values with their bytes in the image. */
void add_parameters(qvr_midi::Parameters& table)
{
    table.get_defaults().set_device(1, 0);
    qvr_midi::Parameter("/patch/name").set_type(6).set_sysex_offset(0).add_to(table);
    int offset = 16;
    for (int s = 0; s < 19; ++s)
        for (int m = 0; m < 16; ++m)
        {
            qvr_midi::Parameter p("/sect" + juce::String(s) + "/val" + juce::String(m));
            p.set_default(64);
            if (m % 5 == 0)
                p.set_cc(20 + m, true).set_default(128);
            p.set_sysex_offset(offset).add_to(table);
            offset += m % 5 == 0 ? 2 : 1;
        }
}

/** The application-free world of the benchmark: a table, the Vire MIDI processor, cache files. */
struct World
{
    World()
    {
        add_parameters(table);
        dynamic_cast<qvr_tq::Vire::Sysex_Processor&>(*midi.get_sysex_processor()).set_vire();
        folder.createDirectory();

        // 512 patches with about 60 % of their values away from the defaults.
        auto store = make_store({});
        std::mt19937 random(7);
        for (int i = 0; i < store_size; ++i)
        {
            auto& preset = store->get(i, false, false, false);
            preset.set_name("Patch " + juce::String(i), false);
            for (auto* p : table.get_parameter_list())
                if (p->type != 6 && random() % 10 < 6)
                    preset.set_value(p->path, (int)(random() % (unsigned)(p->max + 1)), false);
            qvr_midi::FileIO::save_single(store->get_cache_file(i).getFullPathName(), preset, false, nullptr);
            files.add(store->get_cache_file(i));
        }
    }

    ~World() { folder.deleteRecursively(); }

    /** A store of fresh (unloaded) presets over the cache folder (none when `cache` is empty). */
    std::unique_ptr<qvr_midi::Presets> make_store(const juce::File& cache)
    {
        auto store =
            std::make_unique<qvr_midi::Presets>("VirePatches", "Patch", "Patches", store_size, 1, 4, -1);
        for (int i = 0; i < store_size; ++i)
        {
            auto* preset = new qvr_midi::Preset(&midi, i, "Init P" + juce::String(i + 1), "Vire Patch");
            preset->install_format(1);
            store->add(preset, false);
        }
        store->set_cache_folder(cache.exists() ? cache : folder);
        return store;
    }

    qvr_midi::Parameters table{"Bench"};
    qvr_tq::Vire::MIDIProcessor midi{nullptr, nullptr, &table};
    juce::File folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory)
            .getChildFile("tq_bench_presets_" + juce::String(juce::Random::getSystemRandom().nextInt()));
    juce::Array<juce::File> files;
};

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_Presets_LoadStoreFromCacheFiles(benchmark::State& state)
{
    World world;
    double plain_total = 0.0, ours_total = 0.0;
    for (auto _ : state)
    {
        auto store = world.make_store(world.folder);

        // Plain: read every file and parse it, nothing else.
        auto start = Clock::now();
        size_t elements = 0;
        for (const auto& file : world.files)
        {
            auto root = juce::parseXML(file.loadFileAsString());
            elements += root != nullptr ? (size_t)root->getNumChildElements() : 0;
        }
        const double plain = ms_since(start);
        benchmark::DoNotOptimize(elements);

        // Ours: the store reads each preset from its cache file on its first locked get.
        start = Clock::now();
        for (int i = 0; i < store_size; ++i)
            benchmark::DoNotOptimize(&store->get(i, false, true, false));
        const double ours = ms_since(start);

        state.SetIterationTime(ours / 1000.0);
        plain_total += plain;
        ours_total += ours;
    }
    const double n = (double)state.iterations();
    state.counters["plain_ms"] = plain_total / n;
    state.counters["ours_ms"] = ours_total / n;
    state.counters["ratio"] = ours_total / plain_total;
}
BENCHMARK(BM_Presets_LoadStoreFromCacheFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Presets_SaveStoreToCacheFiles(benchmark::State& state)
{
    World world;
    auto store = world.make_store(world.folder);
    for (int i = 0; i < store_size; ++i)
        store->get(i, false, true, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->write_store_files());
}
BENCHMARK(BM_Presets_SaveStoreToCacheFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
