// The value codec: byte forms of every value type, bounds, tables and ranges, whole images.
#include "SysexTestSupport.h"

#include <random>

using namespace qvr_midi;
using tq_test::hex;
using tq_test::to_hex;

namespace
{
// The types walked by the round-trip test. Types 5, 9 and 24 are left out because encoding refuses
// them, as RefusalsWriteNothing checks.
const int value_types_with_bytes[] = {1, 2, 3, 4, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 23};

// Encodes into a buffer of exactly the type's size. A nonzero fill shows which bits the encoder
// leaves untouched.
std::vector<juce::uint8> encoded(int type, int value, int low = -1, int high = -1, juce::uint8 fill = 0)
{
    std::vector<juce::uint8> out(static_cast<size_t>(sysex_bytes_for_type(type, 16, 0)), fill);
    EXPECT_TRUE(encode_sysex_value(type, value, out.data(), static_cast<int>(out.size()), low, high))
        << "type " << type << " value " << value;
    return out;
}

int decoded(int type, const char* bytes, int low = -1, int high = -1)
{
    const auto b = hex(bytes);
    return decode_sysex_value(type, b.data(), static_cast<int>(b.size()), low, high);
}
} // namespace

TEST(SysexCodec, ByteFormsOfTheTypes)
{
    EXPECT_EQ(to_hex(encoded(1, 100)), "64");
    // 300 is 2 * 128 + 44, so the seven-bit halves are 02 and 2C; type 2 puts the high half first
    // and type 3 the low half.
    EXPECT_EQ(to_hex(encoded(2, 300)), "02 2C");
    EXPECT_EQ(to_hex(encoded(3, 300)), "2C 02");
    // Type 10 stores the value halved, with the odd bit in bit 6 of the second byte: 201 is 2 *
    // 100 + 1, giving 64 40.
    EXPECT_EQ(to_hex(encoded(10, 201)), "64 40");
    EXPECT_EQ(decoded(10, "64 40"), 201);
    EXPECT_EQ(to_hex(encoded(10, 160)), "50 00");
    EXPECT_EQ(to_hex(encoded(11, 1000)), "07 68");
    EXPECT_EQ(decoded(11, "07 7F"), 1023);
    // Type 12 keeps just the high seven bits: 1000 / 128 is 7, which reads back as 7 * 128 = 896.
    EXPECT_EQ(to_hex(encoded(12, 1000)), "07 00");
    EXPECT_EQ(decoded(12, "07 00"), 896);
    // Type 13 stores the doubled value in two seven-bit halves: 600 is 4 * 128 + 88, giving 04 58.
    EXPECT_EQ(to_hex(encoded(13, 300)), "04 58");
    EXPECT_EQ(decoded(13, "04 58"), 300);
    // One hexadecimal digit per byte, highest first.
    EXPECT_EQ(to_hex(encoded(18, 0x1234)), "01 02 03 04");
    EXPECT_EQ(decoded(18, "01 02 03 04"), 0x1234);
    // Four groups of seven bits, highest first; type 23 holds the same groups in reverse order.
    EXPECT_EQ(to_hex(encoded(4, 0x0ABCDEF)), "05 2F 1B 6F");
    EXPECT_EQ(to_hex(encoded(23, 0x0ABCDEF)), "6F 1B 2F 05");

    // Signed values: two's complement at the width of their bytes; the unsigned input forms of
    // the parameter model (v + 256, v + 65536) mean the same value.
    EXPECT_EQ(to_hex(encoded(21, -1)), "7F 7F");
    EXPECT_EQ(to_hex(encoded(21, 65535)), "7F 7F");
    EXPECT_EQ(decoded(21, "7F 7F"), -1);
    // 40 00 is 8192 unsigned; with the sign bit of a 14-bit number set, it means 8192 - 16384 =
    // -8192.
    EXPECT_EQ(decoded(21, "40 00"), -8192);
    EXPECT_EQ(to_hex(encoded(22, -2)), "7E 7F");
    // -128 in 14 bits is 16256, or 127 * 128 + 0, and type 17 puts the low half first.
    EXPECT_EQ(to_hex(encoded(17, -128)), "00 7F");
    EXPECT_EQ(decoded(17, "00 7F"), -128);
    EXPECT_EQ(to_hex(encoded(20, -1)), "7F");
    EXPECT_EQ(to_hex(encoded(20, 255)), "7F");
    EXPECT_EQ(decoded(20, "7F"), -1);
    // A raw read skips the sign step, so the byte that means -1 comes back as 127.
    EXPECT_EQ(decode_sysex_value(20, hex("7F").data(), 1, -1, -1, true), 0x7F) << "raw read";
    EXPECT_EQ(decoded(15, "40"), -64);
}

