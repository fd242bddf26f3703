// Macro and modulation routes: slot names and paths, assigning and clearing slots, listing and
// counting the routes of a parameter, mapping marks.
#include "ParamExtSupport.h"

using qvr_midi::Parameter;
using tq_test::Bench;
using tq_test::MarkControl;

namespace
{
/** Four modulation slots (dest, depth) and macro 4's slots 1 to 2 (dest, depth), plain and in
    part 1, with two destinations: drift (list position 1) and cutoff (position 2). */
struct RouteFixture : public ::testing::Test
{
    RouteFixture()
    {
        auto& t = bench.table;
        auto& d = t.get_defaults();
        // Each pass adds 14 parameters: four slots of two, two macro slots of two, and the two
        // destinations. The prefix and the part offset have to be set together before the adds:
        // offset -1 goes with the plain paths and 0 with "t1".
        for (const juce::String prefix : {"", "t1"})
        {
            d.set_path_prefix(prefix);
            d.set_part_offset(prefix.isEmpty() ? -1 : 0);
            for (int n = 1; n <= 4; ++n)
            {
                // The maximum of 10 exceeds the three names in the lists, so a test can set a
                // destination value for which there is no name.
                bench.add(Parameter("/mod" + juce::String(n) + "/dest").set_max(10));
                bench.add(Parameter("/mod" + juce::String(n) + "/depth").set_range(-64, 63));
            }
            for (int s = 1; s <= 2; ++s)
            {
                bench.add(Parameter("/m4d" + juce::String(s) + "/dest").set_max(10));
                bench.add(Parameter("/m4d" + juce::String(s) + "/depth").set_max(127));
            }
            auto& drift = bench.add(Parameter("/osc0/drift"));
            auto& cutoff = bench.add(Parameter("/filter/cutoff"));
            // A slot's dest value is matched against these indices: 1 means drift and 2 means
            // cutoff. Both copies of a destination share the same index, so the part fields have
            // to tell them apart.
            drift.mod_dest_index = drift.macro_dest_index = 1;
            cutoff.mod_dest_index = cutoff.macro_dest_index = 2;
            drift.mod_dest_part = drift.macro_dest_part = d.part_offset;
            cutoff.mod_dest_part = cutoff.macro_dest_part = d.part_offset;
        }
        // The defaults are put back so that parameters added later are not placed in part 1.
        d.set_path_prefix({});
        d.set_part_offset(-1);

        qvr_midi::ValueList mod_names;
        mod_names.add("None", 0);
        mod_names.add("Osc0 Drift", 1);
        mod_names.add("Filter Cutoff", 2);
        t.dest_lists[0] = mod_names;
        t.slot_counts[0] = 4;
        t.macro_dest_list.add("None", 0);
        // The macro list separates with a slash where the modulation list has a space. The macro
        // test expects the slash to be gone from the labels.
        t.macro_dest_list.add("Osc0/Drift", 1);
        t.macro_dest_list.add("Filter/Cutoff", 2);
        // This layout describes 8 x 4 = 32 macro slots, although only two of them have parameters.
        // The tests use the difference.
        t.macro_count = 8;
        t.slots_per_macro = 4;
    }

    Parameter& at(const juce::String& path)
    {
        auto* p = bench.table.find(path);
        EXPECT_NE(p, nullptr) << path;
        return *p;
    }

    Bench bench;
};
} // namespace

TEST_F(RouteFixture, SlotNamesAndPathsFollowTheSlotNumbersFromOne)
{
    const auto& t = bench.table;
    EXPECT_EQ(t.get_mod_name(0, 2), "Mod 3");
    EXPECT_EQ(t.get_mod_name(1, 2), "Mod 3") << "the table's names do not depend on the kind";
    // The slot argument counts from 0 and the path from 1, so slot 2 gives "/mod3/dest".
    EXPECT_EQ(t.get_mod_path(0, 2, "dest"), "/mod3/dest");
    EXPECT_EQ(t.get_macro_name(1, 3), "Macro 2-Dest: 4");
    EXPECT_EQ(t.get_macro_path(1, 3, "depth"), "/m2d4/depth");
    // A slot of -1 addresses the macro itself, so the "d" and slot number are left out of the
    // path.
    EXPECT_EQ(t.get_macro_path(1, -1, "pos"), "/m2/pos");
    EXPECT_EQ(t.get_part_path("/mod3/dest", 0), "/t1/mod3/dest");
}

