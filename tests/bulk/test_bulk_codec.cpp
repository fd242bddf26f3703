// Presets, controllers and tuning tables against the simulated instrument, through the paths the
// product uses: a preset's image uploaded by the bulk task, fetched back, saved as a single file
// and as a bank and loaded again; clamping; the oscillator wave pair on controllers; the
// completion of a fetch; tuning tables a bulk fetch brings in, across a restart.
#include "BulkSupport.h"

#include "device/VireApp.h"
#include "params/Parameter.h"
#include "doubles/ScriptedDialogs.h"
#include "presets/FileIO.h"
#include "core/Interfaces.h"

#include <random>

using qvr_gui::BulkPresetJob;
using Cmd = qvr_gui::BulkPresetJob::Cmd;
using qvr_tq::Vire::Mode;
using tq_test::Drain_Runner;
using tq_test::Sim_Instance;

namespace
{

/** The wave and wavemore bytes of a model wave value, as the dialect's table gives them. */
struct Wave_Bytes
{
    int value, wave, wavemore;
};

// Rows written out from the table: basic waves keep wavemore 4, extended ones send wave 4.
const Wave_Bytes table_rows[] = {{0, 0x00, 0x04}, {2, 0x02, 0x04}, {3, 0x03, 0x04},  {4, 0x04, 0x04},
                                 {37, 0x04, 0x25}, {63, 0x04, 0x3F}, {64, 0x04, 0x40}, {68, 0x04, 0x44},
                                 {71, 0x04, 0x47}, {73, 0x04, 0x49}};

/** Every wave value 0 to 73 by the same rule, the fixed-wave values 64 to 73 among them. */
Wave_Bytes wave_bytes(int value)
{
    for (const auto& row : table_rows)
        if (row.value == value)
            return row;
    return {value, value < 4 ? value : 4, value < 4 ? 4 : value};
}

/** Where each oscillator's wave byte sits in a patch image; wavemore follows it. A multi has Part
    B 512 bytes further on. */
constexpr int wave_offsets[3] = {54, 75, 96};

/** Every parameter a preset of the kind keeps in its image. */
std::vector<qvr_midi::Parameter*> image_parameters(Sim_Instance& s, int kind)
{
    std::vector<qvr_midi::Parameter*> out;
    for (auto* p : s.table().get_parameter_list())
        if (p->sysex_kind == kind && p->sysex_part == 0 && p->sysex_offset >= 0 && !p->not_in_patch &&
            (p->bulk_a || p->bulk_b))
            out.push_back(p);
    return out;
}

juce::String random_text(std::mt19937& rng, int length)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    juce::String out;
    for (int i = 0; i < length; ++i)
        out << letters[rng() % (sizeof(letters) - 1)];
    return out;
}

/** What a preset should hold after any trip: values and texts by path, and the name. */
struct Expected
{
    std::map<juce::String, int> values;
    std::map<juce::String, juce::String> texts;
    juce::String name;
    std::vector<int> waves; ///< oscillator 1-3 (and Part B's) model wave values
};

/** Fills a preset with random values; the oscillators take the given wave values (wavemore as
    the image carries it). */
Expected fill(Sim_Instance& s, qvr_midi::Preset& preset, int kind, std::mt19937& rng, const std::vector<int>& waves)
{
    Expected e;
    e.name = random_text(rng, 12);
    preset.init(e.name, false, false, false, -1, -1);
    preset.set_name(e.name, false);
    for (auto* p : image_parameters(s, kind))
    {
        const auto& path = p->get_name();
        if (p->type == 6)
            continue;
        if (p->type == 19)
        {
            e.texts[path] = random_text(rng, p->text_length);
            preset.set_text_value(path, e.texts[path], false);
            continue;
        }
        e.values[path] = p->min + (int)(rng() % (unsigned)(p->max - p->min + 1));
    }
    e.waves = waves;
    const juce::StringArray heads = kind == 2 ? juce::StringArray{"/t1", "/t2"} : juce::StringArray{""};
    for (int n = 0; n < (int)waves.size(); ++n)
    {
        const auto osc = heads[n / 3] + "/osc" + juce::String(n % 3 + 1);
        e.values[osc + "/wave"] = waves[(size_t)n];
        e.values[osc + "/wavemore"] = wave_bytes(waves[(size_t)n]).wavemore;
    }
    for (const auto& [path, value] : e.values)
        preset.set_value(path, value, false);
    return e;
}

