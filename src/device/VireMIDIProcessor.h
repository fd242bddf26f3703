#pragma once

#include "midi/MIDIProcessor.h"

namespace qvr_tq::Vire
{
class Sysex_Processor;

/** The edition's MIDI engine: the framework engine with the Vire identity pattern on port 0, the
    identity check that tells the Vire from the Zurezu, the operation mode of the engine (its
    formats and the ".startup" value), the first fetch after the handshake, and the fetched dumps
    applied to the parameter table. */
class MIDIProcessor : public qvr_midi::MIDIProcessor
{
public:
    /** The Vire identity reply: 7E ?? 06 02 00 20 29 7E 00 00 00 ?? ?? ?? ??. */
    static const std::vector<juce::uint8> vire_identity;
    /** The Zurezu identity reply: 7E ?? 06 02 00 20 29 33 01 00 00 ?? ?? ?? ??. */
    static const std::vector<juce::uint8> zurezu_identity;

    /** Builds the device's SysEx processor, adopts the table, sets port 0's identity pattern and
        channel, registers the tuning format and creates the tuning store. */
    MIDIProcessor(qvr_app::AudioApp_Interface* app, qvr_app::Sequencer_Interface* sequencer,
                  qvr_midi::Parameters* parameters);
    ~MIDIProcessor() override;

    /** Accepts a Zurezu reply in Zurezu mode and a Vire reply in Vire mode (both exactly 15
        bytes); the port is not used. */
    bool check_identity(int port, const std::vector<juce::uint8>& reply) override;

    /** The operation mode of a port without handshake: select_operation_mode. */
    void after_handshake() override { select_operation_mode(); }

    /** Reads "startup" from the ".startup" store: empty or "vire" (any case) selects the Vire mode,
        anything else the Zurezu mode; the mode's formats are registered and "startup" written. */
    void select_operation_mode();

    /** The first fetch follows the handshake. */
    bool start_after_handshake() override { return true; }

    /** Requests the current patch (the current multi while the main window edits a multi). */
    void fetch_current(bool skip) override;

    /** Fetches a patch (kind 1) or multi (kind 2): memory bank x 128 + number, or the edit buffer
        when number is -1. */
    bool fetch(int kind, int bank, int number) override;
    /** Sends a preset's image to the edit buffer (the sent-value tables are forgotten first). */
    bool send_current(qvr_midi::Preset* preset, int kind, int part) override;
    /** Stores a preset's image in memory bank x 128 + number. */
    bool upload(qvr_midi::Preset* preset, int kind, int bank, int number) override;

    /** No per-parameter SysEx send: answers false and leaves `handled` alone. */
    bool auto_send(int port, int index, int value, bool& handled) override { return false; }

    /** Whether the engine runs in Zurezu mode. */
    bool is_zurezu_mode() const noexcept { return zurezu_mode.load(); }
    /** Switches the identity check and the SysEx header (the formats stay). */
    void set_zurezu_mode(bool on) noexcept;

    /** The device's SysEx processor. */
    Sysex_Processor& get_vire_sysex() const;

private:
    /** The engine's mode switches: the formats with the engine's header pattern, "startup" written
        and saved, and the monitor line "Operation mode: ...". */
    void set_vire();
    void set_zurezu();
    /** Applies a fetched dump to the parameters and refreshes their controls. */
    void apply_fetched(int kind);
    bool image_of(qvr_midi::Preset* preset, int kind, std::vector<juce::uint8>& image) const;

    std::atomic<bool> zurezu_mode{false};
    /** Expires with the processor: posted work for it does nothing afterwards. */
    std::shared_ptr<int> fetch_token = std::make_shared<int>(0);
};

} // namespace qvr_tq::Vire
