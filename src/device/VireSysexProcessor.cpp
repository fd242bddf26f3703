#include "device/VireSysexProcessor.h"

namespace qvr_tq::Vire
{

Sysex_Processor::Sysex_Processor(qvr_midi::MIDIProcessor* m) : qvr_midi::Sysex_Processor(m) {}

Sysex_Processor::~Sysex_Processor() = default;

std::vector<juce::uint8> Sysex_Processor::make_header(bool with_f0) const
{
    std::vector<juce::uint8> header =
        zurezu_mode ? std::vector<juce::uint8>{0xF0, 0x00, 0x20, 0x29, 0x01, 0x11, 0x01, 0x33}
                    : std::vector<juce::uint8>{0xF0, 0x00, 0x20, 0x29, 0x01, 0x10, 0x00, 0x7E};
    if (!with_f0)
        header.erase(header.begin());
    return header;
}

void Sysex_Processor::process_sysex(qvr_midi::Scan_Result&, int, const juce::uint8*, int, bool) {}

} // namespace qvr_tq::Vire
