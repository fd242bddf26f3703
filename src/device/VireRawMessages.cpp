// Which messages of a backup file may go to the synthesizer: the dumps and wavetable messages of
// the current operation mode, each with its exact length.
#include "device/VireSysexProcessor.h"

namespace qvr_tq::Vire
{
namespace
{
/** A command byte a backup may hold and the length of its message. */
struct Raw_Command
{
    juce::uint8 command;
    int length;
};

constexpr int patch_message = Sysex_Processor::header_length + Sysex_Processor::patch_length + 1;
constexpr int multi_message = Sysex_Processor::header_length + Sysex_Processor::multi_length + 1;

constexpr Raw_Command raw_commands[] = {
    {0x00, patch_message},                       // current patch
    {0x01, patch_message},                       // patch in memory
    {0x02, multi_message},                       // current multi
    {0x03, multi_message},                       // multi in memory
    {0x06, Sysex_Processor::wave_block_length},  // wavetable block
    {0x07, Sysex_Processor::wave_header_length}, // wavetable header
};
} // namespace

juce::String Sysex_Processor::check_raw_message(const juce::uint8* bytes, int length) const
{
    auto problem = qvr_midi::Sysex_Processor::check_raw_message(bytes, length);
    if (problem.isNotEmpty())
        return problem;
    const auto header_size = static_cast<int>(make_header(true).size());
    if (length <= header_size)
        return "no command";
    const auto command = bytes[header_size];
    for (const auto& allowed : raw_commands)
        if (allowed.command == command)
            return allowed.length == length
                       ? juce::String()
                       : "command " + juce::String::toHexString((int)command).paddedLeft('0', 2) +
                             " with a wrong length (" + juce::String(length) + " bytes)";
    return "command " + juce::String::toHexString((int)command).paddedLeft('0', 2) + " is not a dump";
}

} // namespace qvr_tq::Vire
