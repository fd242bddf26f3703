#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace qvr_midi
{

/** What a file of SysEx messages for a device's bootloader was found to hold. */
struct FirmwareCheck
{
    bool ok = false;
    juce::String problem;                           ///< why the file is refused (empty when ok)
    std::vector<std::vector<juce::uint8>> messages; ///< the messages, F0 ... F7 each
    juce::int64 bytes = 0;                          ///< the file's length
};

/** The first bytes of every bootloader message: F0, the maker's ID 00 20 29 and 00. */
const std::vector<juce::uint8>& bootloader_header();

/** Largest file the bootloader task sends. */
constexpr juce::int64 max_firmware_bytes = 8 * 1024 * 1024;

/** Checks a file before anything of it is sent: it must exist, be non-empty and at most
    `max_bytes` long, and consist of nothing but complete SysEx messages (F0, 7-bit data, F7),
    each starting with `header` and at least one byte longer than it plus F7.

    What this cannot tell: whether the content is genuine firmware from the device's maker, is
    meant for this device variant, or is intact: the bootloader protocol carries no signature
    and no checksum that could be verified here. */
FirmwareCheck check_firmware_file(const juce::File& file, const std::vector<juce::uint8>& header,
                                  juce::int64 max_bytes = max_firmware_bytes);

/** The same check on bytes already read. */
FirmwareCheck check_firmware_bytes(const juce::MemoryBlock& data, const std::vector<juce::uint8>& header);

} // namespace qvr_midi
