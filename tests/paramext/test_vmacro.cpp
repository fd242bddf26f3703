// D-Ozaras: their parameters, positions moving destinations (and the bytes sent), names.
#include "ParamExtSupport.h"

using qvr_midi::Parameter;
using qvr_midi::VMacro_Data;
using tq_test::Bench;

TEST(VMacroParameters, EightDOzarasOfNineteenParametersExistOnlyWithTheFeature)
{
    Bench bench;
    // This state lacks the flag, so the call must add nothing to the table.
    bench.engine.state = std::make_unique<tq_test::FlagState>();
    bench.table.create_vmacro_parameters();
    EXPECT_EQ(bench.table.size(), 0) << "without \"has_vmacro\"";

    bench.engine.state.reset(); // the edition's state has the feature
    // A prefix is left in the defaults on purpose. The call has to end with no prefix and section
    // -1, or parameters added afterwards would inherit its settings.
    bench.table.get_defaults().set_path_prefix("t2");
    bench.table.create_vmacro_parameters();
    // Each block has a remote, a position and a name, then four slots of four parameters: 3 + 4 x
    // 4 = 19, and 8 x 19 = 152.
    ASSERT_EQ(bench.table.size(), 152);
    EXPECT_EQ(bench.table.get_defaults().section, -1);
    EXPECT_EQ(bench.table.get_defaults().path_prefix, "");

    for (int n = 0; n < 8; ++n)
    {
        // The blocks follow each other without gaps. For n = 2 the remote is at 38, the position
        // at 39, the name at 40 and the first slot's destination at 41.
        const int first = n * 19;
        auto* remote = bench.table.get_parameter(first);
        auto* pos = bench.table.get_parameter(first + 1);
        auto* name = bench.table.get_parameter(first + 2);
        EXPECT_EQ(remote->group, 1024 + n);
        EXPECT_EQ(pos->group, 1024 + n);
        EXPECT_FALSE(remote->macro_mappable || remote->mod_mappable);
        EXPECT_FALSE(remote->randomise_included || remote->morph_included || remote->listable2);
        EXPECT_TRUE(remote->not_in_patch);
        EXPECT_FALSE(remote->automatable);

        EXPECT_EQ(pos->control_kind, 8);
        EXPECT_EQ(pos->long_name, "VMacro " + juce::String(n + 1) + " Pos");
        EXPECT_EQ(pos->title, "VMacro " + juce::String(n + 1) + " Pos");
        EXPECT_EQ(pos->xml_name, "macro_pos");
        EXPECT_TRUE(pos->listable2) << "the position may be picked";
        EXPECT_TRUE(pos->not_in_patch);
        EXPECT_EQ(pos->host_index, -1);
        EXPECT_EQ(name->control_kind, 9);

        for (int slot = 0; slot < 4; ++slot)
        {
            auto* dest = bench.table.get_parameter(first + 3 + slot * 4);
            auto* start = bench.table.get_parameter(first + 4 + slot * 4);
            auto* end = bench.table.get_parameter(first + 5 + slot * 4);
            auto* depth = bench.table.get_parameter(first + 6 + slot * 4);
            const juce::String letter = juce::String::charToString((juce::juce_wchar)('a' + slot));
            // The slots are numbered on from the eight groups 1024 to 1031. They take 1032 to
            // 1063, the last being 1032 + 4 x 7 + 3.
            EXPECT_EQ(dest->group, 1032 + 4 * n + slot);
            EXPECT_EQ(dest->control_kind, 3);
            // On creation there is nothing to choose from yet, so "None" is the only value and the
            // maximum is 0.
            EXPECT_EQ(dest->max, 0);
            EXPECT_EQ(dest->extras().value_names, juce::StringArray({"None"}));
            EXPECT_EQ(dest->xml_name, "macro_dest_" + letter + "_dest");
            EXPECT_EQ(start->xml_name, "macro_dest_" + letter + "_start");
            EXPECT_EQ(end->default_value, 127);
            EXPECT_EQ(depth->default_value, 127);
            EXPECT_EQ(start->default_value, 0);
            for (auto* p : {dest, start, end, depth})
            {
                EXPECT_FALSE(p->listable2 || p->option_a || p->option_b || p->option_c);
                EXPECT_TRUE(p->not_in_patch);
                EXPECT_FALSE(p->bracket_sysex_only);
                EXPECT_EQ(p->sysex_kind, 1);
            }
        }
    }
}

