// Conversion between values and the numbers that travel in CC, CC pairs, NRPN and SysEx.
#include "ParamTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using qvr_midi::Parameter;
using qvr_midi::unset_value;

namespace
{

/** How a number travels: a 7-bit controller or NRPN keeps 7 bits, a CC pair 8, a 14-bit NRPN 14;
    the SysEx form goes through the image unmasked. */
enum class Wire
{
    Cc7,
    Pair8,
    Nrpn7,
    Nrpn14,
    Sysex
};

// Imitates what the wire loses. A converter that returns too wide a number has its upper bits cut
// here, as 200 becomes 72 on a 7-bit controller, and the round trip then shows the difference.
int transport(int n, Wire wire)
{
    switch (wire)
    {
    case Wire::Cc7:
    case Wire::Nrpn7:
        return n & 0x7F;
    case Wire::Pair8:
        return n & 0xFF;
    case Wire::Nrpn14:
        return n & 0x3FFF;
    case Wire::Sysex:
        // SysEx leaves the number untouched, so negative and 16-bit forms pass through whole.
        break;
    }
    return n;
}

/** Reads a SysEx number back as the codec does: a number found in the SysEx table is replaced by
    the MIDI table entry at its position before the value is computed. */
int read_sysex_number(const Parameter& p, int n)
{
    // The first match wins, and a number missing from the table goes on unchanged. With the
    // entries 0, 32, 64, 96 in both tables, 64 is found at position 2 and replaced by the MIDI
    // entry 64, which reads back as value 2.
    for (size_t i = 0; i < p.sysex_table.size(); ++i)
        if (p.sysex_table[i] == n)
        {
            // The MIDI table may be shorter than the SysEx table; a position beyond its end reads
            // as 0.
            n = i < p.midi_table.size() ? p.midi_table[i] : 0;
            // Needed because n has just changed: going on would compare the replacement with later
            // entries and could replace it a second time.
            break;
        }
    return p.midi_to_val(n, true);
}

// Builds positions 0 to 3 with the numbers 0, 32, 64, 96. The gaps leave room for received numbers
// between two entries. The flag decides what SysEx carries: position 2 travels as 64 when it is
// set and as 2 when it is not.
qvr_midi::ValueList four_entries(bool values_for_sysex)
{
    qvr_midi::ValueList list;
    list.use_values_for_sysex = values_for_sysex;
    for (int i = 0; i < 4; ++i)
        list.add("Entry " + juce::String(i), i * 32);
    return list;
}

Parameter typed(int type, int lo, int hi)
{
    Parameter p("/test/value");
    // Has to come before the limits, because set_type replaces the maximum with the type's own.
    p.set_type(type);
    // The limits are written directly and not through set_range, which would mark a range below
    // zero as bipolar and give it an offset. Negative values of these records are thus handled by
    // the type alone.
    p.min = lo;
    p.max = hi;
    return p;
}

struct ConversionCase
{
    const char* what;
    // A factory instead of a finished record: each test gets a fresh one, and no Parameter is
    // constructed while this table is initialised before main.
    std::function<Parameter()> make;
    int value;
    int midi;  // get_midi_val(value): the CC / NRPN number
    int sysex; // get_midi_val(value, true, true): the SysEx number
};

// clang-format off
const ConversionCase conversion_cases[] = {
    {"CC 7-bit",                 [] { return Parameter("/osc1/vsync").set_cc(34); },                          100, 100, 100},
    {"CC transmit range 63..66", [] { return Parameter("/osc1/range").set_cc(3).set_max(3).set_midi_range(); }, 2, 65, 65},
    {"CC bipolar sent 0..127",   [] { return Parameter("/osc1/shape").set_cc(12).set_range_midi(-64, 63, 0, -1); }, -64, 0, 0},
    {"CC bipolar centre",        [] { return Parameter("/osc1/shape").set_cc(12).set_range_midi(-64, 63, 0, -1); }, 0, 64, 64},
    {"CC bipolar by offset",     [] { return Parameter("/osc1/shape").set_cc(12).set_range(-64, 63); },      -64, 0, 0},
    {"CC transmit offset one",   [] { return Parameter("/voice/x").set_cc(5).set_offset_one().set_max(126); }, 10, 11, 11},
    {"8-bit CC pair",            [] { return Parameter("/mixer/osc1").set_cc(23, true); },                   201, 201, 201},
    {"8-bit pair bipolar low",   [] { return Parameter("/osc1/coarse").set_cc(14, true).set_range_midi(-128, 127, 0, -1); }, -128, 0, 0},
    {"8-bit pair bipolar high",  [] { return Parameter("/osc1/coarse").set_cc(14, true).set_range_midi(-128, 127, 0, -1); }, 127, 255, 255},
    {"8-bit pair 28..228",       [] { return Parameter("/osc1/fine").set_cc(15, true).set_range_midi(-100, 100, 28, 228); }, -100, 28, 28},
    {"7-bit NRPN",               [] { return Parameter("/osc1/wave").set_nrpn(0, 14).set_max(73); },          73, 73, 73},
    {"14-bit NRPN raw",          [] { auto p = Parameter("/osc0/tune").set_nrpn(25, 6).set_type(12); p.nrpn_14bit = true; return p; }, 300, 300, 300},
    {"14-bit NRPN scaled",       [] { auto p = Parameter("/f/cut").set_nrpn(0, 1).set_type(11).set_range_midi(0, 127, 0, 16383); p.nrpn_14bit = true; return p; }, 64, 8256, 8256},
    {"SysEx read range",         [] { auto p = Parameter("/f/res").set_cc(7).set_range_midi(0, 100, 0, 127); p.sysex_min = 0; p.sysex_max = 100; return p; }, 50, 64, 50},
    {"value list",               [] { Parameter p("/lfo1/wave"); p.set_cc(9); p.set_value_list(four_entries(false)); return p; }, 2, 64, 2},
    {"value list, SysEx values", [] { Parameter p("/lfo1/wave"); p.set_cc(9); p.set_value_list(four_entries(true)); return p; }, 2, 64, 64},
    {"type 15 negative",         [] { return typed(15, -128, 127); },                                        -1, 255, 255},
    {"type 20 negative",         [] { return typed(20, -128, 127); },                                        -56, 200, 200},
    {"type 21 negative",         [] { return typed(21, -4096, 4095); },                                      -1, 8191, 65535},
    {"type 22 most negative",    [] { return typed(22, -4096, 4095); },                                      -4096, 4096, 61440},
    {"type 2, 16 bits",          [] { return typed(2, 0, 65535); },                                          65535, 65535, 65535},
    {"type 4, 31 bits",          [] { return typed(4, 0, 2147483647); },                                     2000000000, 2000000000, 2000000000},
    {"type 16, 10 bits",         [] { return typed(16, 0, 1023); },                                          1023, 1023, 1023},
};
// clang-format on

} // namespace

