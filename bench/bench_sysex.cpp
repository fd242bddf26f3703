// The SysEx value codec on one Vire patch: decoding a received 527-byte dump into values,
// encoding values into an outgoing dump, and the scan and dispatch of one requested dump.
#include "device/VireParameters.h"
#include "device/VireSysexProcessor.h"
#include "params/Parameter.h"
#include "presets/Preset.h"
#include "presets/PresetSysexValues.h"

#include <benchmark/benchmark.h>

#include <memory>

#include <array>
#include <random>
#include <set>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
using Vire = qvr_tq::Vire::Sysex_Processor;

/** Takes every send and shows nothing. */
struct Quiet_Link : qvr_midi::Sysex_Link
{
    bool send_sysex(int, const juce::uint8*, int, int, int) override { return true; }
    void monitor_text(const juce::String&, bool) override {}
    void monitor_sysex(bool, const juce::uint8*, int, const juce::String&, int) override {}
};

/** The fields of a Vire patch image: one byte per value, two for the 8-bit pairs, unused bytes
    left out; about 300 values as the parameter table has them. */
std::vector<qvr_midi::Sysex_Field> patch_fields()
{
    const std::set<int> pairs{47,  49,  52,  68,  70,  73,  89,  91,  94, 109,
                              111, 113, 115, 117, 129, 131, 170, 184, 235};
    std::set<int> unused{40,  56,  65,  66,  77,  86,  87,  98,  107, 108, 134, 138, 139, 142, 143, 152,
                         182, 196, 198, 201, 213, 214, 226, 247, 248, 249, 353, 354, 358, 362, 366, 370};
    for (int b = 18; b <= 31; ++b)
        unused.insert(b);
    for (int b = 330; b <= 345; ++b)
        unused.insert(b);
    std::vector<qvr_midi::Sysex_Field> fields;
    for (int offset = 16; offset < 392; ++offset)
    {
        if (unused.count(offset) != 0)
            continue;
        qvr_midi::Sysex_Field f;
        f.path = "/p/" + juce::String(offset);
        f.sysex_kind = 1;
        f.sysex_part = 0;
        f.sysex_offset = offset;
        if (pairs.count(offset) != 0)
        {
            f.type = qvr_midi::value_types::pair;
            f.max = 255;
            f.sysex_max = 255;
            ++offset;
        }
        fields.push_back(f);
    }
    return fields;
}

struct Setup
{
    Setup() : processor(nullptr)
    {
        processor.set_vire();
        processor.set_link(&link);
        fields = patch_fields();
        std::mt19937 random(1);
        for (const auto& f : fields)
            values.push_back(static_cast<int>(random() % static_cast<unsigned>(f.max + 1)));
        std::vector<juce::uint8> image(510, 0);
        processor.encode_values(fields, values, image.data(), false, 1);
        dump = processor.make_dump(1, -1, image.data());
    }
    ~Setup() { processor.set_link(nullptr); }

    Quiet_Link link;
    Vire processor;
    std::vector<qvr_midi::Sysex_Field> fields;
    std::vector<int> values;
    std::vector<juce::uint8> dump;
};

void BM_DecodePatchDump(benchmark::State& state)
{
    Setup s;
    std::vector<int> out;
    const auto* format = s.processor.get_formats().get_sysex_format(1, 0);
    for (auto _ : state)
    {
        s.processor.decode_values(s.fields, s.dump.data(), true, 1, out);
        auto name = format->get_name(s.dump.data() + 16);
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(name);
    }
    if (out != s.values)
        state.SkipWithError("decoded values differ");
    state.counters["values"] = static_cast<double>(s.fields.size());
}
BENCHMARK(BM_DecodePatchDump)->Unit(benchmark::kMicrosecond);

void BM_EncodePatch(benchmark::State& state)
{
    Setup s;
    std::vector<juce::uint8> image(510, 0);
    auto* format = s.processor.get_formats().get_sysex_format(1, 0);
    for (auto _ : state)
    {
        s.processor.encode_values(s.fields, s.values, image.data(), false, 1);
        format->write_name("Bench Patch", image.data(), 32);
        auto message = s.processor.make_dump(1, -1, image.data());
        benchmark::DoNotOptimize(message.data());
    }
    state.counters["values"] = static_cast<double>(s.fields.size());
}
BENCHMARK(BM_EncodePatch)->Unit(benchmark::kMicrosecond);

void BM_ScanRequestedPatchDump(benchmark::State& state)
{
    Setup s;
    qvr_midi::Sysex_Processor::Hooks hooks;
    std::vector<juce::uint8> store(510);
    hooks.store_dump = [&](int, int, const juce::uint8* image, int length)
    {
        std::copy(image, image + length, store.begin());
        return true;
    };
    s.processor.set_hooks(hooks);
    for (auto _ : state)
    {
        state.PauseTiming();
        s.processor.fetch(1, 0, true, 0);
        auto memory = s.dump;
        memory[8] = 0x01;
        memory[12] = 0x01;
        state.ResumeTiming();
        qvr_midi::Scan_Result result;
        s.processor.scan(result, 0, memory.data() + 1, static_cast<int>(memory.size()) - 2, false);
        benchmark::DoNotOptimize(result.processed);
    }
}
BENCHMARK(BM_ScanRequestedPatchDump)->Unit(benchmark::kMicrosecond);