void expect_holds(const qvr_midi::Preset& preset, const Expected& e, const char* where)
{
    EXPECT_EQ(preset.get_name(), e.name) << where;
    for (const auto& [path, value] : e.values)
        EXPECT_EQ(preset.get_value(path), value) << where << " " << path;
    for (const auto& [path, text] : e.texts)
        EXPECT_EQ(preset.get_string_value(path), text) << where << " " << path;
}

std::vector<juce::uint8> image_of(qvr_midi::Preset& preset)
{
    auto lock = preset.lock_values();
    const auto& buffer = preset.get_sysex();
    return std::vector<juce::uint8>(buffer.get_data(), buffer.get_data() + buffer.length);
}

/** Runs `start`, then the message loop until `done` holds and what it posted has run. */
void run(const std::function<void()>& start, const std::function<bool()>& done)
{
    start();
    tq_test::wait_until(done, "the end of the transfer");
    tq_test::settle();
}

} // namespace

TEST(BulkCodec, EveryParameterOfBothModesSurvivesUploadFetchAndFiles)
{
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped_dialogs(dialogs);
    qvr_midi::FileIO::reset_state();
    std::mt19937 rng(20261214);
    for (const Mode mode : {Mode::vire, Mode::zurezu})
    {
        Sim_Instance s(mode);
        s.connect();
        const auto kinds = mode == Mode::vire ? std::vector<int>{1} : std::vector<int>{1, 2};
        for (const int kind : kinds)
        {
            SCOPED_TRACE("mode " + std::to_string((int)mode) + " kind " + std::to_string(kind));
            auto& store = kind == 2 ? *s.app->get_multis() : *s.app->get_presets();
            const int oscillators = kind == 2 ? 6 : 3;
            const auto folder = s.data_root.root().getChildFile("files");
            folder.createDirectory();
            // 25 slots cover every wave value 0 to 73 on some oscillator of each part.
            for (int slot = 0; slot < 25; ++slot)
            {
                std::vector<int> waves;
                for (int n = 0; n < oscillators; ++n)
                    waves.push_back((slot * 3 + n % 3 + (n / 3) * 40) % 74);
                auto& preset = store.get(slot, false, true, false);
                const auto expected = fill(s, preset, kind, rng, waves);

                // Upload: the bulk task writes the preset's image and stores it in the slot.
                Drain_Runner runner(s);
                BulkPresetJob upload(s.app, &s.midi(), &store, Cmd::upload, kind, std::vector<int>{slot});
                ASSERT_TRUE(upload.run(runner)) << upload.get_message();
                const auto memory = kind == 2 ? s.sim->multi(slot) : s.sim->patch(slot);
                for (int n = 0; n < oscillators; ++n)
                {
                    const int at = wave_offsets[n % 3] + (n / 3) * 512;
                    const auto bytes = wave_bytes(waves[(size_t)n]);
                    EXPECT_EQ(memory[(size_t)at], bytes.wave) << "oscillator " << n << " value " << bytes.value;
                    EXPECT_EQ(memory[(size_t)at + 1], bytes.wavemore) << "oscillator " << n;
                }
                for (const auto byte : memory)
                    ASSERT_LT(byte, 0x80);
                if (mode == Mode::zurezu && kind == 1)
                {
                    EXPECT_EQ(memory[412], 0x7F);
                    EXPECT_EQ(memory[414], 0x3C);
                }

                // Fetch back into a cleared entry.
                preset.init("Cleared", false, false, false, -1, -1);
                BulkPresetJob fetch(s.app, &s.midi(), &store, Cmd::fetch, kind, std::vector<int>{slot});
                ASSERT_TRUE(fetch.run(runner)) << fetch.get_message();
                expect_holds(preset, expected, "fetched");
                EXPECT_EQ(image_of(preset), memory);

                // A single SysEx file, saved and loaded into a cleared entry.
                const auto single = folder.getChildFile("single.syx");
                bool saved = false, loaded = false;
                dialogs.queue_file(single);
                run([&] { qvr_midi::FileIO::save_single_sysex("syx", &s.midi(), preset, [&](bool ok) { saved = ok; }); },
                    [&] { return saved; });
                ASSERT_TRUE(saved);
                preset.init("Cleared", false, false, false, -1, -1);
                dialogs.queue_file(single);
                run([&] { qvr_midi::FileIO::load_single_sysex("syx", preset, [&](bool ok) { loaded = ok; }); },
                    [&] { return loaded; });
                ASSERT_TRUE(loaded);
                expect_holds(preset, expected, "single file");
                EXPECT_EQ(image_of(preset), memory);
                if (testing::Test::HasFailure())
                    return;
            }

            // The whole store as a bank file through the application, and back into cleared
            // entries.
            std::vector<std::vector<juce::uint8>> images;
            for (int slot = 0; slot < 25; ++slot)
                images.push_back(image_of(store.get(slot, false, true, false)));
            const auto bank = folder.getChildFile("bank.syx");
            dialogs.queue_file(bank);
            auto& vire = dynamic_cast<qvr_tq::Vire::App&>(*s.app);
            run([&] { EXPECT_TRUE(vire.save_sysex_store(0, &store)); }, [&] { return bank.existsAsFile(); });
            ASSERT_TRUE(bank.existsAsFile());
            for (int slot = 0; slot < 25; ++slot)
                store.get(slot, false, true, false).init("Cleared", false, false, false, -1, -1);
            int result = -1;
            dialogs.queue_file(bank);
            dialogs.queue_answer(true);
            run(
                [&]
                {
                    qvr_midi::FileIO::load_sysex_bank("syx", &store, false, &s.midi(), false, -1,
                                                      [&](int r) { result = r; });
                },
                [&] { return result != -1; });
            EXPECT_EQ(result, 1);
            for (int slot = 0; slot < 25; ++slot)
                EXPECT_EQ(image_of(store.get(slot, false, true, false)), images[(size_t)slot]) << "slot " << slot;
        }
    }
}

