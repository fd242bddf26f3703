// Dumps between the simulated instrument and the parameter table: fetched patches and multis
// decoded by path, the encode/decode round trip of every parameter in both modes, the init
// templates, and the 7-bit rule of every byte the codec writes.
#include "IntegrationSupport.h"

#include "params/Parameter.h"
#include "presets/Presets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <random>

using qvr_tq::Vire::Mode;
using qvr_tq::Vire::Sysex_Processor;
using tq_test::Map_Values;
using tq_test::Sim_Instance;

namespace
{

// Writes consecutive bytes from the offset, without a bounds check: offset plus count must stay
// inside the image.
void put(std::vector<juce::uint8>& image, int offset, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        image[(size_t)offset++] = (juce::uint8)b;
}

// Fills a fixed field of 16 bytes with no terminator. Shorter text is padded with spaces, so "Sim
// Test" is followed by eight of them, and longer text is cut.
void put_text(std::vector<juce::uint8>& image, int offset, const char* text)
{
    for (int i = 0; i < 16; ++i)
        image[(size_t)(offset + i)] = (juce::uint8)(i < (int)std::strlen(text) ? text[i] : ' ');
}

/** Fetches the current patch (kind 1) or multi (kind 2) and waits until it is applied. */
void fetch_and_apply(Sim_Instance& s, int kind)
{
    // A failed assertion leaves only this helper, and the calling test carries on with its own
    // checks.
    ASSERT_TRUE(s.midi().fetch(kind, 0, -1));
    ASSERT_TRUE(s.settle_until([&] { return s.sysex().outstanding_requests() == 0; }));
    // An empty request queue does not yet mean that the controls have followed, so the remaining
    // queued work is allowed to run as well.
    s.settle();
}

TEST(SimDumps, FetchedPatchDecodesIntoTheParametersAndTheirControls)
{
    Sim_Instance s(Mode::vire);
    s.connect();

    // Starting from the init patch keeps every byte not set below at a known value.
    auto image = Sysex_Processor::init_patch(false);
    put_text(image, 0, "Sim Test");
    put(image, 42, {77});          // /osc0/drift
    // With 4 in the first byte the wave comes from the second, here 37. In the next row the first
    // byte is 3, which is the wave itself, and the 9 is ignored.
    put(image, 54, {4, 37});       // /osc1/wave from wavemore
    put(image, 75, {3, 9});        // /osc2/wave from wave
    // A pair holds the halved value and then 64 for an odd one: 2 * 100 + 1 = 201. The coarse pair
    // below gives 2 * 14 = 28, less 128, so -100.
    put(image, 111, {100, 64});    // /mixer/osc2, pair: 201
    put(image, 47, {14, 0});       // /osc1/coarse, pair sent 28: -100
    put(image, 148, {0});          // /env1/velocity, bipolar: -64
    put(image, 36, {61});          // /voice/octave, sent 61..67: -3
    put(image, 239, {5});          // /arp/rhythm, sent 0..32: 6
    put(image, 253, {38});         // /mod1/dest: destination number 38 (voice pan)
    // 0x3C is 60, so the pair reads 2 * 60 + 1 = 121, and the range starts at 40, giving 161.
    put(image, 235, {0x3C, 0x40}); // /arp/clock, pair sent 0..200: 121 + 40
    s.sim->set_edit_patch(image);

    juce::Slider drift_knob;
    drift_knob.setRange(0, 127, 1);
    auto& drift = s.param("/osc0/drift");
    ASSERT_TRUE(s.midi().map_param_to_cc(0, drift.index, &drift_knob, 1, false));

    fetch_and_apply(s, 1);

    EXPECT_EQ(drift.get_value(), 77);
    EXPECT_EQ(s.param("/osc1/wave").get_value(), 37);
    EXPECT_EQ(s.param("/osc2/wave").get_value(), 3);
    EXPECT_EQ(s.param("/mixer/osc2").get_value(), 201);
    EXPECT_EQ(s.param("/osc1/coarse").get_value(), -100);
    EXPECT_EQ(s.param("/env1/velocity").get_value(), -64);
    EXPECT_EQ(s.param("/voice/octave").get_value(), -3);
    EXPECT_EQ(s.param("/arp/rhythm").get_value(), 6);
    EXPECT_EQ(s.param("/arp/clock").get_value(), 161);
    auto& dest = s.param("/mod1/dest");
    // The parameter holds a list position, so the destination number has to be read from the entry
    // at that position.
    EXPECT_EQ(dest.extras().value_list.entries[(size_t)dest.get_value()].value, 38);
    EXPECT_EQ(s.param("/patch/name").get_text(), "Sim Test");
    // The bound control follows on the message thread.
    EXPECT_EQ((int)drift_knob.getValue(), 77);
}

TEST(SimDumps, FetchedMultiDecodesBothParts)
{
    Sim_Instance s(Mode::zurezu);
    s.connect();

    auto image = Sysex_Processor::init_multi();
    put_text(image, 0, "Lead A");
    // The second part repeats the patch layout 512 bytes further on, so its drift sits at 512 + 42
    // = 554.
    put_text(image, 512, "Bass B");
    put_text(image, 395, "My Multi");
    put(image, 42, {11});          // /t1/osc0/drift
    put(image, 512 + 42, {22});    // /t2/osc0/drift
    put(image, 54, {4, 40});       // /t1/osc1/wave
    put(image, 512 + 96, {1, 60}); // /t2/osc3/wave
    put(image, 512 + 144, {99});   // /t2/env1/attack
    put(image, 411, {66});         // /multi/octavea: 2
    put(image, 924, {33});         // /multi/levelb
    put(image, 414, {48});         // /multi/split
    s.sim->set_edit_multi(image);
    // Read before the fetch, to show afterwards that the multi left the single patch alone.
    const int single_drift = s.param("/osc0/drift").get_value();

    fetch_and_apply(s, 2);

    EXPECT_EQ(s.param("/t1/osc0/drift").get_value(), 11);
    EXPECT_EQ(s.param("/t2/osc0/drift").get_value(), 22);
    EXPECT_EQ(s.param("/t1/osc1/wave").get_value(), 40);
    EXPECT_EQ(s.param("/t2/osc3/wave").get_value(), 1);
    EXPECT_EQ(s.param("/t2/env1/attack").get_value(), 99);
    EXPECT_EQ(s.param("/multi/octavea").get_value(), 2);
    EXPECT_EQ(s.param("/multi/levelb").get_value(), 33);
    EXPECT_EQ(s.param("/multi/split").get_value(), 48);
    // Part names keep the padding of their 16-byte field, here six letters and ten spaces, whereas
    // the multi's name comes back trimmed.
    EXPECT_EQ(s.param("/t1/patch/name").get_text(), "Lead A          ");
    EXPECT_EQ(s.param("/t2/patch/name").get_text(), "Bass B          ");
    EXPECT_EQ(s.param("/multi/name").get_text(), "My Multi");
    // Part 0 (the single patch) is untouched by a multi.
    EXPECT_EQ(s.param("/osc0/drift").get_value(), single_drift);
}

/** Every parameter a preset keeps for a format: in the format, with the preset flags. */
std::vector<qvr_midi::Parameter*> preset_parameters(Sim_Instance& s, int kind)
{
    // The pointers refer to the table's own records, so the list must not be used after the table
    // is rebuilt or the instance is gone.
    std::vector<qvr_midi::Parameter*> out;
    for (auto* p : s.table().get_parameter_list())
        if (p->sysex_kind == kind && p->sysex_offset >= 0 && !p->not_in_patch && (p->bulk_a || p->bulk_b))
            out.push_back(p);
    return out;
}

juce::String random_text(std::mt19937& rng, int length)
{
    // The size of the array counts its terminator, hence the minus one below. There are no spaces
    // among the characters, so trimming or padding cannot blur a comparison.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    juce::String out;
    for (int i = 0; i < length; ++i)
        out << letters[rng() % (sizeof(letters) - 1)];
    return out;
}

// Random presets are encoded to an image, decoded into the live table and into a second preset,
// then encoded again from the live values. Agreement at every stage shows that no parameter
// overwrites another's bytes.
TEST(SimDumps, RandomValuesOfEveryParameterRoundTripThroughTheImagesOfBothModes)
{
    const std::pair<Mode, std::vector<int>> cases[] = {{Mode::vire, {1}}, {Mode::zurezu, {1, 2}}};
    // A fixed seed repeats the same sequence on every run, so a failure can be reproduced.
    std::mt19937 rng(20240521);
    for (const auto& [mode, kinds] : cases)
    {
        Sim_Instance s(mode);
        for (const int kind : kinds)
        {
            SCOPED_TRACE("mode " + std::to_string((int)mode) + " kind " + std::to_string(kind));
            const int length = kind == 2 ? Sysex_Processor::multi_length : Sysex_Processor::patch_length;
            for (int round = 0; round < 20; ++round)
            {
                Map_Values preset;
                for (auto* p : preset_parameters(s, kind))
                {
                    // Type 6 texts go into the names and type 19 texts into the texts, each at
                    // full field length. Other values are drawn with both ends included: a range
                    // of -64 to 63 takes the remainder by 128 and adds -64.
                    if (p->type == 6)
                        preset.names[p->get_name()] = random_text(rng, 16);
                    else if (p->type == 19)
                        preset.texts[p->get_name()] = random_text(rng, p->text_length);
                    else
                        preset.values[p->get_name()] =
                            p->min + (int)(rng() % (unsigned)(p->max - p->min + 1));
                }
                // Both images start from zeros, so bytes that no parameter covers agree and the
                // two can be compared whole.
                std::vector<juce::uint8> image((size_t)length, 0);
                ASSERT_GT(s.sysex().build_outgoing_sysex(preset, image.data(), kind, false), 0);
                for (int i = 0; i < length; ++i)
                    ASSERT_LT(image[(size_t)i], 0x80) << "byte " << i;

                // Decode into the live parameters, and one by one into a second preset.
                s.sysex().load_params_of(kind, 0, image.data(), false, false, false);
                Map_Values back;
                for (auto* p : preset_parameters(s, kind))
                {
                    const auto& path = p->get_name();
                    if (p->type == 6)
                        EXPECT_EQ(p->get_text(), preset.names[path]) << path;
                    else if (p->type == 19)
                        EXPECT_EQ(p->get_text(), preset.texts[path]) << path;
                    else
                        EXPECT_EQ(p->get_value(), preset.values[path]) << path;
                    // A wave draws on two bytes, as in the fetched patch above, and is compared
                    // through the full load only.
                    if (!path.endsWith("/wave"))
                    {
                        s.sysex().load_param_from_sysex(*p, back, image.data());
                        if (p->type == 6)
                            EXPECT_EQ(back.names[path], preset.names[path]) << path;
                        else if (p->type == 19)
                            EXPECT_EQ(back.texts[path], preset.texts[path]) << path;
                        else
                            EXPECT_EQ(back.values[path], preset.values[path]) << path;
                    }
                }

                // The live values encode into the same image.
                std::vector<juce::uint8> again((size_t)length, 0);
                s.sysex().store_live_values(again.data(), kind, 0, false);
                EXPECT_EQ(again, image);
                // The expectations do not stop the test, so this ends it after the first bad round
                // and avoids repeating the reports.
                if (testing::Test::HasFailure())
                    return;
            }
        }
    }
}

TEST(SimDumps, EveryByteTheCodecWritesIsSevenBitAtTheEndsOfEveryRange)
{
    for (const Mode mode : {Mode::vire, Mode::zurezu})
    {
        Sim_Instance s(mode);
        s.connect();
        // Vire has just the patch, while Zurezu has the patch and the multi.
        for (const int kind : mode == Mode::vire ? std::vector<int>{1} : std::vector<int>{1, 2})
            for (const bool at_max : {false, true})
            {
                Map_Values preset;
                for (auto* p : preset_parameters(s, kind))
                {
                    // The text is a two-byte UTF-8 character repeated 20 times: not 7-bit and
                    // longer than a 16-byte name. It goes into both maps, so it is found whichever
                    // one the type uses.
                    if (p->type == 6 || p->type == 19)
                        preset.texts[p->get_name()] = preset.names[p->get_name()] =
                            juce::String::repeatedString("\xc3\xa9", 20);
                    else
                        preset.values[p->get_name()] = at_max ? p->max + 1000 : p->min - 1000; // clamped
                }
                const int length = kind == 2 ? Sysex_Processor::multi_length : Sysex_Processor::patch_length;
                // Filled with 0xFF rather than zeros, so a byte the encoder left unwritten would
                // fail the 7-bit check.
                std::vector<juce::uint8> image((size_t)length, 0xFF);
                s.sysex().build_outgoing_sysex(preset, image.data(), kind, false);
                for (int i = 0; i < length; ++i)
                    ASSERT_LT(image[(size_t)i], 0x80) << "byte " << i;
                // Out-of-range values are written as the range's end, not as 0.
                s.sysex().load_params_of(kind, 0, image.data(), false, false, false);
                // One parameter stands for each kind. The presets lie 1000 beyond the range, so
                // the decoded value must be exactly its end.
                auto* probe = kind == 1 ? &s.param("/arp/clock") : &s.param("/multi/levela");
                EXPECT_EQ(probe->get_value(), at_max ? probe->max : probe->min);
                // The whole dump goes out.
                s.sim->clear_received();
                EXPECT_TRUE(s.sysex().send_current(kind, 0, image.data()));
                s.deliver();
                ASSERT_EQ(s.sim->received_sysex().size(), 1u);
                // The message is the image plus 17 bytes of framing, 527 for a patch.
                EXPECT_EQ((int)s.sim->received_sysex()[0].size(), length + 17);
            }
    }
}

TEST(SimDumps, InitTemplatesDecodeToTheDefaultsButForTheKnownBytes)
{
    // Bytes where the init templates differ from the tables' defaults; the templates are kept as
    // the instrument gives them.
    const std::map<Mode, std::set<juce::String>> known = {
        {Mode::vire, {"/lfo3/rate", "/lfo4/rate", "/lfo3/syncrate", "/lfo4/syncrate"}},
        {Mode::zurezu,
         {"/lfo3/syncrate", "/lfo4/syncrate", "/env1/repeats", "/env2/repeats", "/env3/repeats"}},
    };
    for (const Mode mode : {Mode::vire, Mode::zurezu})
    {
        Sim_Instance s(mode);
        const bool z = mode == Mode::zurezu;
        auto patch = Sysex_Processor::init_patch(z);
        s.sysex().load_params_of(1, 0, patch.data(), false, false, true);
        std::set<juce::String> differing;
        for (auto* p : preset_parameters(s, 1))
            if (p->type != 6 && p->get_value() != p->default_value)
                differing.insert(p->get_name());
        // The sets must be equal, so a known difference that disappears fails the test just as a
        // new one does.
        EXPECT_EQ(differing, known.at(mode));
        EXPECT_EQ(s.param("/patch/name").get_text(), "Init Patch");
        if (!z)
            continue;

        auto multi = Sysex_Processor::init_multi();
        s.sysex().load_params_of(2, 0, multi.data(), false, false, true);
        differing.clear();
        // Texts are left out here because they have no numeric default to compare; the names are
        // checked separately below.
        for (auto* p : preset_parameters(s, 2))
            if (p->type != 6 && p->type != 19 && p->get_value() != p->default_value)
                differing.insert(p->get_name());
        std::set<juce::String> expected;
        // Each remaining path is expected once per part: "/lfo3/syncrate" becomes
        // "/t1/lfo3/syncrate" and "/t2/lfo3/syncrate".
        for (const auto& path : known.at(mode))
            if (!path.contains("repeats")) // the part-0-only records are not in a multi
                for (const auto* head : {"/t1", "/t2"})
                    expected.insert(head + path);
        EXPECT_EQ(differing, expected);
        EXPECT_EQ(s.param("/t1/patch/name").get_text(), "Init Multi      ");
        EXPECT_EQ(s.param("/multi/name").get_text(), "Init Multi");
        EXPECT_EQ(s.param("/multi/levela").get_value(), 127);
        EXPECT_EQ(s.param("/multi/split").get_value(), 60);
    }
}

} // namespace

