// Message templates and the pattern matcher.
#include "SysexTestSupport.h"

#include "midi/sysex/SysexPattern.h"
#include "midi/sysex/SysexTemplates.h"

using namespace qvr_midi;
using tq_test::hex;
using tq_test::to_hex;

TEST(SysexTemplates, EveryTemplateHoldsItsExactBytes)
{
    // FF marks a byte that varies: in a request it is filled in on a copy before sending, in a
    // pattern it matches any value.
    const std::vector<std::pair<const Sysex_Template*, const char*>> expected{
        {&cmd_fetch_current_patch, "40 00 00 00 00 00"},
        {&cmd_fetch_current_multi, "42 00 00 00 00 00"},
        {&cmd_fetch_patch, "41 00 00 00 FF FF"},
        {&cmd_fetch_multi, "43 00 00 00 FF FF"},
        {&cmd_fetch_wavetable_header, "47 00 00 FF 00 00"},
        {&cmd_fetch_wavetable_block, "46 00 00 FF FF 00"},
        {&cmd_current_patch_dump, "00 00 00 00 00 00 00 00"},
        {&cmd_current_multi_dump, "02 00 00 00 00 00 00 00"},
        {&cmd_patch_dump, "01 00 00 00 FF FF 00 00"},
        {&cmd_multi_dump, "03 00 00 00 FF FF 00 00"},
        {&cmd_patch_dump_pattern, "01 00 00 00 FF FF"},
        {&cmd_multi_dump_pattern, "03 00 00 00 FF FF"},
        {&cmd_wavetable_header, "07 00 00 00 00 00"},
        {&cmd_wavetable_block, "06 00 00 FF FF 00"},
        {&identity_request, "F0 7E 7F 06 01 F7"},
        {&identity_reply_vire, "7E FF 06 02 00 20 29 7E 00 00 00 FF FF FF FF"},
        {&identity_reply_zurezu, "7E FF 06 02 00 20 29 33 01 00 00 FF FF FF FF"},
        {&mts_dump_request, "F0 7E 00 08 00 FF F7"},
        {&mts_dump_prefix, "F0 7E 00 08 01"},
        {&mts_dump_header, "F0 7E 00 08 01 FF"},
        {&boot_start_a, "F0 00 20 29 00 78 00 00 00 02 0E 00 00 00 00 00 01 0A 0D 00 00 00 F7"},
        {&boot_start_b, "F0 00 20 29 00 78 00 00 00 01 02 00 00 00 00 00 02 0D 06 00 00 00 F7"},
    };
    // Comparing the counts makes the test fail when a template is added without its bytes being
    // listed here.
    ASSERT_EQ(all_sysex_templates().size(), expected.size());
    for (const auto& [t, bytes] : expected)
    {
        EXPECT_EQ(to_hex(t->copy()), to_hex(hex(bytes))) << t->name;
        // The matcher stops at the pattern-end byte, so a template that held one would leave
        // everything after it unchecked.
        for (int i = 0; i < t->size; ++i)
            EXPECT_NE((*t)[i], pattern_end) << t->name << " holds the pattern-end byte";
    }
}

TEST(SysexTemplates, FillingACopyLeavesTheSharedTemplateAlone)
{
    auto body = cmd_fetch_patch.copy();
    // Index 300 is bank 1 + 300 / 128 = 3 and slot 300 % 128 = 44, which is 2C. Only the copy may
    // change, because the template is shared and its FF bytes must still be there for the next
    // user.
    body[4] = bank_byte_of(300);
    body[5] = slot_byte_of(300);
    EXPECT_EQ(to_hex(body), "41 00 00 00 03 2C");
    EXPECT_EQ(to_hex(cmd_fetch_patch.copy()), "41 00 00 00 FF FF");
}

TEST(SysexPattern, MatchesByteByByteWithWildcardsAndEnd)
{
    struct Case
    {
        const char* data;
        const char* pattern;
        // When set, data and pattern must also have the same length: the second case below has one
        // byte too many and fails for that reason alone. When not set, the comparison covers only
        // the bytes both have, up to an FE.
        bool equal_length;
        bool match;
    };
    const Case cases[] = {
        {"7E 10 06 02 00 20 29 7E 00 00 00 01 02 03 04", "7E FF 06 02 00 20 29 7E 00 00 00 FF FF FF FF", true,
         true},
        {"7E 10 06 02 00 20 29 7E 00 00 00 01 02 03 04 05", "7E FF 06 02 00 20 29 7E 00 00 00 FF FF FF FF",
         true, false},
        {"7E 10 06 02 00 20 29 33 01 00 00 01 02 03 04", "7E FF 06 02 00 20 29 7E 00 00 00 FF FF FF FF", true,
         false},
        {"7E 10 06 02 00 20 29 33 01 00 00 01 02 03 04", "7E FF 06 02 00 20 29 33 01 00 00 FF FF FF FF", true,
         true},
        {"7E 22 06 77 77", "7E FF 06 FE", false, true},
        {"7E 22 05", "7E FF 06 FE", false, false},
        {"7E 10 06", "7E FF 06 02 00", false, true}, // a shorter reply matches its first bytes
        {"", "", true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(match_sysex_pattern(hex(c.data), hex(c.pattern), c.equal_length), c.match)
            << c.data << " / " << c.pattern;
}

TEST(SysexPattern, LengthBoundFormNeverReadsPastTheBytes)
{
    // FF at position 4 accepts any byte, and FE at position 5 ends the comparison, so the 55
    // behind it is never compared.
    const auto pattern = hex("F0 00 20 29 FF FE 55");
    const auto message = hex("F0 00 20 29 01 10 00 7E");
    EXPECT_TRUE(match_sysex_pattern(message.data(), 8, pattern));
    // Five bytes are enough, because FE itself needs no data byte. With four, the FF at position 4
    // has nothing to match and the result is false, unlike the form above that lets shorter data
    // match.
    EXPECT_TRUE(match_sysex_pattern(message.data(), 5, pattern)) << "FE ends the comparison";
    EXPECT_FALSE(match_sysex_pattern(message.data(), 4, pattern)) << "the bytes end before FE";
    EXPECT_FALSE(match_sysex_pattern(nullptr, 0, pattern));
    // An empty pattern asks for nothing, so even a null pointer of length zero matches it.
    EXPECT_TRUE(match_sysex_pattern(nullptr, 0, {}));
    auto other = message;
    other[2] = 0x21;
    EXPECT_FALSE(match_sysex_pattern(other.data(), 8, pattern));
}

TEST(SysexTemplates, BankAndSlotBytesOfMemoryIndexes)
{
    // The rows cover both ends of the memory and the last slot of a bank. Banks count from 1 and
    // slots from 0, so 127 still belongs to bank 1, while 130 is already bank 2, slot 2.
    const std::tuple<int, int, int> cases[] = {
        {0, 1, 0}, {127, 1, 127}, {130, 2, 2}, {300, 3, 44}, {511, 4, 127}};
    for (auto [index, bank, slot] : cases)
    {
        EXPECT_EQ(bank_byte_of(index), bank) << index;
        EXPECT_EQ(slot_byte_of(index), slot) << index;
    }
}