// Each row checks four directions: value to controller number and back, value to SysEx number and
// back. Some rows worked through: -100..100 sent as 28..228 puts -100 at 28; 0..127 stretched to
// 0..16383 multiplies by 129, so 64 becomes 8256; 50 of 0..100 is 63.5 of 127 and goes out as 64,
// while its SysEx range 0..100 keeps it at 50. Type 21 sends -1 in 13 bits as 8191 but in 16 bits,
// for SysEx, as 65535.
TEST(ParameterConversion, EveryTypeConvertsBothWays)
{
    for (const auto& c : conversion_cases)
    {
        SCOPED_TRACE(c.what);
        // A new table for each row, so no defaults or records carry over from the row before.
        tq_test::TableFixture f;
        auto& p = f.add(c.make());
        EXPECT_EQ(p.get_midi_val(c.value), c.midi);
        // The way back has to absorb rounding: 64 * 100 / 127 is 50.4, which must land on 50
        // again.
        EXPECT_EQ(p.midi_to_val(c.midi, false), c.value);
        EXPECT_EQ(p.get_midi_val(c.value, true, true), c.sysex);
        // Goes through the table lookup first; midi_to_val alone does not undo a SysEx table.
        EXPECT_EQ(read_sysex_number(p, c.sysex), c.value);
    }
}

