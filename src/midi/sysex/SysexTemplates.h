#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace qvr_midi
{

/** One constant SysEx byte template, shared by every instance in the process.

    In a template used to recognise a message, FF matches any byte; in a template used to build
    one, FF marks a placeholder the builder fills. Builders always work on a copy, so two threads
    may build messages from the same template at once. Templates are constant-initialised data:
    they exist before any static constructor runs and never change. */
struct Sysex_Template
{
    const char* name;         ///< the template's name, for diagnostics and tests
    const juce::uint8* bytes; ///< the bytes (not owned: static data)
    int size;                 ///< number of bytes

    /** A copy of the bytes, to fill and send. */
    std::vector<juce::uint8> copy() const { return std::vector<juce::uint8>(bytes, bytes + size); }

    /** Byte `i` (0 <= i < size). */
    constexpr juce::uint8 operator[](int i) const { return bytes[i]; }
};

// clang-format off
// Each row declares the bytes and the named template over them.
#define QVR_SYSEX_TEMPLATE(id, ...)                                                                          \
    namespace template_bytes                                                                                 \
    {                                                                                                        \
    inline constexpr juce::uint8 id[] = {__VA_ARGS__};                                                       \
    }                                                                                                        \
    inline constexpr Sysex_Template id{#id, template_bytes::id, static_cast<int>(sizeof(template_bytes::id))};

// Device command bodies: the device header goes in front, build_message adds the closing F7.
// Six-byte bodies are requests and recognition patterns; eight-byte bodies head a dump.
QVR_SYSEX_TEMPLATE(cmd_fetch_current_patch,    0x40, 0x00, 0x00, 0x00, 0x00, 0x00)
QVR_SYSEX_TEMPLATE(cmd_fetch_current_multi,    0x42, 0x00, 0x00, 0x00, 0x00, 0x00)
QVR_SYSEX_TEMPLATE(cmd_fetch_patch,            0x41, 0x00, 0x00, 0x00, 0xFF, 0xFF) // 4 bank, 5 program
QVR_SYSEX_TEMPLATE(cmd_fetch_multi,            0x43, 0x00, 0x00, 0x00, 0xFF, 0xFF) // 4 bank, 5 program
QVR_SYSEX_TEMPLATE(cmd_fetch_wavetable_header, 0x47, 0x00, 0x00, 0xFF, 0x00, 0x00) // 3 slot + 64
QVR_SYSEX_TEMPLATE(cmd_fetch_wavetable_block,  0x46, 0x00, 0x00, 0xFF, 0xFF, 0x00) // 3 slot, 4 block
QVR_SYSEX_TEMPLATE(cmd_current_patch_dump,     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00)
QVR_SYSEX_TEMPLATE(cmd_current_multi_dump,     0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00)
QVR_SYSEX_TEMPLATE(cmd_patch_dump,             0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00) // 4 bank, 5 program
QVR_SYSEX_TEMPLATE(cmd_multi_dump,             0x03, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00) // 4 bank, 5 program
QVR_SYSEX_TEMPLATE(cmd_patch_dump_pattern,     0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF)
QVR_SYSEX_TEMPLATE(cmd_multi_dump_pattern,     0x03, 0x00, 0x00, 0x00, 0xFF, 0xFF)
QVR_SYSEX_TEMPLATE(cmd_wavetable_header,       0x07, 0x00, 0x00, 0x00, 0x00, 0x00)
QVR_SYSEX_TEMPLATE(cmd_wavetable_block,        0x06, 0x00, 0x00, 0xFF, 0xFF, 0x00)

// Universal identity request and the identity replies of the two instruments (data bytes only:
// no F0, no F7; FF matches any byte).
QVR_SYSEX_TEMPLATE(identity_request,      0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7)
QVR_SYSEX_TEMPLATE(identity_reply_vire,   0x7E, 0xFF, 0x06, 0x02, 0x00, 0x20, 0x29, 0x7E, 0x00, 0x00, 0x00,
                                          0xFF, 0xFF, 0xFF, 0xFF)
QVR_SYSEX_TEMPLATE(identity_reply_zurezu, 0x7E, 0xFF, 0x06, 0x02, 0x00, 0x20, 0x29, 0x33, 0x01, 0x00, 0x00,
                                          0xFF, 0xFF, 0xFF, 0xFF)

// MIDI Tuning Standard (universal non-real-time, device ID 00, sub-ID 08).
QVR_SYSEX_TEMPLATE(mts_dump_request, 0xF0, 0x7E, 0x00, 0x08, 0x00, 0xFF, 0xF7) // 5 tuning program
QVR_SYSEX_TEMPLATE(mts_dump_prefix,  0xF0, 0x7E, 0x00, 0x08, 0x01)
QVR_SYSEX_TEMPLATE(mts_dump_header,  0xF0, 0x7E, 0x00, 0x08, 0x01, 0xFF)       // 5 tuning program

// Bootloader download starts of the two device variants.
QVR_SYSEX_TEMPLATE(boot_start_a, 0xF0, 0x00, 0x20, 0x29, 0x00, 0x78, 0x00, 0x00, 0x00, 0x02, 0x0E, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 0x01, 0x0A, 0x0D, 0x00, 0x00, 0x00, 0xF7)
QVR_SYSEX_TEMPLATE(boot_start_b, 0xF0, 0x00, 0x20, 0x29, 0x00, 0x78, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 0x02, 0x0D, 0x06, 0x00, 0x00, 0x00, 0xF7)

#undef QVR_SYSEX_TEMPLATE
// clang-format on

/** Every template above, in declaration order (diagnostics and tests). */
const std::vector<const Sysex_Template*>& all_sysex_templates();

/** The bank byte of a memory index: banks of 128 slots, bank A is 1. */
constexpr juce::uint8 bank_byte_of(int index) noexcept
{
    return static_cast<juce::uint8>((index / 128 + 1) & 0x7F);
}

/** The slot byte of a memory index. */
constexpr juce::uint8 slot_byte_of(int index) noexcept
{
    return static_cast<juce::uint8>(index % 128);
}

} // namespace qvr_midi