TEST(SysexCodec, BitFieldsChangeOnlyTheirBits)
{
    // 5 shifted to bits 4 to 6 is 0x50; the low four bits of the fill survive, giving 5F.
    EXPECT_EQ(to_hex(encoded(1, 5, 4, 6, 0x0F)), "5F");
    // DF differs from 5F in bit 7 alone, which lies outside the field and must not affect the
    // result.
    EXPECT_EQ(decoded(1, "DF", 4, 6), 5);
    EXPECT_EQ(decoded(1, "5F", 4, 6), 5);
    EXPECT_EQ(decode_sysex_value(1, hex("5F").data(), 1, 4, 6, false, true), 0x5F) << "keep_byte";
    EXPECT_EQ(to_hex(encoded(1, 1, 3, -1, 0x00)), "08") << "high -1 means the single bit low";

    juce::uint8 byte = 0x0F;
    EXPECT_FALSE(encode_sysex_value(1, 8, &byte, 1, 4, 6)) << "8 does not fit in three bits";
    EXPECT_FALSE(encode_sysex_value(1, 1, &byte, 1, 7, 7)) << "bit 7 is not data";
    EXPECT_EQ(byte, 0x0F);
}

TEST(SysexCodec, RefusalsWriteNothing)
{
    struct Case
    {
        int type, value, available;
    };
    // Values beyond a type's range, buffers that are too short and types without an encoding. For
    // type 20 the seven-bit signed range ends at 63, so 100 is refused, and 128 would mean 128 -
    // 256 = -128, below -64. For type 21, 40000 would mean -25536, below -8192.
    const Case cases[] = {
        {1, 128, 1},      {1, -1, 1},   {14, 200, 1}, {10, 256, 2},  {2, 16384, 2},  {3, 300, 1},
        {13, 8192, 2},    {20, 100, 1}, {20, 128, 1}, {21, 8192, 2}, {21, 40000, 2}, {4, 1 << 28, 4},
        {18, 1 << 19, 4}, {5, 1, 1},    {9, 1, 1},    {24, 1, 2},    {99, 1, 4},
    };
    for (const auto& c : cases)
    {
        std::vector<juce::uint8> buffer(4, 0x11);
        EXPECT_FALSE(encode_sysex_value(c.type, c.value, buffer.data(), c.available))
            << "type " << c.type << " value " << c.value;
        EXPECT_EQ(buffer, std::vector<juce::uint8>(4, 0x11));
    }
    std::vector<juce::uint8> buffer(4, 0x11);
    // Success here does not mean that bytes were written: names and texts report true and leave
    // the buffer as it was.
    EXPECT_TRUE(encode_sysex_value(value_types::name, 1, buffer.data(), 4)) << "names count as written";
    EXPECT_TRUE(encode_sysex_value(value_types::text, 1, buffer.data(), 4));
    EXPECT_EQ(buffer, std::vector<juce::uint8>(4, 0x11));
    EXPECT_EQ(decode_sysex_value(5, buffer.data(), 4), unset_value);
    EXPECT_EQ(decode_sysex_value(2, buffer.data(), 1), unset_value) << "not enough bytes";
}

TEST(SysexCodec, RandomValuesRoundTripAndNoByteReaches0x80)
{
    // The fixed seed repeats the same sequence on every run, so a failure can be reproduced.
    std::mt19937 random(12345);
    std::vector<juce::uint8> buffer(64);
    for (int type : value_types_with_bytes)
    {
        for (int field = 0; field < 4; ++field)
        {
            int low = -1, high = -1;
            // Pass 0 uses the whole value. Later passes pick a bit field for one-byte types,
            // except 15 and 20; the remaining types repeat the whole-value test with new random
            // numbers.
            if (field > 0 && sysex_bytes_for_type(type, 0, 0) == 1 && type != 15 && type != 20)
            {
                low = static_cast<int>(random() % 7);
                // Keeps high between low and 6, so bit 7 stays out of the field: with low 4, high
                // is 4, 5 or 6.
                high = low + static_cast<int>(random() % static_cast<unsigned>(7 - low));
            }
            const auto [lo, hi] = sysex_value_range(type, low, high);
            ASSERT_LE(lo, hi) << "type " << type;
            for (int i = 0; i < 2000; ++i)
            {
                // The filler is masked to seven bits, so a byte of 0x80 or above found below must
                // come from the encoder.
                for (auto& b : buffer)
                    b = static_cast<juce::uint8>(random() & 0x7F);
                // The first two rounds take the ends of the range, which random picks could miss;
                // the + 1 makes hi reachable in the others.
                const int value =
                    i == 0   ? lo
                    : i == 1 ? hi
                             : lo + static_cast<int>(random() % (static_cast<juce::uint32>(hi - lo) + 1));
                // Offsets run from 0 to 55, leaving at least 9 bytes, more than any type in the
                // list needs.
                const int offset = static_cast<int>(random() % 56);
                ASSERT_TRUE(encode_sysex_value(type, value, buffer.data() + offset, 64 - offset, low, high))
                    << "type " << type << " value " << value;
                // Type 12 loses its low seven bits, so the expected value is rounded down to a
                // multiple of 128; this holds for the values here because none is negative.
                const int expected = type == 12 ? value / 128 * 128 : value;
                ASSERT_EQ(decode_sysex_value(type, buffer.data() + offset, 64 - offset, low, high), expected)
                    << "type " << type << " field " << low << ".." << high;
                for (auto b : buffer)
                    ASSERT_LT(b, 0x80) << "type " << type << " value " << value;
            }
        }
    }
}

