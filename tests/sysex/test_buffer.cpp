// SysEx buffers and the format registry.
#include "SysexTestSupport.h"

using namespace qvr_midi;
using tq_test::hex;

namespace
{
// The registry most tests here start from: kind 1 alone, with a 16-byte header, 510 data bytes and
// a 16-byte name field at data offset 0.
SysexFormats patch_registry()
{
    SysexFormats formats;
    formats.add_sysex_format(1, "Patch", 16, 510, 0, 16, hex("F0 00 20 29 01 10 FF FF FF"), {}, "No Name",
                             {});
    return formats;
}

// Builds the expected name field without a terminator: "Bass" with length 16 and fill 32 is four
// letters followed by twelve spaces. Longer text is cut at the length.
std::vector<juce::uint8> name_field(const char* text, int length, juce::uint8 fill)
{
    std::vector<juce::uint8> out(static_cast<size_t>(length), fill);
    for (int i = 0; text[i] != 0 && i < length; ++i)
        out[static_cast<size_t>(i)] = static_cast<juce::uint8>(text[i]);
    return out;
}
} // namespace

TEST(SysexFormats, RegisteredFormatHasItsShapeAndAbsentKeysAnswerNull)
{
    auto formats = patch_registry();
    auto* patch = formats.get_sysex_format(1, 0);
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->key, 0);
    EXPECT_EQ(patch->kind, 1);
    EXPECT_EQ(patch->sub_kind, 0);
    EXPECT_EQ(patch->length, 510);
    // 16 header bytes, 510 data bytes and one closing byte make 527.
    EXPECT_EQ(patch->message_length(), 527);
    EXPECT_EQ(patch->data, std::vector<juce::uint8>(510, 0));
    EXPECT_EQ(patch->default_name, "No Name");
    EXPECT_EQ(patch->owner, nullptr);
    EXPECT_TRUE(formats.has_patch_format());

    EXPECT_EQ(formats.get_sysex_format(2, 0), nullptr) << "no multi registered";
    // Keys step by 16 per kind, starting at 0 for kind 1, so kind 2 gives 16 and kind 4 gives 48.
    EXPECT_EQ(SysexFormats::key_of(2, 0), 16);
    EXPECT_EQ(SysexFormats::key_of(4, 0), 48);
    EXPECT_STREQ(SysexFormats::invalid_key_text, "invalid map<K, T> key");

    // Registering a kind again replaces it in place.
    patch->data[3] = 9;
    formats.add_sysex_format(1, "Patch", 16, 100, 0, 16, {}, {}, "X", {});
    // A pointer fetched earlier must survive a second registration. The data is rebuilt as 100
    // zeros, so the 9 written at index 3 is gone.
    EXPECT_EQ(formats.get_sysex_format(1, 0), patch);
    EXPECT_EQ(patch->length, 100);
    EXPECT_EQ(patch->data, std::vector<juce::uint8>(100, 0));
}

TEST(SysexFormats, ACopiedRegistryOwnsItsData)
{
    auto source = patch_registry();
    SysexFormats copy;
    // Assigning to an existing registry exercises copy assignment; an initialiser would have used
    // the copy constructor.
    copy = source;
    auto* a = source.get_sysex_format(1, 0);
    auto* b = copy.get_sysex_format(1, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->get_data(), b->get_data());
    // A write to the copy must not show in the source, which a shared buffer would let through.
    b->data[0] = 0x42;
    EXPECT_EQ(a->data[0], 0);
    EXPECT_EQ(b->name, "Patch") << "the clone takes every field of its source";
}

