/*
 * Validates a bootloader SysEx file and splits it into its messages. The file check deals with
 * existence, size and reading, then returns what the byte check says of the content. The byte
 * check walks the data front to back, message by message, and answers with the whole list or with
 * a problem and no messages.
 */
#include "midi/boot/FirmwareFile.h"

namespace qvr_midi
{

const std::vector<juce::uint8>& bootloader_header()
{
    static const std::vector<juce::uint8> header{0xF0, 0x00, 0x20, 0x29, 0x00};
    return header;
}

FirmwareCheck check_firmware_file(const juce::File& file, const std::vector<juce::uint8>& header,
                                  juce::int64 max_bytes)
{
    FirmwareCheck check;
    if (!file.existsAsFile())
    {
        check.problem = "the file does not exist";
        return check;
    }
    check.bytes = file.getSize();
    // Tested before the load, so an oversized file is not read into memory.
    if (check.bytes > max_bytes)
    {
        check.problem = "the file is larger than " + juce::String(max_bytes) + " bytes";
        return check;
    }
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data))
    {
        check.problem = "the file cannot be read";
        return check;
    }
    return check_firmware_bytes(data, header);
}

FirmwareCheck check_firmware_bytes(const juce::MemoryBlock& data, const std::vector<juce::uint8>& header)
{
    FirmwareCheck check;
    check.bytes = (juce::int64)data.getSize();
    // Clears the messages gathered so far, so that a fault late in the data leaves no partial list
    // behind.
    auto refuse = [&check](const juce::String& problem)
    {
        check.problem = problem;
        check.messages.clear();
        return check;
    };

    const auto* bytes = static_cast<const juce::uint8*>(data.getData());
    const size_t size = data.getSize();
    if (size == 0)
        return refuse("the file is empty");

    size_t i = 0;
    while (i < size)
    {
        const auto at = juce::String((juce::int64)i);
        if (bytes[i] != 0xF0)
            return refuse("byte " + at + " is outside a SysEx message");
        size_t end = i + 1;
        while (end < size && bytes[end] < 0x80)
            ++end;
        if (end >= size || bytes[end] != 0xF7)
            return refuse("the message at byte " + at + " is not a complete SysEx message");
        const size_t length = end - i + 1;
        // With the 5-byte header the shortest accepted message is 7 bytes: header, one data byte,
        // F7. Testing the length first also keeps std::equal inside the message.
        if (length < header.size() + 2 || !std::equal(header.begin(), header.end(), bytes + i))
            return refuse("the message at byte " + at + " is not for this device");
        check.messages.emplace_back(bytes + i, bytes + end + 1);
        i = end + 1;
    }
    check.ok = true;
    return check;
}

} // namespace qvr_midi