// Walks whole ranges where the table above samples single values. The wire belongs to each
// configuration because one record can pass on one transport and lose bits on another: type 15
// with -128..127 needs 8 bits, while -64..63 fits a 7-bit controller.
TEST(ParameterConversion, EveryValueInRangeRoundTrips)
{
    struct RoundTrip
    {
        const char* what;
        std::function<Parameter()> make;
        Wire wire;
    };
    // clang-format off
    const RoundTrip configs[] = {
        {"type 1 on CC",                 [] { return Parameter("/a/b").set_cc(1); },                             Wire::Cc7},
        {"type 1 in SysEx",              [] { return Parameter("/a/b").set_cc(1); },                             Wire::Sysex},
        {"bipolar by offset on CC",      [] { return Parameter("/a/b").set_cc(1).set_range(-64, 63); },         Wire::Cc7},
        {"bipolar transmit range on CC", [] { return Parameter("/a/b").set_cc(1).set_range_midi(-64, 63, 0, -1); }, Wire::Cc7},
        {"transmit offset one on CC",    [] { return Parameter("/a/b").set_cc(1).set_offset_one().set_max(126); }, Wire::Cc7},
        {"8-bit pair",                   [] { return Parameter("/a/b").set_cc(1, true); },                       Wire::Pair8},
        {"8-bit pair -128..127",         [] { return Parameter("/a/b").set_cc(1, true).set_range_midi(-128, 127, 0, -1); }, Wire::Pair8},
        {"8-bit pair -100..100",         [] { return Parameter("/a/b").set_cc(1, true).set_range_midi(-100, 100, 28, 228); }, Wire::Pair8},
        {"7-bit NRPN",                   [] { return Parameter("/a/b").set_nrpn(0, 14).set_max(73); },           Wire::Nrpn7},
        {"14-bit NRPN",                  [] { auto p = Parameter("/a/b").set_nrpn(0, 1).set_type(12); p.nrpn_14bit = true; return p; }, Wire::Nrpn14},
        {"value list on CC",             [] { Parameter p("/a/b"); p.set_cc(1); p.set_value_list(four_entries(false)); return p; }, Wire::Cc7},
        {"value list in SysEx",          [] { Parameter p("/a/b"); p.set_cc(1); p.set_value_list(four_entries(true)); return p; }, Wire::Sysex},
        {"type 15 -64..63 on CC",        [] { return typed(15, -64, 63); },                                      Wire::Cc7},
        {"type 15 -128..127 as pair",    [] { return typed(15, -128, 127); },                                    Wire::Pair8},
        {"type 15 -128..127 on NRPN",    [] { return typed(15, -128, 127); },                                    Wire::Nrpn14},
        {"type 15 -128..127 in SysEx",   [] { return typed(15, -128, 127); },                                    Wire::Sysex},
        {"type 20 -64..63 on CC",        [] { return typed(20, -64, 63); },                                      Wire::Cc7},
        {"type 20 -128..127 in SysEx",   [] { return typed(20, -128, 127); },                                    Wire::Sysex},
        {"type 21 -4096..4095 on NRPN",  [] { return typed(21, -4096, 4095); },                                  Wire::Nrpn14},
        {"type 21 -8192..8191 in SysEx", [] { return typed(21, -8192, 8191); },                                  Wire::Sysex},
        {"type 22 -4096..4095 on NRPN",  [] { return typed(22, -4096, 4095); },                                  Wire::Nrpn14},
        {"type 22 -8192..8191 in SysEx", [] { return typed(22, -8192, 8191); },                                  Wire::Sysex},
        {"type 24 -2048..2047 on NRPN",  [] { auto p = typed(24, -2048, 2047); p.nrpn_14bit = true; return p; }, Wire::Nrpn14},
    };
    // clang-format on

    for (const auto& config : configs)
    {
        SCOPED_TRACE(config.what);
        tq_test::TableFixture f;
        auto& p = f.add(config.make());
        // Selects the SysEx form for sending and reading alike; mixing the two forms would compare
        // different encodings.
        const bool sysex = config.wire == Wire::Sysex;
        int failures = 0;
        // Limits are read from the registered record, after its completion. Three failures end the
        // walk, so a broken conversion does not report thousands of values. A configuration whose
        // maximum is the largest int must not be added, as ++v would overflow before the loop
        // could end.
        for (int v = p.min; v <= p.max && failures < 3; ++v)
        {
            // For type 15 on a controller, -64 in 8 bits is 192; masked to 7 bits it arrives as
            // 64, and midi_to_val has to turn that back into -64.
            const int sent = transport(p.get_midi_val(v, sysex, sysex), config.wire);
            const int back = sysex ? read_sysex_number(p, sent) : p.midi_to_val(sent, false);
            if (back != v)
            {
                ++failures;
                ADD_FAILURE() << "value " << v << " sent as " << sent << " read back as " << back;
            }
        }
    }
}