/** The real Vire parameter table (Vire mode) and a SysEx processor holding its formats, with two
    dumps of random values to decode in turn (so that every value changes each time). */
struct Table_Setup
{
    Table_Setup() : processor(nullptr)
    {
        table.set_engine(&engine);
        table.set_mode(qvr_tq::Vire::Mode::vire, true);
        Vire::register_formats(table.get_sysex_formats(), false, Vire::Registrar::application);
        table.rebuild_table(true);
        processor.set_link(&link);
        processor.set_formats(table.get_sysex_formats(), table.get_params_by_index());
        std::mt19937 random(2);
        for (auto& dump : dumps)
        {
            for (auto* p : table.get_parameter_list())
                if (p->type != 6 && p->type != 19)
                    p->set_val(p->min + (int)(random() % (unsigned)(p->max - p->min + 1)), false, false);
            std::vector<juce::uint8> image(Vire::patch_length, 0);
            processor.store_live_values(image.data(), 1, 0, false);
            dump = processor.make_dump(1, -1, image.data());
        }
    }
    ~Table_Setup() { processor.set_link(nullptr); }

    qvr_midi::ParameterEngine engine;
    qvr_tq::Vire::Parameters table;
    Quiet_Link link;
    Vire processor;
    std::array<std::vector<juce::uint8>, 2> dumps;
};

void BM_DecodeDumpIntoVireTable(benchmark::State& state)
{
    Table_Setup s;
    int n = 0;
    for (auto _ : state)
    {
        const auto& dump = s.dumps[(size_t)(n++ & 1)];
        const int taken = s.processor.load_params_of(1, 0, dump.data(), true, false, false);
        benchmark::DoNotOptimize(taken);
        // Each decoded dump posts its "received" notice to the message thread; the running
        // editor's message loop takes them as they come. Here the loop is run outside the timed
        // part now and then, so that the queue does not grow for the whole run.
        if ((n & 255) == 0)
        {
            state.PauseTiming();
            while (juce::dispatchNextMessageOnSystemQueue(true))
            {
            }
            state.ResumeTiming();
        }
    }
    state.counters["parameters"] = static_cast<double>(s.table.size());
}
BENCHMARK(BM_DecodeDumpIntoVireTable)->Unit(benchmark::kMicrosecond);

void BM_EncodePatchFromVireTable(benchmark::State& state)
{
    Table_Setup s;
    s.processor.load_params_of(1, 0, s.dumps[0].data(), true, false, false);
    std::vector<juce::uint8> image(Vire::patch_length, 0);
    for (auto _ : state)
    {
        s.processor.store_live_values(image.data(), 1, 0, false);
        auto message = s.processor.make_dump(1, -1, image.data());
        benchmark::DoNotOptimize(message.data());
    }
    if (s.processor.make_dump(1, -1, image.data()) != s.dumps[0])
        state.SkipWithError("the encoded dump differs from the decoded one");
    state.counters["parameters"] = static_cast<double>(s.table.size());
}
BENCHMARK(BM_EncodePatchFromVireTable)->Unit(benchmark::kMicrosecond);

/** A preset's image encoded by the one encoder (what Preset::write_sysex runs for every send,
    upload, file and bulk transfer): every value of the Vire patch, the waves split. */
void BM_EncodePresetImage(benchmark::State& state)
{
    Table_Setup s;
    qvr_midi::Preset preset(0, "Bench Patch");
    std::mt19937 random(3);
    for (auto* p : s.table.get_parameter_list())
        if (p->sysex_kind == 1 && p->sysex_offset >= 0 && p->type != 6 && p->type != 19)
            preset.set_value(p->path, p->min + (int)(random() % (unsigned)(p->max - p->min + 1)), false);
    std::vector<juce::uint8> image(Vire::patch_length, 0);
    for (auto _ : state)
    {
        qvr_midi::Preset_Values values(preset); // as every preset's write_sysex makes it
        const int written = s.processor.build_outgoing_sysex(values, image.data(), 1, false);
        benchmark::DoNotOptimize(written);
    }
    state.counters["values"] = static_cast<double>(preset.get_values().ints.size());
}
BENCHMARK(BM_EncodePresetImage)->Unit(benchmark::kMicrosecond);

} // namespace

/** The real Vire table (Vire mode, every record): built record by record (0), as the process's
    template is once, and as an instance builds it (1), copied from that template. */
void BM_BuildVireTable(benchmark::State& state)
{
    const bool from_template = state.range(0) == 1;
    qvr_midi::ParameterEngine engine;
    if (from_template)
    {
        qvr_tq::Vire::Parameters first; // makes the process's template
        first.set_engine(&engine);
        first.set_mode(qvr_tq::Vire::Mode::vire, true);
        first.rebuild_table(true);
    }
    for (auto _ : state)
    {
        auto table = std::make_unique<qvr_tq::Vire::Parameters>();
        table->set_engine(&engine);
        table->set_mode(qvr_tq::Vire::Mode::vire, true);
        if (from_template)
            table->rebuild_table(true);
        else
            table->build_table();
        benchmark::DoNotOptimize(table->size());
        state.PauseTiming(); // the table goes outside the timed part
        table.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildVireTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
