// Parameter pickers: the picker list, nested menu entries by section, ids back to parameters, sorting,
// the grouping tables and random picks.
#include "ParamExtSupport.h"

using qvr_midi::Parameter;
using qvr_midi::Parameters;
using tq_test::Bench;
using tq_test::SectionGui;

namespace
{
/** Picker entries as text: "text#id" items, "text>[...]" submenus. */
juce::String describe(const std::vector<qvr_midi::PickerEntry>& entries)
{
    // Entries nest, so a submenu calls this function again for its children: a submenu "Filter"
    // holding id 1002 named "Cutoff" reads "Filter>[Cutoff#1002]". The brackets show the depth, so
    // one string comparison checks text, ids, order and nesting together.
    juce::StringArray items;
    for (const auto& entry : entries)
        items.add(entry.is_submenu() ? entry.text + ">[" + describe(entry.entries) + "]"
                                     : entry.text + "#" + juce::String(entry.id));
    return items.joinIntoString(", ");
}

/** A chooser's list as text: its items, "---" and its sections when there are any. */
juce::String describe(const qvr_midi::PickerMenu& menu)
{
    // The separator appears only when there are sections, so a menu of loose items reads like a
    // plain list with no trailing "---".
    auto text = describe(menu.items);
    if (!menu.sections.empty())
        text << ", ---, " << describe(menu.sections);
    return text;
}

struct PickerFixture : public ::testing::Test
{
    PickerFixture()
    {
        gui = new SectionGui();
        // Sections 1 to 3 have names here. The parameter added with section 9 has none, which
        // makes it the unsectioned case in the menu test.
        gui->sections = {{1, "Oscillators"}, {2, "Filter"}, {3, "Envelopes"}};
        bench.rig.app->set_main_gui(gui); // owned by the application

        auto& d = bench.table.get_defaults();
        // The section is a table default, so it has to be set before the parameter is added. The
        // shared control is what lets a parameter enter the picker list.
        const auto add = [&](const char* path, int section, int cc)
        {
            d.set_section(section);
            auto& p = bench.add(Parameter(path).set_cc(cc));
            p.set_control(&control);
            return &p;
        };
        drift = add("/osc0/drift", 1, 10);     // 0
        noise = add("/osc1/noise_lpf", 1, 11); // 1
        cutoff = add("/filter/cutoff", 2, -1); // 2: SysEx only
        attack = add("/env1/attack", 3, 12);   // 3
        loose = add("/misc/thing", 9, 13);     // 4: a group without a section page
        // The prefix stays in force for the two adds that follow and is cleared afterwards, so
        // parameters added by a test get plain paths again.
        d.set_path_prefix("t1");
        part_drift = add("/osc0/drift", 1, 14);     // 5: /t1/osc0/drift
        part_cutoff = add("/filter/cutoff", 2, 15); // 6
        d.set_path_prefix({});
    }

    Bench bench;
    SectionGui* gui = nullptr;
    juce::Component control;
    // The order of the adds gives the table indices 0 to 6, on which the ids in the expected
    // strings are built.
    Parameter *drift, *noise, *cutoff, *attack, *loose, *part_drift, *part_cutoff;
};
} // namespace

