#pragma once

#include "params/ParamSupport.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace qvr_midi
{

/** The few fields of a parameter that the SysEx value codec reads. The names are those of the
    parameter record, so that the parameter table can fill one per parameter. */
struct Sysex_Field
{
    juce::String path;               ///< labels trace and error lines
    int sysex_kind = -1;             ///< the format kind (1 patch, 2 multi, 4 wavetable)
    int sysex_part = -1;             ///< the part of that format
    int sysex_offset = -1;           ///< first data byte (header excluded); -1: not in a dump
    int type = 1;                    ///< the value type, which fixes the byte layout
    int bit_low = -1, bit_high = -1; ///< a bit field inside a one-byte value; -1: the whole byte
    int second_offset = -1;          ///< a second byte that extends the value; -1: none
    int second_bit_low = -1, second_bit_high = -1;
    int text_length = 0;                ///< characters of a text value (type 19)
    int min = 0, max = 127;             ///< the value range
    int sysex_min = -1, sysex_max = -1; ///< the range of a SysEx read; -1: the type's default
    std::vector<int> midi_table;        ///< values that the SysEx numbers of `sysex_table` stand for
    std::vector<int> sysex_table;       ///< SysEx numbers, position by position with `midi_table`
    bool section_flag = false;          ///< show trace lines for this value
};

/** Value types with a meaning for the codec. */
namespace value_types
{
constexpr int name = 6;  ///< the format's name field: written through write_name, not as a value
constexpr int pair = 10; ///< 8-bit value as two 7-bit bytes: v >> 1, then (v & 1) << 6
constexpr int text = 19; ///< a text of `text_length` characters
} // namespace value_types

/** Data bytes a value of `type` occupies. The name takes the format's name length and a text its
    own length; every 7-bit form keeps the byte count of the type. */
int sysex_bytes_for_type(int type, int name_length, int text_length) noexcept;

/** The byte forms that a reader planning many reads ahead can take apart itself: one byte
    (optionally a bit field of it) and the 8-bit pair; every other form is `other`. */
enum class Sysex_Layout
{
    other,
    byte, ///< decode_sysex_value answers the byte, or (byte & mask) >> bit_low for a bit field
    pair  ///< decode_sysex_value answers (byte0 & 0x7F) * 2 + (byte1 != 0 ? 1 : 0)
};

/** The byte form of `type` as Sysex_Layout sees it. */
Sysex_Layout sysex_layout_of(int type) noexcept;

/** The upper end of a read's default range when the caller gives none. */
int sysex_default_max(int type) noexcept;

/** The values a type's byte form can carry (with a bit field: the values that fit in it). A type
    that the codec does not write answers an empty range (first > second). */
std::pair<int, int> sysex_value_range(int type, int bit_low = -1, int bit_high = -1) noexcept;

/** Writes `value` at `at` in the byte form of `type`. Every byte written is below 0x80: the
    multi-byte types carry 7 bits per byte, signed types use two's complement at their width
    (the 8-bit and 16-bit signed input forms, value + 256 and value + 65536, are accepted).
    A value outside the type's range, or a form that needs more than `available` bytes, is refused
    and nothing is written. Name and text types write nothing and count as done; types without a
    byte form (5, 9, 24 and unknown types) are refused. */
bool encode_sysex_value(int type, int value, juce::uint8* at, int available, int bit_low = -1,
                        int bit_high = -1) noexcept;

/** Reads a value of `type` at `at`; unset when the type has no byte form or needs more than
    `available` bytes. `raw` returns a signed one-byte value's byte unchanged; `keep_byte`
    returns the whole byte of a bit-field value. */
int decode_sysex_value(int type, const juce::uint8* at, int available, int bit_low = -1, int bit_high = -1,
                       bool raw = false, bool keep_byte = false) noexcept;

/** Writes a text into a field of `length` bytes: one 7-bit character per byte (characters outside
    printable ASCII become '?'), padded with `pad`. */
void write_sysex_text(const juce::String& text, juce::uint8* at, int length, juce::uint8 pad) noexcept;

/** Reads up to `length` characters; a zero byte ends the text. */
juce::String read_sysex_text(const juce::uint8* at, int length);

} // namespace qvr_midi
