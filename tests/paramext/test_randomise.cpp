// Randomise: the four kinds stay inside every range, repeat, reflect and clip, take presets,
// respect exclusions, write the host and send the patch, and can be undone.
#include "PatchSet.h"

#include "presets/Preset.h"

#include <type_traits>

using tq_test::Bench;
using tq_test::FakePreset;
using tq_test::FakeSource;
using tq_test::PatchSet;

namespace
{
// These are the values of randomise()'s first argument. The test further down also passes -1,
// which repeats the last kind.
constexpr int abs_type = 0, rel_type = 1, preset_type = 2, combi_type = 3;

struct RandomiseFixture : public ::testing::Test
{
    // The first preset holds each parameter's minimum and the second its maximum, so a value taken
    // straight from a preset is recognisable as one of the two bounds. Drift alone gets a host
    // parameter here, so the host writes counted below are writes of drift.
    RandomiseFixture() : patch(bench)
    {
        bench.table.set_preset_source(&source);
        for (auto* p : patch.all)
        {
            first.values[p->get_name()] = p->min;
            second.values[p->get_name()] = p->max;
        }
        source.presets = {&first, &second};
        patch.drift->host_parameter = &host_parameter;
    }

    // The values come in the order of patch.all, so two results can be compared whole and single
    // positions can be read by index.
    std::vector<int> values() const
    {
        std::vector<int> v;
        for (auto* p : patch.all)
            v.push_back(p->get_value());
        return v;
    }

    Bench bench;
    PatchSet patch;
    FakePreset first, second;
    FakeSource source;
    juce::AudioParameterInt host_parameter{"drift", "Drift", 0, 127, 0};
};
} // namespace

TEST(RandomiseSources, TheApplicationsPresetIsWhatMorphAndRandomiseRead)
{
    // This is checked when the test is compiled: if the inheritance were lost, the build would
    // stop here and no test would run.
    static_assert(std::is_base_of<qvr_midi::PresetValues, qvr_midi::Preset>::value,
                  "a store's preset is a preset source's preset without a cast");
    qvr_midi::Preset preset(0, "Values");
    preset.set_value("/osc0/drift", 33, false);
    const qvr_midi::PresetValues& values = preset;
    EXPECT_EQ(values.get_value("/osc0/drift"), 33);
    EXPECT_TRUE(values.has_value("/osc0/drift"));
    EXPECT_FALSE(values.has_value("/osc0/other"));
    // Asking for a path that was never set is allowed and gives the unset marker, so has_value()
    // is not needed beforehand.
    EXPECT_EQ(values.get_value("/osc0/other"), qvr_midi::unset_value);
}

TEST_F(RandomiseFixture, EveryKindKeepsEveryParameterInsideItsRange)
{
    // The fields stand in the order in which randomise() takes them, and b, c, value and d mean
    // something different for each kind.
    struct Args
    {
        int type, b, c, value, d;
    };
    // The loops build 40 abs, 36 rel, 12 preset and 27 combi cases, 115 in all. With 12 seeds that
    // makes 1380 runs. Some amounts, such as 250 or 150, are deliberately large.
    std::vector<Args> args;
    for (int b : {0, 50, 100, 250})
        for (int c : {-100, -50, 0, 50, 100})
            for (int value : {0, 1})
                args.push_back({abs_type, b, c, value, 0});
    for (int b : {10, 100})
        for (int c : {0, 1})
            for (int value : {0, 1, 2})
                for (int d : {0, -50, 50})
                    args.push_back({rel_type, b, c, value, d});
    for (int value : {-50, 0, 50, 150})
        for (int d : {0, -50, 50})
            args.push_back({preset_type, 0, 1, value, d});
    for (int b : {0, 1, 2})
        for (int c : {0, 50, 100})
            for (int value : {-50, 0, 50})
                args.push_back({combi_type, b, c, value, 0});

    for (int seed = 1; seed <= 12; ++seed)
        for (const auto& a : args)
        {
            // Seeding before each run makes its draws repeatable. The parameter values are not
            // reset, however, so a run starts from what the one before it left, and a failing case
            // may need those runs to show again.
            bench.table.get_random().setSeed(tq_test::seed_of(seed));
            bench.table.randomise(a.type, a.b, a.c, a.value, a.d, false, -1, {}, false, true, false);
            ASSERT_TRUE(patch.all_in_range()) << "seed " << seed << " type " << a.type << " b " << a.b
                                              << " c " << a.c << " value " << a.value << " d " << a.d;
        }
    // A randomise that did nothing would also stay inside the ranges, so one moved value has to
    // prove that the loop had an effect.
    EXPECT_NE(patch.drift->get_value(), 0) << "values did move";
}