// Sends a working preset and a stored one through the same call and reads the drift byte back from
// the instrument.
TEST(SimDumps, APresetSendsItsOwnImageWhateverItsIndex)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    auto& store = *s.app->get_presets();
    auto* working = store.get_work_preset(0); // a working preset: no store index of its own
    auto& entry = store.get(3, false, false, false);
    ASSERT_NE(working, nullptr);
    struct Case
    {
        qvr_midi::Preset* preset;
        int drift;
    };
    // The two drift values differ, so the second send cannot pass on what the first left in the
    // edit buffer.
    for (const auto& c : {Case{working, 55}, Case{&entry, 66}})
    {
        // Reset first, so that only the drift set on the next line is particular to this preset.
        c.preset->init({}, false, false, false, -1, -1);
        c.preset->set_value("/osc0/drift", c.drift, false);
        ASSERT_TRUE(s.midi().send_current(c.preset, 1, 0));
        ASSERT_TRUE(s.settle_until([&] { return s.sim->edit_patch()[42] == c.drift; })) << c.drift;
    }
}

TEST(SimDumps, AFetchedPatchReachesTheHost)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    auto& drift = s.param("/osc0/drift");
    ASSERT_NE(drift.host_parameter, nullptr);
    // The instrument's present patch is the base, so drift is the one byte the test alters.
    auto image = s.sim->edit_patch();
    put(image, 42, {77}); // /osc0/drift
    s.sim->set_edit_patch(image);

    fetch_and_apply(s, 1);
    ASSERT_EQ(drift.get_value(), 77);
    // The host sees values scaled to 0..1: with a range of 0 to 127, 77 becomes about 0.606.
    const float expected = (float)(77 - drift.min) / (float)(drift.max - drift.min);
    // The host's copy may lag behind the parameter, so it is polled, with a small tolerance for
    // float rounding.
    EXPECT_TRUE(
        s.settle_until([&] { return std::abs(drift.host_parameter->getValue() - expected) < 1.0e-4f; }))
        << drift.host_parameter->getValue();
}