// Three extra parameters each miss one condition: the first has type 18, the second has no
// control, the third is not listable. The list must still end at index 6.
TEST_F(PickerFixture, ThePickerListHoldsOnlyListableParametersWithAControl)
{
    bench.table.get_defaults().set_section(1);
    auto& text = bench.add(Parameter("/patch/blob").set_type(18));
    text.set_control(&control);
    auto& unbound = bench.add(Parameter("/osc0/spare"));
    auto& hidden = bench.add(Parameter("/osc0/hidden").clear_listable());
    hidden.set_control(&control);
    // Old contents are planted here so that the later emptiness check proves that
    // build_name_list() clears this list.
    bench.table.second_indices = {1, 2};

    bench.table.build_name_list();
    EXPECT_EQ(bench.table.picker_indices, std::vector<int>({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(bench.table.picker_names[0], "Osc0 Drift");
    EXPECT_TRUE(bench.table.second_indices.empty());
    juce::ignoreUnused(unbound);
}

TEST_F(PickerFixture, SectionsBecomeSubmenusAndPartPathsNestOneLevelDeeper)
{
    // An id is 1000 plus the table index, so cutoff at index 2 gives 1002. Its label stands in
    // brackets because it was added with controller -1. The prefixed parameters go under "t1"
    // first and under their section second.
    EXPECT_EQ(describe(bench.table.get_parameter_sections({0, 1, 2, 3, 5, 6}, false, {})),
              "Envelopes>[Attack#1003], "
              "Filter>[[Cutoff]#1002], "
              "Oscillators>[Drift#1000, Noise Lpf#1001], "
              "t1>[Filter>[Cutoff#1006], Oscillators>[Drift#1005]]");

    // The second argument moves the ids to the range from 10000, so index 3 becomes 10003. Passing
    // 3 before 0 does not set the order: the submenus are sorted by name.
    EXPECT_EQ(describe(bench.table.get_parameter_sections({3, 0}, true, {})),
              "Envelopes>[Attack#10003], Oscillators>[Drift#10000]");

    // A base path keeps only the parameters below it and drops the "t1" level, so the drift at
    // index 0 is gone and the sections stand at the top.
    EXPECT_EQ(describe(bench.table.get_parameter_sections({0, 5, 6}, false, "/t1")),
              "Filter>[Cutoff#1006], Oscillators>[Drift#1005]");

    bench.table.menus_enabled = false;
    EXPECT_TRUE(bench.table.get_parameter_sections({0}, false, {}).empty());
}

TEST_F(PickerFixture, AParameterWithASinglePartPathIsNeverPlaced)
{
    bench.table.get_defaults().set_section(1);
    // Section 1 has a name, so only the one-part path can keep this parameter out of the submenus.
    auto& morph = bench.add(Parameter("/morph"));
    EXPECT_TRUE(bench.table.get_parameter_sections({morph.index}, false, {}).empty()) << morph.get_name();
}

TEST_F(PickerFixture, TheParameterMenuKeepsNoneAndUnsectionedItemsBeforeTheSections)
{
    // The null entry stands for "None" with id 1. The unsectioned parameter shows its full name,
    // "Misc Thing", while those in a section show the short one.
    juce::Array<Parameter*> candidates{nullptr, drift, loose, attack, cutoff};
    EXPECT_EQ(describe(bench.table.get_parameter_menu(candidates)),
              "None#1, Misc Thing#1004, ---, Envelopes>[Attack#1003], "
              "Filter>[[Cutoff]#1002], Oscillators>[Drift#1000]");

    // Every chosen id finds its candidate again.
    EXPECT_EQ(Parameters::find_picked(candidates, 1), 0);
    // The answer is a position in the candidates, not a table index: id 1004 means index 4, which
    // stands at position 2. An id whose parameter is not among the candidates, such as 1005, gives
    // -1.
    EXPECT_EQ(Parameters::find_picked(candidates, 1000), 1);
    EXPECT_EQ(Parameters::find_picked(candidates, 1004), 2);
    EXPECT_EQ(Parameters::find_picked(candidates, 1002), 4);
    EXPECT_EQ(Parameters::find_picked(candidates, 10003), 3) << "the second id range";
    EXPECT_EQ(Parameters::find_picked(candidates, 10002), 4);
    EXPECT_EQ(Parameters::find_picked(candidates, 1005), -1);
    EXPECT_EQ(Parameters::find_picked(candidates, 0), -1);
    EXPECT_EQ(Parameters::find_picked({}, 1000), -1);

    EXPECT_EQ(describe(bench.table.get_parameter_menu({loose})), "None#1, Misc Thing#1004");
}

TEST_F(PickerFixture, SortingIsNaturalAndKeepsEntriesWhole)
{
    // "Osc 2" must come before "Osc 10", which a plain character comparison would reverse. Two
    // entries share the text "Osc 2", and the submenu has to keep its own id and children while it
    // moves.
    std::vector<qvr_midi::PickerEntry> entries{
        {3, "Osc 10", {}}, {0, "Osc 2", {{7, "inner", {}}}}, {1, "Amp", {}}, {2, "Osc 2", {}}};
    Parameters::sort_entries(entries);
    EXPECT_EQ(describe(entries), "Amp#1, Osc 2>[inner#7], Osc 2#2, Osc 10#3");
}

TEST_F(PickerFixture, GroupingTablesRenameGatherAndNestSubmenus)
{
    gui->sections[4] = "LFO 1";
    gui->sections[5] = "LFO 2";
    gui->sections[6] = "Mod 1";
    auto& d = bench.table.get_defaults();
    // The counter rises inside set_section(), so the three paths get sections 4, 5 and 6 and
    // controllers 21, 22 and 23. Their table indices are 7, 8 and 9.
    int i = 0;
    for (const char* path : {"/lfo1/rate", "/lfo2/rate", "/mod1/depth"})
    {
        d.set_section(4 + i++);
        bench.add(Parameter(path).set_cc(20 + i)).set_control(&control);
    }
    auto& t = bench.table;
    // An entry reads "old:new". "Nothing" matches no submenu here and leaves the result as it is.
    t.rename_table = {"Envelopes:Envs", "Nothing:Else"};
    // "Voices" and "Mod" gather no section this picker offers: no empty submenu stands for them.
    t.list_group_table = {"Sound:Oscillators,Filter", "Voices:Unison,Glide"};
    // The text before the colon is a prefix to gather by, and the one after it names a submenu to
    // leave out. "LFO" therefore takes "LFO 1" but not "LFO 2", and "Mod" finds nothing because
    // its only match is left out.
    t.prefix_group_table = {"LFO:LFO 2", "a:b:c", "Mod:Mod 1"};
    // The nesting uses the new name "Envs", so it works on the result of the renaming. The nested
    // submenu lands behind the sorted ones.
    t.nesting_table = {"Sound:Envs"};

    EXPECT_EQ(describe(t.get_parameter_sections({0, 2, 3, 7, 8, 9}, false, {})),
              "LFO>[LFO 1>[Rate#1007]], LFO 2>[Rate#1008], Mod 1>[Depth#1009], "
              "Sound>[Filter>[[Cutoff]#1002], Oscillators>[Drift#1000], Envs>[Attack#1003]]");
}

TEST_F(PickerFixture, GroupParametersAndRandomPicks)
{
    bench.table.build_name_list();
    // This list is filled after build_name_list(), which would empty it. Groups 1 and 2 are then
    // looked up in it alone: noise belongs to group 1 but index 1 is absent, so it is not
    // returned.
    bench.table.second_indices = {0, 2, 3, 5};
    EXPECT_EQ(bench.table.get_group_parameters({1, 2}), std::vector<Parameter*>({drift, cutoff, part_drift}));

    // The pick is random, so the loop checks what holds for any pick instead of a fixed result. A
    // path that matches no parameter is passed over as long as another one does.
    for (int i = 0; i < 20; ++i)
    {
        auto* p = bench.table.pick_random_parameter({}, i == 0);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->listable2 && p->get_control() != nullptr);
        auto* named = bench.table.pick_random_parameter({"/osc0/drift", "/env1/attack", "/no/such"}, false);
        EXPECT_TRUE(named == drift || named == attack);
    }
    EXPECT_EQ(bench.table.pick_random_parameter({"/no/such"}, false), nullptr);

    // With nothing to draw from, the pick has to answer null.
    bench.table.picker_indices.clear();
    EXPECT_EQ(bench.table.pick_random_parameter({}, true), nullptr) << "an empty picker list";
}