TEST(BulkCodec, OutOfRangeValuesAreClampedOnEveryPath)
{
    struct Case
    {
        const char* path;
        int value;
        int offset;
        int byte; // the transmitted form of the range's end
    } cases[] = {
        {"/voice/octave", 50, 36, 67},   // -3..3 sent 61..67
        {"/voice/octave", -50, 36, 61},
        {"/arp/rhythm", 99, 239, 32},    // 1..33 sent 0..32
        {"/arp/rhythm", -5, 239, 0},
        {"/osc1/wave", 500, 54, 4},      // 0..73: wave 4, wavemore 73
        {"/osc0/drift", 1000, 42, 127},
    };
    Sim_Instance s(Mode::vire);
    s.connect();
    auto& store = *s.app->get_presets();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.value));
        auto& preset = store.get(7, false, true, false);
        preset.init("Clamp", false, false, false, -1, -1);
        preset.set_value(c.path, c.value, false);

        // The presets bar's send to the edit buffer.
        ASSERT_TRUE(s.midi().send_current(&preset, 1, 0));
        s.deliver();
        EXPECT_EQ(s.sim->edit_patch()[(size_t)c.offset], c.byte);
        if (juce::String(c.path) == "/osc1/wave")
        {
            EXPECT_EQ(s.sim->edit_patch()[55], 73);
        }

        // The bulk task's upload.
        Drain_Runner runner(s);
        BulkPresetJob upload(s.app, &s.midi(), &store, Cmd::upload, 1, std::vector<int>{7});
        ASSERT_TRUE(upload.run(runner));
        EXPECT_EQ(s.sim->patch(7)[(size_t)c.offset], c.byte);

        // The live values, as the host state and the dump files take them.
        auto& p = s.param(c.path);
        p.store_val(c.value);
        std::vector<juce::uint8> image(qvr_tq::Vire::Sysex_Processor::patch_length, 0);
        s.sysex().store_live_values(image.data(), 1, 0, false);
        EXPECT_EQ(image[(size_t)c.offset], c.byte);
        p.store_val(p.default_value);
    }
}

TEST(BulkCodec, LiveValuesKeepTheBytesOfAGivenBufferThatNoParameterCovers)
{
    Sim_Instance s(Mode::vire);
    auto image = qvr_tq::Vire::Sysex_Processor::init_patch(false);
    ASSERT_EQ(image[134], 0x01); // an unused byte of the init patch
    s.sysex().store_live_values(image.data(), 1, 0, false);
    EXPECT_EQ(image[134], 0x01);
}

