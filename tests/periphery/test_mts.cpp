/*
 * Checks the conversion between tuning tables and MIDI Tuning Standard bulk dumps, and the sender
 * that puts stored or live tables on the output. A table is encoded with make_tuning_dump, the
 * bytes between F0 and F7 are handed to set_from_mts, and the result is compared with the
 * original; mts_dump_table_index separately tells which store slot a received dump addresses.
 * Table indexes count from 0 while the program byte in the message is the index plus 1. FakeEngine
 * supplies the sender's tables and records its messages.
 */
#include "midi/mts/MtsDump.h"

#include <gtest/gtest.h>

#include <numeric>

using qvr_midi::TuningData::TuningTable;
namespace mts = qvr_midi::mts;

namespace
{
// The table keeps its default entries, in which each note maps to itself with offset 0; only the
// name is set.
TuningTable named(const juce::String& name)
{
    TuningTable t;
    t.set_name(name);
    return t;
}

/** The data of a whole dump as the scan hands it over: after F0, up to but not including F7. */
const juce::uint8* data_of(const std::vector<juce::uint8>& dump)
{
    return dump.data() + 1;
}

// Leaves out F0 and F7: 408 bytes in the message give a length of 406.
int length_of(const std::vector<juce::uint8>& dump)
{
    return (int) dump.size() - 2;
}

// Covers the bytes after F0 up to the one before the checksum at 406; the mask keeps the result
// seven bits wide.
juce::uint8 xor_checksum(const std::vector<juce::uint8>& dump)
{
    juce::uint8 x = 0;
    for (int i = 1; i <= 405; ++i)
        x ^= dump[(size_t) i];
    return x & 0x7F;
}
} // namespace

TEST(MtsDump, IdentityTableWithBlankNameHasKnownLayoutAndChecksum)
{
    const auto dump = qvr_midi::make_tuning_dump(named("                "), 0);
    ASSERT_EQ(dump.size(), 408u);

    // F0 opens the message, 7E marks it as non-realtime, 00 is the device, 08 01 a tuning bulk
    // dump, and the final 01 is the program byte for index 0.
    const std::vector<juce::uint8> head(dump.begin(), dump.begin() + 6);
    EXPECT_EQ(head, (std::vector<juce::uint8>{0xF0, 0x7E, 0x00, 0x08, 0x01, 0x01}));
    for (int i = 6; i < 22; ++i)
        EXPECT_EQ(dump[(size_t) i], 0x20) << i;
    // Each note takes three bytes from offset 22: target note, then the high and low seven bits of
    // the fraction. Note 127 ends at byte 405, just before the checksum.
    for (int n = 0; n < 128; ++n)
    {
        EXPECT_EQ(dump[(size_t) (22 + 3 * n)], n);
        EXPECT_EQ(dump[(size_t) (23 + 3 * n)], 0);
        EXPECT_EQ(dump[(size_t) (24 + 3 * n)], 0);
    }
    // The sixteen spaces cancel in pairs and 0 to 127 XOR to 0, which leaves the header: 7E ^ 00 ^
    // 08 ^ 01 ^ 01 = 76.
    EXPECT_EQ(dump[406], 0x76);
    EXPECT_EQ(dump[407], 0xF7);
}

TEST(MtsDump, OffsetsTravelAsFourteenBitFractionsAndReadBack)
{
    struct Case
    {
        int offset;
        juce::uint8 msb, lsb;
    };
    // An offset counts 256ths, and the message carries 16384ths, so it is multiplied by 64 and
    // split into two seven-bit halves. For 255 that is 16320 = 127 x 128 + 64, sent as 7F 40.
    const Case cases[] = {{0, 0x00, 0x00},   {1, 0x00, 0x40},   {2, 0x01, 0x00},  {127, 0x3F, 0x40},
                          {128, 0x40, 0x00}, {200, 0x64, 0x00}, {255, 0x7F, 0x40}};

    TuningTable table = named("Fractions");
    for (int i = 0; i < (int) std::size(cases); ++i)
        table.set_entry(i, 60 + i, cases[i].offset);

    const auto dump = qvr_midi::make_tuning_dump(table, 4);
    ASSERT_EQ(dump.size(), 408u);
    EXPECT_EQ(dump[5], 5);
    EXPECT_EQ(dump[406], xor_checksum(dump));
    for (int i = 0; i < (int) std::size(cases); ++i)
    {
        EXPECT_EQ(dump[(size_t) (22 + 3 * i)], 60 + i);
        EXPECT_EQ(dump[(size_t) (23 + 3 * i)], cases[i].msb) << "offset " << cases[i].offset;
        EXPECT_EQ(dump[(size_t) (24 + 3 * i)], cases[i].lsb) << "offset " << cases[i].offset;
    }

    TuningTable back;
    ASSERT_TRUE(back.set_from_mts(data_of(dump), length_of(dump)));
    for (int i = 0; i < (int) std::size(cases); ++i)
        EXPECT_EQ(back.get_entry(i), (qvr_midi::TuningData::Entry{60 + i, cases[i].offset}));
}