TEST_F(RandomiseFixture, TypeMinusOneRepeatsTheLastKindAndAmountsWithTheNewGroupAndFilter)
{
    // The tenth argument is false, so no value is set, yet the kind and its amounts are remembered
    // for the next call. The 5 in the expected list is the starting value of patch.fixed.
    bench.table.randomise(abs_type, 50, 0, 1, 0, false, -1, {}, false, false, false); // sets nothing
    EXPECT_EQ(values(), std::vector<int>({0, 0, 0, 0, 5, 0, 0, 0}));

    bench.table.get_random().setSeed(tq_test::seed_of(77));
    // With type -1 the amounts given here (100, -90, 0, 40, true) are ignored in favour of the
    // remembered 50, 0, 1, 0, false. Only group 2 and the path filter count.
    bench.table.randomise(-1, 100, -90, 0, 40, true, 2, {}, false, true, false);
    const auto repeated = values();

    // The comparison run needs the same starting values and the same seed as the repeated one, or
    // equal results would prove nothing.
    for (auto* p : patch.all)
        p->set_val(p == patch.fixed ? 5 : 0);
    bench.table.get_random().setSeed(tq_test::seed_of(77));
    bench.table.randomise(abs_type, 50, 0, 1, 0, false, 2, {}, false, true, false);
    EXPECT_EQ(values(), repeated);
    // Positions 0 and 1 lie outside group 2 and so keep their starting value of 0.
    EXPECT_EQ(repeated[0], 0) << "group 2 only";
    EXPECT_EQ(repeated[1], 0);
}

TEST_F(RandomiseFixture, AbsBelowTheRangeIsReflectedAboutTheLowerBoundOrClipped)
{
    // Find a seed whose draws select drift and move it below 0 with affinity -90.
    int seed = 1, expected = 0;
    // The loop makes the same draws as randomise(), in the same order, to predict the result. With
    // affinity -90 the factor is (70 - 90) / 100 = -0.2, so a draw of 101 gives -20.2, cut to -20,
    // and the expected reflected value is 20. A change in the order or number of draws in
    // randomise() breaks this prediction.
    for (;; ++seed)
    {
        juce::Random g(tq_test::seed_of(seed));
        const int r = g.nextInt(1000);
        const double a = g.nextInt(128) * 100 / 100.0;
        const int u = (int)((70 - 90) / 100.0 * a);
        // The selecting draw is kept away from both ends of 0 to 999. A move of at least 5 below
        // zero makes the reflected value clearly different from the clipped one.
        if (r >= 50 && r <= 950 && u <= -5)
        {
            expected = -u;
            break;
        }
    }
    // The filter restricts the run to drift, so the first draws after seeding belong to it and
    // match the predicted ones.
    const juce::String only_drift = patch.drift->get_name();
    // The start of 100 cannot be mistaken for a result: the reflected value lies between 5 and 25
    // and the clipped one is 0.
    patch.drift->set_val(100);
    bench.table.get_random().setSeed(tq_test::seed_of(seed));
    bench.table.randomise(abs_type, 100, -90, 0, 0, false, -1, only_drift, false, true, false);
    EXPECT_EQ(patch.drift->get_value(), expected) << "reflected";

    patch.drift->set_val(100);
    bench.table.get_random().setSeed(tq_test::seed_of(seed));
    // The same seed gives the same move below the range. Only the fourth argument differs: 0
    // reflects the value, 1 clips it at the bound.
    bench.table.randomise(abs_type, 100, -90, 1, 0, false, -1, only_drift, false, true, false);
    EXPECT_EQ(patch.drift->get_value(), 0) << "clipped";
}

TEST_F(RandomiseFixture, RelMovesATransmittedRangeParameterFromItsCurrentValue)
{
    patch.cutoff->set_val(5); // sent as 64 of 0..127
    for (int seed = 1; seed <= 60; ++seed)
    {
        // The value is put back for each seed so that small moves do not add up. The move has to
        // start from the transmitted 64, in the middle of 0 to 127. Starting from a plain 5 on
        // that scale would begin near the bottom.
        patch.cutoff->set_val(5);
        bench.table.get_random().setSeed(tq_test::seed_of(seed));
        bench.table.randomise(rel_type, 5, 1, 2, 0, false, -1, patch.cutoff->get_name(), false, true, false);
        EXPECT_GE(patch.cutoff->get_value(), 4) << seed;
        EXPECT_LE(patch.cutoff->get_value(), 6) << seed;
    }
}