// Covers the limit on what get_midi_val may return. Type 24 turns -1 into the 12-bit 4095, which
// passes on a 14-bit NRPN, is cut to 255 with eight_bit and to 127 otherwise. With a transmit
// offset of 1, 127 would become 128 and is held at 127. Values without a valid number, such as 11
// in 0..10 or position 7 of a four-entry list, give 0.
TEST(ParameterConversion, OutgoingNumbersStayWithinTheLargestTransmittedNumber)
{
    struct Case
    {
        const char* what;
        std::function<Parameter()> make;
        int value;
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        {"type 24 on 14-bit NRPN",            [] { auto p = typed(24, -2048, 2047); p.nrpn_14bit = true; return p; }, -1, 4095},
        {"type 24 without 14-bit is clamped", [] { return typed(24, -2048, 2047); },                                 -1, 127},
        {"type 24, 8-bit",                    [] { auto p = typed(24, -2048, 2047); p.eight_bit = true; return p; }, -1, 255},
        {"14-bit NRPN sends nothing above",   [] { auto p = Parameter("/a/b").set_nrpn(0, 1).set_type(12).set_max(20000); p.nrpn_14bit = true; return p; }, 17000, 16383},
        {"transmit offset 1 clamps 128",      [] { auto p = Parameter("/a/b"); p.transmit_offset = 1; return p; },   127, 127},
        {"value outside a transmitted range", [] { return Parameter("/a/b").set_range_midi(0, 10, 0, 127); },        11, 0},
        {"value list position outside table", [] { Parameter p("/a/b"); p.set_value_list(four_entries(false)); return p; }, 7, 0},
        {"type 15 keeps its 8-bit form",      [] { return typed(15, -128, 127); },                                   -128, 128},
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Not added to a table, so no section defaults complete the record and the flags set in
        // the factory decide alone.
        auto p = c.make();
        EXPECT_EQ(p.get_midi_val(c.value), c.expected);
    }
}

// Covers the receiving side, including numbers the encoder would not produce. In a value list a
// number between two entries belongs to the lower one: 70 lies between 64 and 96 and gives
// position 2, 100 is past the last entry and gives 3. Signed types subtract their full width: 200
// - 256 = -56 for type 15, and 4097 - 8192 = -4095 for type 21.
TEST(ParameterConversion, ReceivedNumbersMapToValues)
{
    struct Case
    {
        const char* what;
        std::function<Parameter()> make;
        int number;
        // Tells midi_to_val which form the number is in. For type 21, -1 arrives as 65535 in SysEx
        // but as 8191 elsewhere. A number that is already negative passes through unchanged.
        bool sysex_form;
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        {"value table exact",               [] { Parameter p("/a/b"); p.set_value_list(four_entries(false)); return p; }, 64, false, 2},
        {"value table interval",            [] { Parameter p("/a/b"); p.set_value_list(four_entries(false)); return p; }, 70, false, 2},
        {"value table above the last",      [] { Parameter p("/a/b"); p.set_value_list(four_entries(false)); return p; }, 100, false, 3},
        {"value table first interval",      [] { Parameter p("/a/b"); p.set_value_list(four_entries(false)); return p; }, 10, false, 0},
        {"type 15 8-bit negative",          [] { return typed(15, -128, 127); },  200, false, -56},
        // The encoder sends +100 unchanged; the 8-bit reading keeps it positive.
        {"type 15 8-bit positive",          [] { return typed(15, -128, 127); },  100, false, 100},
        // -64 on a 7-bit controller arrives as 64.
        {"type 15 7-bit most negative",     [] { return typed(15, -64, 63); },    64, false, -64},
        {"type 21 negative",                [] { return typed(21, -4096, 4095); }, 4097, false, -4095},
        // -4096 is sent as 4096 and must not read back as +4096.
        {"type 21 most negative",           [] { return typed(21, -4096, 4095); }, 4096, false, -4096},
        {"type 21 SysEx form undone",       [] { return typed(21, -4096, 4095); }, 65535, true, -1},
        {"type 21 decoded by the codec",    [] { return typed(21, -4096, 4095); }, -1, true, -1},
        {"outside the range: minimum",      [] { return Parameter("/a/b").set_range(10, 100); }, 127, false, 10},
        {"outside the range: clamp to max", [] { auto p = Parameter("/a/b").set_range(10, 100); p.clamp_to_max = true; return p; }, 127, false, 100},
        {"zero-width transmitted range",    [] { return Parameter("/a/b").set_range_midi(0, 10, 64, 64); }, 64, false, 0},
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The record's own range decides how type 15 is read: with -64..63 the number 64 means
        // -64, with -128..127 the number 100 stays 100.
        auto p = c.make();
        EXPECT_EQ(p.midi_to_val(c.number, c.sysex_form), c.expected);
    }
}