TEST(MtsDump, ArbitraryTableRoundTripsByteForByte)
{
    TuningTable table = named("Just C");
    // The fixed seed gives the same table on each run, so a failure can be repeated.
    juce::Random rng(1234);
    for (int n = 0; n < 128; ++n)
        table.set_entry(n, rng.nextInt(128), rng.nextInt(256));

    const auto dump = qvr_midi::make_tuning_dump(table, 2);
    TuningTable back;
    ASSERT_TRUE(back.set_from_mts(data_of(dump), length_of(dump)));
    EXPECT_EQ(back, table);
    // Encoding the table read back, under the same index, must give identical bytes, so nothing is
    // lost on the way.
    EXPECT_EQ(qvr_midi::make_tuning_dump(back, 2), dump);
    EXPECT_EQ(qvr_midi::mts_dump_table_index(data_of(dump), length_of(dump), 16), 2);
}

TEST(MtsDump, NamesAreCutPaddedTrimmedAndKeptSevenBit)
{
    struct Case
    {
        juce::String name;
        const char* sent;
        const char* read_back;
    };
    // Names fill exactly 16 characters: longer ones are cut, shorter ones padded with spaces that
    // are trimmed again on reading. A character outside printable ASCII becomes one "?", so the
    // two UTF-8 bytes of the accented letter count once, and the tab is replaced too.
    const Case cases[] = {
        {"Seventeen chars!!", "Seventeen chars!", "Seventeen chars!"},
        {"Short", "Short           ", "Short"},
        {"", "                ", ""},
        {juce::CharPointer_UTF8("Caf\xc3\xa9 tab\there"), "Caf? tab?here   ", "Caf? tab?here"},
    };
    for (const auto& c : cases)
    {
        const auto dump = qvr_midi::make_tuning_dump(named(c.name), 0);
        ASSERT_EQ(dump.size(), 408u);
        EXPECT_EQ(std::string(dump.begin() + 6, dump.begin() + 22), c.sent) << c.name;
        // Inside a SysEx message a byte of 0x80 or more would be taken for a status byte, so the
        // body must stay below that.
        for (size_t i = 1; i + 1 < dump.size(); ++i)
            ASSERT_LT(dump[i], 0x80) << "byte " << i;

        TuningTable back;
        ASSERT_TRUE(back.set_from_mts(data_of(dump), length_of(dump)));
        EXPECT_EQ(back.get_name(), juce::String(c.read_back));
    }
}

TEST(MtsDump, MalformedReceivedDumpsAreRefusedAndLeaveTheTableAlone)
{
    const auto good = qvr_midi::make_tuning_dump(named("Good"), 3);

    TuningTable table = named("Untouched");
    table.set_entry(5, 9, 99);
    const TuningTable before = table;

    // Passes a damaged message to both readers and checks that the table still equals the copy
    // taken before. Reading must therefore validate first and change the table only afterwards.
    auto bad = [&](std::vector<juce::uint8> message, int length, const char* why)
    {
        EXPECT_FALSE(table.set_from_mts(message.data() + 1, length)) << why;
        EXPECT_EQ(qvr_midi::mts_dump_table_index(message.data() + 1, length, 16), -1) << why;
        EXPECT_EQ(table, before) << why;
    };

    bad(good, length_of(good) - 1, "short");
    // Seven bytes less the two outer ones leave 5, the length of a dump request.
    bad(std::vector<juce::uint8>(good.begin(), good.begin() + 7), 5, "request-sized");
    auto longer = good;
    // Inserted before the closing F7, so the body grows to 407 bytes with the frame intact.
    longer.insert(longer.end() - 1, 0x00);
    bad(longer, length_of(longer), "long");
    auto wrong_sub_id = good;
    wrong_sub_id[3] = 0x09;
    bad(wrong_sub_id, length_of(wrong_sub_id), "not a tuning message");
    auto request_kind = good;
    // This byte tells a dump (01) from a request for one (00).
    request_kind[4] = 0x00;
    bad(request_kind, length_of(request_kind), "request, not dump");
    auto high_byte = good;
    high_byte[100] = 0x80;
    bad(high_byte, length_of(high_byte), "status byte inside");
    EXPECT_FALSE(table.set_from_mts(nullptr, 406));

    // Program numbers 0 and beyond the store are out of range for the scan, but the table
    // itself reads any complete dump.
    auto program_zero = good;
    program_zero[5] = 0;
    EXPECT_EQ(qvr_midi::mts_dump_table_index(data_of(program_zero), length_of(program_zero), 16), -1);
    auto program_seventeen = good;
    program_seventeen[5] = 17;
    EXPECT_EQ(qvr_midi::mts_dump_table_index(data_of(program_seventeen), length_of(program_seventeen), 16),
              -1);
    // Program byte 17 means index 16, which exists only when the store holds 17 tables.
    EXPECT_EQ(qvr_midi::mts_dump_table_index(data_of(program_seventeen), length_of(program_seventeen), 17),
              16);
    EXPECT_EQ(qvr_midi::mts_dump_table_index(data_of(good), length_of(good), 16), 3);
}