TEST(BulkCodec, AnExtendedWaveGoesOutAsWaveFourThenWavemoreOnEveryControllerPath)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    auto& wave = s.param("/osc2/wave");
    // The NRPNs of "/osc2/wave" (0:23) and "/osc2/wavemore" (0:24).
    const std::vector<std::vector<int>> expected = {{0xB0, 99, 0}, {0xB0, 98, 23}, {0xB0, 6, 4},
                                                    {0xB0, 99, 0}, {0xB0, 98, 24}, {0xB0, 6, 9}};
    auto sent = [&]
    {
        std::vector<std::vector<int>> out;
        for (const auto& m : s.sim->received_midi())
            if (m.isController())
                out.push_back({0xB0 + m.getChannel() - 1, m.getControllerNumber(), m.getControllerValue()});
        return out;
    };
    const std::function<void()> paths[] = {
        [&] { s.midi().set_param_and_send(0, -1, wave.index, 9, true, true); },
        [&]
        {
            ASSERT_NE(wave.host_parameter, nullptr);
            wave.host_parameter->setValue((float)(9 - wave.min) / (float)(wave.max - wave.min));
        },
    };
    for (size_t i = 0; i < std::size(paths); ++i)
    {
        SCOPED_TRACE("path " + std::to_string(i));
        // The instrument starts on a basic wave with another wavemore.
        auto edit = s.sim->edit_patch();
        edit[75] = 1;
        edit[76] = 30;
        s.sim->set_edit_patch(edit);
        s.midi().set_param_and_send(0, -1, wave.index, 1, true, true);
        s.deliver();
        s.sim->clear_received();

        paths[i]();
        ASSERT_TRUE(s.settle_until([&] { return sent().size() >= expected.size(); }));
        EXPECT_EQ(sent(), expected);
        EXPECT_EQ(s.sim->edit_patch()[75], 4);
        EXPECT_EQ(s.sim->edit_patch()[76], 9);
        EXPECT_EQ(wave.get_value(), 9);
    }
}

TEST(BulkCodec, WaveFourThenWavemoreFromTheInstrumentShowsTheExtendedWave)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    auto& wave = s.param("/osc1/wave");
    auto& more = s.param("/osc1/wavemore");
    // The oscillator section's controls of both parameters.
    juce::Slider wave_control, more_control;
    ASSERT_TRUE(s.midi().map_param_to_cc(0, wave.index, &wave_control, 1, false));
    ASSERT_TRUE(s.midi().map_param_to_cc(0, more.index, &more_control, 1, false));
    wave.set_val(1, false, false);
    ASSERT_EQ(wave.get_value(), 1);
    // "/osc1/wave" is NRPN 0:14, "/osc1/wavemore" 0:15.
    for (const auto& nrpn : {std::pair<int, int>{14, 4}, std::pair<int, int>{15, 37}})
    {
        s.sim->turn_controller(1, 99, 0);
        s.sim->turn_controller(1, 98, nrpn.first);
        s.sim->turn_controller(1, 6, nrpn.second);
    }
    ASSERT_TRUE(s.settle_until([&] { return wave.get_value() == 37; })) << wave.get_value();
    EXPECT_EQ(more.get_value(), 37);

    // A basic wave afterwards is the basic wave again.
    s.sim->turn_controller(1, 99, 0);
    s.sim->turn_controller(1, 98, 14);
    s.sim->turn_controller(1, 6, 3);
    ASSERT_TRUE(s.settle_until([&] { return wave.get_value() == 3; })) << wave.get_value();
    wave.set_control(nullptr);
    more.set_control(nullptr);
}

namespace
{
/** A main window that counts the fetch hooks and the -101 commands. */
struct Fetch_Window : public qvr_app::MainGUI_Interface
{
    struct Recorder : public juce::Component
    {
        int dumps_applied = 0;
        void handleCommandMessage(int id) override
        {
            if (id == -101)
                ++dumps_applied;
        }
    } recorder;
    int before = 0, after = 0, post_fetch = 0, applied = 0;
    juce::Component* get_component() override { return &recorder; }
    void set_scale(float, bool, bool, bool) override {}
    float get_scale() const override { return 1.0f; }
    void get_natural_size(int& w, int& h) const override { w = h = 100; }
    void load_xml(const juce::XmlElement&) override {}
    void save_xml(juce::XmlElement&) override {}
    void before_fetch_applied() override { ++before; }
    void after_fetch_applied() override { ++after; }
    void do_post_fetch() override { ++post_fetch; }
    void preset_applied(qvr_app::Preset_Interface*) { ++applied; }
};

struct Counting_Listener : public qvr_midi::Sysex_Processor::Listener
{
    juce::StringArray names;
    void sysex_received(const juce::String& name) override { names.add(name); }
};
} // namespace

