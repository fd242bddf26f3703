// Scanning a folder of 10,000 preset files into the browser database, and a filtered query over
// the entries. Goals: a scan of at least 5,000 files/s, a query within 5 ms.
//
//   ./build/bench/tq_bench --benchmark_filter=Browser
//
// "files_per_s" is the scan rate (the final write of the database file included) and
// "files_per_cpu_s" the same over the scanning thread's CPU time, the figure to compare on a busy
// machine; the query reports its time and "listed", the number of entries it listed.
// TQ_BENCH_FILES=n scans n files instead of 10,000 (for a profiler run).
#include "device/VireAppState.h"
#include "device/VireMIDIProcessor.h"
#include "device/VireSysexProcessor.h"
#include "params/Parameters.h"
#include "platform/Folders.h"
#include "presets/BrowserDB.h"
#include "presets/FileIO.h"
#include "presets/Presets.h"
#include "shell/AudioApp_Base.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <random>

namespace
{
using Clock = std::chrono::steady_clock;

const int file_count = std::getenv("TQ_BENCH_FILES") != nullptr ? std::atoi(std::getenv("TQ_BENCH_FILES")) : 10000;

/** A patch table of the device's size: name, category and 19 sections of 16 values. */
class Bench_Parameters : public qvr_midi::Parameters
{
public:
    Bench_Parameters() : qvr_midi::Parameters("Bench") { build_table(); }
    void build_table() override
    {
        get_defaults().set_device(1, 0);
        qvr_midi::Parameter("/patch/name").set_type(6).set_sysex_offset(0).add_to(*this);
        qvr_midi::Parameter("/patch/category").set_range(0, 17).set_sysex_offset(16).add_to(*this);
        int offset = 17;
        for (int s = 0; s < 19; ++s)
            for (int m = 0; m < 16; ++m)
            {
                qvr_midi::Parameter p("/sect" + juce::String(s) + "/val" + juce::String(m));
                p.set_default(64);
                if (m % 5 == 0)
                    p.set_cc(20 + m, true).set_default(128);
                p.set_sysex_offset(offset).add_to(*this);
                offset += m % 5 == 0 ? 2 : 1;
            }
    }
};

/** The framework's application with the Vire MIDI processor and the bench table, its data
    folders under a temporary root. */
class Bench_App : public qvr_audio_app::AudioApp_Base
{
public:
    Bench_App()
        : qvr_audio_app::AudioApp_Base(
              nullptr, "2.1.0", new qvr_midi::Presets("VirePatches", "Patch", "Patches", 512, 1, 4, -1),
              new qvr_tq::Vire::AppState(nullptr))
    {
        patch_store->set_version(2);
        init_user_folder();
        user_folder.getChildFile("patches").createDirectory();
        parameters = std::make_unique<Bench_Parameters>();
        set_startup_property("startup", "vire");
        (new qvr_tq::Vire::MIDIProcessor(this, nullptr, parameters.get()))->select_operation_mode();
        init_data_once(true);
    }

    juce::LookAndFeel* new_look_and_feel() override { return new juce::LookAndFeel_V4(); }
    void create_gui(bool) override {}
    bool load_sysex_file(const juce::File&, qvr_midi::Presets*) override { return false; }
    qvr_midi::Preset* create_preset(int index, const juce::String& name, bool) override
    {
        auto* preset = new qvr_midi::Preset(get_midi_processor(), index, name, "Vire Patch");
        preset->install_format(1);
        return preset;
    }
};

/** A temporary data root holding the application's folders and the preset folder. */
struct World
{
    explicit World(bool xml)
    {
        qvr_platform::Folders::set_data_root(root);
        app = std::make_unique<Bench_App>();
        folder.createDirectory();

        auto& sysex =
            dynamic_cast<qvr_tq::Vire::Sysex_Processor&>(*app->get_midi_processor()->get_sysex_processor());
        auto* store = app->get_presets();
        std::mt19937 random(11);
        qvr_midi::Preset preset(app->get_midi_processor(), 0, "Sound", "Vire Patch");
        preset.install_format(1);
        preset.set_owner(store);
        for (int i = 0; i < file_count; ++i)
        {
            preset.init("Sound " + juce::String(i % 2000), false, false, false, -1, -1);
            preset.set_value("/patch/category", i % 18, false);
            for (auto* p : app->get_parameters()->get_parameter_list())
                if (p->type != 6 && p->path != "/patch/category" && random() % 10 < 6)
                    preset.set_value(p->path, (int)(random() % (unsigned)(p->max + 1)), false);
            const auto file =
                folder.getChildFile("Sound " + juce::String(i).paddedLeft('0', 5) + (xml ? ".xml" : ".syx"));
            if (xml)
            {
                qvr_midi::FileIO::save_single(file.getFullPathName(), preset, false, nullptr);
            }
            else
            {
                preset.write_sysex(false, false);
                const auto dump = sysex.build_dump(preset.get_sysex().get_data(), -1, 1).bytes;
                file.replaceWithData(dump.data(), dump.size());
            }
        }
        db = app->get_browser_db();
        db->add_folder(folder.getFullPathName());
    }

    ~World()
    {
        app.reset();
        qvr_platform::Folders::set_data_root({});
        root.deleteRecursively();
    }

    juce::File root =
        juce::File::getSpecialLocation(juce::File::tempDirectory)
            .getChildFile("tq_bench_browser_" + juce::String(juce::Random::getSystemRandom().nextInt()));
    juce::File folder = root.getChildFile("Sounds").getChildFile("Pack");
    std::unique_ptr<Bench_App> app;
    qvr_audio_app::BrowserDB* db = nullptr;
};

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/** The CPU time of the calling thread, in seconds. */
double thread_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

void scan_benchmark(benchmark::State& state, bool xml)
{
    World world(xml);
    double total = 0.0, cpu = 0.0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        const double cpu_start = thread_cpu_seconds();
        world.db->scan_folders();
        cpu += thread_cpu_seconds() - cpu_start;
        const double s = seconds_since(start);
        state.SetIterationTime(s);
        total += s;
    }
    if (world.db->get_count() != file_count)
        state.SkipWithError("not every file was indexed");
    const double files = (double)file_count * (double)state.iterations();
    state.counters["files_per_s"] = files / total;
    state.counters["files_per_cpu_s"] = files / cpu;
}

void BM_Browser_ScanSysexFiles(benchmark::State& state)
{
    scan_benchmark(state, false);
}
BENCHMARK(BM_Browser_ScanSysexFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Browser_ScanXmlFiles(benchmark::State& state)
{
    scan_benchmark(state, true);
}
BENCHMARK(BM_Browser_ScanXmlFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Browser_FilteredQuery(benchmark::State& state)
{
    World world(false);
    world.db->scan_folders();
    // Every third sound rated.
    juce::StringArray ids;
    for (const auto& [pack, entries] : world.db->get_packs())
        for (const auto& [id, entry] : entries)
            ids.add(id);
    for (int i = 0; i < ids.size(); i += 3)
        world.db->set_rating(ids[i], i % 5, false);
    size_t listed = 0;
    for (auto _ : state)
    {
        // Category 5 of the patches, rated or not, names containing "1" (ignoring case).
        auto result = world.db->query(0, 5, -1, -3, -1, "1", {});
        listed = (size_t)result.ids.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["listed"] = (double)listed;
}
BENCHMARK(BM_Browser_FilteredQuery)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_Browser_UnfilteredQuery(benchmark::State& state)
{
    World world(false);
    world.db->scan_folders();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.db->query(0, -1, -1, -3, -1, {}, {}));
}
BENCHMARK(BM_Browser_UnfilteredQuery)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
