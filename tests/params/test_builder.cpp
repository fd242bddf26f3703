// Building records: the chained builders and the completion from the section defaults.
#include "ParamTestSupport.h"

#include <gtest/gtest.h>

using qvr_midi::Parameter;

// Checks the two stages in which a parameter record comes about: chained setters fill a
// free-standing record, then adding it to a table completes it from the table's section defaults.
// Order counts in both stages, as a later setter can replace what an earlier one derived, and the
// completion respects what the record chose for itself. The table tests therefore set the defaults
// before they call add, and examine the registered copy it returns, not the record they passed in.
// Placeholders, copies and value lists are covered at the end.
TEST(ParameterBuilder, BuildersSetTheirFieldsAndChain)
{
    // Asking for a CC pair turns type 1 into type 10, which raises the maximum to 255.
    auto p = Parameter("/osc1/coarse").set_type(1).set_cc(29, true);
    EXPECT_EQ(p.type, 10);
    EXPECT_EQ(p.max, 255);
    EXPECT_TRUE(p.cc_pair);

    // set_type after set_max replaces the maximum with the type's own.
    EXPECT_EQ(Parameter("/a/b").set_max(10).set_type(11).max, 16383);
    EXPECT_EQ(Parameter("/a/b").set_type(17).max, 1023);
    EXPECT_EQ(Parameter("/a/b").set_type(23).max, 2147483647);

    // set_sysex_offset(-1) is set_no_sysex; a real offset clears the bit fields.
    auto none = Parameter("/a/b").set_sysex_offset(-1);
    EXPECT_TRUE(none.not_in_patch);
    EXPECT_EQ(none.sysex_offset, -1);
    auto at = Parameter("/a/b");
    // Set by hand first, so that the return to -1 below is a visible change.
    at.bit_low = 3;
    at.second_offset = 9;
    at.set_sysex_offset(54);
    EXPECT_EQ(at.sysex_offset, 54);
    EXPECT_EQ(at.bit_low, -1);
    EXPECT_EQ(at.second_offset, -1);
    EXPECT_FALSE(at.not_in_patch);

    auto nrpn = Parameter("/a/b");
    nrpn.nrpn_14bit = true;
    // set_nrpn clears the 14-bit flag, so a record that needs the flag must have it set after this
    // call.
    nrpn.set_nrpn(0, 14);
    EXPECT_FALSE(nrpn.nrpn_14bit);

    // The second argument limits the control to the two values 0 and 1.
    EXPECT_EQ(Parameter("/a/b").set_control_kind(5, true).max, 1);
    // The maximum is the last position, so three names give 2.
    EXPECT_EQ(Parameter("/a/b").set_value_names({"A", "B", "C"}).max, 2);
    EXPECT_EQ(
        Parameter("/a/b").set_value_grid({"A", "B"}, qvr_midi::ComboLayout().set_columns(4)).control_kind, 6);
    // -12 is what set_offset stores when called without an argument.
    EXPECT_EQ(
        Parameter("/a/b").set_value_menu({"A", "B"}, qvr_midi::MenuLayout().set_offset()).extras().menu_layout.offset,
        -12);
}

TEST(ParameterBuilder, RangesAndBipolarMarks)
{
    auto p = Parameter("/a/b").set_range(-64, 63, 1.0);
    EXPECT_TRUE(p.bipolar);
    // The offset is the distance that lifts the minimum to zero: -64 + 64 = 0.
    EXPECT_EQ(p.bipolar_offset, 64);
    p.set_range(0, 127, 1.0);
    EXPECT_TRUE(p.bipolar) << "set_range leaves the bipolar mark as it was";
    p.set_range_midi(0, 127, 0, -1);
    EXPECT_FALSE(p.bipolar) << "set_range_midi recomputes it";

    // A last argument of -1 asks for the transmitted maximum to be derived from the width set
    // earlier in the chain: 127 for a plain record, 255 for a CC pair, 1023 for type 16.
    EXPECT_EQ(Parameter("/a/b").set_range_midi(-64, 63, 0, -1).midi_max, 127);
    EXPECT_EQ(Parameter("/a/b").set_cc(5, true).set_range_midi(-64, 63, 0, -1).midi_max, 255);
    EXPECT_EQ(Parameter("/a/b").set_cc(5, true).set_type(16).set_range_midi(0, 900, 0, -1).midi_max, 1023);
    EXPECT_EQ(Parameter("/a/b").set_midi_range().midi_min, 63);
    EXPECT_EQ(Parameter("/a/b").set_range(1, 9, 7, 0.5).range_further, 7);
}

