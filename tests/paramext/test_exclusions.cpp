// The exclusions of randomise and morph: saving and loading them, and the marks on the controls.
#include "PatchSet.h"

using tq_test::Bench;
using tq_test::MarkControl;
using tq_test::PatchSet;

namespace
{
// Gives the table a FlagState of its own, so the tests can plant and read back the raw stored
// strings. The indices in those strings follow the order in which PatchSet registers its
// parameters: drift is 0, level 1, env 2, and so on up to rate at 7.
struct ExclusionFixture : public ::testing::Test
{
    ExclusionFixture() : patch(bench) { bench.engine.state = std::make_unique<tq_test::FlagState>(); }

    juce::String setting(const char* key) const { return bench.engine.state->get_property(key).toString(); }

    Bench bench;
    // Has to stay below bench: members are built in declaration order, and PatchSet registers its
    // parameters in bench's table.
    PatchSet patch;
};
} // namespace

TEST_F(ExclusionFixture, ExclusionsAndSectionMasksSurviveASaveAndLoad)
{
    auto& t = bench.table;
    patch.level->randomise_included = false;
    patch.rate->randomise_included = false;
    patch.env->morph_included = false;
    t.randomise_sections = {true, false, true};
    t.morph_sections = {false, true};

    // The argument picks the parameter list that is written, true for randomise and false for
    // morph. This first call already stores both section masks.
    t.save_section_exclusions(true);
    EXPECT_EQ(setting("exclude_rand"), "1,7");
    EXPECT_FALSE(bench.engine.state->has_property("exclude_morph"));
    EXPECT_EQ(setting("rand_sections"), "1,0,1");
    EXPECT_EQ(setting("morph_sections"), "0,1");
    t.save_section_exclusions(false);
    EXPECT_EQ(setting("exclude_morph"), "2");

    // Back to included throughout, so an exclusion seen after the load can only come from the
    // stored text.
    for (auto* p : patch.all)
        p->randomise_included = p->morph_included = true;
    t.randomise_sections.clear();
    // Four entries against a stored mask of two: the load turns "0,1" into false, true, false,
    // false, so sections absent from the text end up masked.
    t.morph_sections = {true, true, true, true};
    t.load_section_exclusions();
    EXPECT_FALSE(patch.level->randomise_included);
    EXPECT_FALSE(patch.rate->randomise_included);
    EXPECT_FALSE(patch.env->morph_included);
    EXPECT_TRUE(patch.drift->randomise_included && patch.drift->morph_included);
    EXPECT_EQ(t.randomise_sections, std::vector<bool>({true, false, true}));
    EXPECT_EQ(t.morph_sections, std::vector<bool>({false, true, false, false}))
        << "padded to the former length";
}

TEST_F(ExclusionFixture, ClearingEveryExclusionIsSavedToo)
{
    auto& t = bench.table;
    patch.level->randomise_included = false;
    t.save_section_exclusions(true);
    patch.level->randomise_included = true;
    // With nothing left to exclude, the save must still overwrite the "1" stored before, or the
    // load would exclude level again.
    t.save_section_exclusions(true);
    EXPECT_EQ(setting("exclude_rand"), "");

    patch.drift->randomise_included = true;
    t.load_section_exclusions();
    for (auto* p : patch.all)
        EXPECT_TRUE(p->randomise_included) << p->get_name() << ": the empty list excludes nothing";
    EXPECT_TRUE(t.randomise_sections.empty()) << "an empty mask stays empty (every section)";
}

TEST_F(ExclusionFixture, StoredListsWithForeignItemsExcludeOnlyRealParameters)
{
    // Just 3 and 6 name parameters here. Text that is no number must not be read as 0, which would
    // exclude drift, and -1 and 999 lie outside the table's eight entries.
    bench.engine.state->set_property("exclude_rand", "3, x,,-1,999,6");
    bench.engine.state->set_property("morph_sections", "1,yes,0");
    bench.table.load_section_exclusions();
    for (auto* p : patch.all)
        EXPECT_EQ(p->randomise_included, p->index != 3 && p->index != 6) << p->get_name();
    EXPECT_EQ(bench.table.morph_sections, std::vector<bool>({true, false, false}));
}

TEST_F(ExclusionFixture, ExcludeModeMarksEveryMarkableControl)
{
    MarkControl drift, env, morph_bar, plain;
    morph_bar.setName("MorphBar");
    plain.mappable = false;
    patch.drift->set_control(&drift);
    patch.env->set_control(&env);
    patch.level->set_control(&morph_bar);
    patch.rate->set_control(&plain);
    patch.env->listable = false;
    patch.drift->randomise_included = false;

    bench.table.set_exclude_mode(0xFF00FF00, true, 1);
    EXPECT_EQ(drift.mark_colour, 0xFF00FF00);
    EXPECT_EQ(drift.mark_kind, 1);
    EXPECT_FALSE(drift.mark_state);
    EXPECT_TRUE(env.mark_state);
    EXPECT_FALSE(env.isEnabled()) << "cannot be excluded at all: greyed out";
    EXPECT_TRUE(drift.isEnabled());
    EXPECT_EQ(morph_bar.mark_kind, 1);
    // A MarkControl starts at -1, while switching the marks off passes 0, so -1 shows that
    // set_mapping was not called.
    EXPECT_EQ(plain.mark_colour, -1) << "a control without marks is left alone";
    EXPECT_EQ(drift.refreshes, 1);

    bench.table.set_exclude_mode(0xFF00FF00, false, 2);
    EXPECT_EQ(drift.mark_colour, 0);
    EXPECT_EQ(drift.mark_kind, 2);
    EXPECT_TRUE(drift.mark_state) << "the morph flag";
    EXPECT_TRUE(env.isEnabled());
    EXPECT_EQ(morph_bar.mark_kind, 1) << "the morph slider is never marked for morph";
}
