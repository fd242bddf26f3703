#pragma once

#include "midi/sysex/Sysex_Processor.h"

namespace qvr_tq::Vire
{

/** The Vire and Zurezu SysEx processor: the device header and the dispatcher of received
    messages. (Minimal here: the dialect is built on top of it.) */
class Sysex_Processor : public qvr_midi::Sysex_Processor
{
public:
    explicit Sysex_Processor(qvr_midi::MIDIProcessor* midi);
    ~Sysex_Processor() override;

    /** The device header: Vire F0 00 20 29 01 10 00 7E, Zurezu F0 00 20 29 01 11 01 33;
        without F0 the seven bytes from 00 on. */
    std::vector<juce::uint8> make_header(bool with_f0) const override;

    /** The dispatcher of received messages that are not tuning dumps. */
    void process_sysex(qvr_midi::Scan_Result& result, int port, const juce::uint8* data, int length,
                       bool flag) override;

    /** Selects the Zurezu (true) or Vire header. */
    void set_zurezu_header(bool zurezu) noexcept { zurezu_mode = zurezu; }

private:
    std::atomic<bool> zurezu_mode{false};
};

} // namespace qvr_tq::Vire
