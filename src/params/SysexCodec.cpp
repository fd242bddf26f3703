/*
 * Converts parameter values to and from the data bytes of a SysEx dump, driven by one table. A
 * type number selects a row by index, and the row's form selects the branch that gives the range,
 * writes the bytes or reads them back. Writing checks the value and the room first, so a refused
 * value leaves the bytes untouched; reading answers unset_value when the type has no readable form
 * or the bytes are too few. The branches of encode_sysex_value, decode_sysex_value and
 * sysex_value_range must change together. Text has its own pair of functions, and nothing here
 * keeps state between calls.
 */
#include "params/SysexCodec.h"

namespace qvr_midi
{
namespace
{

/** How a type's value is laid out in the data bytes. */
enum class Form
{
    byte,        // one 7-bit byte, optionally a bit field inside it
    signed7,     // one byte, 7-bit two's complement (-64..63)
    pair,        // 8-bit value: v >> 1, (v & 1) << 6
    be14,        // 14 bits, most significant 7 first
    le14,        // 14 bits, least significant 7 first
    be14_double, // 2 x v as be14, read back halved
    be14_coarse, // v / 128, then 0; read back as a multiple of 128
    be14_signed, // 14-bit two's complement, most significant first
    le14_signed, // 14-bit two's complement, least significant first
    be28,        // 28 bits in four bytes, most significant first
    le28,        // 28 bits in four bytes, least significant first
    nibbles,     // v / 4096, (v % 4096) / 256, (v % 256) / 16, v % 16
    not_a_value, // name and text: written by the whole-dump operations
    none         // no byte form: writes fail, reads are unset
};

struct Type_Row
{
    int type;
    Form form;
    int bytes;
    // Independent of what the form can hold: type 2 has 65535 here, while its 14-bit form ends at
    // 16383. sysex_value_range gives the limits of the form.
    int default_max;
};

// One row per value type of the parameter model.
// clang-format off
constexpr Type_Row type_rows[] = {
    {1, Form::byte, 1, 127},
    {2, Form::be14, 2, 65535},
    {3, Form::le14, 2, 65535},
    {4, Form::be28, 4, 2147483647},
    {5, Form::none, 1, 127},
    {6, Form::not_a_value, 0, 127},
    {7, Form::byte, 1, 127},
    {8, Form::byte, 1, 127},
    {9, Form::none, 1, 127},
    {10, Form::pair, 2, 255},
    {11, Form::be14, 2, 16383},
    {12, Form::be14_coarse, 2, 16383},
    {13, Form::be14_double, 2, 65535},
    {14, Form::byte, 1, 255},
    {15, Form::signed7, 1, 255},
    {16, Form::le14, 2, 1023},
    {17, Form::le14_signed, 2, 1023},
    {18, Form::nibbles, 4, 127},
    {19, Form::not_a_value, 0, 127},
    {20, Form::signed7, 1, 127},
    {21, Form::be14_signed, 2, 127},
    {22, Form::le14_signed, 2, 127},
    {23, Form::le28, 4, 2147483647},
    {24, Form::none, 2, 127},
};
// clang-format on

constexpr int type_count = static_cast<int>(sizeof(type_rows) / sizeof(type_rows[0]));

/** Whether row n holds type n + 1, so that a type finds its row by index. */
constexpr bool rows_in_type_order() noexcept
{
    for (int i = 0; i < type_count; ++i)
        if (type_rows[i].type != i + 1)
            return false;
    return true;
}
static_assert(rows_in_type_order(), "the rows hold the types 1, 2, 3 ... in order");

const Type_Row* row_of(int type) noexcept
{
    // Type 3 finds type_rows[2]; 0, negative numbers and types past the last row give null, which
    // callers must check.
    return type >= 1 && type <= type_count ? &type_rows[type - 1] : nullptr;
}

constexpr int max14 = (1 << 14) - 1;
constexpr int max28 = (1 << 28) - 1;

/** The bit mask of a field inside one byte, or 0 when the field does not fit in 7 bits. */
int field_mask(int low, int high) noexcept
{
    if (high < 0)
        high = low;
    if (low < 0 || high < low || high > 6)
        return 0;
    return ((1 << (high - low + 1)) - 1) << low;
}

/** A signed input in the width of the form: accepts v itself and the unsigned input forms that
    the parameter model hands over (v + 256 for one byte, v + 65536 for two bytes). */
bool signed_input(int value, int width_bits, int input_wrap, int& v) noexcept
{
    // For 7 bits and a wrap of 256 the direct range is -64..63 and the wrapped one 192..255, so
    // 200 becomes -56. Values between the two, such as 100, are refused.
    const int lo = -(1 << (width_bits - 1));
    const int hi = (1 << (width_bits - 1)) - 1;
    if (value >= lo && value <= hi)
    {
        v = value;
        return true;
    }
    if (value >= input_wrap + lo && value < input_wrap)
    {
        v = value - input_wrap;
        return true;
    }
    return false;
}

// Splits 1000 into 7 and 104, as 7 x 128 + 104 = 1000; big-endian order stores 7, 104 and the
// other order 104, 7.
void put14(juce::uint8* at, int u, bool big_endian) noexcept
{
    const auto hi = static_cast<juce::uint8>((u >> 7) & 0x7F);
    const auto lo = static_cast<juce::uint8>(u & 0x7F);
    at[0] = big_endian ? hi : lo;
    at[1] = big_endian ? lo : hi;
}

int get14(const juce::uint8* at, bool big_endian) noexcept
{
    const int hi = (big_endian ? at[0] : at[1]) & 0x7F;
    const int lo = (big_endian ? at[1] : at[0]) & 0x7F;
    return (hi << 7) | lo;
}

// The upper half of the 14-bit range stands for negative numbers: 8191 stays as it is, 8192
// becomes -8192 and 16383 becomes -1.
int signed14(int t) noexcept
{
    return t >= (1 << 13) ? t - (1 << 14) : t;
}

} // namespace

int sysex_bytes_for_type(int type, int name_length, int text_length) noexcept
{
    // Name and text come before the table because their size depends on the format or the
    // parameter, not on the type. A type without a row counts as one byte.
    if (type == value_types::name)
        return name_length;
    if (type == value_types::text)
        return text_length;
    const auto* row = row_of(type);
    return row != nullptr ? row->bytes : 1;
}

Sysex_Layout sysex_layout_of(int type) noexcept
{
    const auto* row = row_of(type);
    if (row == nullptr)
        return Sysex_Layout::other;
    if (row->form == Form::byte)
        return Sysex_Layout::byte;
    return row->form == Form::pair ? Sysex_Layout::pair : Sysex_Layout::other;
}

int sysex_default_max(int type) noexcept
{
    const auto* row = row_of(type);
    return row != nullptr ? row->default_max : 127;
}

std::pair<int, int> sysex_value_range(int type, int bit_low, int bit_high) noexcept
{
    const auto* row = row_of(type);
    if (row == nullptr)
        return {1, 0};
    switch (row->form)
    {
    case Form::byte:
        if (bit_low >= 0)
        {
            const int mask = field_mask(bit_low, bit_high);
            // Bits 2 to 4 give mask 28, and 28 >> 2 = 7, so the range is 0..7.
            return mask == 0 ? std::pair<int, int>{1, 0} : std::pair<int, int>{0, mask >> bit_low};
        }
        return {0, 127};
    case Form::signed7:
        return {-64, 63};
    case Form::pair:
        return {0, 255};
    case Form::be14:
    case Form::le14:
        return {0, max14};
    case Form::be14_double:
        // The value is doubled before it is stored, so it may reach only 8191.
        return {0, max14 / 2};
    case Form::be14_coarse:
        // These are the accepted inputs; what reads back is rounded down to a multiple of 128.
        return {0, max14};
    case Form::be14_signed:
    case Form::le14_signed:
        // The wrapped unsigned inputs that signed_input also accepts are not part of this range.
        return {-(1 << 13), (1 << 13) - 1};
    case Form::be28:
    case Form::le28:
        return {0, max28};
    case Form::nibbles:
        return {0, 127 * 4096 + 4095};
    case Form::not_a_value:
    case Form::none:
        break;
    }
    return {1, 0};
}

bool encode_sysex_value(int type, int value, juce::uint8* at, int available, int bit_low,
                        int bit_high) noexcept
{
    const auto* row = row_of(type);
    if (row == nullptr || row->form == Form::none)
        return false;
    // Succeeds without writing and before the room check, so true does not prove that a name or
    // text was stored.
    if (row->form == Form::not_a_value)
        return true;
    // From here on a branch may write the row's full byte count without checking the room again.
    if (at == nullptr || row->bytes > available)
        return false;

    switch (row->form)
    {
    case Form::byte:
        if (bit_low >= 0)
        {
            const int mask = field_mask(bit_low, bit_high);
            if (mask == 0 || value < 0 || value > (mask >> bit_low))
                return false;
            // Replaces the field and keeps its neighbours, so the byte must be initialised
            // beforehand. With bits 2 to 4, writing 3 over 85 gives 12 | 65 = 77. The final mask
            // clears bit 7.
            at[0] = static_cast<juce::uint8>((((value << bit_low) & mask) | (at[0] & ~mask)) & 0x7F);
            return true;
        }
        if (value < 0 || value > 127)
            return false;
        at[0] = static_cast<juce::uint8>(value);
        return true;
    case Form::signed7:
    {
        int v = 0;
        if (!signed_input(value, 7, 256, v))
            return false;
        // Keeps the low seven bits of the two's complement: -56 is stored as 72, which decoding
        // turns back with 72 - 128.
        at[0] = static_cast<juce::uint8>(v & 0x7F);
        return true;
    }
    case Form::pair:
        if (value < 0 || value > 255)
            return false;
        // 201 is stored as 100 and 64: the upper seven bits first, then the lowest bit moved to
        // bit 6.
        at[0] = static_cast<juce::uint8>(value >> 1);
        at[1] = static_cast<juce::uint8>((value & 1) << 6);
        return true;
    case Form::be14:
    case Form::le14:
        if (value < 0 || value > max14)
            return false;
        put14(at, value, row->form == Form::be14);
        return true;
    case Form::be14_double:
        if (value < 0 || value > max14 / 2)
            return false;
        // 5000 is stored as 10000, in the bytes 78 and 16; decoding halves it again.
        put14(at, value * 2, true);
        return true;
    case Form::be14_coarse:
        if (value < 0 || value > max14)
            return false;
        // 1000 is stored as 7, 0 and reads back as 896, so the low seven bits are lost.
        at[0] = static_cast<juce::uint8>(value / 128);
        at[1] = 0;
        return true;
    case Form::be14_signed:
    case Form::le14_signed:
    {
        int v = 0;
        if (!signed_input(value, 14, 65536, v))
            return false;
        // Masking drops the sign extension, leaving 14 bits for put14: -1 becomes 16383, in the
        // bytes 127, 127.
        put14(at, v & max14, row->form == Form::be14_signed);
        return true;
    }
    case Form::be28:
    case Form::le28:
        if (value < 0 || value > max28)
            return false;
        for (int i = 0; i < 4; ++i)
        {
            // Takes the highest seven bits first; the index below reverses the order for the
            // little-endian form. 1000000 gives 0, 61, 4, 64.
            const auto b = static_cast<juce::uint8>((value >> (7 * (3 - i))) & 0x7F);
            at[row->form == Form::be28 ? i : 3 - i] = b;
        }
        return true;
    case Form::nibbles:
        // The first byte carries seven bits and the other three carry four each, 19 bits in all,
        // so the limit is 524287.
        if (value < 0 || value > 127 * 4096 + 4095)
            return false;
        // 10000 is stored as 2, 7, 1, 0, since 2 x 4096 + 7 x 256 + 1 x 16 = 10000.
        at[0] = static_cast<juce::uint8>(value / 4096);
        at[1] = static_cast<juce::uint8>((value % 4096) / 256);
        at[2] = static_cast<juce::uint8>((value % 256) / 16);
        at[3] = static_cast<juce::uint8>(value % 16);
        return true;
    case Form::not_a_value:
    case Form::none:
        break;
    }
    return false;
}

// `raw` affects only the signed one-byte form, and `keep_byte` only the one-byte field form; both
// then return the stored byte unchanged.
int decode_sysex_value(int type, const juce::uint8* at, int available, int bit_low, int bit_high, bool raw,
                       bool keep_byte) noexcept
{
    const auto* row = row_of(type);
    if (row == nullptr || row->form == Form::none || row->form == Form::not_a_value)
        return unset_value;
    if (at == nullptr || row->bytes > available)
        return unset_value;

    switch (row->form)
    {
    case Form::byte:
        if (bit_low >= 0 && !keep_byte)
        {
            // As in field_mask, a negative high bit selects one bit, but reading may reach bit 7.
            const int high = bit_high < 0 ? bit_low : bit_high;
            if (high < bit_low || high > 7)
                return unset_value;
            const int mask = ((1 << (high - bit_low + 1)) - 1) << bit_low;
            return (at[0] & mask) >> bit_low;
        }
        return at[0];
    case Form::signed7:
        if (raw)
            return at[0];
        // 63 stays 63, while 64 becomes -64; bit 7 of the stored byte is ignored.
        return (at[0] & 0x7F) >= 64 ? (at[0] & 0x7F) - 128 : (at[0] & 0x7F);
    case Form::pair:
        // Whatever bit is set in the second byte counts as the low bit, not just the bit 6 that
        // encoding writes: 100, 64 and 100, 1 both read as 201.
        return (at[0] & 0x7F) * 2 + (at[1] != 0 ? 1 : 0);
    case Form::be14:
    case Form::le14:
        return get14(at, row->form == Form::be14);
    case Form::be14_double:
        return get14(at, true) >> 1;
    case Form::be14_coarse:
        return (at[0] & 0x7F) * 128;
    case Form::be14_signed:
    case Form::le14_signed:
        return signed14(get14(at, row->form == Form::be14_signed));
    case Form::be28:
    case Form::le28:
    {
        int v = 0;
        // Collects seven bits per step, highest first, so 0, 61, 4, 64 in big-endian order gives
        // 1000000 again.
        for (int i = 0; i < 4; ++i)
            v = (v << 7) | (at[row->form == Form::be28 ? i : 3 - i] & 0x7F);
        return v;
    }
    case Form::nibbles:
        return (at[0] & 0x7F) * 4096 + (at[1] & 0x0F) * 256 + (at[2] & 0x0F) * 16 + (at[3] & 0x0F);
    case Form::not_a_value:
    case Form::none:
        break;
    }
    return unset_value;
}

void write_sysex_text(const juce::String& text, juce::uint8* at, int length, juce::uint8 pad) noexcept
{
    if (at == nullptr)
        return;
    auto p = text.getCharPointer();
    for (int i = 0; i < length; ++i)
    {
        // The check keeps the pointer from moving past the end of the text. Each turn consumes one
        // character, not one UTF-8 byte, so an accented letter takes one place and becomes a
        // single '?'.
        const juce::juce_wchar c = p.isEmpty() ? 0 : p.getAndAdvance();
        if (c == 0)
        {
            // Fills the rest of the field, so no bytes of an older, longer name remain: "Pad" in
            // six bytes with pad 32 is 80, 97, 100, 32, 32, 32. Text longer than the field is cut,
            // with no terminator.
            for (int j = i; j < length; ++j)
                at[j] = static_cast<juce::uint8>(pad & 0x7F);
            return;
        }
        at[i] = (c >= 0x20 && c < 0x7F) ? static_cast<juce::uint8>(c) : static_cast<juce::uint8>('?');
    }
}

juce::String read_sysex_text(const juce::uint8* at, int length)
{
    if (at == nullptr)
        return {};
    int count = 0;
    // Checks the length before reading the byte, since a full field has no zero byte to stop at.
    while (count < length && at[count] != 0)
        ++count;
    if (count == 0)
        return {};
    // Each byte is one character code; the text is made in one allocation.
    juce::HeapBlock<juce::juce_wchar> codes((size_t)count + 1);
    for (int i = 0; i < count; ++i)
        codes[i] = static_cast<juce::juce_wchar>(at[i]);
    // The block is not zeroed when allocated, so the terminator, for which the extra element was
    // reserved, has to be written here.
    codes[count] = 0;
    return juce::String(juce::CharPointer_UTF32(codes.get()), (size_t)count);
}

} // namespace qvr_midi