TEST(ParameterBuilder, MappableAndListableFlagsAreTheirOwn)
{
    auto p = Parameter("/a/b").clear_mod_mappable().clear_macro_mappable();
    EXPECT_FALSE(p.mod_mappable);
    EXPECT_FALSE(p.macro_mappable);
    EXPECT_TRUE(p.randomise_included);
    EXPECT_TRUE(p.morph_included);

    // clear_options reaches listable2 but leaves listable set, so the two must not be treated as
    // one flag.
    auto q = Parameter("/a/b").clear_options();
    EXPECT_FALSE(q.option_a || q.option_b || q.option_c || q.listable2);
    EXPECT_TRUE(q.listable);
    auto r = Parameter("/a/b").clear_flag_8b().clear_rand_morph();
    EXPECT_FALSE(r.option_b);
    EXPECT_FALSE(r.bulk_a || r.bulk_b);
}

TEST(ParameterBuilder, AddToCompletesFromTheSectionDefaults)
{
    tq_test::TableFixture f;
    auto& d = f.table.get_defaults();
    // Set here explicitly; the fixture's add would do it only while sysex_kind is still -1.
    d.set_device(1, 0);
    d.sysex_base = 100;
    d.set_section(7);
    d.group_base = 1;
    d.set_page(3);
    d.set_automatable();
    d.set_path_prefix("t1");
    d.set_part_offset(0);
    // This flag and the menu number end up in the record's layout extras, not in fields of the
    // record itself.
    d.set_flag();
    d.menu_number = 4;

    auto& p = f.add(Parameter("/osc0/drift").set_sysex_offset(42));
    // The path is split at its slashes, and the leading slash yields an empty first section.
    EXPECT_EQ(p.path_section_0, "");
    EXPECT_EQ(p.path_section_1, "osc0");
    EXPECT_EQ(p.path_section_2, "drift");
    EXPECT_EQ(p.type, 1);
    EXPECT_EQ(p.sysex_kind, 1);
    EXPECT_EQ(p.sysex_part, 0);
    // The record's own offset counts from the section's base: 100 + 42.
    EXPECT_EQ(p.sysex_offset, 142);
    EXPECT_EQ(p.group, 107);
    EXPECT_EQ(p.page, 3);
    EXPECT_TRUE(p.automatable);
    EXPECT_TRUE(p.extras().combo_layout.flag_a);
    EXPECT_EQ(p.extras().menu_layout.menu_number, 4);
    EXPECT_EQ(p.part_prefix, "t1");
    EXPECT_EQ(p.part_offset, 0);

    // Explicit choices of the record win over the defaults.
    auto& q = f.add(Parameter("/osc0/x").set_not_automatable().set_page(9));
    EXPECT_FALSE(q.automatable);
    EXPECT_EQ(q.page, 9);
}

TEST(ParameterBuilder, AddToTypeAndFourteenBitOrder)
{
    tq_test::TableFixture f;
    auto& d = f.table.get_defaults();
    d.type = 11;
    d.nrpn_14bit = true;

    // The record's own 14-bit flag is clear: it stays type 11 and then takes the section's flag.
    auto& plain = f.add(Parameter("/a/plain"));
    EXPECT_EQ(plain.type, 11);
    EXPECT_TRUE(plain.nrpn_14bit);

    auto own = Parameter("/a/own");
    own.nrpn_14bit = true;
    // The type is settled while the section's flag has not been copied yet. Here the record brings
    // its own flag, so the section's type 11 becomes 12.
    EXPECT_EQ(f.add(own).type, 12);
}

