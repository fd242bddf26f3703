// Morph between two presets: positions, noise, exclusions, the list's life and the bytes sent.
#include "PatchSet.h"

#include "platform/Clock.h"

using tq_test::Bench;
using tq_test::FakePreset;
using tq_test::PatchSet;

namespace
{
// Sets up two presets at opposite ends of the parameters' ranges, so that a morph from one to the
// other has a known result at any position from 0 to 127. Values are looked up by parameter name,
// and parameters with min equal to max get the same value in both.
struct MorphFixture : public ::testing::Test
{
    MorphFixture() : patch(bench)
    {
        for (auto* p : patch.all)
        {
            from.values[p->get_name()] = p->min;
            to.values[p->get_name()] = p->max;
        }
        from.values[patch.level->get_name()] = 0;
        to.values[patch.level->get_name()] = 100;
        // List parameters are morphed by position, not by number: 0 is Saw and 2 is Noise, whose
        // numbers are 10 and 40.
        from.values[patch.wave->get_name()] = 0;
        to.values[patch.wave->get_name()] = 2;
        // A start value that neither preset holds, so reaching 0 or 127 proves that the morph
        // wrote it.
        patch.drift->set_val(33);
        bench.table.get_random().setSeed(tq_test::seed_of(1234));
    }

    Bench bench;
    PatchSet patch;
    FakePreset from, to;
};
} // namespace

TEST_F(MorphFixture, TheEndsGiveEachPresetsValuesAndTheMiddleLiesBetween)
{
    auto& t = bench.table;
    t.morph(&from, &to, 127.0f, 0, 0, false);
    for (auto* p : patch.all)
        EXPECT_EQ(p->get_value(), to.values[p->get_name()])
            << p->get_name() << ": a full morph reaches the target";

    t.morph(&from, &to, 0.0f, 0, 0, false);
    for (auto* p : patch.all)
        EXPECT_EQ(p->get_value(), from.values[p->get_name()]) << p->get_name();

    t.morph(&from, &to, 64.0f, 0, 0, false);
    EXPECT_EQ(patch.level->get_value(), 50) << "0 + (int)(64 * 100 / 127)";
    // The span is 127, so position 64 adds (int)(64 * 127 / 127) = 64 to the minimum of -64 and
    // lands on 0.
    EXPECT_EQ(patch.env->get_value(), -64 + 64);
    EXPECT_EQ(patch.fixed->get_value(), 5);
    EXPECT_GT(bench.engine.external_changes, 0) << "a morph is a change the synthesizer did not make";

    t.morph(&from, &to, 300.0f, 0, 0, false);
    EXPECT_EQ(patch.level->get_value(), 100) << "past the slider's end stays at the second preset";
    t.morph(&from, &to, -40.0f, 0, 0, false);
    EXPECT_EQ(patch.level->get_value(), 0);
}

TEST_F(MorphFixture, APresetValueOutsideTheRangeIsHeldAtTheRangesEnd)
{
    // Changed before the first morph, because that call reads the presets into the morph list and
    // later calls for the same pair may reuse it.
    to.values[patch.drift->get_name()] = 500;
    to.values[patch.env->get_name()] = -300;
    bench.table.morph(&from, &to, 127.0f, 0, 0, false);
    EXPECT_EQ(patch.drift->get_value(), 127);
    EXPECT_EQ(patch.env->get_value(), -64);
    EXPECT_TRUE(patch.all_in_range());
}

TEST_F(MorphFixture, NoiseKeepsEveryValueInItsRangeAndEqualValuesAreSkippedWithoutIt)
{
    to.values[patch.drift->get_name()] = 0; // equal in both presets
    patch.drift->set_val(77);
    bench.table.morph(&from, &to, 64.0f, 0, 0, false);
    EXPECT_EQ(patch.drift->get_value(), 77) << "equal preset values and no noise: untouched";

    for (int seed = 1; seed <= 40; ++seed)
        for (int noise : {-100, -30, 30, 100})
            for (float position : {0.0f, 17.0f, 64.0f, 127.0f})
            {
                // Reseeding for each combination makes a failure repeatable from the seed, noise
                // and position printed with it, whatever ran before.
                bench.table.get_random().setSeed(tq_test::seed_of(seed));
                bench.table.morph(&from, &to, position, noise, 0, false);
                ASSERT_TRUE(patch.all_in_range()) << seed << " " << noise << " " << position;
            }
}

TEST_F(MorphFixture, ExcludedParametersAndSectionsStayWhereTheyAre)
{
    patch.level->morph_included = false;
    patch.env->listable = false;
    patch.drift->group = -1;
    patch.wave->control_kind = 3;                                   // not a dial
    // The mask is indexed by section number, so entry 0 stands for section 0 and the two true
    // entries are 3 and 4. Wave lies in the open section 3, which leaves its control kind as the
    // reason it stays put.
    bench.table.morph_sections = {false, false, false, true, true}; // sections 3 and 4 only
    std::vector<int> before;
    for (auto* p : patch.all)
        before.push_back(p->get_value());

    // The fifth argument, 1 here and 0 in the other tests, limits the morph to dials.
    bench.table.morph(&from, &to, 127.0f, 0, 1, false);
    EXPECT_EQ(patch.level->get_value(), before[1]);
    EXPECT_EQ(patch.env->get_value(), before[2]);
    EXPECT_EQ(patch.drift->get_value(), before[0]);
    EXPECT_EQ(patch.cutoff->get_value(), before[3]) << "section 2 is masked";
    EXPECT_EQ(patch.wave->get_value(), before[6]) << "dials only";
    EXPECT_EQ(patch.rate->get_value(), 127) << "section 4, a dial";
}

