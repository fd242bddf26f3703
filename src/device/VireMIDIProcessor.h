#pragma once

#include "midi/MIDIProcessor.h"

namespace qvr_tq::Vire
{

/** The edition's MIDI engine: the framework engine with the Vire identity pattern on port 0 and
    the identity check that tells the Vire from the Zurezu. */
class MIDIProcessor : public qvr_midi::MIDIProcessor
{
public:
    /** The Vire identity reply: 7E ?? 06 02 00 20 29 7E 00 00 00 ?? ?? ?? ??. */
    static const std::vector<juce::uint8> vire_identity;
    /** The Zurezu identity reply: 7E ?? 06 02 00 20 29 33 01 00 00 ?? ?? ?? ??. */
    static const std::vector<juce::uint8> zurezu_identity;

    MIDIProcessor(qvr_app::AudioApp_Interface* app, qvr_app::Sequencer_Interface* sequencer,
                  qvr_midi::Parameters* parameters);
    ~MIDIProcessor() override;

    /** Accepts a Zurezu reply in Zurezu mode and a Vire reply in Vire mode (both exactly 15
        bytes). */
    bool check_identity(int port, const std::vector<juce::uint8>& reply) override;

    /** Reads the operation mode for the next dumps from the ".startup" store. */
    void after_handshake() override;

    /** The first fetch follows the handshake. */
    bool start_after_handshake() override { return true; }

    /** Whether the engine runs in Zurezu mode. */
    bool is_zurezu_mode() const noexcept { return zurezu_mode.load(); }
    void set_zurezu_mode(bool on) noexcept;

private:
    std::atomic<bool> zurezu_mode{false};
};

} // namespace qvr_tq::Vire