TEST_F(RouteFixture, ColoursComeFromTheStateAndAnIndexOutsideTheListIsWhite)
{
    bench.engine.state = std::make_unique<tq_test::FlagState>();
    // The state holds no colours yet. An index past the end and a negative one must give the same
    // white instead of reading outside the list.
    EXPECT_EQ(bench.table.get_colour(0), 0xFFFFFFFFu) << "empty list";
    bench.engine.state->add_colour_keys({0xFF102030u, 0xFF405060u});
    EXPECT_EQ(bench.table.get_colour(1), 0xFF405060u);
    EXPECT_EQ(bench.table.get_colour(2), 0xFFFFFFFFu);
    EXPECT_EQ(bench.table.get_colour(-1), 0xFFFFFFFFu);
}

TEST_F(RouteFixture, AModRouteSetsTheSlotsDestAndUnmapClearsDestAndDepth)
{
    auto& drift = at("/osc0/drift");
    auto& cutoff = at("/filter/cutoff");
    auto& dest = at("/mod3/dest");
    auto& depth = at("/mod3/depth");
    // A depth other than 0 is needed to see both that mapping keeps it and that unmapping clears
    // it.
    depth.set_val(20);

    bench.table.set_mod_route(2, &drift, false);
    EXPECT_EQ(dest.get_value(), 1);
    EXPECT_EQ(depth.get_value(), 20) << "mapping leaves the depth alone";
    EXPECT_TRUE(dest.sent.load()) << "marked as sent";

    // The count is taken just before the second mapping and drift's repaint flag is cleared, so
    // the checks below see the effect of that one call and not of the first mapping.
    const int applied = bench.engine.controller_applied;
    drift.repaint = false;
    bench.table.set_mod_route(2, &cutoff, false);
    EXPECT_EQ(dest.get_value(), 2);
    EXPECT_TRUE(drift.repaint.load()) << "the previous target repaints without its mark";
    EXPECT_GT(bench.engine.controller_applied, applied);

    // Clearing resets the depth together with the destination, so a later mapping of this slot
    // does not inherit the old depth.
    bench.table.set_mod_route(2, &cutoff, true);
    EXPECT_EQ(dest.get_value(), 0);
    EXPECT_EQ(depth.get_value(), 0);

    // A target of part 1 maps the slot of part 1.
    auto& drift1 = at("/t1/osc0/drift");
    bench.table.set_mod_route(0, &drift1, false);
    EXPECT_EQ(at("/t1/mod1/dest").get_value(), 1);
    EXPECT_EQ(at("/mod1/dest").get_value(), 0);

    // A slot without parameters changes nothing.
    bench.table.set_mod_route(9, &drift, false);
    bench.table.set_mod_route(0, nullptr, false);
}

TEST_F(RouteFixture, AMacroRouteCountsSlotsOverAllMacros)
{
    auto& cutoff = at("/filter/cutoff");
    auto& dest = at("/m4d2/dest");
    auto& depth = at("/m4d2/depth");
    depth.set_val(90);

    // The slot index runs through all macros: 13 / 4 = 3 gives the fourth macro and 13 % 4 = 1 its
    // second slot, hence "/m4d2".
    bench.table.set_macro_route(13, &cutoff, false); // 8 x 4: macro 4, slot 2
    EXPECT_EQ(dest.get_value(), 2);
    EXPECT_EQ(depth.get_value(), 90);
    bench.table.set_macro_route(13, &cutoff, true);
    EXPECT_EQ(dest.get_value(), 0);
    EXPECT_EQ(depth.get_value(), 0);

    // Without a macro layout there is no slot (no division by zero).
    bench.table.slots_per_macro = 0;
    bench.table.set_macro_route(13, &cutoff, false);
    EXPECT_EQ(dest.get_value(), 0);
    bench.table.slots_per_macro = 4;
    // A negative slot is turned away as well and does not end up in another slot of a macro.
    bench.table.set_macro_route(-1, &cutoff, false);
    EXPECT_EQ(at("/m4d1/dest").get_value(), 0);
}