TEST_F(MorphFixture, TheListIsRebuiltForANewPairOrAfterAPauseAbove250ms)
{
    // Time moves only through advance(), which makes the limit exact: the calls come at 10000,
    // 10250 and 10501, so the gaps are 250 and 251. The encode count of the first preset tells how
    // often the list was rebuilt.
    qvr_platform::ManualClock clock(10000);
    const qvr_platform::ScopedClock scoped(clock);
    auto& t = bench.table;
    t.morph(&from, &to, 10.0f, 0, 0, false);
    EXPECT_EQ(from.encodes, 1);
    clock.advance(250);
    t.morph(&from, &to, 20.0f, 0, 0, false);
    EXPECT_EQ(from.encodes, 1) << "250 ms is not yet a pause";
    clock.advance(251);
    t.morph(&from, &to, 30.0f, 0, 0, false);
    EXPECT_EQ(from.encodes, 2);
    // A copy with equal values still counts as a new pair, since the presets are told apart by
    // object and not by content. The clock has not moved, so no pause is involved.
    FakePreset other = to;
    t.morph(&from, &other, 30.0f, 0, 0, false);
    EXPECT_EQ(from.encodes, 3) << "a new pair";
    // Fixed and single are in the list although both presets agree on them; equal values are
    // skipped when the morph is applied, not when the list is built.
    EXPECT_EQ(t.get_morph_list().size(), patch.all.size());

    other.device = 2;
    t.build_morph_list(&other, &to);
    EXPECT_TRUE(t.get_morph_list().empty()) << "only the first preset's device takes part";
}

TEST_F(MorphFixture, PresetsWithoutValuesAreReadFromTheirImages)
{
    FakePreset a, b;
    // One byte per parameter at its SysEx offset, in the order of patch.all. With no values by
    // path, get_value answers unset_value and the image is used instead. Env is stored 64 higher
    // than its value, and wave as a list position.
    a.image = {10, 20, 0x80 - 64, 5, 5, 0, 1, 60};
    b.image = {110, 90, 0x7F, 127, 5, 0, 2, 61};
    bench.table.morph(&a, &b, 127.0f, 0, 0, false);
    EXPECT_EQ(patch.drift->get_value(), 110);
    EXPECT_EQ(patch.level->get_value(), 90);
    EXPECT_EQ(patch.env->get_value(), 63) << "bipolar: 127 reads as 63";
    EXPECT_EQ(patch.cutoff->get_value(), 10) << "a transmitted range: 127 reads as 10";
    EXPECT_EQ(patch.wave->get_value(), 2);
    EXPECT_EQ(patch.rate->get_value(), 61);
    EXPECT_TRUE(patch.all_in_range());

    FakePreset short_image;
    // One byte covers offset 0 alone, which is drift; the others lie past the end and must be left
    // out rather than read.
    short_image.image = {1};
    bench.table.build_morph_list(&short_image, &b);
    ASSERT_EQ(bench.table.get_morph_list().size(), 1u) << "only what both images hold";
    EXPECT_EQ(bench.table.get_morph_list()[0].parameter, patch.drift);
}

TEST_F(MorphFixture, WithSendEveryChangedValueReachesTheSynthesizerInItsTransmittedForm)
{
    // Reading the sent messages also empties the record, so this drops whatever setup put there
    // before the morph.
    bench.rig.sent();
    bench.table.morph(&from, &to, 127.0f, 0, 0, true);
    // Messages follow the table's order. Env 63 goes out as 7f, cutoff 10 as 7f, and wave position
    // 2 as its number 40, hex 28. Rate takes three messages: NRPN 1 and 5, then the value. CC 78
    // and 79 are absent because fixed and single do not change.
    EXPECT_EQ(bench.rig.sent(), juce::StringArray({"b0 4a 7f", "b0 4b 64", "b0 4c 7f", "b0 4d 7f", "b0 50 28",
                                                   "b0 63 01", "b0 62 05", "b0 06 7f"}));
    EXPECT_EQ(patch.env->get_value(), 63) << "stored in value units";
    EXPECT_EQ(patch.cutoff->get_value(), 10);
    EXPECT_EQ(patch.wave->get_value(), 2);
    EXPECT_TRUE(patch.all_in_range());
    for (const auto& send : bench.engine.sends)
        EXPECT_EQ(send.channel, -1) << "parts without a channel go out on the port's own";

    bench.table.morph(&from, &to, 127.0f, 0, 0, true);
    EXPECT_TRUE(bench.rig.sent().isEmpty()) << "values that do not change are not sent";
}