TEST(SysexCodec, TextsAreSevenBitAndEndAtAZeroByte)
{
    // The 0xEE fill shows that the rest of the field is overwritten with padding, not just the
    // three characters.
    std::vector<juce::uint8> field(8, 0xEE);
    write_sysex_text(juce::String(juce::CharPointer_UTF8("\xc3\xa9t\xc3\xa9")), field.data(), 8, 0);
    EXPECT_EQ(to_hex(field), "3F 74 3F 00 00 00 00 00");
    EXPECT_EQ(read_sysex_text(field.data(), 8), "?t?");
    write_sysex_text("Twelve chars", field.data(), 8, 0x20);
    // A text that fills the field leaves no room for a zero byte, so the reader has to stop at the
    // length it is given.
    EXPECT_EQ(read_sysex_text(field.data(), 8), "Twelve c");
}

// --- Through the processor: format bounds, tables and ranges -----------------------------------

TEST(SysexValues, WriteAndReadStayInsideTheFormat)
{
    tq_test::Vire_Fixture f;
    auto& p = f.processor;
    std::vector<juce::uint8> image(510, 0);
    // Offsets 508 and 509 are the last two of the 510 data bytes, so a two-byte value just fits.
    EXPECT_TRUE(p.write_value(1, 0, 508, 2, 300, "x", image.data(), -1, -1));
    EXPECT_EQ(p.get_sysex_buf(1, 0, 508, 2, "x", image.data(), -1, -1, {}, {}, -1, 65535, false, false), 300);
    // Filling with 0x05 would expose a partial write: at offset 509 the first byte fits and the
    // second does not.
    image.assign(510, 0x05);
    EXPECT_FALSE(p.write_value(1, 0, 509, 2, 300, "x", image.data(), -1, -1)) << "last data byte";
    EXPECT_EQ(image, std::vector<juce::uint8>(510, 0x05));
    EXPECT_FALSE(p.write_value(1, 0, -1, 1, 3, "x", image.data(), -1, -1));
    EXPECT_FALSE(p.write_value(2, 0, 0, 1, 3, "x", image.data(), -1, -1)) << "no multi in Vire mode";
    // One line in total: the refused offsets before it must not report a missing format.
    EXPECT_EQ(f.link.texts_containing("invalid map<K, T> key"), 1);
    EXPECT_EQ(p.get_sysex_buf(1, 0, 509, 2, "x", image.data(), -1, -1, {}, {}, -1, -1, false, false),
              unset_value);

    // Null buffer: the format's own data.
    EXPECT_TRUE(p.write_value(1, 0, 40, 10, 255, "x", nullptr, -1, -1));
    EXPECT_EQ(p.get_sysex_buf(1, 0, 40, 10, "x", nullptr, -1, -1, {}, {}, -1, -1, false, false), 255);
}