TEST(SysexBuffer, WriteNamePadsAndFallsBackToTheDefault)
{
    auto formats = patch_registry();
    auto& patch = *formats.get_sysex_format(1, 0);
    // With a null buffer the name goes into the format's own data, which is what the next check
    // reads.
    patch.write_name("Bass", nullptr, 32);
    EXPECT_EQ(std::vector<juce::uint8>(patch.data.begin(), patch.data.begin() + 16),
              name_field("Bass", 16, 32));
    patch.write_name("", nullptr, 32);
    EXPECT_EQ(std::vector<juce::uint8>(patch.data.begin(), patch.data.begin() + 16),
              name_field("No Name", 16, 32));

    // Characters that are not 7-bit ASCII never reach the dump as bytes of 0x80 or above.
    patch.write_name(juce::String(juce::CharPointer_UTF8("Caf\xc3\xa9 Bass")), nullptr, 32);
    // The two UTF-8 bytes of the accented letter are one character, so they become a single
    // question mark and the name takes 9 of the 16 bytes.
    EXPECT_EQ(std::vector<juce::uint8>(patch.data.begin(), patch.data.begin() + 16),
              name_field("Caf? Bass", 16, 32));
    patch.write_name("A name longer than sixteen", nullptr, 32);
    EXPECT_EQ(patch.get_name(), "A name longer th");
    // Index 16 is the first byte after the field, so it must still hold its zero after a
    // 26-character name.
    EXPECT_EQ(patch.data[16], 0) << "the field ends at its length";
}

TEST(SysexBuffer, GetNameTrimsTheEndAndStopsAtAZeroByte)
{
    auto formats = patch_registry();
    const auto& patch = *formats.get_sysex_format(1, 0);
    struct Case
    {
        std::vector<juce::uint8> field;
        const char* name;
    };
    auto with_zero = name_field("Lead 2", 16, 32);
    // Index 3 is the "d" of "Lead 2", so reading stops after "Lea" although more letters follow.
    with_zero[3] = 0;
    // Trailing spaces, zeros, dots, exclamation marks and closing angle brackets are trimmed, but
    // an asterisk stays. The exact text "<Empty>" is exempt from trimming: "<Empty>>" loses both
    // brackets. A field with nothing printable left gives the default name.
    const Case cases[] = {
        {name_field("Bass 1", 16, 32), "Bass 1"},
        {name_field("Pad*", 16, 0), "Pad*"},
        {name_field("Keys.!", 16, 32), "Keys"},
        {name_field("", 16, 32), "No Name"},
        {with_zero, "Lea"},
        // A name shows its printable characters only.
        {name_field("Bell\tTone\x01\x1f Cold", 16, 32), "BellTone Cold"},
        {name_field("\x7f\x1b\t", 16, 32), "No Name"},
        // The stores' name of a patch without one comes back whole; only that name does.
        {name_field("<Empty>", 16, 32), "<Empty>"},
        {name_field("<Empty>", 16, 0), "<Empty>"},
        {name_field("<Empty>>", 16, 32), "<Empty"},
        {name_field("A <Empty>", 16, 32), "A <Empty"},
    };
    for (const auto& c : cases)
    {
        auto image = std::vector<juce::uint8>(510, 0);
        // The name field starts at data offset 0, so the case's bytes go to the front of the
        // image.
        std::copy(c.field.begin(), c.field.end(), image.begin());
        EXPECT_EQ(patch.get_name(image.data()), c.name);
    }
}

// A dump from elsewhere whose name field holds control characters: the image takes the name the
// patch shows, so the synthesizer and later files hold it too; the values stay as they came.
TEST(SysexBuffer, ADumpWithControlCharactersInItsNameKeepsThePrintableName)
{
    auto formats = patch_registry();
    auto& patch = *formats.get_sysex_format(1, 0);
    struct Case
    {
        const char* field;
        const char* kept;
    };
    const Case cases[] = {
        {"Bell\tTone\x01\x1f Cold", "BellTone Cold"},
        {"Plain Name", "Plain Name"},
    };
    for (const auto& c : cases)
    {
        std::vector<juce::uint8> dump((size_t)patch.message_length(), 0);
        const auto field = name_field(c.field, 16, 32);
        std::copy(field.begin(), field.end(), dump.begin() + patch.header_length);
        // A marker outside the name field, at message index 16 + 40 = 56, shows that cleaning the
        // name leaves the other data alone.
        dump[(size_t)patch.header_length + 40] = 0x33;
        patch.set_from_dump(dump.data(), true);
        // Dropped characters close up and the end is padded again: the first case shrinks from 16
        // characters to 13, followed by three spaces.
        EXPECT_EQ(std::vector<juce::uint8>(patch.data.begin(), patch.data.begin() + 16), name_field(c.kept, 16, 32))
            << c.kept;
        EXPECT_EQ(patch.data[40], 0x33) << c.kept;
    }
}