TEST(BulkCodec, AFetchedCurrentPatchRefreshesTheEditorOnceAndTellsListenersOnce)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    auto* window = new Fetch_Window();
    s.app->set_main_gui(window);
    Counting_Listener listener;
    s.sysex().add_listener(&listener);

    auto image = s.sim->edit_patch();
    const char name[] = "Fetched Once    ";
    for (int i = 0; i < 16; ++i)
        image[(size_t)i] = (juce::uint8)name[i];
    image[42] = 99;     // /osc0/drift
    image[54] = 4;      // /osc1/wave 4 ...
    image[55] = 50;     // ... with wavemore 50
    s.sim->set_edit_patch(image);

    ASSERT_TRUE(s.midi().fetch(1, 0, -1));
    ASSERT_TRUE(s.settle_until([&] { return s.sysex().outstanding_requests() == 0; }));
    tq_test::wait_until([&] { return window->recorder.dumps_applied > 0; },
                        "the window applying the fetched dump");
    s.settle();

    EXPECT_EQ(window->before, 1);
    EXPECT_EQ(window->after, 1);
    EXPECT_EQ(window->post_fetch, 1);
    EXPECT_EQ(window->recorder.dumps_applied, 1);
    EXPECT_EQ(listener.names, juce::StringArray("Fetched Once"));
    EXPECT_EQ(s.param("/osc0/drift").get_value(), 99);
    EXPECT_EQ(s.param("/osc1/wave").get_value(), 50);
    EXPECT_EQ(s.param("/patch/name").get_text(), "Fetched Once");
    s.sysex().remove_listener(&listener);
}

TEST(BulkCodec, TuningTablesOfABulkFetchSurviveARestart)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    for (int t = 0; t < 2; ++t)
    {
        tq_sim::Synth_Simulator::Tuning table;
        table.name = "Fetched " + juce::String(t);
        for (int n = 0; n < 128; ++n)
        {
            table.note[(size_t)n] = juce::jmin(127, n + t + 1);
            table.offset[(size_t)n] = (n * 7 + t) % 256;
        }
        s.sim->set_tuning(t, table);
    }
    {
        Drain_Runner runner(s);
        BulkPresetJob job(s.app, &s.midi(), s.app->get_presets(), Cmd::fetch_tuning, 0, std::vector<int>{0, 1});
        ASSERT_TRUE(job.run(runner)) << job.get_message();
    }
    // The finished task no longer awaits a reply, nor does a memory fetch of the presets bar:
    // a table the instrument sends unasked is announced to the listeners.
    EXPECT_FALSE(s.sysex().awaiting_reply.load());
    ASSERT_TRUE(s.midi().fetch(1, 0, 3));
    ASSERT_TRUE(s.settle_until([&] { return s.sysex().outstanding_requests() == 0; }));
    EXPECT_FALSE(s.sysex().awaiting_reply.load());
    struct Tuning_Listener : qvr_midi::Sysex_Processor::Listener
    {
        std::vector<int> tables;
        void tuning_received(int index) override { tables.push_back(index); }
    } listener;
    s.sysex().add_listener(&listener);
    s.sim->send_raw(tq_sim::Synth_Simulator::make_tuning_dump(s.sim->tuning(1), 2));
    ASSERT_TRUE(s.settle_until([&] { return !listener.tables.empty(); }));
    EXPECT_EQ(listener.tables, std::vector<int>{1});
    s.sysex().remove_listener(&listener);

    // A restart: the instance goes, a new one reads its settings.
    s.processor.reset();
    s.app = nullptr;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    s.processor = std::make_unique<qvr_tq::Vire::AudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    s.app = s.processor->get_app();
    s.processor->post_create();
    auto* midi = s.app->get_midi_processor();
    ASSERT_NE(midi, nullptr);
    for (int t = 0; t < 2; ++t)
    {
        const auto table = midi->get_tuning_table(t);
        EXPECT_EQ(table.get_name(), "Fetched " + juce::String(t));
        for (int n = 0; n < 128; ++n)
        {
            EXPECT_EQ(table.get_entry(n).target, juce::jmin(127, n + t + 1)) << n;
            EXPECT_EQ(table.get_entry(n).offset, (n * 7 + t) % 256) << n;
        }
    }
}

TEST(BulkCodec, SendingWithTheDumpDiffOnReadsTheEditBufferBackAndComparesIt)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    s.midi().sysex_diff = true;
    auto& preset = s.app->get_presets()->get(3, false, true, false);
    preset.set_value("/osc0/drift", 12, false);
    s.sim->clear_received();
    s.monitor_texts();
    ASSERT_TRUE(s.midi().send_current(&preset, 1, 0));
    ASSERT_TRUE(s.settle_until([&] { return s.sim->count_received(0x40) == 1; }));
    ASSERT_TRUE(s.settle_until([&] { return s.sysex().outstanding_requests() == 0; }));
    s.settle();
    EXPECT_TRUE(s.monitor_texts().contains("No differences"));
}