TEST(SysexValues, TablesMapAndOutOfRangeReadsAreReported)
{
    tq_test::Vire_Fixture f;
    auto& p = f.processor;
    std::vector<juce::uint8> image(510, 0);
    image[100] = 40;
    // The stored 40 is found at index 1 of the second list, and index 1 of the first list gives 8.
    EXPECT_EQ(p.get_sysex_buf(1, 0, 100, 1, "t", image.data(), -1, -1, {7, 8, 9}, {20, 40, 60}, 0, 127, false,
                              false),
              8);
    EXPECT_EQ(p.get_sysex_buf(1, 0, 100, 1, "t", image.data(), -1, -1, {7}, {20, 40}, 0, 127, false, false),
              0)
        << "a table entry without a value maps to 0";

    // Out of range where no parameter lives: the value as read.
    EXPECT_EQ(
        p.get_sysex_buf(1, 0, 100, 1, "/osc1/range", image.data(), -1, -1, {}, {}, 63, 66, false, false), 40);

    // Out of range where a parameter lives: unset and one monitor line.
    int someone = 0;
    {
        // The lock covers the whole exchange of maps and is released at the end of this scope,
        // before the values are read again.
        auto lock = p.lock_formats();
        auto* format = p.get_formats().get_sysex_format(1, 0);
        // A copy of the current maps is changed and then set as a whole, so the other entries are
        // kept.
        auto maps = std::make_shared<Sysex_Buffer::ParamMaps>(
            Sysex_Buffer::ParamMaps{format->param_keys(), format->params_by_position(), format->params_by_name()});
        maps->params_by_position[100] = reinterpret_cast<Parameter*>(&someone);
        format->set_maps(std::move(maps));
    }
    EXPECT_EQ(
        p.get_sysex_buf(1, 0, 100, 1, "/osc1/range", image.data(), -1, -1, {}, {}, 63, 66, false, false),
        unset_value);
    // In the message, b1 is the byte at offset 100 and b2 the one after it, still zero.
    EXPECT_EQ(
        f.link.texts_containing("get_sysex_buf: Invalid value: /osc1/range, type: 1, val: 40, offset: 100, "
                                "b1: 40, b2: 0"),
        1);
    EXPECT_EQ(p.get_sysex_buf(1, 0, 100, 1, "r", image.data(), -1, -1, {}, {}, 63, 66, true, false), 40)
        << "a raw read skips the range";
}

TEST(SysexValues, FieldsWithASecondByteCombine)
{
    tq_test::Vire_Fixture f;
    std::vector<juce::uint8> image(510, 0);
    image[10] = 0x05;
    image[11] = 0x33; // bits 4-6: 3
    Sysex_Field field;
    field.sysex_kind = 1;
    field.sysex_part = 0;
    field.sysex_offset = 10;
    field.second_offset = 11;
    field.sysex_max = 127;
    // 5 * 128 + 51 = 691: the first byte supplies the high part and the second the low seven bits.
    EXPECT_EQ(f.processor.read_field(field, image.data()), (5 << 7) | 0x33)
        << "a whole second byte is 7 bits";
    field.second_bit_low = 4;
    field.second_bit_high = 6;
    // Bits 4 to 6 of 0x33 hold 3, and the field is three bits wide, so the first byte moves up by
    // three: 5 * 8 + 3 = 43.
    EXPECT_EQ(f.processor.read_field(field, image.data()), (5 << 3) | 3);
}

TEST(SysexValues, WholeImagesRoundTripWithHeaderAndFixedBytes)
{
    tq_test::Vire_Fixture f(true);
    auto& p = f.processor;
    p.add_fixed_bytes();

    std::vector<Sysex_Field> fields;
    // The fields end at data offset 391, clear of the fixed bytes checked at 412 and 414, which
    // would otherwise collide with field values.
    for (int offset = 16; offset < 392; ++offset)
    {
        Sysex_Field field;
        field.path = "/p" + juce::String(offset);
        field.sysex_kind = 1;
        field.sysex_part = 0;
        field.sysex_offset = offset;
        field.type = (offset % 7 == 0) ? value_types::pair : 1;
        field.max = field.type == value_types::pair ? 255 : 127;
        // A pair takes two bytes, so the next offset is skipped: a pair at 21 uses 21 and 22, and
        // the next field starts at 23.
        if (field.type == value_types::pair)
            ++offset;
        fields.push_back(field);
    }
    std::vector<int> values;
    std::mt19937 random(7);
    // The remainder by max + 1 gives 0 to max, so the largest value can occur too.
    for (const auto& field : fields)
        values.push_back(static_cast<int>(random() % static_cast<unsigned>(field.max + 1)));

    // 16 header bytes, 510 data bytes and a closing byte. The 0x55 fill marks what encoding must
    // leave alone, namely the header and index 526 after the data.
    std::vector<juce::uint8> message(527, 0x55);
    EXPECT_EQ(p.encode_values(fields, values, message.data(), true, 1), static_cast<int>(fields.size()));
    EXPECT_EQ(message[16 + 412], 0x7F) << "fixed bytes land in the data, after the header";
    EXPECT_EQ(message[16 + 414], 0x3C);
    EXPECT_EQ(message[0], 0x55) << "the header is left alone";
    EXPECT_EQ(message[526], 0x55);

    std::vector<int> back;
    // Decoding answers the number of fields read; comparing all values then shows that
    // neighbouring fields did not overwrite one another.
    EXPECT_EQ(p.decode_values(fields, message.data(), true, 1, back), static_cast<int>(fields.size()));
    EXPECT_EQ(back, values);
}