TEST(ParameterConversion, ZeroWidthRangesNeverDivideByZero)
{
    // A range of one value has width 0, which scaling would divide by. Each direction has a fixed
    // answer instead: 0 towards the wire, the minimum 5 on the way back.
    auto p = Parameter("/a/b").set_range_midi(5, 5, 0, 127);
    EXPECT_EQ(p.get_midi_val(5), 0);
    EXPECT_EQ(p.midi_to_val(100, false), 5);
    // The double is a position within the range, and with a single value each position is 5.
    EXPECT_TRUE(p.set_val(0.7, false, false));
    EXPECT_EQ(p.value.load(), 5);
    EXPECT_EQ(p.get_normalised(5), 0.0);

    auto q = Parameter("/a/c").set_range(0, 10);
    q.store_val(7);
    // 50 percent of 0..10 is 5 for both ends, so the stretch has no width even though the record's
    // range does.
    EXPECT_EQ(q.get_normalised(7, 50, 50), 0.0); // both percentages at 5: a single position
}

TEST(ParameterConversion, LargestTransmittedNumberFollowsTypeAndWidth)
{
    // The second argument stands for 8-bit and the third for 14-bit: type 1 goes from 127 to 255
    // or 16383. Types 13, 17 and 23 reach their own maximum with neither set.
    EXPECT_EQ(Parameter::get_type_midi_max(1, false, false), 127);
    EXPECT_EQ(Parameter::get_type_midi_max(1, true, false), 255);
    // Type 15 stays at 127 even with 8 bits, although get_midi_val lets its 8-bit form 128
    // through. This maximum is therefore no bound for what that type sends.
    EXPECT_EQ(Parameter::get_type_midi_max(15, true, false), 127);
    EXPECT_EQ(Parameter::get_type_midi_max(20, true, false), 255);
    EXPECT_EQ(Parameter::get_type_midi_max(13, false, false), 65535);
    EXPECT_EQ(Parameter::get_type_midi_max(23, false, false), 2147483647);
    EXPECT_EQ(Parameter::get_type_midi_max(17, false, false), 1023);
    EXPECT_EQ(Parameter::get_type_midi_max(1, false, true), 16383);

    // A CC pair counts as 8-bit for a record with an NRPN number only in the engine's pair mode.
    tq_test::TableFixture f;
    auto& p = f.add(Parameter("/a/b").set_nrpn(0, 3));
    // Set directly, which gives an NRPN record the pair mark without going through set_cc.
    p.cc_pair = true;
    EXPECT_EQ(p.get_midi_max(), 127);
    // The record is not added again, so the maximum must follow the engine's current mode on each
    // call and may not be stored at registration.
    f.engine.pair_mode = true;
    EXPECT_EQ(p.get_midi_max(), 255);
}

TEST(ParameterConversion, DefaultInTransmittedUnits)
{
    auto scaled = Parameter("/a/b").set_nrpn(0, 1).set_default(64);
    scaled.nrpn_14bit = true;
    // Scaling moves the 7-bit default into the upper seven bits of the 14-bit number: 64 * 128 =
    // 8192.
    scaled.nrpn_scaled = true;
    EXPECT_EQ(scaled.get_default_midi_val(), 64 << 7);

    // Copied from the scaled record, so the control kind is the one difference that can switch the
    // shift off.
    auto kind4 = scaled;
    kind4.control_kind = 4;
    EXPECT_EQ(kind4.get_default_midi_val(), 64);

    auto listed = scaled;
    listed.set_value_list(four_entries(false));
    // With this flag and a list the default is returned as it is, neither shifted nor limited to
    // the list's last position 3.
    listed.value_list_flag = true;
    EXPECT_EQ(listed.get_default_midi_val(), 64);

    // Neither flag is set here, so the default passes through unscaled.
    EXPECT_EQ(Parameter("/a/b").set_default(5).get_default_midi_val(), 5);
}