TEST(SysexBuffer, CopyDataToReportsWhetherItChangedAnything)
{
    auto formats = patch_registry();
    auto& patch = *formats.get_sysex_format(1, 0);
    patch.data[7] = 5;
    auto destination = patch.new_buffer();
    EXPECT_EQ(destination.size(), 510u);
    // The first copy changes byte 7 from 0 to 5 and reports it; the second finds equal contents
    // and answers false.
    EXPECT_TRUE(patch.copy_data_to(destination.data()));
    EXPECT_EQ(destination[7], 5);
    EXPECT_FALSE(patch.copy_data_to(destination.data()));
}

TEST(SysexBuffer, InitFromFormatTakesTheShapeWithZeroedData)
{
    auto formats = patch_registry();
    auto& patch = *formats.get_sysex_format(1, 0);
    // A nonzero byte in the source makes the check for zeroed data meaningful, while the raw range
    // added next must be carried over as part of the shape.
    patch.data[0] = 0x11;
    patch.raw_ranges.push_back({RawRange::fixed, 412, 1, {0x7F}});
    Sysex_Buffer image(nullptr, "Unknown");
    image.init_from_format(patch);
    EXPECT_EQ(image.length, 510);
    EXPECT_EQ(image.header_length, 16);
    EXPECT_EQ(image.name_offset, 0);
    EXPECT_EQ(image.default_name, "No Name");
    EXPECT_EQ(image.raw_ranges.size(), 1u);
    EXPECT_EQ(image.data, std::vector<juce::uint8>(510, 0));
}

TEST(SysexBuffer, BytesForTypeAndCoverageMap)
{
    auto formats = patch_registry();
    auto& patch = *formats.get_sysex_format(1, 0);
    // Pairs of type and expected byte count. The unknown type 99 falls back to 1.
    const std::pair<int, int> sizes[] = {{1, 1},  {2, 2},  {3, 2},  {4, 4},  {6, 16}, {10, 2},
                                         {11, 2}, {12, 2}, {13, 2}, {16, 2}, {17, 2}, {18, 4},
                                         {21, 2}, {22, 2}, {23, 4}, {24, 2}, {20, 1}, {99, 1}};
    for (auto [type, bytes] : sizes)
        EXPECT_EQ(patch.bytes_for_type(type), bytes) << "type " << type;
    // Type 19 has no fixed size and takes it from the second argument.
    EXPECT_EQ(patch.bytes_for_type(19, 12), 12);

    // Each triple is kind, offset and byte count, so {1, 47, 2} marks bytes 47 and 48. The entry
    // of kind 2 and the one at offset -1 mark nothing here. The second list holds single offsets,
    // of which 999 lies outside the 510 bytes and is dropped.
    patch.map_coverage({{1, 0, 16}, {1, 47, 2}, {2, 100, 1}, {1, -1, 1}, {1, 509, 4}}, {412, 414, 999});
    // The map is written into the format's own data, where 1 means covered.
    auto covered = [&](int i) { return patch.data[static_cast<size_t>(i)] == 1; };
    EXPECT_TRUE(covered(0) && covered(15) && covered(47) && covered(48) && covered(412) && covered(414));
    EXPECT_FALSE(covered(16) || covered(49) || covered(100) || covered(413));
    EXPECT_TRUE(covered(509)) << "a range running past the end is cut at the end";
}