TEST_F(RouteFixture, ASlotOfDepthZeroIsARouteOnlyWhileDepthIsNotRequired)
{
    auto& drift = at("/osc0/drift");
    at("/mod2/dest").set_val(1);
    // Each case changes only the setting and the depth, while slot 2 keeps pointing at drift. The
    // depth of -5 shows that a negative amount counts as a route: the test is for non-zero, not
    // for positive.
    struct Case
    {
        bool need_depth;
        int depth;
        bool route;
    };
    for (const auto& c :
         {Case{true, 0, false}, Case{true, -5, true}, Case{false, 0, true}, Case{false, 30, true}})
    {
        bench.table.mod_routes_need_depth = c.need_depth;
        at("/mod2/depth").set_val(c.depth);
        EXPECT_EQ(bench.table.count_mod_routes(drift), c.route) << c.need_depth << " " << c.depth;
        const auto routes = bench.table.get_mod_routes(drift);
        // The size is asserted because the lines below read entry 1. The listing and the count
        // have to agree on what a route is.
        ASSERT_EQ(routes.is_target.size(), 4u);
        EXPECT_EQ(routes.is_target[1], c.route);
        EXPECT_EQ(routes.targets[1], c.route ? &drift : nullptr);
    }
    EXPECT_FALSE(bench.table.count_mod_routes(at("/filter/cutoff")));
    // Part 1's drift has the same list index as the plain one, so this fails if the part is left
    // out of the comparison.
    EXPECT_FALSE(bench.table.count_mod_routes(at("/t1/osc0/drift"))) << "part 1's slots are not set";
}

TEST_F(RouteFixture, ModRoutesListEverySlotWithItsDestinationAndDepth)
{
    // Slot 1 points at cutoff and slot 4 at drift, while slots 2 and 3 stay at "None". One query
    // for drift then shows a foreign target, its own target and empty slots.
    at("/mod1/dest").set_val(2);
    at("/mod1/depth").set_val(-12);
    at("/mod4/dest").set_val(1);
    at("/mod4/depth").set_val(7);

    const auto routes = bench.table.get_mod_routes(at("/osc0/drift"));
    EXPECT_EQ(routes.names, juce::StringArray({"Mod 1", "Mod 2", "Mod 3", "Mod 4"}));
    EXPECT_EQ(routes.labels,
              juce::StringArray({"Filter Cutoff (-12)", "None (0)", "None (0)", "Osc0 Drift (7)"}));
    EXPECT_EQ(routes.dest_parameters.size(), 4u);
    // These flags are about the parameter asked for, so only slot 4 is true. The targets list
    // names whatever a slot points at, so entry 0 is cutoff even though the query was for drift.
    EXPECT_EQ(routes.is_target, std::vector<bool>({false, false, false, true}));
    EXPECT_EQ(routes.targets[0], &at("/filter/cutoff"));
    EXPECT_EQ(routes.targets[1], nullptr);

    // A table without destination names lists nothing.
    bench.table.dest_lists.clear();
    const auto none = bench.table.get_mod_routes(at("/osc0/drift"));
    EXPECT_TRUE(none.names.isEmpty() && none.labels.isEmpty() && none.is_target.empty() &&
                none.targets.empty() && none.dest_parameters.empty());
}