TEST_F(RandomiseFixture, PresetDrawsBetweenTwoPresetsAndLeavesTheirCommonValues)
{
    // Both presets agree on 60 while the current value is 33. That tells a parameter left alone
    // from one set to the common value.
    first.values[patch.drift->get_name()] = 60;
    second.values[patch.drift->get_name()] = 60;
    first.values[patch.level->get_name()] = 20;
    second.values[patch.level->get_name()] = 80;
    patch.drift->set_val(33);
    int moved = 0;
    for (int seed = 1; seed <= 40; ++seed)
    {
        patch.level->set_val(0);
        bench.table.get_random().setSeed(tq_test::seed_of(seed));
        bench.table.randomise(preset_type, 0, 1, 0, 0, false, -1, {}, false, true, false);
        EXPECT_EQ(patch.drift->get_value(), 33) << "both presets agree";
        const int level = patch.level->get_value();
        // Zero lies outside 20 to 80, so a level of 0 can only mean that this seed did not move
        // it. More than 30 of the 40 seeds must move it.
        EXPECT_TRUE(level == 0 || (level >= 20 && level <= 80)) << level;
        moved += level != 0;
    }
    EXPECT_GT(moved, 30);

    source.presets = {&first}; // no second preset: nothing to draw between
    patch.level->set_val(0);
    bench.table.randomise(preset_type, 0, 1, 0, 0, false, -1, {}, false, true, false);
    EXPECT_EQ(patch.level->get_value(), 0);
}

TEST_F(RandomiseFixture, CombiTakesEachGroupFromAPresetOfItsOwnAndWritesTheHostOnce)
{
    bench.engine.patches_sent = 0;
    bench.table.randomise(combi_type, 2, 100, 0, 0, false, -1, {}, true, true, false);
    // A preset is fetched for each group rather than once for the whole patch, so four groups ask
    // four times.
    EXPECT_EQ(source.asked.size(), 4u) << "groups 1 to 4";
    EXPECT_EQ(bench.engine.patches_sent, 4) << "one patch image per group";
    // The host is written after all groups are done, not once per group, and drift is the one
    // parameter with a host parameter.
    ASSERT_EQ(bench.table.host_writes.size(), 1u);
    EXPECT_EQ(bench.table.host_writes[0].first, patch.drift->index);
    for (auto* p : patch.all)
    {
        const int v = p->get_value();
        EXPECT_TRUE(v == p->min || v == p->max) << p->get_name() << " comes from one of the presets";
    }
    EXPECT_EQ(bench.table.gestures, 0) << "randomise is no edit of one control: no change gesture";
    // The ninth argument is false this time and the host is still written, so that argument does
    // not govern host writes.
    bench.table.randomise(abs_type, 50, 0, 0, 0, false, -1, {}, false, true, false);
    EXPECT_EQ(bench.table.host_writes.size(), 2u);
    EXPECT_EQ(bench.table.gestures, 0);

    // "Storage" loads from the browser database when it has entries.
    FakePreset stored;
    // A fifth argument of 1 together with a browser count above zero selects the stored preset.
    // The value 42 is neither bound, so it cannot have come from the first or second preset.
    stored.values[patch.level->get_name()] = 42;
    source.browser_count = 3;
    source.browser_preset = &stored;
    bench.table.randomise(combi_type, 2, 100, 0, 1, false, 1, patch.level->get_name(), false, true, false);
    EXPECT_EQ(source.random_loads, 1);
    EXPECT_EQ(patch.level->get_value(), 42);

    // A list parameter takes the preset's list position.
    stored.values[patch.wave->get_name()] = 1;
    bench.table.randomise(combi_type, 2, 100, 0, 1, false, 3, patch.wave->get_name(), false, true, false);
    EXPECT_EQ(patch.wave->get_value(), 1);

    // A preset without the value gives the one in its image.
    FakePreset image_only;
    // This preset has no named values, so level is read from its place in the image, position 1.
    // The 17 differs from the 42 set before, which shows that it was really taken.
    image_only.image = {0, 17};
    source.browser_preset = &image_only;
    bench.table.randomise(combi_type, 2, 100, 0, 1, false, 1, patch.level->get_name(), false, true, false);
    EXPECT_EQ(patch.level->get_value(), 17);

    // Without a source preset nothing changes.
    source.browser_preset = nullptr;
    // No path filter is given, so this covers all of group 1, and a null preset has to leave the
    // values as they are.
    bench.table.randomise(combi_type, 2, 100, 0, 1, false, 1, {}, false, true, false);
    EXPECT_EQ(patch.level->get_value(), 17);
}