TEST(MtsDump, ProgramNumbersOutsideTheMessageRangeBuildNothing)
{
    // The program byte is index + 1 and must stay within 1 to 127, so indexes 0 to 126 can be sent
    // and anything else gives an empty message.
    EXPECT_TRUE(qvr_midi::make_tuning_dump(named("x"), -1).empty());
    EXPECT_TRUE(qvr_midi::make_tuning_dump(named("x"), 127).empty());
    EXPECT_EQ(qvr_midi::make_tuning_dump(named("x"), 126).size(), 408u);
    EXPECT_EQ(qvr_midi::make_tuning_dump_request(0),
              (std::vector<juce::uint8>{0xF0, 0x7E, 0x00, 0x08, 0x00, 0x01, 0xF7}));
    EXPECT_TRUE(qvr_midi::make_tuning_dump_request(-1).empty());
    EXPECT_TRUE(qvr_midi::make_tuning_dump_request(127).empty());
}

TEST(TuningTable, ResetMakesIdentityAndEntriesAreClamped)
{
    TuningTable t;
    // Targets are clamped to 0 to 127 and offsets to 0 to 255; a note number out of range changes
    // nothing.
    t.set_entry(3, 200, -5);
    EXPECT_EQ(t.get_entry(3), (qvr_midi::TuningData::Entry{127, 0}));
    t.set_entry(4, -1, 300);
    EXPECT_EQ(t.get_entry(4), (qvr_midi::TuningData::Entry{0, 255}));
    t.set_entry(128, 1, 1); // ignored
    t.set_name("Kept");
    // Resets the entries but keeps the name.
    t.reset();
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ(t.get_entry(n), (qvr_midi::TuningData::Entry{n, 0}));
    EXPECT_EQ(t.get_name(), "Kept");
    EXPECT_EQ(t.get_mts_data().size(), (size_t) TuningTable::mts_body_size);
}

namespace
{
/** The engine side of the sender: a store of tables, a live table and a record of what went out. */
struct FakeEngine
{
    FakeEngine()
    {
        for (int i = 0; i < 16; ++i)
            store[(size_t) i].set_name("Table " + juce::String(i + 1));
        // Note 0 differs between this stored table and the live one, so a sent message shows which
        // of them it was built from.
        store[3].set_entry(0, 12, 34);
        live.set_entry(0, 100, 200);
    }

    // The functions are, in order, read a stored table, read the live table and send a message.
    // They capture this, so the engine must outlive the sender that holds them.
    qvr_midi::TuningDumps::Seams seams()
    {
        return {[this](int i, TuningTable& out)
                {
                    if (i < 0 || i >= 16)
                        return false;
                    out = store[(size_t) i];
                    return true;
                },
                [this](TuningTable& out)
                {
                    out = live;
                    return true;
                },
                [this](const std::vector<juce::uint8>& m)
                {
                    // Recorded before the answer is given, so a refused message still appears in
                    // the list.
                    sent.push_back(m);
                    return accept;
                }};
    }

    std::array<TuningTable, 16> store;
    TuningTable live;
    std::vector<std::vector<juce::uint8>> sent;
    bool accept = true;
};
} // namespace

TEST(TuningDumps, SendUsesProgramOrIndexAndStoredOrWorkingEntries)
{
    FakeEngine engine;
    qvr_midi::TuningDumps dumps(engine.seams());

    struct Case
    {
        int index, program;
        bool use_working;
        int program_byte;
        int note0_target, note0_offset;
    };
    // A program of -1 means that the index decides: index 3 gives byte 04 and index 15 gives 10.
    // An explicit program 0 gives byte 01 whatever the index.
    const Case cases[] = {
        {3, -1, false, 0x04, 12, 34},
        {3, 0, false, 0x01, 12, 34},
        {3, 3, true, 0x04, 100, 200},
        {15, -1, false, 0x10, 0, 0},
    };
    for (const auto& c : cases)
    {
        engine.sent.clear();
        ASSERT_TRUE(dumps.send_tuning_table(c.index, c.program, c.use_working));
        ASSERT_EQ(engine.sent.size(), 1u);
        const auto& m = engine.sent[0];
        ASSERT_EQ(m.size(), 408u);
        EXPECT_EQ(m[5], c.program_byte);
        TuningTable back;
        ASSERT_TRUE(back.set_from_mts(m.data() + 1, (int) m.size() - 2));
        EXPECT_EQ(back.get_name(), "Table " + juce::String(c.index + 1)); // always the stored name
        EXPECT_EQ(back.get_entry(0), (qvr_midi::TuningData::Entry{c.note0_target, c.note0_offset}));
    }

    engine.sent.clear();
    EXPECT_FALSE(dumps.send_tuning_table(16, -1, false)); // no such table
    EXPECT_FALSE(dumps.send_tuning_table(3, 200, false)); // number beyond 127
    EXPECT_TRUE(engine.sent.empty());
    // The message is built as usual, but the output's refusal must come back as the result of the
    // send.
    engine.accept = false;
    EXPECT_FALSE(dumps.send_tuning_table(3, -1, false)); // refused by the output
}
