#include "device/VireMIDIProcessor.h"

#include "device/VireSysexProcessor.h"
#include "shell/StartupMode.h"

namespace qvr_tq::Vire
{

const std::vector<juce::uint8> MIDIProcessor::vire_identity{0x7E, 0xFF, 0x06, 0x02, 0x00, 0x20, 0x29, 0x7E,
                                                            0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
const std::vector<juce::uint8> MIDIProcessor::zurezu_identity{0x7E, 0xFF, 0x06, 0x02, 0x00, 0x20, 0x29, 0x33,
                                                              0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};

MIDIProcessor::MIDIProcessor(qvr_app::AudioApp_Interface* application, qvr_app::Sequencer_Interface* seq,
                             qvr_midi::Parameters* table)
    : qvr_midi::MIDIProcessor(application, seq, table, new Sysex_Processor(nullptr))
{
    if (auto* port = get_port(0))
    {
        port->identity_pattern = vire_identity;
        port->channel = 1;
        port->set_midi_channel(0, 1, false);
    }
    if (application != nullptr)
        set_zurezu_mode(!qvr_audio_app::is_vire_mode(application->get_startup_property("startup", {})));
}

MIDIProcessor::~MIDIProcessor()
{
    stop_callbacks();
}

void MIDIProcessor::set_zurezu_mode(bool on) noexcept
{
    zurezu_mode = on;
    if (auto* sysex = dynamic_cast<Sysex_Processor*>(get_sysex_processor()))
        sysex->set_zurezu_mode(on);
}

bool MIDIProcessor::check_identity(int, const std::vector<juce::uint8>& reply)
{
    if (qvr_midi::match_sysex_pattern(reply, zurezu_identity, true))
        return is_zurezu_mode();
    if (qvr_midi::match_sysex_pattern(reply, vire_identity, true))
        return !is_zurezu_mode();
    return false;
}

void MIDIProcessor::after_handshake()
{
    if (auto* application = get_app())
        set_zurezu_mode(!qvr_audio_app::is_vire_mode(application->get_startup_property("startup", {})));
}

} // namespace qvr_tq::Vire
