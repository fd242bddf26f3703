#include "midi/sysex/Sysex_Processor.h"

namespace qvr_midi
{

Sysex_Processor::Sysex_Processor(MIDIProcessor* m) : midi(m) {}

Sysex_Processor::~Sysex_Processor() = default;

std::pair<bool, bool> Sysex_Processor::scan(Scan_Result& result, int port, const juce::uint8* data, int length,
                                           bool flag)
{
    if (data == nullptr || length <= 0)
        return {false, false};
    process_sysex(result, port, data, length, flag);
    return {result.processed, result.complete};
}

} // namespace qvr_midi