TEST_F(RandomiseFixture, ExcludedParametersAndSectionsNeverChange)
{
    // Three ways of excluding are tried together: a flag on the parameter, the listable flag and
    // the section mask. The mask is indexed by section number, so its entry 0 stands for section
    // 0.
    patch.drift->randomise_included = false;
    patch.level->listable = false;
    bench.table.randomise_sections = {false, true, false, true, false}; // sections 1 and 3
    // Starting away from 0 shows that a masked parameter keeps its own value and is not reset.
    patch.env->set_val(-10);
    bench.engine.patches_sent = 0;
    bench.table.host_writes.clear();
    int wave_moves = 0;
    for (int seed = 1; seed <= 20; ++seed)
    {
        // A draw may land on the current value, so the moves are counted over all seeds and no
        // single seed is required to move it.
        const int wave = patch.wave->get_value();
        bench.table.get_random().setSeed(tq_test::seed_of(seed));
        bench.table.randomise(abs_type, 100, 0, 1, 0, false, -1, {}, true, true, false);
        EXPECT_EQ(patch.drift->get_value(), 0);
        EXPECT_EQ(patch.level->get_value(), 0);
        EXPECT_EQ(patch.env->get_value(), -10) << "section 2 is masked";
        EXPECT_EQ(patch.rate->get_value(), 0) << "section 4 is masked";
        wave_moves += patch.wave->get_value() != wave;
    }
    EXPECT_EQ(bench.engine.patches_sent, 20) << "the patch still goes out";
    // Drift is excluded and its value stays, but the host is told about it on each of the 20 runs.
    EXPECT_EQ(bench.table.host_writes.size(), 20u) << "and the host is still written";
    EXPECT_GT(wave_moves, 0) << "section 3 took part";
}

TEST_F(RandomiseFixture, APushedSnapshotUndoesTheRandomise)
{
    patch.drift->set_val(11);
    patch.env->set_val(-3);
    const auto before = values();
    // The last argument pushes a snapshot before any value moves, so the depth is 1 afterwards.
    bench.table.randomise(abs_type, 100, 0, 1, 0, false, -1, {}, false, true, true);
    EXPECT_EQ(bench.table.get_snapshot_depth(), 1);
    EXPECT_NE(values(), before);

    bench.engine.patches_sent = 0;
    // The answer is the depth left after the restore. Taking the only snapshot gives 0, and so
    // does restoring from an empty stack.
    EXPECT_EQ(bench.table.restore_snapshot(), 0);
    EXPECT_EQ(values(), before);
    EXPECT_EQ(bench.engine.patches_sent, 1);
    EXPECT_EQ(bench.table.restore_snapshot(), 0) << "an empty stack";
    EXPECT_EQ(bench.engine.patches_sent, 2) << "still sends the patch";

    EXPECT_EQ(bench.table.push_snapshot({}), 1) << "an empty list takes every patch parameter";
    patch.rate->set_val(99);
    bench.table.restore_snapshot();
    // Rate stands at position 7 of patch.all, so its old value is read from there.
    EXPECT_EQ(patch.rate->get_value(), before[7]);
}

TEST_F(RandomiseFixture, AbsMovesABipolarParameterBothWaysFromItsCentre)
{
    int below = 0, above = 0;
    for (int seed = 1; seed <= 60; ++seed)
    {
        // Starting at the centre for each seed lets the sign of the result show the direction. A
        // seed that leaves the value at 0 counts on neither side.
        patch.env->set_val(0);
        bench.table.get_random().setSeed(tq_test::seed_of(seed));
        bench.table.randomise(abs_type, 100, 0, 1, 0, false, -1, patch.env->get_name(), false, true, false);
        below += patch.env->get_value() < 0;
        above += patch.env->get_value() > 0;
    }
    EXPECT_GT(below, 10);
    EXPECT_GT(above, 10);
}
