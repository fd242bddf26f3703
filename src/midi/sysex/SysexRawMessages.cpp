// The check every message taken from a file passes before it is sent to the synthesizer as it is.
#include "midi/sysex/Sysex_Processor.h"

namespace qvr_midi
{

juce::String Sysex_Processor::check_raw_message(const juce::uint8* bytes, int length) const
{
    if (bytes == nullptr || length < 2 || bytes[0] != 0xF0 || bytes[length - 1] != 0xF7)
        return "not a complete SysEx message";
    for (int i = 1; i < length - 1; ++i)
        if (bytes[i] >= 0x80)
            return "a byte that is not SysEx data";
    const auto header = make_header(true);
    if (header.empty())
        return {};
    if (length < (int)header.size() + 1 || !std::equal(header.begin(), header.end(), bytes))
        return "not a message of this synthesizer";
    return {};
}

} // namespace qvr_midi