TEST_F(RouteFixture, MacroRoutesShowDisplayNamesAndCountOnlyTheirPart)
{
    at("/m4d1/dest").set_val(1);
    at("/m4d1/depth").set_val(64);
    const auto routes = bench.table.get_macro_routes(at("/osc0/drift"));
    // The names cover all 32 slots of the layout, but labels and flags exist only for the two
    // slots that have parameters. The positions therefore differ: "Macro 4-Dest: 1" is name 3 x 4
    // + 0 = 12, while its label is entry 0.
    EXPECT_EQ(routes.names.size(), 32);
    EXPECT_EQ(routes.names[12], "Macro 4-Dest: 1");
    EXPECT_EQ(routes.labels, juce::StringArray({"Osc0 Drift (64)", "None (0)"}));
    EXPECT_EQ(routes.is_target, std::vector<bool>({true, false}));
    EXPECT_TRUE(bench.table.count_macro_routes(at("/osc0/drift")));
    EXPECT_FALSE(bench.table.count_macro_routes(at("/t1/osc0/drift")));

    // The value 7 is allowed by the maximum of 10, but the list ends at 2. The label then keeps
    // only the space and the depth.
    at("/m4d1/dest").set_val(7); // past the list: an empty name, no crash
    EXPECT_EQ(bench.table.get_macro_routes(at("/osc0/drift")).labels[0], " (64)");
}

TEST_F(RouteFixture, MappingMarksFlashTheTargetsOfASlot)
{
    MarkControl drift_control, cutoff_control;
    at("/osc0/drift").set_control(&drift_control);
    at("/filter/cutoff").set_control(&cutoff_control);

    auto& dest = at("/mod1/dest");
    // The destination is set twice on purpose. The parameter remembers its previous value, so
    // flashing it marks the old target as well as the new one.
    dest.set_val(1);
    dest.set_val(2); // previous drift, current cutoff
    bench.table.flash_mod_targets(dest);
    EXPECT_EQ(drift_control.flashes, 1);
    EXPECT_EQ(cutoff_control.flashes, 1);

    // The depth control shows its slot's target only with the feature and the setting on.
    auto* state = bench.rig.app->get_app_state();
    state->set_property("show_macro_mod_map", false);
    // The flash counts add up over the whole test, so an unchanged count means that this call did
    // nothing.
    bench.table.show_macro_mod_map(at("/mod1/depth"));
    EXPECT_EQ(cutoff_control.flashes, 1);
    state->set_property("show_macro_mod_map", true);
    bench.table.show_macro_mod_map(at("/mod1/depth"));
    EXPECT_EQ(cutoff_control.flashes, 2);
    // Through the depth control only the current target flashes. Drift was the slot's previous
    // target and stays at 1.
    EXPECT_EQ(drift_control.flashes, 1);
    // Without required depths the mark stays off even though the property is on, so both
    // conditions have to hold.
    bench.table.mod_routes_need_depth = false;
    bench.table.show_macro_mod_map(at("/mod1/depth"));
    EXPECT_EQ(cutoff_control.flashes, 2);
}

TEST_F(RouteFixture, SetMappableSwitchesTheInclusionOfTheControlsParameter)
{
    MarkControl control;
    juce::Component inner;
    // The component passed in need not be the parameter's own control. The inner one has none, so
    // the search has to go up to its parent to find drift.
    control.addAndMakeVisible(inner);
    auto& drift = at("/osc0/drift");
    drift.set_control(&control);
    EXPECT_FALSE(bench.table.set_mappable(&inner, 1, 0));
    EXPECT_FALSE(drift.randomise_included);
    // The second argument chooses the flag, 1 for randomise and 2 for morph, and the third sets
    // it.
    bench.table.set_mappable(&control, 2, 0);
    EXPECT_FALSE(drift.morph_included);
    bench.table.set_mappable(&control, 1, 1);
    EXPECT_TRUE(drift.randomise_included);
    // Kind 3 matches neither flag. Randomise was switched back on just before, so a stray change
    // to 0 would be seen.
    bench.table.set_mappable(&control, 3, 0);
    EXPECT_TRUE(drift.randomise_included);
}
