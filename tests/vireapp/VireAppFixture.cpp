/*
 * Filters the simulated instrument's received SysEx by command byte and builds wavetable files for
 * tests. Both rely on one layout: eight header bytes, then the command at index 8.
 */
#include "VireAppFixture.h"

namespace tq_test
{

std::vector<std::vector<juce::uint8>> Vire_App_Instance::received(juce::uint8 command) const
{
    std::vector<std::vector<juce::uint8>> out;
    for (auto& message : sim->received_sysex())
        if (message.size() > 8 && message[8] == command)
            out.push_back(message);
    return out;
}

juce::File write_wave_file(const juce::File& file, int seed, int length)
{
    std::vector<juce::uint8> bytes;
    const juce::uint8 header[] = {0xF0, 0x00, 0x20, 0x29, 0x01, 0x10, 0x00, 0x7E};
    auto message = [&](juce::uint8 command, int size, int block)
    {
        const auto start = bytes.size();
        bytes.insert(bytes.end(), std::begin(header), std::end(header));
        bytes.push_back(command);
        // Stops one byte short so that the closing 0xF7 makes exactly size bytes; the mask keeps
        // data below 0x80, as SysEx requires.
        while ((int)(bytes.size() - start) < size - 1)
            bytes.push_back((juce::uint8)((seed + (int)bytes.size()) & 0x7F));
        bytes.push_back(0xF7);
        bytes[start + 14] = 0;
        if (block >= 0)
            bytes[start + 15] = (juce::uint8)block;
        else
            for (int i = 0; i < 7; ++i)
                bytes[start + 15 + (size_t)i] = (juce::uint8) "Wavy123"[i];
    };
    message(0x07, 23, -1);
    for (int k = 0; k < 5; ++k)
        message(0x06, 531, k);
    // 23 + 5 * 531 gives the default 2678 bytes; a smaller length cuts the tail, a larger one
    // appends zeros.
    bytes.resize((size_t)length, 0x00);
    file.getParentDirectory().createDirectory();
    file.replaceWithData(bytes.data(), bytes.size());
    return file;
}

} // namespace tq_test