TEST(ParameterBuilder, AddToRangesAndTables)
{
    tq_test::TableFixture f;
    auto& d = f.table.get_defaults();
    d.range_min = 0;
    d.range_max = 15;
    d.midi_min = 0;
    d.midi_max = 120;
    d.midi_range_flag = false;

    auto& taken = f.add(Parameter("/a/taken"));
    EXPECT_EQ(taken.max, 15);
    EXPECT_EQ(taken.midi_max, 120);
    EXPECT_FALSE(taken.midi_range_flag);

    // A range set on the record keeps the section's 0..15 and 0..120 out.
    auto& own = f.add(Parameter("/a/own").set_range_midi(-5, 5, 0, 10));
    EXPECT_EQ(own.min, -5);
    EXPECT_EQ(own.midi_max, 10);

    auto filled = Parameter("/a/filled");
    filled.range_first = 0;
    // Both ends belong to the table, so 0 to 3 gives four entries.
    filled.range_last = 3;
    EXPECT_EQ(f.add(filled).midi_table, (std::vector<int>{0, 1, 2, 3}));

    auto reversed = Parameter("/a/reversed");
    reversed.range_first = 5;
    reversed.range_last = 2;
    // A first number above the last leaves the table empty; it does not count downwards.
    EXPECT_TRUE(f.add(reversed).midi_table.empty());

    d.default_cc_range = true;
    // Cleared because the section's 0..120 from above would otherwise still be there to apply,
    // instead of the 0..127 that default_cc_range brings.
    d.midi_min = d.midi_max = -1;
    auto& cc_range = f.add(Parameter("/a/cc"));
    EXPECT_EQ(cc_range.midi_min, 0);
    EXPECT_EQ(cc_range.midi_max, 127);
}

TEST(ParameterBuilder, AddToTakesTheSysexEightBitFlag)
{
    tq_test::TableFixture f;
    // Must be set before add, since the record takes the engine's setting when it is registered.
    f.engine.eight_bit = true;
    EXPECT_TRUE(f.add(Parameter("/a/b")).eight_bit);
}

TEST(ParameterBuilder, PlaceholderAndCopies)
{
    auto placeholder = Parameter::make_placeholder("Reserved", 17);
    EXPECT_EQ(placeholder->get_name(), "Reserved");
    EXPECT_EQ(placeholder->host_index, 17);
    EXPECT_EQ(placeholder->value.load(), -1);
    EXPECT_EQ(placeholder->default_value, -1);
    EXPECT_EQ(placeholder->type, 0);

    auto source = Parameter("/a/b").set_cc(7).set_default(5);
    source.add_host_echo(3, 100);
    // The copy takes over settings such as the CC and the default, while name, echo list and alive
    // token are its own.
    Parameter copy("/x/y", source);
    EXPECT_EQ(copy.get_name(), "/x/y");
    EXPECT_EQ(copy.name_copy, "/x/y");
    EXPECT_EQ(copy.cc, 7);
    EXPECT_EQ(copy.default_value, 5);
    EXPECT_TRUE(copy.get_host_echoes().empty()) << "each record keeps its own echo list";
    // Records sharing one token would seem alive or gone together.
    EXPECT_NE(copy.get_alive_token().lock(), source.get_alive_token().lock());
}

TEST(ParameterBuilder, ValueListOperations)
{
    qvr_midi::ValueList list;
    list.add("Sin", 0);
    list.add("Saw/Up", 5);
    list.add_paths("/lfo", {"a", "b"}, {7, 8}, {-1});
    EXPECT_EQ(list.size(), 4);
    EXPECT_EQ(list.entries[2].name, "/lfo/a");
    // Paths keep the positions handed in, 7 and 8, whereas a plain add uses the place in the list:
    // Saw/Up has position 1 although its number is 5.
    EXPECT_EQ(list.entries[2].position, 7);
    EXPECT_EQ(list.entries[1].position, 1);
    EXPECT_EQ(list.get_display_name(1), "Saw Up");
    // An index past the end answers an empty string.
    EXPECT_EQ(list.get_display_name(9), "");
    EXPECT_EQ(list.get_names(true)[2], " lfo a");

    Parameter p("/mod1/dest");
    // Set before the list is handed over, because set_value_list builds both tables from it.
    list.use_values_for_sysex = true;
    p.set_value_list(list);
    EXPECT_EQ(p.max, 3);
    EXPECT_EQ(p.midi_table, (std::vector<int>{0, 5, 7, 8}));
    EXPECT_EQ(p.sysex_table, (std::vector<int>{0, 5, 7, 8}));

    Parameter empty("/mod1/none");
    empty.set_value_list(qvr_midi::ValueList());
    // An empty list leaves the mapping off, so numbers are not looked up in a table without
    // entries.
    EXPECT_FALSE(empty.use_midi_mapping);
}