namespace
{
struct VMacroFixture : public ::testing::Test
{
    VMacroFixture()
    {
        // The controllers run from 74 to 77, so a message shows by its controller number which
        // target it moves.
        for (int i = 0; i < 4; ++i)
            targets[i] = &bench.add_cc("/osc" + juce::String(i) + "/drift", 74 + i, i);
    }

    VMacro_Data& vmacro(int n) { return *bench.rig.midi().get_vmacro(n); }

    Bench bench;
    Parameter* targets[4] = {};
};
} // namespace

TEST_F(VMacroFixture, APositionMovesEachDestinationBetweenItsStartAndEnd)
{
    auto& v = vmacro(0);
    // A slot holds its parameter, start, end and depth. Slot 2 is left without a parameter, so a
    // position has to pass over it.
    v.slots[0] = {targets[0], 10, 110, 127};
    v.slots[1] = {targets[1], 0, 127, 64};
    v.slots[3] = {targets[3], 127, 0, 127}; // a falling destination
    struct Case
    {
        int position, a, b, d;
    };
    // The value is start + (end - start) x position / 127 x depth / 127, cut to a whole number.
    // For position 64, slot 1 gives 127 x 64 / 127 x 64 / 127 = 32.25, so 32, and the falling slot
    // 3 gives 127 - 64 = 63.
    const Case cases[] = {
        {127, 110, 64, 0}, {0, 10, 0, 127}, {64, 60, 32, 63}, // 50.39 + 10 truncated to 60
        {128, 110, 64, 0},                                    // beyond the knob: its top, not 0
        {-3, 10, 0, 127},
    };
    for (const auto& c : cases)
    {
        v.set_pos(c.position, false);
        EXPECT_EQ(targets[0]->get_value(), c.a) << c.position;
        EXPECT_EQ(targets[1]->get_value(), c.b) << c.position;
        EXPECT_EQ(targets[3]->get_value(), c.d) << c.position;
        // The position is limited before use, so 128 acts as 127 and -3 as 0, and the limited
        // value is the one stored.
        EXPECT_EQ(v.position, juce::jlimit(0, 127, c.position));
    }
    EXPECT_TRUE(bench.rig.sent().isEmpty()) << "nothing sent without send";
}

TEST_F(VMacroFixture, APositionWithSendSendsEachChangedDestinationOnItsController)
{
    auto& v = vmacro(2);
    v.slots[0] = {targets[0], 0, 100, 127};
    // Start and end are equal, so any position gives 20, which the target already holds. That
    // makes it the unchanged destination at the end of the slots.
    v.slots[2] = {targets[2], 20, 20, 127}; // never changes once at 20
    targets[2]->set_val(20);

    EXPECT_FALSE(v.set_pos(127, true)) << "the answer is the last destination's, which stayed";
    // The bytes are a control change on the first channel: controller 4a is 74, the first
    // target's, and 64 is 100 in hexadecimal. The unchanged target adds no message.
    EXPECT_EQ(bench.rig.sent(), juce::StringArray({"b0 4a 64"}));
    EXPECT_TRUE(targets[0]->sent.load());
    EXPECT_EQ(targets[0]->get_value(), 100);

    v.set_pos(127, true);
    EXPECT_TRUE(bench.rig.sent().isEmpty()) << "an unchanged value is not sent again";
}

TEST_F(VMacroFixture, TheNameFollowsTheDestinationsUnlessTheUserNamedIt)
{
    auto& v = vmacro(2);
    v.update_name();
    // Square brackets mark a D-Ozara without destinations, and its number counts from 1, so index
    // 2 shows as 3.
    EXPECT_EQ(v.name, "[D-Ozara 3]");
    v.set_name("Sweep");
    EXPECT_EQ(v.name, "[D-Ozara 3]") << "without destinations the name is fixed";

    // The user's name is cleared before a destination is added. Otherwise "Sweep" might be kept
    // and hide the name taken from the destination.
    v.set_name({});
    v.slots[0].parameter = targets[0];
    // Writing to a slot directly does not refresh the name, so update_name() has to follow.
    // set_name() refreshes it by itself.
    v.update_name();
    EXPECT_EQ(v.name, "Osc0 Drift") << "one destination lends its name";
    v.set_name("Sweep");
    EXPECT_EQ(v.name, "Sweep");
    v.slots[1].parameter = targets[1];
    v.update_name();
    EXPECT_EQ(v.name, "Sweep") << "a user name survives a further destination";
    v.set_name({});
    // With two destinations neither can lend its name, so the numbered name returns, this time
    // without brackets because the slots are in use.
    EXPECT_EQ(v.name, "D-Ozara 3");
    v.clear_parameters();
    v.update_name();
    EXPECT_EQ(v.name, "[D-Ozara 3]");
}
